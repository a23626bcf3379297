/*
 * Keeps a renderer's place in the render system, its material slots and its cached world box.
 * Enabling adds it to the system's list, and disabling or destroying takes it out. Material slots
 * stay shared until material() or materials() clones them, with owned_ recording which slots hold
 * a private copy. RefreshBounds asks the subclass for its mesh and transform and updates the
 * matrix and box that culling and drawing read.
 */
#include "platform/render/renderer.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/render/frustum.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/render_system.h"

namespace engine {

FS_REGISTER(Renderer) {
  t.Property<bool>("isVisible", [](Renderer& r) { return r.isVisible(); }, nullptr);
  t.Property<Material*>("material", [](Renderer& r) { return r.material(); }, nullptr);
  t.Property<Material*>("sharedMaterial", [](Renderer& r) { return r.sharedMaterial(); }, nullptr);
  t.Property<int>("materialCount", [](Renderer& r) { return r.materialCount(); }, nullptr);
}
FS_REGISTER(MeshFilter) {}
FS_REGISTER(MeshRenderer) {}
FS_REGISTER(SkinnedMeshRenderer) {}
FS_REGISTER(ParticleSystemRenderer) { t.Field("sizeScale", &ParticleSystemRenderer::sizeScale); }

Renderer::~Renderer() {
  // A render system that dies first sets system_ to null, so whichever goes first, no stale
  // pointer is followed.
  if (system_) system_->Remove(this);
}

void Renderer::OnEnable() { Engine::Current()->System<RenderSystem>().Add(this); }

void Renderer::OnDisable() {
  if (system_) system_->Remove(this);
  visible_ = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
  materials_ = std::move(list);
  // owned_ must stay the same length as materials_. Zero marks each slot shared, so the next
  // material() clones it.
  owned_.assign(materials_.size(), 0);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    owned_.push_back(0);
  } else {
    materials_[0] = std::move(m);
    owned_[0] = 0;
  }
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  SetSharedMaterial(std::move(m));
  // Set after the call, which ensures slot 0 exists and clears its flag; otherwise material()
  // would clone the instance.
  owned_[0] = 1;
}

Material* Renderer::material() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  if (!owned_[0]) {
    materials_[0] = materials_[0]->Clone();
    owned_[0] = 1;
  }
  return materials_[0].get();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    if (materials_[i] && !owned_[i]) {
      materials_[i] = materials_[i]->Clone();
      owned_[i] = 1;
    }
  }
  return materials_;
}

const Transform* Renderer::drawTransform() const { return transform(); }

int Renderer::layer() const { return gameObject()->layer; }

const Mesh* Renderer::RefreshBounds() {
  const Mesh* mesh = drawMesh();
  const Transform* t = drawTransform();
  const std::uint32_t tv = t->version();
  const std::uint32_t mid = mesh ? mesh->id() : 0;
  const std::uint32_t mv = mesh ? mesh->version() : 0;
  meshHint_ = mesh ? &mesh->bounds() : nullptr;  // with the id and version after it
  // The pointer is compared as well as the version: switching between two transforms that are both
  // at version 5 must still recompute.
  if (t == boundsTransform_ && mid == boundsMeshId_ && mv == boundsMeshVersion_ && tv == boundsTransformVersion_) return mesh;
  boundsTransform_ = t;
  boundsMeshId_ = mid;
  boundsMeshVersion_ = mv;
  boundsTransformVersion_ = tv;
  matrix_ = t->localToWorldMatrix();
  // Without a mesh the box shrinks to a point at the transform's position.
  worldBounds_ = mesh ? TransformBounds(mesh->bounds(), matrix_) : Bounds{matrix_.GetPosition(), Vector3::zero};
  return mesh;
}

const Mesh* MeshRenderer::drawMesh() const {
  // The component search runs only while the kept reference yields nothing.
  MeshFilter* f = filter_.Get();
  if (!f) {
    f = GetComponent<MeshFilter>();
    filter_ = f;
  }
  sourceHint_ = f;
  return f ? f->mesh.get() : nullptr;
}

const Transform* SkinnedMeshRenderer::drawTransform() const {
  Transform* bone = rootBone.Get();
  sourceHint_ = bone;
  if (bone) return bone;
  return transform();
}

}  // namespace engine
