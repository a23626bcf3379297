/*
 * Implements the out-of-line Vector3 operations: stepping, angles, projection, length clamping,
 * spherical interpolation and damping. Results depend only on the arguments; SmoothDamp alone
 * carries state between calls, in the caller's velocity. RotateTowards measures the turn with
 * Angle and performs it with SlerpUnclamped, which borrows a turning direction from
 * PerpendicularTurn when the inputs are opposite. Near-zero lengths are handled before any
 * division by them.
 */
#include "platform/math/vector3.h"

namespace engine {

namespace {

// A unit vector perpendicular to the unit vector dir: the turn dir -> result is a positive
// rotation about +Y, or about +X when dir is vertical.
Vector3 PerpendicularTurn(Vector3 dir) {
  Vector3 ortho = Vector3::Cross(Vector3::up, dir);
  // For a unit dir the squared length of up x dir is the squared sine of its angle to the
  // vertical, so 1e-6 catches directions within about 0.06 degrees of it, where normalising would
  // magnify rounding noise.
  if (ortho.sqrMagnitude() < 1e-6f) ortho = Vector3::Cross(Vector3::right, dir);
  return ortho.normalized();
}

}  // namespace

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 delta = target - current;
  const float sqrDistance = delta.sqrMagnitude();
  // The sign test matters because squaring hides it: at distance 3 a step of -5 would pass as 9 <=
  // 25 and snap to the target, whereas a negative step moves away from it. The zero test prevents
  // a division by zero below.
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta * (maxDistanceDelta / std::sqrt(sqrDistance));
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  // double: the product of two squared lengths underflows float for tiny vectors.
  if (static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude() < 1e-30) return 0.0f;
  // atan2 of |cross| and dot stays accurate for small angles, unlike acos(dot).
  return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // Only the sign of the dot product is used, so axis need not be unit length.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
  const float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < 1e-15f) return Vector3::zero;
  // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) onto (0, 2, 0) gives
  // 8 / 4 = 2, hence (0, 4, 0).
  return onNormal * (Dot(vector, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
  return vector - Project(vector, planeNormal);
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
  const float sqrMag = vector.sqrMagnitude();
  if (sqrMag > maxLength * maxLength) return vector * (maxLength / std::sqrt(sqrMag));
  return vector;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  const float magA = a.magnitude();
  const float magB = b.magnitude();
  if (magA < 0.00001f || magB < 0.00001f) return LerpUnclamped(a, b, t);
  const Vector3 dirA = a / magA;
  const Vector3 dirB = b / magB;
  const float length = magA + (magB - magA) * t;
  const float dot = Dot(dirA, dirB);
  // Direction of the turn, perpendicular to dirA in the plane of both.
  Vector3 ortho = dirB - dirA * dot;
  const float orthoLength = ortho.magnitude();
  // orthoLength is the sine of the angle between the directions, so near zero they are parallel or
  // opposite, and the sign of dot tells which.
  if (orthoLength < 1e-6f) {
    if (dot > 0.0f) return LerpUnclamped(dirA, dirB, t).normalized() * length;  // same way
    ortho = PerpendicularTurn(dirA);                                            // opposite
  } else {
    ortho = ortho / orthoLength;
  }
  // Sine and cosine together give the whole angle in [0, pi]. From (1, 0, 0) to (0, 0, 2) at t =
  // 0.5 the turn is 45 degrees and the length 1.5, giving about (1.06, 0, 1.06).
  const float angle = std::atan2(orthoLength, dot) * t;
  return (dirA * std::cos(angle) + ortho * std::sin(angle)) * length;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxDegreesDelta,
                               float maxMagnitudeDelta) {
  const float magCurrent = current.magnitude();
  const float magTarget = target.magnitude();
  if (magCurrent < 0.00001f || magTarget < 0.00001f) {
    return MoveTowards(current, target, maxMagnitudeDelta);
  }
  const Vector3 dirCurrent = current / magCurrent;
  const Vector3 dirTarget = target / magTarget;
  const float length = Mathf::MoveTowards(magCurrent, magTarget, maxMagnitudeDelta);
  const float angle = Angle(dirCurrent, dirTarget);
  // The separate zero test keeps a negative maxDegreesDelta from reaching the division below with
  // angle 0. Otherwise the ratio is the slerp fraction: 30 of 90 degrees gives t = 1/3.
  if (angle == 0.0f || angle <= maxDegreesDelta) return dirTarget * length;
  return SlerpUnclamped(dirCurrent, dirTarget, maxDegreesDelta / angle) * length;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  // Written as a negation so that NaN also returns here, with velocity left untouched.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling it: at x = 1 this is 1 / 2.715 = 0.3683 against 0.3679.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 originalTarget = target;
  Vector3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrChange = change.sqrMagnitude();
  // Limiting the offset limits the speed. The working target is then pulled in to match, which is
  // why originalTarget is kept for the overshoot test.
  if (sqrChange > maxChange * maxChange) change = change * (maxChange / std::sqrt(sqrChange));
  target = current - change;
  const Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vector3 output = target + (change + temp) * decay;
  // A positive dot means output lies beyond the target as seen from current; clearing velocity
  // stops the next call from carrying on past it.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {  // overshot
    output = originalTarget;
    velocity = Vector3::zero;
  }
  return output;
}

}  // namespace engine
