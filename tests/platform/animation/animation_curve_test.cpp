// AnimationCurve: Hermite segments, constant outside the keys, steps, key insertion.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/animation_curve.h"

using namespace engine;

namespace {

TEST(AnimationCurve, LinearIsStraightAndConstantOutside) {
  const AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 20);
  struct Case { float t, v; } cases[] = {{-5, 10}, {1, 10}, {1.5f, 12.5f}, {2, 15}, {2.9f, 19.5f}, {3, 20}, {100, 20}};
  for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-4f) << "t=" << k.t;
}

TEST(AnimationCurve, EaseInOutIsFlatAtTheEndsAndSymmetric) {
  const AnimationCurve c = AnimationCurve::EaseInOut(0, 0, 2, 1);
  // Hermite with zero tangents: 3s^2 - 2s^3.
  EXPECT_NEAR(c.Evaluate(0.5f), 0.15625f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(1.0f), 0.5f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(0.5f) + c.Evaluate(1.5f), 1.0f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(0.01f), 0.0f, 1e-3f);  // starts flat
}

TEST(AnimationCurve, TangentsShapeTheSegment) {
  // Rises with slope 2, falls back with slope -2: h10*2*dt + h11*(-2)*dt at s = 0.5 = 0.5.
  const AnimationCurve c({Keyframe{0, 0, 0, 2}, Keyframe{1, 0, -2, 0}});
  EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_GT(c.Evaluate(0.25f), 0.0f);
  // Three keys: the middle one is passed exactly.
  const AnimationCurve m({Keyframe{0, 0, 0, 0}, Keyframe{1, 5, 0, 0}, Keyframe{2, 1, 0, 0}});
  EXPECT_NEAR(m.Evaluate(1), 5, 1e-5f);
  EXPECT_NEAR(m.Evaluate(1.5f), 3, 1e-5f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheValue) {
  const AnimationCurve c({Keyframe{0, 1, 0, INFINITY}, Keyframe{1, 5, 0, 0}});
  EXPECT_EQ(c.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(c.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeysStaySortedAndUnique) {
  AnimationCurve c;
  EXPECT_EQ(c.Evaluate(3), 0.0f);
  EXPECT_EQ(c.AddKey(2, 4), 0);
  EXPECT_EQ(c.Evaluate(-1), 4.0f);  // one key: its value everywhere
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(1, 9), 1);
  EXPECT_EQ(c.AddKey(1, 7), -1);
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c.keys()[1].value, 9.0f);
  c.RemoveKey(1);
  EXPECT_EQ(c.length(), 2);
  // Given out of order, a piecewise curve still runs through its points.
  const AnimationCurve p = AnimationCurve::Piecewise({{2, 0, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
  EXPECT_NEAR(p.Evaluate(0.5f), 5, 1e-4f);
  EXPECT_NEAR(p.Evaluate(1.5f), 5, 1e-4f);
}

}  // namespace
