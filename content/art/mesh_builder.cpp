/*
 * Collects scaled, rotated and tinted copies of a few shared unit meshes and merges them into one
 * mesh. Each shape call ends in Add, which only records a mesh pointer, a matrix and a colour;
 * geometry is combined when Build runs. The unit meshes are function statics, made on first use
 * and kept until the program exits, so the recorded pointers stay valid.
 */
#include "content/art/mesh_builder.h"

#include <algorithm>

#include "platform/math/matrix4x4.h"

namespace content::art {

using engine::Color;
using engine::Matrix4x4;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

const Mesh& UnitBox() {
  static const auto m = Mesh::Box(Vector3::one);
  return *m;
}
const Mesh& UnitQuad() {
  static const auto m = Mesh::Plane(Vector2(1, 1), 1);
  return *m;
}
// Few segments: the look is faceted on purpose and the vertex count stays small.
const Mesh& UnitCylinder() {
  // Radius 0.5 makes the unit shape 1 across, so callers scale by the diameter: radius 0.3 gives
  // scale 0.6, and 0.5 * 0.6 = 0.3.
  static const auto m = Mesh::Cylinder(0.5f, 1.0f, 8);
  return *m;
}
const Mesh& UnitCone() {
  static const auto m = Mesh::Cone(0.5f, 1.0f, 7);
  return *m;
}
const Mesh& UnitSphere() {
  static const auto m = Mesh::Sphere(0.5f, 8, 6);
  return *m;
}
const Mesh& UnitWedge() {
  static const auto m = Mesh::Wedge(Vector3::one);
  return *m;
}

void MeshBuilder::Add(const Mesh* mesh, Vector3 centre, Quaternion rotation, Vector3 scale, Color c) {
  // Only the pointer is kept, so a caller's own mesh must outlive the last Build. Scale applies
  // before rotation, so sizes run along the part's own axes.
  parts_.push_back({mesh, Matrix4x4::TRS(centre, rotation, scale), c});
}

void MeshBuilder::Box(Vector3 centre, Vector3 size, Color c, float yaw) {
  Add(&UnitBox(), centre, Quaternion::Euler(0, yaw, 0), size, c);
}
void MeshBuilder::Quad(Vector3 centre, Vector2 size, Color c, float yaw) {
  // The rectangle lies in XZ, so size.y becomes the Z scale.
  Add(&UnitQuad(), centre, Quaternion::Euler(0, yaw, 0), Vector3(size.x, 1, size.y), c);
}
void MeshBuilder::Cylinder(Vector3 centre, float radius, float height, Color c) {
  Add(&UnitCylinder(), centre, Quaternion::identity, Vector3(radius * 2, height, radius * 2), c);
}
void MeshBuilder::Cone(Vector3 centre, float radius, float height, Color c) {
  Add(&UnitCone(), centre, Quaternion::identity, Vector3(radius * 2, height, radius * 2), c);
}
void MeshBuilder::Sphere(Vector3 centre, float radius, Color c) {
  Add(&UnitSphere(), centre, Quaternion::identity, Vector3(radius * 2, radius * 2, radius * 2), c);
}
void MeshBuilder::Wedge(Vector3 centre, Vector3 size, Color c, float yaw) {
  Add(&UnitWedge(), centre, Quaternion::Euler(0, yaw, 0), size, c);
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
  // The parts are not cleared: a later Build includes them again.
  return Mesh::Merge(parts_, false, std::move(name));
}

std::shared_ptr<engine::Material> VertexColoured(const std::string& name) {
  return engine::Material::Create(name, Color::white);
}

Color Shade(Color c, float f) {
  if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
  // Factors of 2 and above all give white; 1.25 gives t = 0.25, lifting a channel of 0.4 to 0.55.
  const float t = std::min(f - 1, 1.0f);
  return Mix(c, Color::white, t);
}

Color Mix(Color a, Color b, float t) {
  // `t` is not clamped, so values outside 0..1 extrapolate, alpha included.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace content::art
