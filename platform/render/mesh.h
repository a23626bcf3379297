// Mesh: triangle geometry in separate vertex streams, with procedural builders for the
// game's primitive-built models. Backend-free: the GL backend uploads a mesh the first
// time it draws it and again whenever version() changes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/bounds.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace engine {

// Data a render backend attaches to a mesh (its vertex buffers). Freed with the mesh.
struct GpuResource {
  virtual ~GpuResource() = default;
};

struct SubMesh {
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string n);
  Mesh(const Mesh& o);
  Mesh& operator=(const Mesh& o);

  std::string name;

  // Every stream other than positions is empty or one entry per vertex; missing normals
  // draw unlit-flat, missing colours draw white.
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> indices;  // triangles, clockwise seen from outside (left-handed)
  // Ranges of `indices` drawn with one material each; empty means one range of all.
  std::vector<SubMesh> subMeshes;

  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int i) const;

  // Call after editing the streams: recomputes the bounds and marks the GPU copy stale.
  void RecalculateBounds();
  void RecalculateNormals();  // smooth normals from the triangles (area weighted)
  void MarkChanged() { ++version_; }
  const Bounds& bounds() const { return bounds_; }
  std::uint32_t version() const { return version_; }
  // Unique for the process (a copy gets its own).
  std::uint32_t id() const { return id_; }
  // Problems that would make a draw read out of range (index past the vertex count,
  // stream sizes that differ); empty when the mesh is sound.
  std::string Validate() const;

  // Each part's geometry moved by its matrix and tinted by its colour (multiplied into
  // the vertex colours), in one mesh. With keepSubMeshes each part becomes its own
  // sub-mesh (a material slot per part); otherwise everything is one sub-mesh.
  struct Part {
    const Mesh* mesh = nullptr;
    Matrix4x4 matrix = Matrix4x4::identity;
    Color tint = Color::white;
  };
  static std::shared_ptr<Mesh> Merge(std::span<const Part> parts, bool keepSubMeshes = false,
                                     std::string name = "Merged");

  // Procedural builders, centred on the origin unless said otherwise. Flat-shaded
  // primitives (box, wedge, cone sides) have split vertices per face.
  static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
  // Axis along +Y, from -height/2 to +height/2.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  // Total height includes the two hemispherical caps (height >= 2 * radius).
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                       int capRings = 6);
  // Base at y = -height/2, apex at +height/2.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
  // A horizontal quad grid in the XZ plane facing +Y.
  static std::shared_ptr<Mesh> Plane(Vector2 size = {10, 10}, int subdivisions = 1);
  // A ramp: a box of `size` cut along the diagonal, high at +Z, low at -Z.
  static std::shared_ptr<Mesh> Wedge(Vector3 size = Vector3::one);

  // For the backend.
  mutable std::unique_ptr<GpuResource> gpu;
  mutable std::uint32_t gpuVersion = 0;

 private:
  Bounds bounds_{};
  std::uint32_t version_ = 1;
  std::uint32_t id_;
};

}  // namespace engine
