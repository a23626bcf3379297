/*
 * Steps points towards targets, measures angles, limits lengths and smooths motion in 2D. The
 * functions keep no state of their own: SmoothDamp carries its motion in the caller's velocity, so
 * pass the same variable back on each call. Length limits are compared squared, leaving the square
 * root for when scaling is needed.
 */
#include "platform/math/vector2.h"

namespace engine {

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 delta = target - current;
  const float sqrDistance = delta.sqrMagnitude();
  // Squaring loses the sign, so negative deltas are tested apart; they skip this exit and move
  // away from target. The zero test also prevents dividing by zero below.
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta * (maxDistanceDelta / std::sqrt(sqrDistance));
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  // double: the product of two squared lengths underflows float for tiny vectors.
  if (static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude() < 1e-30) return 0.0f;
  // atan2 of |cross| and dot stays accurate for small angles, unlike acos(dot).
  const float cross = from.x * to.y - from.y * to.x;
  return std::atan2(std::fabs(cross), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
  const float sqrMag = vector.sqrMagnitude();
  if (sqrMag > maxLength * maxLength) return vector * (maxLength / std::sqrt(sqrMag));
  return vector;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x): smoothTime 0.5 and deltaTime 0.25 give omega 4, x 1 and decay 1 / 2.715,
  // about 0.368.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector2 originalTarget = target;
  Vector2 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrChange = change.sqrMagnitude();
  if (sqrChange > maxChange * maxChange) change = change * (maxChange / std::sqrt(sqrChange));
  // Rebased on the clamped change, so a distant target pulls no harder than one maxChange away.
  target = current - change;
  const Vector2 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vector2 output = target + (change + temp) * decay;
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {  // overshot
    output = originalTarget;
    velocity = Vector2::zero;
  }
  return output;
}

}  // namespace engine
