// Low-poly models made in code: primitives placed, sized and tinted, merged into one
// vertex-coloured mesh so a whole city block draws as one batch with one material.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace content::art {

class MeshBuilder {
 public:
  // `yaw` turns the part about the vertical axis through its centre, in degrees.
  void Box(engine::Vector3 centre, engine::Vector3 size, engine::Color c, float yaw = 0);
  // A flat rectangle facing up (markings, paving); size.x across, size.y along +Z.
  void Quad(engine::Vector3 centre, engine::Vector2 size, engine::Color c, float yaw = 0);
  // Upright, centred on `centre`.
  void Cylinder(engine::Vector3 centre, float radius, float height, engine::Color c);
  void Cone(engine::Vector3 centre, float radius, float height, engine::Color c);
  void Sphere(engine::Vector3 centre, float radius, engine::Color c);
  // A ramp rising towards +Z before the yaw.
  void Wedge(engine::Vector3 centre, engine::Vector3 size, engine::Color c, float yaw = 0);
  // Any mesh, placed by a full rotation and scale.
  void Add(const engine::Mesh* mesh, engine::Vector3 centre, engine::Quaternion rotation, engine::Vector3 scale,
           engine::Color c);

  bool empty() const { return parts_.empty(); }
  std::size_t partCount() const { return parts_.size(); }
  std::shared_ptr<engine::Mesh> Build(std::string name) const;

 private:
  std::vector<engine::Mesh::Part> parts_;
};

// The unit primitives the builder scales (shared, made once).
const engine::Mesh& UnitBox();
const engine::Mesh& UnitQuad();
const engine::Mesh& UnitCylinder();
const engine::Mesh& UnitCone();
const engine::Mesh& UnitSphere();
const engine::Mesh& UnitWedge();

// A white lit material: merged meshes carry their colours in the vertices.
std::shared_ptr<engine::Material> VertexColoured(const std::string& name);

// Colour helpers for variation that stays in a palette.
engine::Color Shade(engine::Color c, float factor);  // darker below 1, lighter above
engine::Color Mix(engine::Color a, engine::Color b, float t);

}  // namespace content::art
