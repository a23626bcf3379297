/*
 * Checks that the random generator is reproducible, stays within its bounds and is spread evenly.
 * Fixed seeds make the statistical checks deterministic: they either hold on each run or fail on
 * each run, so a changed sequence can fail them without being biased. Known outputs pin the exact
 * sequence, because saved states and seeds are only useful while it stays the same. The last test
 * goes through the shared global instance; the others own their generators.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "math_test_helpers.h"
#include "platform/math/random.h"

namespace {

using engine::Random;
using engine::Vector2;
using engine::Vector3;

// The tolerances of the averages and counts below fit this sample size; fewer draws would make
// them too tight.
constexpr int kDraws = 20000;

TEST(MathRandom, SameSeedSameSequence) {
  Random a(12345), b(12345), c(12346);
  bool anyDifferent = false;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t x = a.NextUInt();
    ASSERT_EQ(x, b.NextUInt()) << "draw " << i;
    // c draws on each pass, keeping it in step with the other two, so the comparison is between
    // the same positions of neighbouring seeds.
    anyDifferent |= x != c.NextUInt();
  }
  EXPECT_TRUE(anyDifferent);
  // InitState restarts; mixed draws replay identically.
  a.InitState(99);
  b.InitState(99);
  for (int i = 0; i < 200; ++i) {
    // Each kind of draw may consume a different amount of the sequence, so mixing them shows that
    // both generators stay aligned.
    ASSERT_EQ(a.value(), b.value());
    ASSERT_EQ(a.Range(-7, 7), b.Range(-7, 7));
    ASSERT_EQ(a.Range(-2.0f, 3.0f), b.Range(-2.0f, 3.0f));
    ASSERT_EQ(a.onUnitSphere(), b.onUnitSphere());
  }
}

TEST(MathRandom, KnownSequence) {
  // splitmix64 from seed 0 gives 0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4 (published values).
  Random r(0);
  // Each 64-bit value is split with its low half first: 0xE220A8397B1DCDAF becomes 0x7B1DCDAF,
  // then 0xE220A839.
  const Random::State expected{{0x7B1DCDAFu, 0xE220A839u, 0xA1B965F4u, 0x6E789E6Au}};
  EXPECT_EQ(r.state(), expected);
  // xoshiro128** from that state, computed with an independent implementation. Pins the
  // sequence: a change here breaks every saved replay and seeded level.
  const std::uint32_t first[] = {0xDEC9045Du, 0x9A089D75u, 0xAB77D362u, 0xC3E16405u};
  for (std::uint32_t v : first) EXPECT_EQ(r.NextUInt(), v);
  // The reference generator's sequence from the state {1, 2, 3, 4}.
  r.setState({{1, 2, 3, 4}});
  const std::uint32_t reference[] = {11520u, 0u, 5927040u, 70819200u};
  for (std::uint32_t v : reference) EXPECT_EQ(r.NextUInt(), v);
}

TEST(MathRandom, StateSaveAndRestore) {
  Random r(42);
  // Moves away from the freshly seeded state, so restoring cannot be mistaken for seeding again.
  for (int i = 0; i < 10; ++i) r.NextUInt();
  const Random::State saved = r.state();
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 50; ++i) first.push_back(r.NextUInt());
  r.setState(saved);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(r.NextUInt(), first[i]);
  // The all-zero state is refused (it would only ever give zeros).
  r.setState({{0, 0, 0, 0}});
  bool nonZero = false;
  for (int i = 0; i < 10; ++i) nonZero |= r.NextUInt() != 0;
  EXPECT_TRUE(nonZero);
}

TEST(MathRandom, IntRangeExcludesMax) {
  Random r(1);
  int counts[5] = {};
  for (int i = 0; i < kDraws; ++i) {
    const int v = r.Range(3, 8);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 8);
    ++counts[v - 3];
  }
  // Expects 4000 hits per value, give or take 800.
  for (int c : counts) EXPECT_NEAR(c, kDraws / 5, kDraws / 25);  // every value, about evenly
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(r.Range(0, 1), 0);
    ASSERT_LT(r.Range(-10, -9), -9);
    // This width is 2^32 - 1, which does not fit in an int, so computing it in signed arithmetic
    // would overflow.
    const int wide = r.Range(INT_MIN, INT_MAX);
    ASSERT_LT(wide, INT_MAX);
  }
  EXPECT_EQ(r.Range(5, 5), 5);  // empty range: min
  EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(MathRandom, FloatsStayInRange) {
  Random r(2);
  double sum = 0;
  // Start at the opposite ends, so that the first draws replace them.
  float lowest = 1, highest = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    const float f = r.Range(-2.5f, 7.25f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 7.25f);
    // Swapped float bounds still give a value between them, unlike the int version, which returns
    // its first argument.
    const float reversed = r.Range(4.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 4.0f);
    ASSERT_EQ(r.Range(3.0f, 3.0f), 3.0f);
    // The bounds are only about a dozen float steps apart, where rounding could push a result past
    // the end.
    const float tiny = r.Range(0.1f, 0.1000001f);
    ASSERT_GE(tiny, 0.1f);
    ASSERT_LE(tiny, 0.1000001f);
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
}

TEST(MathRandom, GeometricDraws) {
  Random r(3);
  Vector3 sumInside, sumOn;
  double sumSqrInside = 0;
  for (int i = 0; i < kDraws; ++i) {
    const Vector3 inside = r.insideUnitSphere();
    ASSERT_LE(inside.magnitude(), 1.0f);
    sumInside += inside;
    sumSqrInside += inside.sqrMagnitude();
    const Vector3 on = r.onUnitSphere();
    ASSERT_NEAR(on.magnitude(), 1.0f, 1e-5f);
    sumOn += on;
    const Vector2 disc = r.insideUnitCircle();
    ASSERT_LE(disc.magnitude(), 1.0f);
    const engine::Quaternion q = r.rotation();
    ASSERT_NEAR(engine::Quaternion::Dot(q, q), 1.0f, 1e-5f);
  }
  // Centred, and uniform in the ball: E[|p|^2] = 3/5.
  EXPECT_LT((sumInside / kDraws).magnitude(), 0.02f);
  // Directions that cancel out show there is no favoured side, but not that the ball is filled
  // evenly.
  EXPECT_LT((sumOn / kDraws).magnitude(), 0.03f);
  // Drawing the radius evenly would crowd the centre and give 1/3 instead of 3/5.
  EXPECT_NEAR(sumSqrInside / kDraws, 0.6, 0.01);
}

TEST(MathRandom, GlobalIsOneInstance) {
  Random& a = Random::Global();
  Random& b = Random::Global();
  EXPECT_EQ(&a, &b);
  const Random::State saved = a.state();
  const std::uint32_t next = a.NextUInt();
  // Restoring through b and drawing through a shows that the state is shared, not just the
  // address.
  b.setState(saved);
  EXPECT_EQ(a.NextUInt(), next);
}

}  // namespace
