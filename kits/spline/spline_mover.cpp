/*
 * Advances a distance along a path each frame and places the object at the matching point.
 * StartMoving resets the distance and direction, and Update then spends the frame's travel piece
 * by piece, splitting it wherever an end is reached. Waypoint and end events fire during that
 * walk, so listeners may stop the mover or swap its path midway. The object itself is moved once,
 * after the walk.
 */
#include "kits/spline/spline_mover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/quaternion.h"
#include "platform/time/time.h"

namespace kits::spline {

namespace {
// A frame never turns round more often than this, however long it is.
constexpr int kMaxEndsPerFrame = 64;
// Steps summed in floats fall short of an end by a little; this close counts as there.
constexpr float kEndTolerance = 1e-4f;
}  // namespace

void SplineMover::ApplySettings(const SplineMoverSettings& s) {
  speed = s.speed;
  loopMode = s.loopMode;
  orientToPath = s.orientToPath;
  moveOnStart = s.moveOnStart;
}

// Keeps the first reason that applies. Start asks quietly, because a path may still be given
// later.
bool SplineMover::Usable(const SplinePath* p, bool quiet) const {
  std::string why;
  if (!p) why = "it has no path";
  else if (p->waypointCount() < 2) why = "its path \"" + p->name() + "\" has fewer than two waypoints";
  else if (!(p->length() > 0)) why = "its path \"" + p->name() + "\" has no length";
  if (why.empty()) return true;
  if (!quiet) engine::Debug::LogError("SplineMover on \"" + name() + "\" cannot move: " + why);
  return false;
}

void SplineMover::Place(const SplinePath& p) {
  transform()->SetPosition(p.PointAtDistance(distance_));
  if (orientToPath) {
    // The sign turns the object round on the way back in ping-pong.
    const engine::Vector3 d = p.DirectionAtDistance(distance_) * static_cast<float>(direction_);
    if (d.sqrMagnitude() > 0) transform()->SetRotation(engine::Quaternion::LookRotation(d));
  }
}

void SplineMover::StartMoving() {
  waitingForPath_ = false;
  SplinePath* p = path.Get();
  if (!Usable(p, false)) {
    moving_ = false;
    return;
  }
  distance_ = 0;
  direction_ = 1;
  moving_ = true;
  // Update skips this frame, so the object is seen at the start before it sets off.
  startFrame_ = engine::Time::frameCount;
  Place(*p);
  // Announced here because Passed leaves out the point it starts from.
  onWaypoint.Invoke(0);
}

// Keeps distance_ and direction_, and fires no waypoint event.
void SplineMover::ResumeMoving() {
  SplinePath* p = path.Get();
  if (!Usable(p, false)) return;
  moving_ = true;
  startFrame_ = engine::Time::frameCount;
}

void SplineMover::SetPath(SplinePath* p) {
  path = p;
  // An idle mover only stores the path and waits for StartMoving.
  if (moving_ || waitingForPath_) StartMoving();
}

void SplineMover::Start() {
  if (!moveOnStart) return;
  if (Usable(path.Get(), true)) StartMoving();
  else waitingForPath_ = true;  // the path is given at run time
}

void SplineMover::Passed(const SplinePath& p, float from, float to) {
  // Waypoints strictly after `from` up to and including `to`, in the order of travel.
  const int n = p.waypointCount();
  // Leaving out `from` keeps a waypoint on the border of two steps from firing twice: with one at
  // 3, the step 0 to 3 reports it and 3 to 6 does not. Waypoints at the same distance each fire.
  if (to > from) {
    for (int i = 1; i < n; ++i) {
      const float w = p.DistanceOfWaypoint(i);
      if (w > from && w <= to) onWaypoint.Invoke(i);
    }
  } else {
    for (int i = n - 1; i >= 0; --i) {
      const float w = p.DistanceOfWaypoint(i);
      if (w < from && w >= to) onWaypoint.Invoke(i);
    }
  }
}

void SplineMover::Update() {
  if (!moving_ || startFrame_ == engine::Time::frameCount) return;
  SplinePath* p = path.Get();
  if (!p) {  // the path was destroyed under it
    moving_ = false;
    return;
  }
  const float len = p->length();
  if (!(len > 0) || !std::isfinite(speed)) {
    Usable(p, false);
    moving_ = false;
    return;
  }
  // The sign of speed is dropped; direction_ alone decides which way it goes.
  float left = std::fabs(speed) * engine::Time::deltaTime;
  // At distance 9 of 10 with 3 left to travel, the first pass uses 1 to reach the end; Loop then
  // finishes at 2 and PingPong at 8. Travel left over after the last allowed end is dropped.
  for (int ends = 0; left > 0 && moving_ && ends < kMaxEndsPerFrame;) {
    const float room = direction_ > 0 ? len - distance_ : distance_;
    if (left + kEndTolerance < room) {
      const float to = distance_ + left * static_cast<float>(direction_);
      Passed(*p, distance_, to);
      distance_ = to;
      break;
    }
    const float end = direction_ > 0 ? len : 0.0f;
    Passed(*p, distance_, end);
    // A closed path's far end is its first waypoint again.
    if (direction_ > 0 && p->closed) onWaypoint.Invoke(0);
    // Set before the event, so a listener reading distance() gets the end exactly.
    distance_ = end;
    // An arrival within the tolerance can have less left than the room, hence the floor at 0.
    left = std::max(0.0f, left - room);
    ++ends;
    onReachedEnd.Invoke();
    if (!moving_ || path.Get() != p) return;  // a listener stopped it or gave a new path
    switch (loopMode) {
      case LoopMode::Once: moving_ = false; break;
      case LoopMode::Loop:
        distance_ = 0;
        // On a closed path the arrival above has already announced waypoint 0.
        if (!p->closed) onWaypoint.Invoke(0);
        break;
      case LoopMode::PingPong: direction_ = -direction_; break;
    }
  }
  Place(*p);
}

FS_REGISTER(SplineMover) {
  t.Namespace("kits.spline");
  // Writing this field skips SetPath: a moving mover carries on along the new path from its
  // present distance.
  t.Field("path", &SplineMover::path);
  t.Field("speed", &SplineMover::speed);
  t.Field("loopMode", &SplineMover::loopMode);
  t.Field("orientToPath", &SplineMover::orientToPath);
  t.Field("moveOnStart", &SplineMover::moveOnStart);
  t.Op("StartMoving", &SplineMover::StartMoving);
  t.Op("StopMoving", &SplineMover::StopMoving);
  t.Op("ResumeMoving", &SplineMover::ResumeMoving);
  t.Op("SetPath", &SplineMover::SetPath);
  t.Op("isMoving", &SplineMover::isMoving);
  t.Op("distance", &SplineMover::distance);
}

}  // namespace kits::spline
