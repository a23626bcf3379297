// Spline path kit: a smooth path through waypoints, and a mover that follows one.
//
// The curve is a centripetal Catmull-Rom spline: it passes through every waypoint and,
// unlike the uniform kind, never loops or cusps between unevenly spaced ones. Distances
// along it come from a table of samples, rebuilt when a waypoint moves.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace kits::spline {

class SplinePath : public engine::MonoBehaviour {
  FS_OBJECT(SplinePath, engine::MonoBehaviour)
  // Waypoints, in the path object's local space; used when it has no child waypoints.
  std::vector<engine::Vector3> points;
  // The children of the path object, in order, are its waypoints when it has any.
  bool useChildren = true;
  // A closed path runs from the last waypoint back to the first.
  bool closed = false;
  // Samples per segment of the distance table (more: distances closer to the curve's).
  int samplesPerSegment = 24;

  int waypointCount() const;
  // World positions. Out-of-range indices are clamped, with a logged error.
  engine::Vector3 GetWaypoint(int i) const;
  engine::Vector3 firstWaypoint() const { return GetWaypoint(0); }
  // Along the curve, in world units; a closed path includes the way back to the start.
  float length() const;
  // `distance` is clamped to 0..length on an open path and wrapped on a closed one.
  // A path of one waypoint is that point; one of none is the path object's position.
  engine::Vector3 PointAtDistance(float distance) const;
  // The unit direction of travel there (zero on a path shorter than two waypoints).
  engine::Vector3 DirectionAtDistance(float distance) const;
  // How far along the path waypoint i lies (0 for the first).
  float DistanceOfWaypoint(int i) const;
  // Replaces the waypoint list (the children still win if there are any).
  void SetPoints(std::vector<engine::Vector3> pts);

 private:
  void Refresh() const;
  bool Stale() const;
  void Gather(std::vector<engine::Vector3>& out) const;
  engine::Vector3 Segment(int seg, float u) const;
  float WrapDistance(float d) const;

  // The cache: world waypoints and the cumulative distance at every sample.
  mutable std::vector<engine::Vector3> world_;
  mutable std::vector<float> cumulative_;
  mutable std::vector<float> waypointDistance_;
  mutable std::vector<std::uint32_t> versions_;
  mutable std::vector<engine::Vector3> pointsSeen_;
  mutable std::uint32_t ownVersion_ = 0;
  mutable int samplesSeen_ = 0;
  mutable bool closedSeen_ = false;
  mutable bool childrenSeen_ = false;
  mutable bool built_ = false;
};

}  // namespace kits::spline
