/*
 * Checks quaternion construction, composition, conversion and interpolation through their effect
 * on vectors and through comparisons that treat q and -q as one rotation. It fixes the conventions
 * other code depends on: degrees, positive yaw turning +Z towards +X, positive pitch looking down,
 * and Euler angles applied as roll, then pitch, then yaw. Hand-picked tables cover the conventions
 * and special cases, while loops over seeded random input cover the general case and repeat
 * identically on each run. Zero-length inputs are expected to give the identity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_helpers.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

constexpr float kTol = 1e-4f;  // degrees, or unit-vector components

TEST(MathQuaternion, IdentityAndDefault) {
  // The default is the identity, not four zeros, so an uninitialised rotation leaves vectors
  // unchanged.
  const Quaternion q;
  EXPECT_EQ(q.w, 1.0f);
  EXPECT_EQ(q, Quaternion::identity);
  EXPECT_EQ((Quaternion::identity * Vector3{1, 2, 3}), (Vector3{1, 2, 3}));
  // The tolerance of 0 demands exact zeros, with no rounding residue such as 360 or 1e-7.
  EXPECT_VEC3_NEAR(Quaternion::identity.eulerAngles(), Vector3::zero, 0.0f);
}

TEST(MathQuaternion, RotatesVectors) {
  struct Case {
    Quaternion q;
    Vector3 in, out;
  };
  const Case cases[] = {
      {Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},  // positive yaw: +Z towards +X
      {Quaternion::Euler(0, 90, 0), Vector3::right, Vector3::back},
      {Quaternion::Euler(0, -90, 0), Vector3::forward, Vector3::left},
      {Quaternion::Euler(0, 180, 0), Vector3::forward, Vector3::back},
      {Quaternion::Euler(0, 90, 0), Vector3::up, Vector3::up},
      {Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},  // positive pitch looks down
      {Quaternion::Euler(-90, 0, 0), Vector3::forward, Vector3::up},
      {Quaternion::Euler(90, 0, 0), Vector3::up, Vector3::forward},
      {Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},  // positive roll: +X towards +Y
      {Quaternion::Euler(0, 0, 90), Vector3::up, Vector3::left},
      {Quaternion::Euler(0, 0, 90), Vector3::forward, Vector3::forward},
      {Quaternion::AngleAxis(120, {1, 1, 1}), Vector3::right, Vector3::up},  // cycles x -> y -> z
      {Quaternion::AngleAxis(120, {1, 1, 1}), Vector3::up, Vector3::forward},
      {Quaternion::AngleAxis(90, Vector3::up * 7.0f), {2, 0, 0}, {0, 0, -2}},  // axis of any length
      {Quaternion::Euler(0, 45, 0), Vector3::forward, Vector3{1, 0, 1}.normalized()},
  };
  for (const auto& c : cases) {
    EXPECT_VEC3_NEAR(c.q * c.in, c.out, kTol) << math_test::Str(c.q) << " * " << math_test::Str(c.in);
    // This is the tighter check of the two: Vector3's == accepts a distance below 1e-5, while kTol
    // allows 1e-4.
    EXPECT_EQ(c.q * c.in, c.out);  // Vector3's approximate ==
  }
}

TEST(MathQuaternion, CompositionOrder) {
  // Each turn is built about a single axis, so the product below spells out the Euler order by
  // itself. Euler takes its arguments as x, y, z, which is pitch 30, yaw 45, roll 10.
  const Quaternion yaw = Quaternion::AngleAxis(45, Vector3::up);
  const Quaternion pitch = Quaternion::AngleAxis(30, Vector3::right);
  const Quaternion roll = Quaternion::AngleAxis(10, Vector3::forward);
  const Quaternion composed = yaw * pitch * roll;
  const Quaternion euler = Quaternion::Euler(30, 45, 10);
  // Equality on quaternions also accepts the opposite sign, so it cannot show that the components
  // match; the four comparisons below do that.
  EXPECT_EQ(euler, composed);
  // Component for component, sign included.
  EXPECT_NEAR(euler.x, composed.x, 1e-6f);
  EXPECT_NEAR(euler.y, composed.y, 1e-6f);
  EXPECT_NEAR(euler.z, composed.z, 1e-6f);
  EXPECT_NEAR(euler.w, composed.w, 1e-6f);
  EXPECT_EQ(Quaternion::Euler(Vector3{30, 45, 10}), euler);
  // q1 * q2 applies q2 first: (yaw * pitch) * v == yaw * (pitch * v).
  const Vector3 v{0.3f, -1.2f, 2.0f};
  EXPECT_VEC3_NEAR((yaw * pitch) * v, yaw * (pitch * v), 1e-5f);
  // Pitch then yaw: forward goes down, then the downward tilt swings right.
  const Vector3 f = Quaternion::Euler(30, 90, 0) * Vector3::forward;
  // Pitching forward by 30 gives (0, -0.5, 0.866); a yaw of 90 then carries the +Z part to +X,
  // giving (0.866, -0.5, 0). With the order reversed the result would differ.
  EXPECT_VEC3_NEAR(f, (Vector3{std::cos(30 * Mathf::Deg2Rad), -0.5f, 0}), 1e-5f);
  // The order matters: yaw * pitch != pitch * yaw.
  EXPECT_NE(yaw * pitch, pitch * yaw);
  // Many random triples.
  engine::Random random(7);
  for (int i = 0; i < 200; ++i) {
    // The declarators are evaluated left to right, so the draws go to x, y and z in a fixed order
    // and the seed reproduces the same triples. Yaw spans two full turns to cover wrapping.
    const float x = random.Range(-180.0f, 180.0f), y = random.Range(-360.0f, 360.0f), z = random.Range(-180.0f, 180.0f);
    const Quaternion expected = Quaternion::AngleAxis(y, Vector3::up) * Quaternion::AngleAxis(x, Vector3::right) *
                                Quaternion::AngleAxis(z, Vector3::forward);
    // Compared as rotations, since angles outside one turn may come out with the opposite sign.
    EXPECT_SAME_ROTATION(Quaternion::Euler(x, y, z), expected, 0.01f) << x << " " << y << " " << z;
  }
}

TEST(MathQuaternion, EulerReadings) {
  // Pairs the angles put in with the angles read back. Many triples describe the same rotation, so
  // the reading is one chosen form: pitch within 90 degrees of level, and values from 0 up to but
  // not including 360.
  struct Case {
    Vector3 in, reading;
  };
  // A pitch of 120 shows the folding: forward becomes (0, -0.866, -0.5), the same as pitch 60 seen
  // after a yaw of 180, and the roll of 180 puts up the right way. At the poles yaw and roll turn
  // about the same line, so just their difference or sum survives: 30 - 20 = 10 at the top row for
  // 90, 30 + 20 = 50 at 270.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 10}, {30, 45, 10}},
      {{0, -90, 0}, {0, 270, 0}},
      {{-30, -45, -10}, {330, 315, 350}},
      {{10, 370, 0}, {10, 10, 0}},
      {{0, 359, 0}, {0, 359, 0}},
      {{0, 180, 0}, {0, 180, 0}},
      {{0, 0, 180}, {0, 0, 180}},
      {{45, 0, 0}, {45, 0, 0}},
      {{-45, 0, 0}, {315, 0, 0}},
      {{120, 0, 0}, {60, 180, 180}},   // pitch past the vertical reads as turned round
      {{89.9f, 20, 30}, {89.9f, 20, 30}},  // close to the pole, still exact
      {{90, 30, 0}, {90, 30, 0}},      // at the poles roll reads 0 ...
      {{90, 30, 20}, {90, 10, 0}},     // ... and yaw takes yaw - roll
      {{-90, 30, 20}, {270, 50, 0}},   // ... or yaw + roll at the lower pole
      {{270, 30, 20}, {270, 50, 0}},
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::Euler(c.in);
    const Vector3 e = q.eulerAngles();
    EXPECT_EULER_NEAR(e, c.reading, 0.01f) << "Euler" << math_test::Str(c.in);
    for (int axis = 0; axis < 3; ++axis) {
      // The upper bound is strict because of rounding: a tiny negative angle such as -1e-6 plus
      // 360 becomes exactly 360 in float, where neighbouring values are about 3e-5 apart. Such a
      // reading has to come back as 0.
      EXPECT_GE(e[axis], 0.0f) << "Euler" << math_test::Str(c.in);
      EXPECT_LT(e[axis], 360.0f) << "Euler" << math_test::Str(c.in);
    }
    // Rebuilding from the reading must give the same rotation, even where the reading differs from
    // the input angles.
    EXPECT_SAME_ROTATION(Quaternion::Euler(e), q, 0.01f) << "Euler" << math_test::Str(c.in);
  }
  // Compares the plain numbers, so -90 would not pass for 270.
  EXPECT_VEC3_NEAR(Quaternion::Euler(0, -90, 0).eulerAngles(), (Vector3{0, 270, 0}), 1e-3f);
}

TEST(MathQuaternion, EulerRoundTripsEverywhere) {
  engine::Random random(2024);
  for (int i = 0; i < 5000; ++i) {
    const Quaternion q = random.rotation();
    const Vector3 e = q.eulerAngles();
    for (int axis = 0; axis < 3; ++axis) {
      // ASSERT ends the test at the first bad reading, which keeps one fault from printing
      // thousands of messages.
      ASSERT_GE(e[axis], 0.0f);
      ASSERT_LT(e[axis], 360.0f);
    }
    // Pitch stays between -90 and 90, and the negative half reads as 270 to 360. Anything between
    // 90 and 270 would mean the rotation was not folded into its chosen form.
    ASSERT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
    EXPECT_SAME_ROTATION(Quaternion::Euler(e), q, 0.01f);
  }
  // Near and at both poles, with every kind of rounding noise.
  for (float pitch : {89.0f, 89.99f, 89.9999f, 90.0f, 90.0001f, -89.9999f, -90.0f, 270.0f, 450.0f}) {
    for (float yaw : {0.0f, 30.0f, -135.0f, 359.5f}) {
      for (float roll : {0.0f, 20.0f, -100.0f}) {
        // The angles themselves are not compared, since near a pole yaw and roll blend into one
        // another; only the range and the rebuilt rotation are fixed. 450 is 90 plus a full turn
        // and 270 is the lower pole.
        const Quaternion q = Quaternion::Euler(pitch, yaw, roll);
        const Vector3 e = q.eulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
          EXPECT_GE(e[axis], 0.0f);
          EXPECT_LT(e[axis], 360.0f);
        }
        EXPECT_SAME_ROTATION(Quaternion::Euler(e), q, 0.01f) << pitch << " " << yaw << " " << roll;
      }
    }
  }
}

TEST(MathQuaternion, AngleUsesTheDotTolerance) {
  // 359 and 1 degrees of yaw are 2 degrees apart (through 0), although their
  // quaternions have opposite signs.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 359, 0), Quaternion::Euler(0, 1, 0)), 2.0f, 0.01f);
  struct Case {
    // Two yaws and the angle between them. An angle of 0 asks for more than closeness: exactly 0,
    // and equality under ==.
    float yawA, yawB, angle;
  };
  const Case cases[] = {
      {10.0f, 10.01f, 0.0f},  // inside 1 - 1e-6 of the dot: reads exactly 0
      {10.0f, 10.0f, 0.0f},  {10.0f, 11.0f, 1.0f},  {0.0f, 90.0f, 90.0f},
      {0.0f, 180.0f, 180.0f}, {0.0f, 360.0f, 0.0f}, {-170.0f, 170.0f, 20.0f},
  };
  for (const auto& c : cases) {
    const Quaternion a = Quaternion::Euler(0, c.yawA, 0), b = Quaternion::Euler(0, c.yawB, 0);
    const float angle = Quaternion::Angle(a, b);
    // Angle and == have to share one tolerance, so that two rotations are equal just when the
    // angle between them reads 0. For 10 and 10.01 the dot is 1 - 3.8e-9, inside the limit of
    // 1e-6; for 10 and 11 it is 1 - 3.8e-5, outside. The limit corresponds to about 0.16 degrees.
    if (c.angle == 0.0f) {
      EXPECT_EQ(angle, 0.0f) << c.yawA << " vs " << c.yawB;
      EXPECT_TRUE(a == b) << c.yawA << " vs " << c.yawB;
    } else {
      EXPECT_NEAR(angle, c.angle, 0.01f) << c.yawA << " vs " << c.yawB;
      EXPECT_TRUE(a != b) << c.yawA << " vs " << c.yawB;
    }
  }
  // q and -q are the same rotation.
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  const Quaternion minusQ{-q.x, -q.y, -q.z, -q.w};
  // The dot of q and -q is -1, so its absolute value has to be used; otherwise this would read 360
  // degrees instead of 0.
  EXPECT_EQ(Quaternion::Angle(q, minusQ), 0.0f);
  EXPECT_TRUE(q == minusQ);
}

TEST(MathQuaternion, LookRotation) {
  struct Case {
    // Neither forward nor up has to be unit length, and up is a hint that only fixes the roll.
    Vector3 forward, up, euler;
  };
  // Looking up is negative pitch, which reads as 360 - 35.26 = 324.74.
  const float diagonalPitch = 360.0f - std::atan2(1.0f, std::sqrt(2.0f)) * Mathf::Rad2Deg;  // looking up 35.26
  const Case cases[] = {
      {Vector3::forward, Vector3::up, {0, 0, 0}},
      {Vector3::right, Vector3::up, {0, 90, 0}},
      {Vector3::back, Vector3::up, {0, 180, 0}},
      {Vector3::left, Vector3::up, {0, 270, 0}},
      {Vector3::up, Vector3::up, {270, 0, 0}},    // parallel to up: the shortest turn of +Z
      {Vector3::down, Vector3::up, {90, 0, 0}},
      {{1, 0, 1}, Vector3::up, {0, 45, 0}},
      {{-3, 0, -3}, Vector3::up, {0, 225, 0}},
      {{0, -1, 1}, Vector3::up, {45, 0, 0}},
      {{1, 1, 1}, Vector3::up, {diagonalPitch, 45, 0}},
      {Vector3::forward, Vector3::right, {0, 0, 270}},  // +Y turned onto right: roll -90
      {Vector3::forward, {0, 5, 0}, {0, 0, 0}},         // up of any length
      {Vector3::right, {0, 1, 1}, {0, 90, 45}},         // +Y leans to the hint: roll 45
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_VEC3_NEAR(q * Vector3::forward, c.forward.normalized(), kTol) << math_test::Str(c.forward);
    EXPECT_EULER_NEAR(q.eulerAngles(), c.euler, 0.01f) << math_test::Str(c.forward) << " up " << math_test::Str(c.up);
    // A result that is not a unit quaternion would stretch the vector, so the length is checked as
    // well as the direction.
    EXPECT_NEAR((q * Vector3::forward).magnitude(), 1.0f, 1e-5f);
    // The rotated +Y leans towards up (unless forward is parallel to it).
    if (Vector3::Cross(c.forward, c.up).sqrMagnitude() > 1e-6f) {
      EXPECT_GT(Vector3::Dot(q * Vector3::up, c.up), 0.0f) << math_test::Str(c.forward);
      // Right is perpendicular to both forward and the hint. If it were not, the view would be
      // rolled even though up still leaned the correct way.
      EXPECT_NEAR(Vector3::Dot(q * Vector3::right, c.up), 0.0f, 1e-5f) << "right stays level";
    }
  }
  // A zero vector gives no direction to look in, so the answer is the identity and not NaN.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
  EXPECT_EQ(Quaternion::LookRotation(Vector3::forward, Vector3::zero), Quaternion::identity);
  // Random directions: forward always lands on the direction.
  engine::Random random(11);
  for (int i = 0; i < 500; ++i) {
    const Vector3 dir = random.onUnitSphere();
    EXPECT_VEC3_NEAR(Quaternion::LookRotation(dir) * Vector3::forward, dir, 1e-5f);
  }
}

TEST(MathQuaternion, FromToRotation) {
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::forward, Vector3::right), Quaternion::Euler(0, 90, 0));
  // Any axis perpendicular to +Z would turn it to the back. The test fixes the choice as a yaw,
  // which keeps up pointing up.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::forward, Vector3::back), Quaternion::Euler(0, 180, 0));
  // Only directions matter: the same direction at three times the length needs no turn.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::up, Vector3::up * 3.0f), Quaternion::identity);
  // For vertical opposites only the result is checked; the axis of the turn is left open.
  EXPECT_VEC3_NEAR(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down, 1e-6f);
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
  engine::Random random(5);
  for (int i = 0; i < 500; ++i) {
    // The two vectors get different length ranges, so a result that depended on length would show
    // up.
    const Vector3 from = random.insideUnitSphere() * 10.0f, to = random.insideUnitSphere() * 3.0f;
    // Very short vectors are skipped, since normalized() returns zero for them below 1e-5 and
    // there would be no direction to compare.
    if (from.magnitude() < 0.01f || to.magnitude() < 0.01f) continue;
    const Quaternion q = Quaternion::FromToRotation(from, to);
    EXPECT_VEC3_NEAR(q * from.normalized(), to.normalized(), 1e-5f);
    // Shortest: the angle turned is the angle between them.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(from, to), 0.02f);
  }
  // Nearly opposite directions.
  const Vector3 almostBack{1e-4f, 0, -1};
  // The dot here is about -1 + 5e-9, which rounds to -1 in float, so it cannot tell this pair from
  // exact opposites. Yet the x of 1e-4 is a hundred times the tolerance, so falling back to a
  // plain half turn would fail.
  EXPECT_VEC3_NEAR(Quaternion::FromToRotation(Vector3::forward, almostBack) * Vector3::forward,
                   almostBack.normalized(), 1e-6f);
}

TEST(MathQuaternion, AngleAxisRoundTrip) {
  // Starts at a value no reading should have, so an output left unwritten is noticed.
  float angle = -1.0f;
  Vector3 axis;
  Quaternion::AngleAxis(70, {0, 2, 0}).ToAngleAxis(angle, axis);
  // The axis went in with length 2 and must come out with length 1.
  EXPECT_NEAR(angle, 70.0f, kTol);
  EXPECT_VEC3_NEAR(axis, Vector3::up, 1e-6f);
  // No turn means no axis, so +X is the agreed answer. Both outputs still hold the values of the
  // previous call, which shows that they are overwritten.
  Quaternion::identity.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, Vector3::right);
  // The angle is kept as given and not folded to 90 about the opposite axis. Here w is cos(135),
  // about -0.71, so flipping the sign to make w positive would break this.
  Quaternion::AngleAxis(270, Vector3::up).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 270.0f, kTol);
  EXPECT_VEC3_NEAR(axis, Vector3::up, 1e-6f);
  EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::zero), Quaternion::identity);
  const Quaternion q = Quaternion::Euler(12, 34, 56);
  q.ToAngleAxis(angle, axis);
  EXPECT_SAME_ROTATION(Quaternion::AngleAxis(angle, axis), q, 1e-3f);
}

TEST(MathQuaternion, InverseAndNormalize) {
  const Quaternion q = Quaternion::Euler(12, 34, 56);
  EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity);
  EXPECT_EQ(Quaternion::Inverse(q) * q, Quaternion::identity);
  const Vector3 v{1, -2, 3};
  EXPECT_VEC3_NEAR(Quaternion::Inverse(q) * (q * v), v, 1e-5f);
  // Three times too long but the same direction. A dot of 1 after normalising shows that both the
  // length and the sign are right.
  const Quaternion scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
  EXPECT_NEAR(Quaternion::Dot(scaled.normalized(), q), 1.0f, 1e-6f);
  Quaternion n = scaled;
  n.Normalize();
  EXPECT_NEAR(Quaternion::Dot(n, n), 1.0f, 1e-6f);
  // Four zeros cannot be scaled to unit length, so both normalising and inverting return the
  // identity instead of dividing by zero.
  EXPECT_EQ(Quaternion({0, 0, 0, 0}).normalized(), Quaternion::identity);
  EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::identity);
}

TEST(MathQuaternion, Interpolation) {
  const Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
  struct Case {
    // The t values below 0 and above 1 are there for clamping: 2 stays at 90 degrees and -1 stays
    // at 0.
    float t, yaw;
  };
  const Case slerp[] = {{0.0f, 0.0f}, {0.25f, 22.5f}, {0.5f, 45.0f}, {0.75f, 67.5f}, {1.0f, 90.0f}, {2.0f, 90.0f}, {-1.0f, 0.0f}};
  for (const auto& c : slerp) {
    EXPECT_SAME_ROTATION(Quaternion::Slerp(a, b, c.t), Quaternion::Euler(0, c.yaw, 0), 0.01f) << c.t;
  }
  // Without the clamp, t = 2 goes twice as far: 180 degrees.
  EXPECT_SAME_ROTATION(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0), 0.01f);
  // Lerp agrees with Slerp at the midpoint and stays unit length.
  const Quaternion mid = Quaternion::Lerp(a, b, 0.5f);
  EXPECT_SAME_ROTATION(mid, Quaternion::Euler(0, 45, 0), 0.01f);
  // The plain average of these two quaternions has a squared length of about 0.85, so this fails
  // if Lerp does not normalise.
  EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);
  // The shorter arc: from 10 to 350 passes through 0, not 180.
  EXPECT_SAME_ROTATION(Quaternion::Slerp(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f),
                       Quaternion::identity, 0.01f);
  // The dot of these two is cos(170), about -0.98. A negative dot means one of them has to be
  // negated before blending, or the path would run the long way round.
  EXPECT_SAME_ROTATION(Quaternion::Lerp(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f),
                       Quaternion::identity, 0.01f);
  // A general pair: the midpoint is half way from both ends.
  const Quaternion c = Quaternion::Euler(10, 20, 30), d = Quaternion::Euler(-40, 100, 5);
  const Quaternion m = Quaternion::Slerp(c, d, 0.5f);
  // Equal angles to both ends, each half the total, place the midpoint on the shortest arc and not
  // merely at the same distance from both.
  EXPECT_NEAR(Quaternion::Angle(c, m), Quaternion::Angle(c, d) / 2.0f, 0.01f);
  EXPECT_NEAR(Quaternion::Angle(m, d), Quaternion::Angle(c, d) / 2.0f, 0.01f);
  // Nearly equal rotations.
  EXPECT_SAME_ROTATION(Quaternion::Slerp(c, Quaternion::Euler(10, 20.001f, 30), 0.5f), c, 0.01f);
}

TEST(MathQuaternion, RotateTowards) {
  const Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
  EXPECT_SAME_ROTATION(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0, 30, 0), 0.01f);
  // A step larger than the 90 degrees left stops at the target and does not pass it.
  EXPECT_SAME_ROTATION(Quaternion::RotateTowards(a, b, 200.0f), b, 0.01f);
  // Here the remaining angle is 0, so the step fraction cannot be found by dividing by it.
  EXPECT_EQ(Quaternion::RotateTowards(b, b, 5.0f), b);
}

}  // namespace
