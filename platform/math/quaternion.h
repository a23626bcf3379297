// Quaternion: a rotation (unit quaternion x, y, z, w; w is the scalar part).
//
// Conventions (the rest of the engine relies on them):
//   * left-handed axes, +X right, +Y up, +Z forward; angles in degrees;
//   * a positive rotation about +Y turns +Z towards +X (LookRotation(right) has yaw 90),
//     about +X turns +Y towards +Z (positive pitch looks down), about +Z turns +X towards +Y;
//   * q * v rotates the vector v; q1 * q2 applies q2 first, then q1;
//   * Euler angles are (pitch x, yaw y, roll z), applied roll first, then pitch, then yaw:
//     Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward);
//   * eulerAngles() reads each angle in [0, 360).
//
// A default-constructed Quaternion is the identity (not the all-zero quaternion).
#ifndef ENGINE_PLATFORM_MATH_QUATERNION_H
#define ENGINE_PLATFORM_MATH_QUATERNION_H

#include <cassert>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/vector3.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static const Quaternion identity;

  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }

  // (pitch, yaw, roll) in degrees, each in [0, 360), such that Euler(eulerAngles()) is this
  // rotation. Pitch reads in [0, 90] or [270, 360). At the poles (pitch 90 or 270), where
  // only yaw - roll (or yaw + roll) is defined, roll reads 0.
  Vector3 eulerAngles() const;

  // Unit length copy; the identity when the length is (nearly) zero.
  Quaternion normalized() const;
  void Normalize() { *this = normalized(); }

  // Rotation of `angle` degrees about `axis` (any length; identity for a zero axis).
  static Quaternion AngleAxis(float angle, Vector3 axis);
  // The inverse of AngleAxis: angle in [0, 360] degrees and a unit axis; the identity
  // reads angle 0 about (1, 0, 0).
  void ToAngleAxis(float& angle, Vector3& axis) const;

  // Pitch x, yaw y, roll z in degrees (see the conventions at the top).
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }

  // The rotation whose +Z points along forward and whose +Y is as close to upwards as it
  // can be. Identity for a zero forward; when forward is parallel to upwards (or upwards
  // is zero) it is the shortest turn of +Z onto forward (LookRotation(up) is pitch -90).
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up);
  // The shortest rotation turning direction `from` onto direction `to`. Opposite
  // directions turn 180 degrees about +Y (about +X for vertical ones); identity if either
  // is zero.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);

  static constexpr Quaternion Inverse(Quaternion q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n == 0.0f) return {};
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // The angle in degrees between two rotations: 0 when min(|Dot(a, b)|, 1) > 1 - 1e-6,
  // else 2 * acos(min(|Dot(a, b)|, 1)). q and -q are the same rotation.
  static float Angle(Quaternion a, Quaternion b);

  // Spherical interpolation along the shorter arc; t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Normalised linear interpolation along the shorter arc (faster, not constant speed).
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // Turns from towards to by at most maxDegreesDelta (never past to).
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// a * b applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by the (unit) quaternion q.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
  // v + w * t + u x t with u = (x, y, z) and t = 2 * (u x v).
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

constexpr Quaternion& operator*=(Quaternion& a, Quaternion b) { return a = a * b; }

// Rotation equality: true when Angle(a, b) reads 0, i.e. min(|Dot(a, b)|, 1) > 1 - 1e-6.
// q and -q are equal (they are the same rotation).
constexpr bool operator==(Quaternion a, Quaternion b) {
  const float d = Quaternion::Dot(a, b);
  return (d < 0.0f ? -d : d) > 1.0f - 0.000001f;
}
constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

}  // namespace engine

#endif  // ENGINE_PLATFORM_MATH_QUATERNION_H
