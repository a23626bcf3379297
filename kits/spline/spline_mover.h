// Spline path kit: moves its object along a SplinePath at a steady speed (scaled time).
//
// The path may be set in the scene or given at run time. Reaching an end: Once stops
// there, Loop goes on from the start (seamlessly on a closed path, by a jump on an open
// one), PingPong turns back. onReachedEnd fires at every arrival at an end (both ends
// in ping-pong); onWaypoint(i) as each waypoint is passed, the first one included.
#pragma once

#include "kits/spline/spline_path.h"
#include "platform/core/binding.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/value.h"

namespace kits::spline {

enum class LoopMode { Once, Loop, PingPong };
FS_ENUM(LoopMode, {"Once", 0}, {"Loop", 1}, {"PingPong", 2})

struct SplineMoverSettings {
  float speed = 10;                 // world units per second along the path
  LoopMode loopMode = LoopMode::Once;
  bool orientToPath = true;         // faces the direction of travel
  bool moveOnStart = false;         // starts when it first runs (or once it is given a path)
};

class SplineMover : public engine::MonoBehaviour {
  FS_OBJECT(SplineMover, engine::MonoBehaviour)
  engine::Ref<SplinePath> path;
  float speed = SplineMoverSettings{}.speed;
  LoopMode loopMode = SplineMoverSettings{}.loopMode;
  bool orientToPath = SplineMoverSettings{}.orientToPath;
  bool moveOnStart = SplineMoverSettings{}.moveOnStart;

  engine::Event onReachedEnd;
  engine::EventT<int> onWaypoint;

  void ApplySettings(const SplineMoverSettings& s);

  // Puts the object at the path's start and sets off. Refused, with a logged message,
  // without a path of at least two waypoints.
  void StartMoving();
  void StopMoving() { moving_ = false; }
  // Goes on from where it stopped.
  void ResumeMoving();
  // A new path takes effect at once: a moving (or waiting) mover starts over on it.
  void SetPath(SplinePath* p);

  bool isMoving() const { return moving_; }
  float distance() const { return distance_; }
  // +1 towards the end, -1 back (ping-pong).
  int direction() const { return direction_; }

  void Start() override;
  void Update() override;

 private:
  bool Usable(const SplinePath* p, bool quiet) const;
  void Place(const SplinePath& p);
  void Passed(const SplinePath& p, float from, float to);

  bool moving_ = false;
  bool waitingForPath_ = false;
  float distance_ = 0;
  int direction_ = 1;
  int startFrame_ = -1;
};

}  // namespace kits::spline
