/*
 * Turns waypoints into a smooth curve that can be asked for a point by distance travelled. Public
 * queries first call Refresh, which rebuilds the cached world waypoints and distance table if
 * Stale finds a change. PointAtDistance searches that table for the sample interval and hands the
 * segment and its parameter to Segment, which computes the point. Segment and WrapDistance read
 * the cache as it stands, so their callers must refresh first.
 */
#include "kits/spline/spline_path.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"

namespace kits::spline {

using engine::Vector3;

namespace {

// Duplicate waypoints give a zero knot interval; any positive one works there, since
// the points it weighs are equal.
float Knot(Vector3 a, Vector3 b) {
  // The square root is what makes the spline centripetal: points 4 apart get an interval of 2.
  const float d = std::sqrt((b - a).magnitude());
  return d < 1e-4f ? 1.0f : d;
}

// Gives a at ta and b at tb, and carries on in a straight line outside them, which Segment relies
// on. ta and tb must differ; Knot's positive intervals see to that.
Vector3 Blend(Vector3 a, Vector3 b, float ta, float tb, float t) {
  return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
}

}  // namespace

void SplinePath::Gather(std::vector<Vector3>& out) const {
  out.clear();
  const engine::Transform* t = transform();
  if (useChildren && t->childCount() > 0) {
    // Child positions are already in world space, while the points below are local and need the
    // transform.
    for (const engine::Transform* c : t->children()) out.push_back(c->position());
  } else {
    for (const Vector3& p : points) out.push_back(t->TransformPoint(p));
  }
}

// Compares the present inputs with those the cache was built from, so plain writes to the public
// fields are noticed too.
bool SplinePath::Stale() const {
  if (!built_ || closed != closedSeen_ || samplesPerSegment != samplesSeen_) return true;
  const engine::Transform* t = transform();
  const bool children = useChildren && t->childCount() > 0;
  if (children != childrenSeen_) return true;
  if (children) {
    if (versions_.size() != t->children().size()) return true;
    for (std::size_t i = 0; i < versions_.size(); ++i)
      if (t->children()[i]->version() != versions_[i]) return true;
    return false;
  }
  // The sizes are compared first, since std::equal would otherwise read past the end of a shorter
  // pointsSeen_.
  return t->version() != ownVersion_ || points.size() != pointsSeen_.size() ||
         !std::equal(points.begin(), points.end(), pointsSeen_.begin(),
                     [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; });
}

void SplinePath::Refresh() const {
  if (!Stale()) return;
  const engine::Transform* t = transform();
  childrenSeen_ = useChildren && t->childCount() > 0;
  closedSeen_ = closed;
  // The value is kept as given, even below 1, so the cache does not look stale for it and the
  // error is logged once per rebuild, not at each query.
  samplesSeen_ = samplesPerSegment;
  ownVersion_ = t->version();
  pointsSeen_ = points;
  versions_.clear();
  if (childrenSeen_)
    for (const engine::Transform* c : t->children()) versions_.push_back(c->version());
  Gather(world_);
  built_ = true;

  int samples = samplesPerSegment;
  if (samples < 1) {
    engine::Debug::LogError("SplinePath \"" + name() + "\": samplesPerSegment must be at least 1, given " +
                            std::to_string(samples) + "; using 1");
    samples = 1;
  }
  samplesSeen_ = samplesPerSegment;
  const int n = static_cast<int>(world_.size());
  // Four waypoints make three segments, or four when closed; fewer than two make none.
  const int segs = n < 2 ? 0 : (closed ? n : n - 1);
  // The first entry is there even without waypoints, so back() can be read. Three open waypoints
  // at 24 samples give 49 entries, with the waypoints at 0, 24 and 48.
  cumulative_.assign(1, 0.0f);
  waypointDistance_.assign(static_cast<std::size_t>(n), 0.0f);
  Vector3 prev = n > 0 ? world_[0] : Vector3::zero;
  for (int s = 0; s < segs; ++s) {
    waypointDistance_[static_cast<std::size_t>(s)] = cumulative_.back();
    // Starts at 1 because sample 0 is the point the previous segment ended on.
    for (int j = 1; j <= samples; ++j) {
      const Vector3 p = Segment(s, static_cast<float>(j) / static_cast<float>(samples));
      cumulative_.push_back(cumulative_.back() + (p - prev).magnitude());
      prev = p;
    }
  }
  // The last waypoint of an open path begins no segment, so the loop has not reached it.
  if (!closed && n >= 2) waypointDistance_[static_cast<std::size_t>(n - 1)] = cumulative_.back();
}

// Computes the curve between waypoints seg and seg + 1 for u from 0 to 1, by repeated blending of
// four neighbouring points. Needs at least two waypoints.
Vector3 SplinePath::Segment(int seg, float u) const {
  const int n = static_cast<int>(world_.size());
  auto at = [&](int i) -> Vector3 {
    // The remainder of a negative number is negative in C++, so n is added: -1 of 4 becomes 3.
    if (closed) return world_[static_cast<std::size_t>(((i % n) + n) % n)];
    // Open ends continue straight, so the curve leaves the end waypoints along their chord.
    if (i < 0) return world_[0] * 2.0f - world_[1];
    if (i >= n) return world_[static_cast<std::size_t>(n - 1)] * 2.0f - world_[static_cast<std::size_t>(n - 2)];
    return world_[static_cast<std::size_t>(i)];
  };
  const Vector3 p0 = at(seg - 1), p1 = at(seg), p2 = at(seg + 1), p3 = at(seg + 2);
  if ((p2 - p1).sqrMagnitude() < 1e-12f) return p1;
  // Gaps of 1, 4 and 1 put the knots at 0, 1, 3 and 4, and u = 0.5 then means t = 2.
  const float t0 = 0, t1 = t0 + Knot(p0, p1), t2 = t1 + Knot(p1, p2), t3 = t2 + Knot(p2, p3);
  const float t = t1 + (t2 - t1) * u;
  const Vector3 a1 = Blend(p0, p1, t0, t1, t);
  const Vector3 a2 = Blend(p1, p2, t1, t2, t);
  const Vector3 a3 = Blend(p2, p3, t2, t3, t);
  const Vector3 b1 = Blend(a1, a2, t0, t2, t);
  const Vector3 b2 = Blend(a2, a3, t1, t3, t);
  return Blend(b1, b2, t1, t2, t);
}

int SplinePath::waypointCount() const {
  Refresh();
  return static_cast<int>(world_.size());
}

Vector3 SplinePath::GetWaypoint(int i) const {
  Refresh();
  const int n = static_cast<int>(world_.size());
  // Handled before the clamp below, which has no valid range when there are no waypoints.
  if (n == 0) {
    engine::Debug::LogError("SplinePath \"" + name() + "\" has no waypoints");
    return transform()->position();
  }
  if (i < 0 || i >= n) {
    engine::Debug::LogError("SplinePath \"" + name() + "\": no waypoint " + std::to_string(i) + " (it has " +
                            std::to_string(n) + ")");
    i = std::clamp(i, 0, n - 1);
  }
  return world_[static_cast<std::size_t>(i)];
}

float SplinePath::length() const {
  Refresh();
  return cumulative_.back();
}

// With length 10, a closed path takes 12 to 2 and -1 to 9; an open one takes them to 10 and 0.
float SplinePath::WrapDistance(float d) const {
  const float len = cumulative_.back();
  if (!std::isfinite(d)) d = 0;
  if (closed && len > 0) return engine::Mathf::Repeat(d, len);
  return std::clamp(d, 0.0f, len);
}

Vector3 SplinePath::PointAtDistance(float distance) const {
  Refresh();
  if (world_.empty()) return transform()->position();
  const float len = cumulative_.back();
  if (world_.size() < 2 || len <= 0) return world_[0];
  const float d = WrapDistance(distance);
  const int samples = std::max(1, samplesSeen_);
  const int last = static_cast<int>(cumulative_.size()) - 2;  // the last sample interval
  // Finds the last entry not above d. In a table of 0, 2, 5, 9, a distance of 5 gives interval 2;
  // 9 gives 3, which the clamp brings back to 2 with frac 1.
  int k = static_cast<int>(std::upper_bound(cumulative_.begin(), cumulative_.end(), d) - cumulative_.begin()) - 1;
  k = std::clamp(k, 0, last);
  const float span = cumulative_[static_cast<std::size_t>(k) + 1] - cumulative_[static_cast<std::size_t>(k)];
  const float frac = span > 0 ? std::clamp((d - cumulative_[static_cast<std::size_t>(k)]) / span, 0.0f, 1.0f) : 0.0f;
  const int seg = k / samples;
  // With 24 samples, interval 30 and frac 0.5 mean segment 1 at u = 6.5 / 24, about 0.27.
  const float u = (static_cast<float>(k % samples) + frac) / static_cast<float>(samples);
  return Segment(seg, u);
}

Vector3 SplinePath::DirectionAtDistance(float distance) const {
  const float len = length();
  if (world_.size() < 2 || len <= 0) return Vector3::zero;
  // The direction comes from two points h to either side: 0.01 on a path of length 10, and no more
  // than 0.05 on long ones.
  const float h = std::clamp(len * 1e-3f, 1e-4f, 0.05f);
  float a = distance - h, b = distance + h;
  // At an open end one point stays on the end and the other h inside, so the two do not fall
  // together. A closed path needs none of this, as PointAtDistance wraps.
  if (!closed) {
    a = std::clamp(a, 0.0f, len - h);
    b = std::clamp(b, h, len);
  }
  return (PointAtDistance(b) - PointAtDistance(a)).normalized();
}

float SplinePath::DistanceOfWaypoint(int i) const {
  Refresh();
  if (i < 0 || i >= static_cast<int>(waypointDistance_.size())) {
    engine::Debug::LogError("SplinePath \"" + name() + "\": no waypoint " + std::to_string(i));
    return 0;
  }
  return waypointDistance_[static_cast<std::size_t>(i)];
}

void SplinePath::SetPoints(std::vector<Vector3> pts) {
  points = std::move(pts);
  // Only marks the cache; the table is rebuilt at the next query.
  built_ = false;
}

FS_REGISTER(SplinePath) {
  t.Namespace("kits.spline");
  t.Field("points", &SplinePath::points);
  t.Field("useChildren", &SplinePath::useChildren);
  t.Field("closed", &SplinePath::closed);
  t.Field("samplesPerSegment", &SplinePath::samplesPerSegment);
  t.Op("waypointCount", &SplinePath::waypointCount);
  t.Op("GetWaypoint", &SplinePath::GetWaypoint);
  t.Op("firstWaypoint", &SplinePath::firstWaypoint);
  t.Op("length", &SplinePath::length);
  t.Op("PointAtDistance", &SplinePath::PointAtDistance);
  t.Op("DistanceOfWaypoint", &SplinePath::DistanceOfWaypoint);
}

}  // namespace kits::spline
