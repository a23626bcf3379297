/*
 * Builds, multiplies and inverts 4x4 transforms stored column by column, with element (row, c) at
 * m[c * 4 + row]. Vectors are columns on the right of the matrix, so in a * b the transform b is
 * applied first. Translation therefore sits in m[12] to m[14]. TRS and LookAt both start from
 * Rotate, and the two projections map depth to -1..1 looking down +Z.
 */
#include "platform/math/matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      // Row of a times column c of b. Translate(p) * Scale(s) thus scales a point before moving
      // it.
      r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] +
                         a.m[8 + row] * b.m[c * 4 + 2] + a.m[12 + row] * b.m[c * 4 + 3];
    }
  }
  return r;
}

// The division by w makes this fit for projections as well as plain transforms. w must not be 0,
// which under Perspective rules out points with z = 0.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 v = *this * Vector4{p.x, p.y, p.z, 1.0f};
  const float invW = 1.0f / v.w;
  return {v.x * invW, v.y * invW, v.z * invW};
}

// Cofactor expansion (the layout does not matter: inverse(transpose) = transpose(inverse)).
Matrix4x4 Matrix4x4::inverse() const {
  // inv collects the adjugate: signed 3x3 minors, already transposed, so only the division by the
  // determinant is left.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the cofactors found above: the first column of the matrix times the first row of the
  // adjugate is the determinant.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exact 0 counts as singular, as for Scale with a zero component. A nearly singular
  // matrix goes on and gets very large entries.
  if (det == 0.0f) return zero;
  const float invDet = 1.0f / det;
  Matrix4x4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
  return r;
}

float Matrix4x4::determinant() const {
  const float* a = m;
  // Laplace expansion along row 0; s0..s5 are the 2x2 minors of rows 2 and 3.
  const float s0 = a[10] * a[15] - a[14] * a[11];
  const float s1 = a[6] * a[15] - a[14] * a[7];
  const float s2 = a[6] * a[11] - a[10] * a[7];
  const float s3 = a[2] * a[15] - a[14] * a[3];
  const float s4 = a[2] * a[11] - a[10] * a[3];
  const float s5 = a[2] * a[7] - a[6] * a[3];
  // The 3x3 minors of row 0's elements, expanded along row 1.
  const float c0 = a[5] * s0 - a[9] * s1 + a[13] * s2;
  const float c1 = a[1] * s0 - a[9] * s3 + a[13] * s4;
  const float c2 = a[1] * s1 - a[5] * s3 + a[13] * s5;
  const float c3 = a[1] * s2 - a[5] * s4 + a[9] * s5;
  // The signs alternate along the row. A mirroring matrix gives a negative result: Scale({-1, 1,
  // 1}) has c0 = 1 and returns -1.
  return a[0] * c0 - a[4] * c1 + a[8] * c2 - a[12] * c3;
}

// q must have unit length, or the result is no pure rotation. A quarter turn about Y, q = (0,
// 0.707, 0, 0.707), gives (0, 2) = 1 and (2, 0) = -1, so +Z turns to +X.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4x4 r = identity;
  r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
  r(0, 1) = 2.0f * (x * y - w * z);
  r(0, 2) = 2.0f * (x * z + w * y);
  r(1, 0) = 2.0f * (x * y + w * z);
  r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
  r(1, 2) = 2.0f * (y * z - w * x);
  r(2, 0) = 2.0f * (x * z - w * y);
  r(2, 1) = 2.0f * (y * z + w * x);
  r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 p) {
  Matrix4x4 r = identity;
  r.m[12] = p.x;
  r.m[13] = p.y;
  r.m[14] = p.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r = identity;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4x4 r = Rotate(rotation);
  // Scaling the columns equals multiplying by Scale on the right, without a full product, so the
  // scale acts along the object's own axes before the rotation. Scaling the rows would stretch
  // along the outer axes instead.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  // The position is neither rotated nor scaled: with position (5, 0, 0), no rotation and scale 2,
  // the point (1, 0, 0) lands at (7, 0, 0).
  r.m[12] = position.x;
  r.m[13] = position.y;
  r.m[14] = position.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  // fovDegrees is the full vertical angle; 90 gives f = 1. Only x is divided by aspect, so a wider
  // view keeps its height.
  const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  const float depth = zFar - zNear;
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // With zNear 1 and zFar 3 the two terms are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3
  // gives (6 - 3) / 3 = 1.
  r(2, 2) = (zFar + zNear) / depth;         // z_ndc = -1 at zNear, +1 at zFar
  r(2, 3) = -2.0f * zFar * zNear / depth;
  r(3, 2) = 1.0f;                           // w_clip = +z: the view looks down +Z
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  // The identity's last row keeps w at 1, so size does not change with depth.
  Matrix4x4 r = identity;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  // Moves the middle of the range to 0. For left 0 and right 10 the scale is 0.2 and the offset
  // -1, so 0 maps to -1 and 10 to 1. Opposite bounds must differ.
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
  // The camera's rotation R has columns right, up, forward; the view matrix is R^T and
  // translation -R^T * eye.
  const Matrix4x4 rotation = Rotate(Quaternion::LookRotation(target - eye, up));
  // The transpose of a rotation is its inverse, so no general inverse is needed.
  Matrix4x4 view = rotation.transpose();
  // The eye in view axes; subtracting it puts the camera at the origin. From (0, 0, -5) looking at
  // the origin, m[14] becomes 5, so the target lies 5 ahead.
  const Vector3 t = view.MultiplyVector(eye);
  view.m[12] = -t.x;
  view.m[13] = -t.y;
  view.m[14] = -t.z;
  return view;
}

}  // namespace engine
