// Procedural meshes: sound index data, faces wound to face outwards (back-face culling
// would hide them otherwise), the expected extents, and merging of parts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/mesh.h"

using namespace engine;

namespace {

struct Builder {
  std::string name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vector3 size;
};

std::vector<Builder> Builders() {
  return {
      {"Box", [] { return Mesh::Box({2, 3, 4}); }, {2, 3, 4}},
      {"Sphere", [] { return Mesh::Sphere(1.5f); }, {3, 3, 3}},
      {"Cylinder", [] { return Mesh::Cylinder(0.5f, 2); }, {1, 2, 1}},
      {"Capsule", [] { return Mesh::Capsule(0.5f, 3); }, {1, 3, 1}},
      {"Cone", [] { return Mesh::Cone(1, 2); }, {2, 2, 2}},
      {"Wedge", [] { return Mesh::Wedge({2, 1, 3}); }, {2, 1, 3}},
  };
}

TEST(MeshBuilders, AreSoundAndFaceOutwards) {
  for (const Builder& b : Builders()) {
    SCOPED_TRACE(b.name);
    auto m = b.make();
    EXPECT_EQ(m->Validate(), "");
    ASSERT_EQ(m->normals.size(), m->vertices.size());
    ASSERT_GE(m->indices.size(), 12u);
    // A point inside each of these convex shapes (the bounds' centre lies on the wedge's slope).
    Vector3 centre;
    for (const Vector3& v : m->vertices) centre += v;
    centre = centre / static_cast<float>(m->vertices.size());
    for (std::size_t i = 0; i < m->indices.size(); i += 3) {
      const Vector3 a = m->vertices[m->indices[i]], c1 = m->vertices[m->indices[i + 1]], c2 = m->vertices[m->indices[i + 2]];
      const Vector3 n = Vector3::Cross(c1 - a, c2 - a);
      ASSERT_GT(n.sqrMagnitude(), 0.0f) << "degenerate triangle " << i / 3;
      // Convex shapes: a clockwise (front) face's cross points away from the centre,
      // and agrees with the vertex normals.
      const Vector3 out = (a + c1 + c2) / 3.0f - centre;
      EXPECT_GT(Vector3::Dot(n, out), 0.0f) << "triangle " << i / 3 << " faces inwards";
      EXPECT_GT(Vector3::Dot(n, m->normals[m->indices[i]]), 0.0f) << "normal of triangle " << i / 3;
    }
  }
}

TEST(MeshBuilders, HaveTheAskedSize) {
  for (const Builder& b : Builders()) {
    SCOPED_TRACE(b.name);
    const Vector3 s = b.make()->bounds().size();
    EXPECT_NEAR(s.x, b.size.x, 1e-3f);
    EXPECT_NEAR(s.y, b.size.y, 1e-3f);
    EXPECT_NEAR(s.z, b.size.z, 1e-3f);
  }
  // The plane lies flat, facing up.
  auto p = Mesh::Plane({4, 6}, 3);
  EXPECT_EQ(p->Validate(), "");
  EXPECT_NEAR(p->bounds().size().x, 4, 1e-4f);
  EXPECT_NEAR(p->bounds().size().z, 6, 1e-4f);
  EXPECT_EQ(p->indices.size(), 3u * 3u * 6u);
  for (std::size_t i = 0; i < p->indices.size(); i += 3) {
    const Vector3 a = p->vertices[p->indices[i]];
    const Vector3 n = Vector3::Cross(p->vertices[p->indices[i + 1]] - a, p->vertices[p->indices[i + 2]] - a);
    EXPECT_GT(n.y, 0.0f);
  }
}

TEST(MeshBuilders, WedgeSlopesUpTowardsPlusZ) {
  auto w = Mesh::Wedge({1, 1, 1});
  // No vertex is high at the front edge; the back edge holds the top.
  for (const Vector3& v : w->vertices)
    if (v.z < -0.49f) {
      EXPECT_LT(v.y, -0.49f);
    }
}

TEST(MeshMerge, MovesTintsAndKeepsPartsApart) {
  auto box = Mesh::Box();
  auto cone = Mesh::Cone();
  const Mesh::Part parts[] = {{box.get(), Matrix4x4::Translate({0, 0, 5}), Color{1, 0, 0, 1}},
                              {cone.get(), Matrix4x4::TRS({0, 2, 0}, Quaternion::identity, {2, 2, 2}), Color::white},
                              {nullptr}};
  auto m = Mesh::Merge(parts, true, "Robot");
  EXPECT_EQ(m->name, "Robot");
  EXPECT_EQ(m->Validate(), "");
  EXPECT_EQ(m->vertices.size(), box->vertices.size() + cone->vertices.size());
  ASSERT_EQ(m->subMeshCount(), 2);
  EXPECT_EQ(m->GetSubMesh(0).indexCount, box->indices.size());
  EXPECT_EQ(m->GetSubMesh(1).indexStart, box->indices.size());
  EXPECT_EQ(m->colors.front(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m->colors.back(), Color::white);
  // Bounds cover both: the box around z = 5, the doubled cone from y = 1 to 3.
  EXPECT_NEAR(m->bounds().max().z, 5.5f, 1e-4f);
  EXPECT_NEAR(m->bounds().max().y, 3.0f, 1e-4f);
  EXPECT_NEAR(m->bounds().min().y, -0.5f, 1e-4f);

  auto single = Mesh::Merge(parts, false);
  EXPECT_EQ(single->subMeshCount(), 1);
  EXPECT_EQ(single->GetSubMesh(0).indexCount, single->indices.size());
}

TEST(MeshMerge, MirroredPartsStillFaceOutwards) {
  auto box = Mesh::Box();
  const Mesh::Part parts[] = {{box.get(), Matrix4x4::Scale({-1, 1, 1}), Color::white}};
  auto m = Mesh::Merge(parts);
  for (std::size_t i = 0; i < m->indices.size(); i += 3) {
    const Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], c = m->vertices[m->indices[i + 2]];
    const Vector3 n = Vector3::Cross(b - a, c - a);
    EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3.0f), 0.0f);
    EXPECT_GT(Vector3::Dot(n, m->normals[m->indices[i]]), 0.0f);
  }
}

TEST(MeshValidate, NamesWhatIsWrong) {
  Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.indices = {0, 1, 3};
  EXPECT_NE(m.Validate().find("index 3"), std::string::npos);
  m.indices = {0, 1};
  EXPECT_NE(m.Validate().find("multiple of 3"), std::string::npos);
  m.indices = {0, 1, 2};
  m.normals = {{0, 0, 1}};
  EXPECT_NE(m.Validate().find("normals"), std::string::npos);
  m.normals.clear();
  EXPECT_EQ(m.Validate(), "");
  m.RecalculateNormals();
  EXPECT_NEAR(m.normals[0].z, 1.0f, 1e-5f);  // clockwise seen from +z: faces +z
}

}  // namespace
