// Renderers draw a mesh with a list of materials, one per sub-mesh.
//
// Shared and instance materials: sharedMaterials() are the materials as assigned, which
// other renderers may share. material() / materials() give this renderer its own copy of
// a slot on first access (later calls return the same copy), so writes to it change this
// renderer only; from then on the slot holds the copy. An empty slot draws nothing.
//
// isVisible() is true when the renderer's world bounds were inside the view of any shown
// camera at the last rendered frame, headless too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/bounds.h"
#include "platform/math/matrix4x4.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {

class RenderSystem;

class Renderer : public Behaviour {
  FS_OBJECT(Renderer, Behaviour)
  ~Renderer() override;

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of slot 0 / of every slot (see above); null for an empty slot.
  Material* material();
  const std::vector<std::shared_ptr<Material>>& materials();
  // Assigns slot 0 as this renderer's own material (no copy is made of it).
  void SetMaterial(std::shared_ptr<Material> m);
  int materialCount() const { return static_cast<int>(materials_.size()); }

  // The mesh drawn and the matrix it is drawn with.
  virtual const Mesh* drawMesh() const = 0;
  // The transform whose matrix the mesh is drawn with.
  virtual const Transform* drawTransform() const;

  bool isVisible() const { return visible_; }
  // World-space box of the drawn mesh and the matrix it is drawn with (from the last
  // RefreshBounds, which the render system calls every frame).
  const Bounds& bounds() const { return worldBounds_; }
  const Matrix4x4& localToWorld() const { return matrix_; }
  // Recomputes the world box when the transform or the mesh changed since last time;
  // returns the mesh drawn.
  const Mesh* RefreshBounds();

  // Layers filter which cameras see the renderer (camera cullingMask); this is the
  // object's layer.
  int layer() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The mesh filter or root bone last read, a hint as the ones below.
  mutable const void* sourceHint_ = nullptr;

 private:
  friend class RenderSystem;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<std::uint8_t> owned_;  // per slot: already this renderer's own copy
  Matrix4x4 matrix_ = Matrix4x4::identity;
  Bounds worldBounds_{};
  std::uint32_t boundsMeshId_ = 0;
  std::uint32_t boundsMeshVersion_ = 0;
  const Transform* boundsTransform_ = nullptr;
  // Where the last refresh read from, for the render system to fetch ahead of its pass;
  // never dereferenced (the objects may be gone by then).
  const void* meshHint_ = nullptr;
  std::uint32_t boundsTransformVersion_ = 0xffffffffu;
  RenderSystem* system_ = nullptr;
  std::int32_t systemIndex_ = -1;
  bool visible_ = false;
};

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
  FS_OBJECT(MeshFilter, Component)
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer final : public Renderer {
  FS_OBJECT(MeshRenderer, Renderer)
  const Mesh* drawMesh() const override;

 private:
  mutable Ref<MeshFilter> filter_;
};

// A renderer that holds its own mesh. Its geometry follows rootBone when one is set (the
// game's characters are rigid parts), else its own transform.
class SkinnedMeshRenderer final : public Renderer {
  FS_OBJECT(SkinnedMeshRenderer, Renderer)
  std::shared_ptr<Mesh> sharedMesh;
  Ref<Transform> rootBone;
  const Mesh* drawMesh() const override { return sharedMesh.get(); }
  const Transform* drawTransform() const override;
};

}  // namespace engine
