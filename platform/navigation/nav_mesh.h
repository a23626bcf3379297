// The navigation mesh: where agents can walk, built with Recast from the scene's walkable
// colliders, and the queries over it (Detour).
//
// What goes in: every enabled, non-trigger collider with no rigid body (so static) on an
// object with an enabled NavMeshSurface or below one. Box and mesh colliders give their
// triangles; sphere and capsule colliders their bounding box. Faces whose slope is within
// agentSlope become walkable. Every other static, non-trigger collider is an obstacle:
// its faces block and its volume (bounding hull) is marked not walkable, since a closed
// box would otherwise be walkable inside. Colliders that move with a body are left out.
//
// The mesh is built on demand: by Build, or by the first query (or agent update) after the
// walkable geometry changed — a surface or collider shown, hidden, added or destroyed, or a
// static collider moved. Reshaping a collider in place (SetSize) is not seen: call MarkDirty.
// Without walkable geometry there is no mesh, and every query says so (false, no path).
#pragma once

#include <string>
#include <vector>

#include "platform/math/vector3.h"

namespace engine {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;   // walkable area keeps this far from walls and obstacles
  float agentHeight = 2.0f;   // clearance needed under ceilings
  float agentClimb = 0.4f;    // steps up to this high are walkable
  float agentSlope = 45;      // degrees
  float cellSize = 0;         // horizontal voxel size; 0: agentRadius / 3
  float cellHeight = 0;       // vertical voxel size; 0: cellSize / 2
  float minRegionArea = 2;    // square metres; smaller islands are dropped
  // Returns a description of what is wrong ("agentRadius must be > 0"), or "".
  std::string Validate() const;
};

struct NavMeshHit {
  Vector3 position;
  Vector3 normal;
  float distance = 0;
  int mask = 0;       // the area bit of the polygon found
  bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
  std::vector<Vector3> corners;  // start, turns, end
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void ClearCorners() { corners.clear(); status = NavMeshPathStatus::PathInvalid; }
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;
  // Areas 0..15. NavMeshSurface::area picks one; area 1 is never walkable.
  static constexpr int kWalkable = 0;
  static constexpr int kNotWalkable = 1;
  static constexpr int kAreaCount = 16;

  // Builds now with these settings (kept for later rebuilds). False, with the reason
  // logged, when the settings are invalid or Recast fails; false without a log line when
  // the scene has no walkable geometry.
  static bool Build(const NavMeshBuildSettings& settings);
  static bool Build();  // with the current settings
  static const NavMeshBuildSettings& settings();
  // The next query rebuilds.
  static void MarkDirty();
  // Whether a mesh exists (building it first if the geometry changed).
  static bool HasMesh();
  static int polygonCount();

  // The closest point of the mesh within maxDistance of point on the areas in areaMask.
  static bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
  // The shortest path between the mesh points nearest source and target. True when a path
  // (complete or partial) was found.
  static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);

  // Cost per metre of walking an area (1 by default); agents prefer cheaper areas.
  static void SetAreaCost(int area, float cost);
  static float GetAreaCost(int area);
};

}  // namespace engine
