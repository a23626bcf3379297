/*
 * Checks 4x4 matrix building and arithmetic against results worked out another way: quaternion
 * math, hand-computed points or the identity matrix. The scale, rotation and position rows at the
 * top feed both the composition test and the inverse test, so a new row has to satisfy the two of
 * them. The conventions pinned here are column vectors (the right-hand factor acts first),
 * column-major storage, a camera looking along +Z and OpenGL clip space with depth from -1 to 1.
 * The tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_helpers.h"
#include "platform/math/matrix4x4.h"

namespace {

using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

// Euler angles are in degrees, as Quaternion::Euler takes them.
struct TrsCase {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

// The scales multiply to 1, 1, 24, 1 and -1, which the determinant check relies on. No scale
// component may be 0 here, because InverseAndTranspose expects a true inverse for each row and a
// flattened matrix has none.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 10}, {30, 45, 10}, {2, 3, 4}},
    {{100, -200, 50}, {-80, 200, 33}, {0.5f, 0.25f, 8}},
    {{0, 0, 0}, {0, 0, 0}, {-1, 1, 1}},  // mirrored
};

TEST(MathMatrix4x4, LayoutIsColumnMajor) {
  const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  // An element sits at index column * 4 + row, so the translation in column 3 fills 12, 13 and 14.
  EXPECT_EQ(t.m[12], 1.0f);
  EXPECT_EQ(t.m[13], 2.0f);
  EXPECT_EQ(t.m[14], 3.0f);
  EXPECT_EQ(t(0, 3), 1.0f);  // (row, column)
  EXPECT_EQ(t.data(), &t.m[0]);
  EXPECT_EQ(t.GetColumn(3), (Vector4{1, 2, 3, 1}));
  EXPECT_EQ(t.GetRow(0), (Vector4{1, 0, 0, 1}));
  EXPECT_EQ(t.GetPosition(), (Vector3{1, 2, 3}));
  Matrix4x4 m = Matrix4x4::identity;
  // Column 1 starts at index 4, so its third component, 7, lands in m[6], which is row 2.
  m.SetColumn(1, {5, 6, 7, 8});
  EXPECT_EQ(m(2, 1), 7.0f);
  EXPECT_EQ(m.m[4 + 2], 7.0f);
  // A row is spread through the array in steps of four: 3, 7, 11, 15. This also overwrites the 8
  // that SetColumn left at (3, 1).
  m.SetRow(3, {9, 10, 11, 12});
  EXPECT_EQ(m(3, 0), 9.0f);
  EXPECT_EQ(m.m[3], 9.0f);
  EXPECT_EQ(Matrix4x4{}, Matrix4x4::zero);
}

TEST(MathMatrix4x4, TrsMatchesTransformComposition) {
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5f, -2, 3}};
  for (const auto& c : kTrsCases) {
    const Quaternion q = Quaternion::Euler(c.euler);
    const Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
    for (const Vector3& p : points) {
      // Scale, then rotate, then move.
      const Vector3 expected = c.position + q * Vector3::Scale(c.scale, p);
      // MultiplyPoint and MultiplyPoint3x4 have to agree here because a TRS matrix has the bottom
      // row 0, 0, 0, 1, so dividing by w changes nothing.
      EXPECT_VEC3_NEAR(m.MultiplyPoint(p), expected, 1e-4f) << math_test::Str(c.euler);
      EXPECT_VEC3_NEAR(m.MultiplyPoint3x4(p), expected, 1e-4f) << math_test::Str(c.euler);
      // A vector is scaled and rotated but not moved, hence no c.position in the expected value.
      EXPECT_VEC3_NEAR(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p), 1e-4f) << math_test::Str(c.euler);
      const Vector4 h = m * Vector4{p.x, p.y, p.z, 1};
      EXPECT_VEC3_NEAR(static_cast<Vector3>(h), expected, 1e-4f);
      // Compared exactly: with the bottom row 0, 0, 0, 1 and an input w of 1, no rounding enters.
      EXPECT_EQ(h.w, 1.0f);
    }
    // Read the product from the right: scale, then rotation, then translation. Swapping factors
    // would, for example, scale the position too.
    EXPECT_MATRIX_NEAR(m, Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale), 1e-5f);
    // Rotation and translation contribute a factor of 1, leaving the product of the scales: 2 * 3
    // * 4 = 24 for the third row, -1 for the mirrored one.
    EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-3f);
  }
}

TEST(MathMatrix4x4, ParentChildComposition) {
  // child's local-to-world = parent * child: a point goes through the child first.
  const Matrix4x4 parent = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  const Matrix4x4 child = Matrix4x4::TRS({0, 0, 1}, Quaternion::Euler(0, 0, 90), {1, 1, 1});
  const Vector3 p{1, 0, 0};
  EXPECT_VEC3_NEAR((parent * child).MultiplyPoint(p), parent.MultiplyPoint(child.MultiplyPoint(p)), 1e-5f);
  // child: (1,0,0) rolls to (0,1,0), moves to (0,1,1); parent: scale (0,2,2), yaw 90 -> (2,2,0), + (10,0,0).
  EXPECT_VEC3_NEAR((parent * child).MultiplyPoint(p), (Vector3{12, 2, 0}), 1e-5f);
}

TEST(MathMatrix4x4, InverseAndTranspose) {
  for (const auto& c : kTrsCases) {
    const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    const Matrix4x4 inv = m.inverse();
    // Multiplying on both sides catches an inverse that only works from one of them within
    // rounding.
    EXPECT_MATRIX_NEAR(m * inv, Matrix4x4::identity, 1e-4f) << math_test::Str(c.euler);
    EXPECT_MATRIX_NEAR(inv * m, Matrix4x4::identity, 1e-4f) << math_test::Str(c.euler);
    const Vector3 p{3, -1, 2};
    EXPECT_VEC3_NEAR(inv.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f);
    // Transposing twice moves the elements back without any arithmetic, so no tolerance is needed.
    EXPECT_EQ(m.transpose().transpose(), m);
  }
  const Matrix4x4 persp = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.1f, 100.0f);
  // A perspective matrix does not end in the row 0, 0, 0, 1, so a shortcut that inverts only
  // rotation, scale and translation would fail here.
  EXPECT_MATRIX_NEAR(persp * persp.inverse(), Matrix4x4::identity, 1e-4f);
  // A rotation's inverse is its transpose.
  const Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(20, 30, 40));
  EXPECT_MATRIX_NEAR(r.inverse(), r.transpose(), 1e-6f);
  EXPECT_EQ(Matrix4x4::zero.inverse(), Matrix4x4::zero);  // singular
  // A zero on the Y scale flattens space and makes the determinant 0. The result is the zero
  // matrix, not infinities, and callers can test for that.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero);
  Matrix4x4 a = Matrix4x4::identity;
  a(0, 1) = 2;
  a(2, 3) = 5;
  EXPECT_EQ(a.transpose()(1, 0), 2.0f);
  EXPECT_EQ(a.transpose()(3, 2), 5.0f);
}

TEST(MathMatrix4x4, PerspectiveMapsTheFrustumToOpenGLClipSpace) {
  const float fov = 60.0f, aspect = 2.0f, zNear = 0.5f, zFar = 50.0f;
  const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
  // At distance d the visible half-height is d * tanHalf and the half-width is that times the
  // aspect. At d = 10 with 60 degrees and aspect 2 this gives about 5.77 and 11.55.
  const float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
  // An ndc.z of 0 means the depth is not checked, not that it is expected to be 0.
  struct Case {
    Vector3 view, ndc;
  };
  const Case cases[] = {
      {{0, 0, zNear}, {0, 0, -1}},
      {{0, 0, zFar}, {0, 0, 1}},
      {{0, 10 * tanHalf, 10}, {0, 1, 0}},            // top edge
      {{0, -10 * tanHalf, 10}, {0, -1, 0}},          // bottom edge
      {{10 * tanHalf * aspect, 0, 10}, {1, 0, 0}},   // right edge: +X stays right
      {{-10 * tanHalf * aspect, 0, 10}, {-1, 0, 0}},
  };
  for (const auto& c : cases) {
    const Vector3 ndc = p.MultiplyPoint(c.view);
    EXPECT_NEAR(ndc.x, c.ndc.x, 1e-4f) << math_test::Str(c.view);
    EXPECT_NEAR(ndc.y, c.ndc.y, 1e-4f) << math_test::Str(c.view);
    // The edge points at distance 10 really have a depth near 0.92, since depth is not linear in
    // distance: 50.5 / 49.5 - 50 / (49.5 * 10).
    if (c.ndc.z != 0) {
      EXPECT_NEAR(ndc.z, c.ndc.z, 1e-4f) << math_test::Str(c.view);
    }
    // Points in front of the camera (+Z) have w > 0.
    EXPECT_GT((p * Vector4{c.view.x, c.view.y, c.view.z, 1}).w, 0.0f);
  }
  // Depth grows with distance.
  EXPECT_LT(p.MultiplyPoint({0, 0, 1}).z, p.MultiplyPoint({0, 0, 2}).z);
}

TEST(MathMatrix4x4, OrthoMapsTheBoxToOpenGLClipSpace) {
  // The arguments run left, right, bottom, top, near, far. Opposite corners of the box go to -1
  // and 1, and depth 11, halfway between 1 and 21, goes to 0.
  const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 21);
  EXPECT_VEC3_NEAR(o.MultiplyPoint({-4, -3, 1}), (Vector3{-1, -1, -1}), 1e-5f);
  EXPECT_VEC3_NEAR(o.MultiplyPoint({4, 3, 21}), (Vector3{1, 1, 1}), 1e-5f);
  EXPECT_VEC3_NEAR(o.MultiplyPoint({0, 0, 11}), (Vector3{0, 0, 0}), 1e-5f);
  const Matrix4x4 ui = Matrix4x4::Ortho(0, 1920, 0, 1080, -1, 1);
  EXPECT_VEC3_NEAR(ui.MultiplyPoint({960, 540, 0}), (Vector3{0, 0, 0}), 1e-5f);
}

TEST(MathMatrix4x4, LookAtIsTheWorldToViewMatrix) {
  struct Case {
    Vector3 eye, target;
  };
  const Case cases[] = {
      {{0, 0, -10}, {0, 0, 0}},
      {{10, 0, 0}, {0, 0, 0}},
      {{3, 4, 5}, {-1, 0, 2}},
      {{0, 10, 0}, {0, 0, 0}},  // straight down: the up hint is parallel
  };
  for (const auto& c : cases) {
    const Matrix4x4 view = Matrix4x4::LookAt(c.eye, c.target, Vector3::up);
    const float distance = Vector3::Distance(c.eye, c.target);
    // The view looks down +Z, so the target ends up straight ahead at its distance from the eye:
    // for (3,4,5) to (-1,0,2) that is sqrt(41), about 6.4.
    EXPECT_VEC3_NEAR(view.MultiplyPoint(c.target), (Vector3{0, 0, distance}), 1e-4f) << math_test::Str(c.eye);
    EXPECT_VEC3_NEAR(view.MultiplyPoint(c.eye), Vector3::zero, 1e-4f) << math_test::Str(c.eye);
    // The same camera placed as an object. Its inverse must be the view matrix, which also makes
    // LookAt and LookRotation agree on what to do when the up hint is parallel to the view
    // direction.
    const Matrix4x4 cameraToWorld =
        Matrix4x4::TRS(c.eye, Quaternion::LookRotation(c.target - c.eye, Vector3::up), Vector3::one);
    EXPECT_MATRIX_NEAR(view, cameraToWorld.inverse(), 1e-4f) << math_test::Str(c.eye);
  }
  // From behind the origin looking along +Z, world right is view right and world up is view up.
  const Matrix4x4 view = Matrix4x4::LookAt({0, 0, -10}, Vector3::zero);
  EXPECT_VEC3_NEAR(view.MultiplyPoint({1, 2, 0}), (Vector3{1, 2, 10}), 1e-5f);
  // Looking along -X from +X, world +Z is on the right.
  const Matrix4x4 side = Matrix4x4::LookAt({10, 0, 0}, Vector3::zero);
  EXPECT_GT(side.MultiplyPoint({0, 0, 1}).x, 0.0f);
  EXPECT_GT(side.MultiplyPoint({0, 1, 0}).y, 0.0f);
  // Through a projection, the target lands in the middle of the screen.
  const Vector3 ndc =
      Matrix4x4::Perspective(60, 1, 0.1f, 100).MultiplyPoint(Matrix4x4::LookAt({3, 4, 5}, {-1, 0, 2}).MultiplyPoint({-1, 0, 2}));
  // Depth is left out because it depends on the near and far planes, not on where the camera aims.
  EXPECT_NEAR(ndc.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ndc.y, 0.0f, 1e-5f);
}

}  // namespace
