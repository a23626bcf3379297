/*
 * Checks the two-, three- and four-component vectors: arithmetic, lengths, angles, projection,
 * interpolation, damped motion and the conversions between them. The axis conventions are asserted
 * at compile time, so breaking them stops the build before a test runs. Vector3's == is
 * approximate, which means its EXPECT_EQ checks allow a small error; the scalar checks use their
 * own tolerances. Inputs without a direction, such as zero vectors, have agreed results that
 * callers can rely on instead of NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"
#include "math_test_helpers.h"

namespace {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// The axis conventions, checked at compile time.
static_assert(Vector3::Cross(Vector3::right, Vector3::up) == Vector3::forward);
// Going round in the order right, up, forward, the product of two neighbours is the third: (0,1,0)
// x (0,0,1) = (1,0,0). These lines also need Cross and == to be usable in constant expressions.
static_assert(Vector3::Cross(Vector3::up, Vector3::forward) == Vector3::right);
static_assert(Vector3::Cross(Vector3::forward, Vector3::right) == Vector3::up);
// Swapping the operands flips the sign, so the order of arguments matters to callers.
static_assert(Vector3::Cross(Vector3::up, Vector3::right) == Vector3::back);
static_assert(Vector3::up == -Vector3::down && Vector3::right == -Vector3::left && Vector3::forward == -Vector3::back);
static_assert(Vector3{} == Vector3::zero);
// With two values given, z is 0.
static_assert(Vector3{1, 2} == Vector3{1, 2, 0});

TEST(MathVector3, ConstantsAndArithmetic) {
  EXPECT_EQ(Vector3::up, (Vector3{0, 1, 0}));
  EXPECT_EQ(Vector3::forward, (Vector3{0, 0, 1}));
  EXPECT_EQ(Vector3::right, (Vector3{1, 0, 0}));
  EXPECT_EQ(Vector3::one, (Vector3{1, 1, 1}));
  const Vector3 a{1, 2, 3}, b{4, -5, 6};
  EXPECT_EQ(a + b, (Vector3{5, -3, 9}));
  EXPECT_EQ(a - b, (Vector3{-3, 7, -3}));
  EXPECT_EQ(-a, (Vector3{-1, -2, -3}));
  EXPECT_EQ(a * 2.0f, (Vector3{2, 4, 6}));
  EXPECT_EQ(2.0f * a, (Vector3{2, 4, 6}));
  EXPECT_EQ(a / 2.0f, (Vector3{0.5f, 1, 1.5f}));
  Vector3 c = a;
  // The steps build on one another: each pair undoes itself, so c is back at a before the index
  // write below.
  c += b;
  EXPECT_EQ(c, a + b);
  c -= b;
  EXPECT_EQ(c, a);
  c *= 3.0f;
  EXPECT_EQ(c, a * 3.0f);
  c /= 3.0f;
  EXPECT_EQ(c, a);
  EXPECT_EQ(a[0], 1.0f);
  EXPECT_EQ(a[1], 2.0f);
  EXPECT_EQ(a[2], 3.0f);
  // Writing through the index has to reach the named member, so [] must return a reference.
  c[1] = 7.0f;
  EXPECT_EQ(c.y, 7.0f);
}

TEST(MathVector3, EqualityIsApproximate) {
  // Two vectors are equal when the squared distance between them is below 1e-10, which is a
  // distance of 1e-5. The limit is absolute and does not grow with the vector, and equality does
  // not carry over: a chain of equal neighbours can end up unequal.
  const Vector3 a{1, 2, 3};
  EXPECT_TRUE(a == (Vector3{1.000001f, 2, 3}));   // squared distance 1e-12
  EXPECT_TRUE(a == (Vector3{1.000009f, 2, 3}));   // 8.1e-11 < 1e-10
  EXPECT_FALSE(a == (Vector3{1.00002f, 2, 3}));   // 4e-10
  EXPECT_TRUE(a != (Vector3{1.0001f, 2, 3}));
  EXPECT_FALSE(a != a);
}

TEST(MathVector3, MagnitudeAndNormalize) {
  // 9 + 16 + 144 = 169, the square of 13.
  const Vector3 v{3, 4, 12};
  EXPECT_FLOAT_EQ(v.magnitude(), 13.0f);
  EXPECT_FLOAT_EQ(v.sqrMagnitude(), 169.0f);
  EXPECT_EQ(v.normalized(), (Vector3{3.0f / 13, 4.0f / 13, 12.0f / 13}));
  EXPECT_FLOAT_EQ(v.normalized().magnitude(), 1.0f);
  Vector3 w = v;
  w.Normalize();
  EXPECT_EQ(w, v.normalized());
  // Below 1e-5 the direction is meaningless: zero.
  EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero);
  EXPECT_EQ(Vector3::zero.normalized(), Vector3::zero);
  // Just above the cutoff, the vector must still come out at full unit length.
  EXPECT_FLOAT_EQ((Vector3{2e-5f, 0, 0}).normalized().x, 1.0f);
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
}

TEST(MathVector3, Angle) {
  struct Case {
    Vector3 from, to;
    float angle;
  };
  // For 0.001 degrees the cosine is 1 - 1.5e-10, which rounds to 1 in float, so an angle taken
  // from the dot alone would read 0 and miss by ten times the tolerance. The 1e-20 vector squares
  // to 1e-40, below the normal float range, and counts as having no direction.
  const Case cases[] = {
      {Vector3::forward, Vector3::right, 90.0f},
      {Vector3::forward, Vector3::back, 180.0f},
      {Vector3::forward, Vector3::forward * 5.0f, 0.0f},
      {Vector3::up, {1, 1, 0}, 45.0f},
      {{1, 0, 0}, {1, std::tan(0.001f * Mathf::Deg2Rad), 0}, 0.001f},  // small angles stay exact
      {Vector3::zero, Vector3::up, 0.0f},
      {{1e-20f, 0, 0}, Vector3::up, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-4f) << math_test::Str(c.from) << " " << math_test::Str(c.to);
  }
  // Signed: positive for a positive turn about the axis (+Z towards +X about +Y).
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
  // Turning the axis over reverses the sign while the two vectors stay the same.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::up, Vector3::forward, Vector3::right), 90.0f, 1e-4f);
}

TEST(MathVector3, ProjectReflectScale) {
  // The dot is 8 and the squared length of the target is 4, so the result is 2 * (0,2,0) =
  // (0,4,0). Dividing by the squared length is what allows a target of any length.
  EXPECT_EQ(Vector3::Project({3, 4, 5}, {0, 2, 0}), (Vector3{0, 4, 0}));
  // That division has no meaning for a zero target, so the result is zero.
  EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::zero), Vector3::zero);
  EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up), (Vector3{3, 0, 5}));
  EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, {0, 10, 0}), (Vector3{3, 0, 5}));
  // Takes away twice the part along the normal: the dot is -1, so y goes from -1 to -1 + 2 = 1.
  EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up), (Vector3{1, 1, 0}));
  EXPECT_EQ(Vector3::Reflect({0, 0, 1}, Vector3::back), (Vector3{0, 0, -1}));
  EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), (Vector3{2, 6, 12}));
  // The length is 5 and the limit 2.5, so the vector is halved; a vector within the limit is
  // returned as it was.
  EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), (Vector3{1.5f, 2, 0}));
  EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 10.0f), (Vector3{3, 4, 0}));
  EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, 2, -1}), (Vector3{1, 2, -2}));
  EXPECT_EQ(Vector3::Max({1, 5, -2}, {3, 2, -1}), (Vector3{3, 5, -1}));
}

TEST(MathVector3, LerpAndMoveTowards) {
  const Vector3 a{0, 0, 0}, b{10, 20, -10};
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), (Vector3{5, 10, -5}));
  EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
  // Lerp stops at b for the same t; only the unclamped form goes beyond it.
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), b * 2.0f);
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.0f), (Vector3{3, 0, 0}));
  // The target is 5 away and the step is 10, so it stops there and does not overshoot.
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10.0f), (Vector3{3, 4, 0}));
  // Half of the distance of 5 is covered, so the components are halved too.
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), (Vector3{1.5f, 2, 0}));
  // With nothing left to cover, dividing by the distance would give NaN.
  EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 1.0f), (Vector3{1, 1, 1}));
}

TEST(MathVector3, Slerp) {
  const float s = std::sqrt(0.5f);
  EXPECT_VEC3_NEAR(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f), (Vector3{s, 0, s}), 1e-6f);
  // A third of 90 degrees is 30, so x is sin(30) = 0.5 and z is cos(30) = sqrt(0.75).
  EXPECT_VEC3_NEAR(Vector3::Slerp(Vector3::forward, Vector3::right, 1.0f / 3.0f),
                   (Vector3{0.5f, 0, std::sqrt(0.75f)}), 1e-6f);
  // The length is interpolated linearly.
  EXPECT_VEC3_NEAR(Vector3::Slerp(Vector3::forward, Vector3::right * 3.0f, 0.5f), (Vector3{s, 0, s}) * 2.0f, 1e-5f);
  // Clamped t; unclamped keeps turning.
  EXPECT_VEC3_NEAR(Vector3::Slerp(Vector3::forward, Vector3::right, 1.5f), Vector3::right, 1e-6f);
  EXPECT_VEC3_NEAR(Vector3::SlerpUnclamped(Vector3::forward, Vector3::right, 2.0f), Vector3::back, 1e-6f);
  // Opposite directions turn about +Y: forward -> right -> back.
  EXPECT_VEC3_NEAR(Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f), Vector3::right, 1e-6f);
  // Vertical opposites turn about +X: up -> forward -> down.
  EXPECT_VEC3_NEAR(Vector3::Slerp(Vector3::up, Vector3::down, 0.5f), Vector3::forward, 1e-6f);
  // Parallel and degenerate inputs.
  EXPECT_VEC3_NEAR(Vector3::Slerp(Vector3::forward, Vector3::forward * 3.0f, 0.5f), Vector3::forward * 2.0f, 1e-6f);
  // Zero has no direction to turn from, so only the length changes: halfway from 0 to 2 along
  // right gives 1.
  EXPECT_VEC3_NEAR(Vector3::Slerp(Vector3::zero, Vector3::right * 2.0f, 0.5f), Vector3::right, 1e-6f);
}

TEST(MathVector3, RotateTowards) {
  // 30 degrees of the 90 from forward to right, length 1 -> 2 limited to +0.5.
  const Vector3 r = Vector3::RotateTowards(Vector3::forward, Vector3::right * 2.0f, 30.0f, 0.5f);
  EXPECT_NEAR(Vector3::Angle(r, Vector3::forward), 30.0f, 1e-3f);
  // 30 and 60 add up to the full 90, so the result lies on the arc between the two and not off to
  // the side.
  EXPECT_NEAR(Vector3::Angle(r, Vector3::right), 60.0f, 1e-3f);
  EXPECT_NEAR(r.magnitude(), 1.5f, 1e-5f);
  EXPECT_GT(r.x, 0.0f);
  EXPECT_NEAR(r.y, 0.0f, 1e-6f);
  // Enough budget: lands on the target exactly.
  EXPECT_VEC3_NEAR(Vector3::RotateTowards(Vector3::forward, Vector3::right * 2.0f, 120.0f, 5.0f),
                   Vector3::right * 2.0f, 1e-6f);
  // With no turn left and no length change allowed, the vector must stay as it is.
  EXPECT_VEC3_NEAR(Vector3::RotateTowards(Vector3::forward, Vector3::forward, 10.0f, 0.0f), Vector3::forward, 1e-6f);
}

TEST(MathVector3, SmoothDamp) {
  // The velocity is carried from one call to the next. The caller has to keep it and pass the same
  // variable each frame.
  Vector3 value{0, 0, 0}, velocity{};
  const Vector3 target{3, -4, 12};
  for (int frame = 0; frame < 600; ++frame) {
    value = Vector3::SmoothDamp(value, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
    // The target is 13 from the start, so a point further out than that has gone past it.
    ASSERT_LE(Vector3::Distance(Vector3::zero, value), 13.0f + 1e-4f);  // never overshoots
  }
  EXPECT_VEC3_NEAR(value, target, 1e-3f);
  // With a speed limit of 2 m/s, one second covers at most 2 m.
  value = Vector3::zero;
  // Clearing the velocity matters: what is left from the first run would otherwise feed into this
  // one.
  velocity = Vector3::zero;
  for (int frame = 0; frame < 60; ++frame) {
    // The target is now 130 away, so the speed limit decides the motion and not the smoothing
    // time.
    value = Vector3::SmoothDamp(value, target * 10.0f, velocity, 0.1f, 2.0f, 1.0f / 60.0f);
  }
  EXPECT_LE(value.magnitude(), 2.0f);
  // The lower bound shows that the limit is nearly reached despite the start from rest, and that
  // the value is not just standing still.
  EXPECT_GT(value.magnitude(), 1.5f);
}

TEST(MathVector2, Basics) {
  static_assert(Vector2::Perpendicular(Vector2::right) == Vector2::up);
  const Vector2 a{3, 4};
  EXPECT_FLOAT_EQ(a.magnitude(), 5.0f);
  EXPECT_EQ(a.normalized(), (Vector2{0.6f, 0.8f}));
  EXPECT_EQ((Vector2{1e-6f, 0}).normalized(), Vector2::zero);
  EXPECT_EQ(a + Vector2::one, (Vector2{4, 5}));
  EXPECT_EQ(a * 2.0f, (Vector2{6, 8}));
  EXPECT_EQ(2.0f * a, (Vector2{6, 8}));
  EXPECT_EQ(a / 2.0f, (Vector2{1.5f, 2}));
  EXPECT_EQ(-a, (Vector2{-3, -4}));
  EXPECT_EQ(a[0], 3.0f);
  EXPECT_EQ(a[1], 4.0f);
  EXPECT_FLOAT_EQ(Vector2::Dot(a, {2, -1}), 2.0f);
  EXPECT_FLOAT_EQ(Vector2::Distance(a, Vector2::zero), 5.0f);
  EXPECT_EQ(Vector2::Lerp(Vector2::zero, a, 0.5f), (Vector2{1.5f, 2}));
  // The distance is 5, so a step of 1 covers a fifth of (3,4).
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, a, 1.0f), (Vector2{0.6f, 0.8f}));
  EXPECT_EQ(Vector2::ClampMagnitude(a, 1.0f), (Vector2{0.6f, 0.8f}));
  EXPECT_EQ(Vector2::Reflect({1, -1}, Vector2::up), (Vector2{1, 1}));
  EXPECT_EQ(Vector2::Scale(a, {2, 3}), (Vector2{6, 12}));
  EXPECT_EQ(Vector2::Min(a, {5, 1}), (Vector2{3, 1}));
  EXPECT_EQ(Vector2::Max(a, {5, 1}), (Vector2{5, 4}));
}

TEST(MathVector2, Angles) {
  EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2::left), 180.0f, 1e-4f);
  EXPECT_NEAR(Vector2::Angle(Vector2::zero, Vector2::up), 0.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);  // counter-clockwise
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
  // A quarter turn counter-clockwise maps (x, y) to (-y, x).
  EXPECT_EQ(Vector2::Perpendicular({2, 1}), (Vector2{-1, 2}));
}

TEST(MathVector2, SmoothDamp) {
  Vector2 value{}, velocity{};
  for (int frame = 0; frame < 600; ++frame) {
    // Ten simulated seconds are 50 times the smoothing time, enough to settle within the
    // tolerance.
    value = Vector2::SmoothDamp(value, {5, -5}, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
  }
  EXPECT_VEC2_NEAR(value, (Vector2{5, -5}), 1e-3f);
}

TEST(MathVector2, ConversionsWithVector3) {
  const Vector3 v3{1, 2, 3};
  // Converts without a cast in both directions, so passing a Vector3 where a Vector2 is expected
  // drops z silently.
  const Vector2 v2 = v3;  // drops z
  EXPECT_EQ(v2, (Vector2{1, 2}));
  const Vector3 back = Vector2{4, 5};  // z = 0
  EXPECT_EQ(back, (Vector3{4, 5, 0}));
  // A Vector2 argument goes straight into Vector3 functions.
  EXPECT_FLOAT_EQ(Vector3::Dot(Vector2{1, 2}, Vector3{3, 4, 5}), 11.0f);
}

TEST(MathVector4, Basics) {
  const Vector4 a{1, 2, 3, 4};
  EXPECT_FLOAT_EQ(Vector4::Dot(a, Vector4::one), 10.0f);
  // 1 + 4 + 9 + 16 = 30.
  EXPECT_FLOAT_EQ(a.sqrMagnitude(), 30.0f);
  EXPECT_FLOAT_EQ(a.normalized().magnitude(), 1.0f);
  EXPECT_EQ(a + a, a * 2.0f);
  EXPECT_EQ(a - a, Vector4::zero);
  EXPECT_EQ(a[3], 4.0f);
  // The cast drops w without dividing by it, or the result would be (0.25, 0.5, 0.75). Projected
  // points need that division done separately.
  EXPECT_EQ(static_cast<Vector3>(a), (Vector3{1, 2, 3}));
  EXPECT_EQ(Vector4::Lerp(Vector4::zero, a, 0.5f), (Vector4{0.5f, 1, 1.5f, 2}));
  EXPECT_EQ(Vector4::Scale(a, a), (Vector4{1, 4, 9, 16}));
}

}  // namespace
