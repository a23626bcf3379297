/*
 * Pins down the scalar math functions, with emphasis on the inputs where plausible implementations
 * differ: clamped against unclamped factors, negative arguments, ties in rounding, half turns and
 * zero-length ranges. Tables of inputs and expected results cover the functions with many edge
 * cases, and single checks cover the rest. Results that should be exact are compared exactly, the
 * others within a tolerance. The smoothing test at the end differs in kind: it runs a simulation
 * frame by frame, with a velocity carried from one call to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/mathf.h"

namespace {

using engine::Mathf;

// Epsilon is the smallest positive float, not the gap between 1 and the next float that
// std::numeric_limits calls epsilon. It is therefore no use as a general tolerance.
static_assert(Mathf::Epsilon == std::numeric_limits<float>::denorm_min());
static_assert(Mathf::Infinity == std::numeric_limits<float>::infinity());
static_assert(Mathf::NegativeInfinity == -std::numeric_limits<float>::infinity());
static_assert(Mathf::Clamp(5.0f, 0.0f, 1.0f) == 1.0f);  // constexpr-usable

TEST(Mathf, Constants) {
  EXPECT_FLOAT_EQ(Mathf::PI, 3.14159265f);
  EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
  EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::PI, 180.0f);
  EXPECT_GT(Mathf::Epsilon, 0.0f);
}

// Shared by several tables, each giving the fields its own meaning. The repeat and ping-pong
// tables need only two arguments, so there c holds the expected value and the last field is an
// unused 0.
struct ThreeArgCase {
  float a, b, c, expected;
};

TEST(Mathf, Clamp) {
  const ThreeArgCase cases[] = {
      {0.5f, 0.0f, 1.0f, 0.5f}, {-1.0f, 0.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 1.0f, 1.0f},
      {0.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f, 1.0f},  {-5.0f, -3.0f, -1.0f, -3.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::Clamp(c.a, c.b, c.c), c.expected) << c.a << " in [" << c.b << ", " << c.c << "]";
  }
  // Whole-number arguments use the int version, so the result is compared as an int.
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
  EXPECT_EQ(Mathf::Clamp(-7, 0, 5), 0);
  EXPECT_EQ(Mathf::Clamp(3, 0, 5), 3);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
}

TEST(Mathf, LerpAndInverseLerp) {
  // Columns are start, end, factor and result. Factors outside 0 to 1 stop at the ends, and the
  // start may be the larger value: from 10 to 0 by 0.25 gives 7.5.
  const ThreeArgCase lerp[] = {
      {0.0f, 10.0f, 0.5f, 5.0f}, {0.0f, 10.0f, -1.0f, 0.0f}, {0.0f, 10.0f, 2.0f, 10.0f},
      {10.0f, 0.0f, 0.25f, 7.5f}, {-4.0f, 4.0f, 0.75f, 2.0f},
  };
  for (const auto& c : lerp) EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, -0.5f), -5.0f);

  // Columns are start, end, value and factor. A reversed range works too: (2.5 - 10) / (0 - 10) =
  // 0.75. An empty range would divide by zero, so its factor is fixed at 0, whatever the value.
  const ThreeArgCase inverse[] = {
      {0.0f, 10.0f, 5.0f, 0.5f}, {0.0f, 10.0f, -5.0f, 0.0f}, {0.0f, 10.0f, 15.0f, 1.0f},
      {10.0f, 0.0f, 2.5f, 0.75f}, {3.0f, 3.0f, 3.0f, 0.0f},   {3.0f, 3.0f, 7.0f, 0.0f},
  };
  for (const auto& c : inverse) {
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(Mathf, MoveTowards) {
  // A step longer than the remaining way stops at the target. A negative step moves away from it,
  // so 0 towards 10 by -2 gives -2.
  const ThreeArgCase cases[] = {
      {0.0f, 10.0f, 3.0f, 3.0f},  {0.0f, 10.0f, 20.0f, 10.0f}, {10.0f, 0.0f, 3.0f, 7.0f},
      {5.0f, 5.0f, 1.0f, 5.0f},   {0.0f, 1.0f, 1.0f, 1.0f},    {0.0f, 10.0f, -2.0f, -2.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.a, c.b, c.c), c.expected) << c.a << " -> " << c.b << " by " << c.c;
  }
}

TEST(Mathf, RepeatAndPingPong) {
  // Columns are t, length and result. Negative input wraps upward, so -1 in length 3 gives 2,
  // where std::fmod would give -1.
  const ThreeArgCase repeat[] = {
      {0.0f, 3.0f, 0.0f, 0}, {1.0f, 3.0f, 1.0f, 0},  {3.0f, 3.0f, 0.0f, 0},  {7.5f, 3.0f, 1.5f, 0},
      {-1.0f, 3.0f, 2.0f, 0}, {-3.0f, 3.0f, 0.0f, 0}, {370.0f, 360.0f, 10.0f, 0}, {-10.0f, 360.0f, 350.0f, 0},
  };
  for (const auto& c : repeat) EXPECT_FLOAT_EQ(Mathf::Repeat(c.a, c.b), c.c) << "Repeat(" << c.a << ", " << c.b << ")";
  // Never reaches length, even when t is a hair below a multiple of it.
  for (float t : {-1e-7f, -1e-8f, 360.0f * 3.0f - 1e-5f, -720.0f}) {
    // Adding 360 to -1e-7 rounds to exactly 360 in float, so wrapping by arithmetic alone would
    // return the length itself. Code that uses the result to pick a slot relies on the upper end
    // being excluded.
    const float r = Mathf::Repeat(t, 360.0f);
    EXPECT_GE(r, 0.0f) << t;
    EXPECT_LT(r, 360.0f) << t;
  }

  // The wave has a period of twice the length. With length 2, t = 3 is on the way down and gives 4
  // - 3 = 1, while 5.5 is 1.5 into the second period and rising.
  const ThreeArgCase pingPong[] = {
      {0.0f, 2.0f, 0.0f, 0}, {1.0f, 2.0f, 1.0f, 0}, {2.0f, 2.0f, 2.0f, 0}, {3.0f, 2.0f, 1.0f, 0},
      {4.0f, 2.0f, 0.0f, 0}, {5.5f, 2.0f, 1.5f, 0}, {-1.0f, 2.0f, 1.0f, 0},
  };
  for (const auto& c : pingPong) {
    EXPECT_FLOAT_EQ(Mathf::PingPong(c.a, c.b), c.c) << "PingPong(" << c.a << ", " << c.b << ")";
  }
}

TEST(Mathf, Angles) {
  struct Case {
    float current, target, delta;
  };
  // A half turn could go either way; it comes out as +180 in both directions. One degree more, 0
  // to 181, switches to -179.
  const Case cases[] = {
      {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f}, {180.0f, 0.0f, 180.0f},
      {0.0f, 90.0f, 90.0f},   {90.0f, 0.0f, -90.0f},   {0.0f, 720.0f, 0.0f},   {-30.0f, 30.0f, 60.0f},
      {0.0f, 181.0f, -179.0f}, {45.0f, 45.0f, 0.0f},
  };
  for (const auto& c : cases) {
    const float d = Mathf::DeltaAngle(c.current, c.target);
    EXPECT_NEAR(d, c.delta, 1e-4f) << "DeltaAngle(" << c.current << ", " << c.target << ")";
    EXPECT_GT(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }
  // The result is not wrapped back into 0 to 360: 350 plus half of the 20 degree difference is
  // 360, not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);  // the short way, through 0
  EXPECT_NEAR(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f, 1e-4f);
  EXPECT_NEAR(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f, 1e-4f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
  // The step exceeds the 20 degrees left, so the target comes back as it was given, 10 rather than
  // 370.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f, 1e-4f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
}

TEST(Mathf, Approximately) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f));
  // The margin grows with the values: a difference of 0.5 passes at a million but 0.00001 fails at
  // 1.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));  // relative to the magnitude
  EXPECT_FALSE(Mathf::Approximately(1000000.0f, 1000002.0f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  // Close to zero the margin shrinks as well, so this function does not treat small values as
  // zero.
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
  EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
  EXPECT_TRUE(Mathf::Approximately(-2.0f, -2.0f));
  EXPECT_FALSE(Mathf::Approximately(-2.0f, 2.0f));
}

TEST(Mathf, Rounding) {
  struct Case {
    float in;
    int round, floor, ceil;
  };
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The last two values catch
  // shortcuts that shift by 0.5 first. Subtracting 0.5 from -0.49999997 rounds to -1, and adding
  // 0.5 to 8388609, where floats are a whole unit apart, rounds to 8388610.
  const Case cases[] = {
      {2.5f, 2, 2, 3},    {3.5f, 4, 3, 4},    {0.5f, 0, 0, 1},    {1.5f, 2, 1, 2},  {-0.5f, 0, -1, 0},
      {-1.5f, -2, -2, -1}, {-2.5f, -2, -3, -2}, {2.4999f, 2, 2, 3}, {2.5001f, 3, 2, 3}, {-2.6f, -3, -3, -2},
      {0.0f, 0, 0, 0},    {7.0f, 7, 7, 7},    {-0.49999997f, 0, -1, 0}, {8388609.0f, 8388609, 8388609, 8388609},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << "RoundToInt(" << c.in << ")";
    // A negative zero from Round would pass as well, since -0 and 0 compare equal.
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.round)) << "Round(" << c.in << ")";
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << "FloorToInt(" << c.in << ")";
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << "CeilToInt(" << c.in << ")";
  }
  EXPECT_EQ(Mathf::Round(Mathf::Infinity), Mathf::Infinity);
  // NaN is unequal even to itself, so it needs std::isnan instead of EXPECT_EQ.
  EXPECT_TRUE(std::isnan(Mathf::Round(std::nanf(""))));
}

TEST(Mathf, SignAbsMinMax) {
  // Zero counts as positive, so Sign returns only 1 or -1 for these inputs.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
  EXPECT_EQ(Mathf::Abs(-3.0f), 3.0f);
  EXPECT_EQ(Mathf::Abs(-3), 3);
  EXPECT_EQ(Mathf::Min(2.0f, -1.0f), -1.0f);
  EXPECT_EQ(Mathf::Max(2.0f, -1.0f), 2.0f);
  EXPECT_EQ(Mathf::Min(2, -1), -1);
  EXPECT_EQ(Mathf::Max(2, -1), 2);
}

TEST(Mathf, Functions) {
  EXPECT_FLOAT_EQ(Mathf::Sqrt(9.0f), 3.0f);
  EXPECT_NEAR(Mathf::Sin(Mathf::PI / 2.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(Mathf::Cos(Mathf::PI), -1.0f, 1e-6f);
  EXPECT_NEAR(Mathf::Tan(Mathf::PI / 4.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(Mathf::Atan2(1.0f, 1.0f), Mathf::PI / 4.0f, 1e-6f);
  EXPECT_NEAR(Mathf::Atan(1.0f), Mathf::PI / 4.0f, 1e-6f);
  EXPECT_FLOAT_EQ(Mathf::Pow(2.0f, 10.0f), 1024.0f);
  EXPECT_FLOAT_EQ(Mathf::Exp(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::Log(Mathf::Exp(2.0f)), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::Log10(1000.0f), 3.0f);
  // Floor goes down rather than towards zero, which matters for negative input: -1.5 gives -2.
  EXPECT_EQ(Mathf::Floor(-1.5f), -2.0f);
  EXPECT_EQ(Mathf::Ceil(-1.5f), -1.0f);
  // Acos and Asin clamp rounding noise instead of returning NaN.
  EXPECT_EQ(Mathf::Acos(1.0000001f), 0.0f);
  EXPECT_NEAR(Mathf::Acos(-1.0000001f), Mathf::PI, 1e-6f);
  EXPECT_NEAR(Mathf::Asin(1.0000001f), Mathf::PI / 2.0f, 1e-6f);
}

TEST(Mathf, SmoothStep) {
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 1.0f), 10.0f);
  // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, times the range of 10. Without
  // clamping, the factor 2 in the next check would give -40.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  // Runs upwards and downwards, because the overshoot check has to flip with the direction.
  for (float target : {10.0f, -10.0f}) {
    float value = 0.0f, velocity = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
      // velocity is both input and output. It must live outside the loop and keep its value
      // between frames, or each step would start from rest. 600 frames of 1/60 s make 10 s, over
      // thirty times the smoothing time.
      value = Mathf::SmoothDamp(value, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
      if (target > 0) {
        // ASSERT ends the test at the first overshoot instead of reporting hundreds of frames.
        ASSERT_LE(value, target);
      } else {
        ASSERT_GE(value, target);
      }
    }
    EXPECT_NEAR(value, target, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-3f);
  }
  // The speed limit holds: 2 s at most 5 m/s cover at most 10 m, and nearly all of them.
  float value = 0.0f, velocity = 0.0f;
  // The target is far out of reach, so the speed limit governs the whole run. The lower bound of 9
  // leaves room for the time spent speeding up.
  for (int frame = 0; frame < 120; ++frame) {
    value = Mathf::SmoothDamp(value, 1000.0f, velocity, 0.1f, 5.0f, 1.0f / 60.0f);
  }
  EXPECT_LE(value, 10.0f);
  EXPECT_GT(value, 9.0f);
  EXPECT_LE(velocity, 5.0f * 1.001f);
  // No time passes: nothing moves.
  velocity = 3.0f;
  // The velocity starts at 3 so that a reset to 0 would show up as well as a change of position.
  EXPECT_EQ(Mathf::SmoothDamp(2.0f, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 2.0f);
  EXPECT_EQ(velocity, 3.0f);
}

}  // namespace
