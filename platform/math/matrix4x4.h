// Matrix4x4: a 4x4 float matrix stored column-major, as OpenGL expects: element (row r,
// column c) is m[c * 4 + r], so glUniformMatrix4fv(loc, 1, GL_FALSE, mat.data()) works.
// Matrices act on column vectors: (A * B) * v == A * (B * v), so A * B applies B first.
//
// View and projection follow the engine's left-handed convention: view space has +X right,
// +Y up and the camera looking down +Z (depth grows with z); Perspective and Ortho map it
// to OpenGL clip space (NDC x, y, z in [-1, 1], near plane at z = -1).
#ifndef ENGINE_PLATFORM_MATH_MATRIX4X4_H
#define ENGINE_PLATFORM_MATH_MATRIX4X4_H

#include <cassert>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace engine {

struct Matrix4x4 {
  float m[16] = {};  // column-major; all zero by default (use Matrix4x4::identity)

  static const Matrix4x4 zero, identity;

  constexpr float& operator()(int row, int column) {
    assert(row >= 0 && row < 4 && column >= 0 && column < 4);
    return m[column * 4 + row];
  }
  constexpr float operator()(int row, int column) const {
    assert(row >= 0 && row < 4 && column >= 0 && column < 4);
    return m[column * 4 + row];
  }
  constexpr const float* data() const { return m; }
  constexpr float* data() { return m; }

  constexpr Vector4 GetColumn(int i) const { return {(*this)(0, i), (*this)(1, i), (*this)(2, i), (*this)(3, i)}; }
  constexpr Vector4 GetRow(int i) const { return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3)}; }
  constexpr void SetColumn(int i, Vector4 v) {
    for (int r = 0; r < 4; ++r) (*this)(r, i) = v[r];
  }
  constexpr void SetRow(int i, Vector4 v) {
    for (int c = 0; c < 4; ++c) (*this)(i, c) = v[c];
  }
  // The translation part (column 3).
  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // Transforms a point with the full projective matrix (divides by the resulting w).
  Vector3 MultiplyPoint(Vector3 p) const;
  // Transforms a point with an affine matrix (rotation, scale, translation; no divide).
  constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Transforms a direction (the upper 3x3 only: no translation).
  constexpr Vector3 MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  // General inverse; the zero matrix if this one is singular (determinant 0).
  Matrix4x4 inverse() const;
  constexpr Matrix4x4 transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) t(r, c) = (*this)(c, r);
    return t;
  }
  float determinant() const;

  // Translation * Rotation * Scale: scales, then rotates, then moves (as a transform's
  // local-to-parent matrix).
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Translate(Vector3 position);
  static Matrix4x4 Rotate(Quaternion rotation);
  static Matrix4x4 Scale(Vector3 scale);
  // Perspective projection: vertical field of view in degrees, aspect = width / height,
  // near and far distances (> 0) along +Z in view space -> OpenGL clip space.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  // Orthographic projection of the view-space box [left, right] x [bottom, top] x
  // [zNear, zFar] (+Z forward) -> OpenGL clip space.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // World-to-view matrix of a camera at eye looking at target: target lands on the view's
  // +Z axis, up on its +Y side. It is the inverse of TRS(eye, LookRotation(target - eye,
  // up), one), so degenerate inputs behave as LookRotation does.
  static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up);
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

constexpr Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
          a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
          a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
          a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

// Exact element-wise equality (compare with a tolerance in tests).
constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}
constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

}  // namespace engine

#endif  // ENGINE_PLATFORM_MATH_MATRIX4X4_H
