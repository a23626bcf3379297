/*
 * Pins down the box, ray and rectangle types with values worked out by hand. The box queries run
 * against one shared constant box whose three axes differ in size, so a mix-up of axes changes the
 * numbers. Larger sets of cases sit in local tables that a loop walks through, so covering another
 * case means adding a row. The two rectangle tests use the opposite edge rule from the box tests:
 * a box includes its maximum faces, a rectangle leaves its maximum edges out.
 */
#include <gtest/gtest.h>

#include "math_test_helpers.h"
#include "platform/math/bounds.h"
#include "platform/math/ray.h"
#include "platform/math/rect.h"

namespace {

using engine::Bounds;
using engine::Ray;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// A 4 x 2 x 6 box centred on (1, 1, 1): x in [-1, 3], y in [0, 2], z in [-2, 4].
const Bounds kBox{{1, 1, 1}, {2, 1, 3}};

// The second member of a Bounds is the half-size, so extents (2, 1, 3) give size (4, 2, 6). Going
// back from corners, the centre is their midpoint, (-1 + 3) / 2 = 1 on x, and the extent is half
// their difference, (3 - -1) / 2 = 2.
TEST(MathBounds, SizeMinMax) {
  EXPECT_EQ(kBox.size(), (Vector3{4, 2, 6}));
  EXPECT_EQ(kBox.min(), (Vector3{-1, 0, -2}));
  EXPECT_EQ(kBox.max(), (Vector3{3, 2, 4}));
  Bounds b;
  b.SetMinMax({-1, 0, -2}, {3, 2, 4});
  EXPECT_EQ(b, kBox);
  EXPECT_EQ(Bounds::FromMinMax({-1, 0, -2}, {3, 2, 4}), kBox);
}

TEST(MathBounds, Contains) {
  struct Case {
    Vector3 p;
    bool inside;
  };
  // All faces belong to the box, so a point exactly on x = 3 is inside while 3.001 is not.
  const Case cases[] = {
      {{1, 1, 1}, true},   {{-1, 0, -2}, true},  {{3, 2, 4}, true},    // centre and corners
      {{3, 1, 1}, true},   {{3.001f, 1, 1}, false}, {{1, -0.001f, 1}, false},
      {{1, 1, 4.5f}, false}, {{0, 1.9f, -1.9f}, true}, {{10, 10, 10}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(kBox.Contains(c.p), c.inside) << math_test::Str(c.p);
}

TEST(MathBounds, Intersects) {
  struct Case {
    Bounds other;
    bool hit;
  };
  const Case cases[] = {
      {{{1, 1, 1}, {0.5f, 0.5f, 0.5f}}, true},   // inside
      {{{4, 1, 1}, {1, 1, 1}}, true},            // touching the +X face
      {{{4.01f, 1, 1}, {1, 1, 1}}, false},       // just apart
      {{{0, 3, 0}, {5, 0.5f, 5}}, false},        // above
      {{{0, 2.5f, 0}, {5, 0.6f, 5}}, true},      // overlapping the top
      {{{1, 1, 1}, {10, 10, 10}}, true},         // containing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kBox.Intersects(c.other), c.hit) << math_test::Str(c.other);
    // Runs the same pair the other way round, since the answer must not depend on which box is
    // asked.
    EXPECT_EQ(c.other.Intersects(kBox), c.hit) << math_test::Str(c.other);
  }
}

TEST(MathBounds, ClosestPointAndSqrDistance) {
  struct Case {
    Vector3 p, closest;
    float sqrDistance;
  };
  // The closest point clamps each coordinate to the box on its own. For (-2, -1, -4) that gives
  // (-1, 0, -2), with offsets 1, 1 and 2, so the squared distance is 1 + 1 + 4 = 6.
  const Case cases[] = {
      {{1, 1, 1}, {1, 1, 1}, 0},          // inside: itself
      {{5, 1, 1}, {3, 1, 1}, 4},          // off a face
      {{5, 4, 1}, {3, 2, 1}, 8},          // off an edge
      {{-2, -1, -4}, {-1, 0, -2}, 6},     // off a corner
      {{0, 1, 10}, {0, 1, 4}, 36},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kBox.ClosestPoint(c.p), c.closest) << math_test::Str(c.p);
    EXPECT_FLOAT_EQ(kBox.SqrDistance(c.p), c.sqrDistance) << math_test::Str(c.p);
  }
}

TEST(MathBounds, EncapsulateAndExpand) {
  Bounds b{{0, 0, 0}, {1, 1, 1}};
  // Only the x maximum moves. The minimum stays at -1, so the centre has to shift to x = 1 and the
  // extent to 2.
  b.Encapsulate(Vector3{3, 0, 0});
  EXPECT_EQ(b.min(), (Vector3{-1, -1, -1}));
  EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
  b.Encapsulate(Vector3{0, 0, 0});  // already inside: unchanged
  EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
  // This box spans y from 4.5 to 5.5 and lies within the current range on x and z, so only the y
  // maximum changes.
  b.Encapsulate(Bounds{{0, 5, 0}, {0.5f, 0.5f, 0.5f}});
  EXPECT_EQ(b.min(), (Vector3{-1, -1, -1}));
  EXPECT_EQ(b.max(), (Vector3{3, 5.5f, 1}));
  Bounds e{{0, 0, 0}, {1, 1, 1}};
  // The amount is added to the full size, so each face moves out by 1 and the extents go from 1 to
  // 2.
  e.Expand(2.0f);  // the size grows by 2
  EXPECT_EQ(e.size(), (Vector3{4, 4, 4}));
  e.Expand(Vector3{2, 0, 0});
  EXPECT_EQ(e.size(), (Vector3{6, 4, 4}));
  EXPECT_EQ(e.center, Vector3::zero);
}

TEST(MathBounds, IntersectRay) {
  struct Case {
    Ray ray;
    bool hit;
    float distance;
  };
  // Distances are in world units along the unit direction. The diagonal from (-5, 5, 1) needs 4
  // units of x to reach x = -1, hence 4 * sqrt(2). From y = 6.5 it is still at 2.5 there, above
  // the box, and enters through the top after 4.5 units. From y = 11 it comes down to y = 2 only
  // at x = 4, past the box.
  const Case cases[] = {
      {Ray({1, 1, -10}, Vector3::forward), true, 8.0f},         // head on into the -Z face
      {Ray({1, 1, -10}, Vector3::forward * 5.0f), true, 8.0f},  // direction is normalised
      {Ray({1, 1, -10}, Vector3::back), false, 0.0f},           // pointing away
      {Ray({1, 1, 10}, Vector3::back), true, 6.0f},
      {Ray({1, 1, 1}, Vector3::right), true, 0.0f},             // starting inside
      {Ray({1, 5, -10}, Vector3::forward), false, 0.0f},        // parallel, above
      {Ray({-5, 1, 1}, {1, 0, 0}), true, 4.0f},
      {Ray({-5, 5, 1}, {1, -1, 0}), true, 4.0f * 1.41421356f},  // diagonal into the -X face at y = 1
      {Ray({-5, 6.5f, 1}, {1, -1, 0}), true, 4.5f * 1.41421356f}, // diagonal into the top face at x = -0.5
      {Ray({-5, 11, 1}, {1, -1, 0}), false, 0.0f},              // diagonal, passing over the corner
      {Ray({3, 1, -10}, Vector3::forward), true, 8.0f},         // grazing the +X face
  };
  for (const auto& c : cases) {
    // No hit can give a negative distance, so -1 shows whether a miss wrote to the output.
    float distance = -1.0f;
    EXPECT_EQ(kBox.IntersectRay(c.ray, distance), c.hit) << math_test::Str(c.ray.origin);
    EXPECT_EQ(kBox.IntersectRay(c.ray), c.hit);
    if (c.hit) {
      EXPECT_NEAR(distance, c.distance, 1e-4f) << math_test::Str(c.ray.origin);
      // The computed hit point may land a rounding error outside the face, so it is tested against
      // a box grown by 1e-4.
      const Bounds slightlyBigger{kBox.center, kBox.extents + Vector3::one * 1e-4f};
      EXPECT_TRUE(slightlyBigger.Contains(c.ray.GetPoint(distance)));
    } else {
      EXPECT_EQ(distance, -1.0f) << "left alone on a miss";
    }
  }
}

TEST(MathRay, NormalisesAndGetsPoints) {
  // With the direction reduced to length 1, GetPoint(2.5) adds 2.5 to z and gives 5.5; the raw
  // direction would give 28.
  const Ray ray({1, 2, 3}, {0, 0, 10});
  EXPECT_EQ(ray.direction, Vector3::forward);
  EXPECT_EQ(ray.GetPoint(2.5f), (Vector3{1, 2, 5.5f}));
  const Ray defaulted;
  EXPECT_EQ(defaulted.origin, Vector3::zero);
  EXPECT_EQ(defaulted.direction, Vector3::forward);
}

TEST(MathRect, Edges) {
  // The members are x, y, width and height, so xMax is 10 + 30 = 40 and yMax is 20 + 40 = 60.
  // MinMaxRect below takes the two edges instead of a size.
  const Rect r{10, 20, 30, 40};
  EXPECT_EQ(r.xMin(), 10.0f);
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMin(), 20.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_EQ(r.center(), (Vector2{25, 40}));
  EXPECT_EQ(r.size(), (Vector2{30, 40}));
  EXPECT_EQ(r.position(), (Vector2{10, 20}));
  EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);
}

TEST(MathRect, ContainsAndOverlaps) {
  const Rect r{0, 0, 10, 5};
  struct Case {
    Vector2 p;
    bool inside;
  };
  const Case cases[] = {
      {{5, 2}, true}, {{0, 0}, true}, {{10, 2}, false}, {{5, 5}, false},  // max edges exclusive
      {{9.999f, 4.999f}, true}, {{-0.001f, 2}, false}, {{5, -1}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << math_test::Str(c.p);
  // The argument is again position and size: this one covers x from 5 to 15 and y from 2 to 12.
  EXPECT_TRUE(r.Overlaps({5, 2, 10, 10}));
  EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));  // sharing an edge only
  EXPECT_FALSE(r.Overlaps({20, 20, 1, 1}));
  EXPECT_TRUE(r.Overlaps({-1, -1, 20, 20}));
}

}  // namespace
