// Shared helpers for the math tests: readable printing of the math types in failure
// messages, and tolerance comparisons.
#ifndef FORMSHIFT_TESTS_PLATFORM_MATH_MATH_TEST_HELPERS_H
#define FORMSHIFT_TESTS_PLATFORM_MATH_MATH_TEST_HELPERS_H

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/math/math.h"

namespace engine {

// gtest finds these by argument-dependent lookup.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector4& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
// Adds the Euler angles because the four raw components are hard to read as a rotation.
inline void PrintTo(const Quaternion& q, std::ostream* os) {
  const Vector3 e = q.eulerAngles();
  *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler (" << e.x << ", "
      << e.y << ", " << e.z << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Bounds& b, std::ostream* os) {
  *os << "Bounds(center ";
  // Resolves to the Vector3 overload, which has to be declared above this function.
  PrintTo(b.center, os);
  *os << ", extents ";
  PrintTo(b.extents, os);
  *os << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
  *os << "Matrix4x4[";
  // Prints by row and column through m(r, c), so the text reads as rows whatever the storage
  // order; a semicolon separates the rows.
  for (int r = 0; r < 4; ++r) {
    *os << (r ? "; " : "");
    for (int c = 0; c < 4; ++c) *os << (c ? ", " : "") << m(r, c);
  }
  *os << "]";
}

}  // namespace engine

namespace math_test {

// The call is qualified, which turns off argument-dependent lookup. An overload of PrintTo for a
// new type therefore has to be declared above this template, or Str will not compile for that
// type.
template <typename T>
std::string Str(const T& v) {
  std::ostringstream os;
  // Nine significant digits tell any two different floats apart. With the default of six, two
  // values that failed an exact comparison could print the same.
  os.precision(9);
  engine::PrintTo(v, &os);
  return os.str();
}

// EXPECT_PRED_FORMAT3(Vec3Near, a, b, tol): every component within tol.
inline ::testing::AssertionResult Vec3Near(const char* ae, const char* be, const char*, engine::Vector3 a,
                                           engine::Vector3 b, float tol) {
  // The tolerance itself still passes. A NaN component makes its comparison false, so it ends up
  // as a failure.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << ae << " = " << Str(a) << " is not within " << tol << " of " << be
                                       << " = " << Str(b);
}

// gtest passes the source text of the three arguments first and then their values. The text of the
// tolerance is not used, so that parameter has no name.
inline ::testing::AssertionResult Vec2Near(const char* ae, const char* be, const char*, engine::Vector2 a,
                                           engine::Vector2 b, float tol) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ae << " = " << Str(a) << " is not within " << tol << " of " << be
                                       << " = " << Str(b);
}

// The same rotation within tolDegrees (q and -q are the same rotation).
inline ::testing::AssertionResult SameRotation(const char* ae, const char* be, const char*, engine::Quaternion a,
                                               engine::Quaternion b, float tolDegrees) {
  // In double, on the normalised quaternions, with atan2 (acos(dot) is too coarse near 1):
  // the rotation angle is 4 * atan2(|a - b|, |a + b|), taking the sign of b nearer to a.
  double p[4] = {a.x, a.y, a.z, a.w}, q[4] = {b.x, b.y, b.z, b.w};
  // np and nq are squared lengths, and the sign of dot tells whether b or -b lies nearer to a.
  double np = 0, nq = 0, dot = 0;
  for (int i = 0; i < 4; ++i) np += p[i] * p[i], nq += q[i] * q[i], dot += p[i] * q[i];
  // Without the flip, q and -q would come out 360 degrees apart instead of 0. After it the angle
  // is at most 180.
  const double sign = dot < 0 ? -1.0 : 1.0;
  double diff = 0, sum = 0;
  for (int i = 0; i < 4; ++i) {
    const double u = p[i] / std::sqrt(np), v = sign * q[i] / std::sqrt(nq);
    diff += (u - v) * (u - v);
    sum += (u + v) * (u + v);
  }
  // For two rotations 90 degrees apart, dot is 0.7071, diff is 0.5858 and sum is 3.4142. The
  // square roots have the ratio 0.4142, the tangent of 22.5 degrees, and four times that is 90.
  const double angle = 4.0 * std::atan2(std::sqrt(diff), std::sqrt(sum)) * 180.0 / 3.14159265358979323846;
  // A zero quaternion has no direction: its division by zero length makes the angle NaN, this
  // comparison false, and the assertion fail.
  if (angle <= tolDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ae << " = " << Str(a) << " and " << be << " = " << Str(b) << " are "
                                       << angle << " degrees apart (tolerance " << tolDegrees << ")";
}

// Euler readings equal modulo 360 within tolDegrees on each axis.
inline ::testing::AssertionResult EulerNear(const char* ae, const char* be, const char*, engine::Vector3 a,
                                            engine::Vector3 b, float tolDegrees) {
  using engine::Mathf;
  // DeltaAngle takes the short way round, so 359.9 and 0.1 are 0.2 apart. The axes are compared
  // one by one, so two different triples that describe the same rotation fail here; SameRotation
  // is the check for that.
  if (std::fabs(Mathf::DeltaAngle(a.x, b.x)) <= tolDegrees && std::fabs(Mathf::DeltaAngle(a.y, b.y)) <= tolDegrees &&
      std::fabs(Mathf::DeltaAngle(a.z, b.z)) <= tolDegrees) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << ae << " = " << Str(a) << " is not within " << tolDegrees
                                       << " degrees of " << be << " = " << Str(b);
}

inline ::testing::AssertionResult MatrixNear(const char* ae, const char* be, const char*, const engine::Matrix4x4& a,
                                             const engine::Matrix4x4& b, float tol) {
  // Walks the flat storage and stops at the first element that differs, so the reported index is a
  // position in m, not a row and column.
  for (int i = 0; i < 16; ++i) {
    // Written as a negated <= so that NaN counts as a difference; a plain > would let it through.
    if (!(std::fabs(a.m[i] - b.m[i]) <= tol)) {
      return ::testing::AssertionFailure() << ae << " = " << Str(a) << " differs from " << be << " = " << Str(b)
                                           << " at m[" << i << "] by more than " << tol;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace math_test

// These are EXPECT checks, so a failure is recorded and the test goes on. For the rotation and
// Euler variants the tolerance is in degrees, for the others in the units of the compared values.
#define EXPECT_VEC3_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::math_test::Vec3Near, a, b, tol)
#define EXPECT_VEC2_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::math_test::Vec2Near, a, b, tol)
#define EXPECT_SAME_ROTATION(a, b, tol) EXPECT_PRED_FORMAT3(::math_test::SameRotation, a, b, tol)
#define EXPECT_EULER_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::math_test::EulerNear, a, b, tol)
#define EXPECT_MATRIX_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::math_test::MatrixNear, a, b, tol)

#endif  // FORMSHIFT_TESTS_PLATFORM_MATH_MATH_TEST_HELPERS_H
