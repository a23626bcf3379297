#include "platform/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/light.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"
#include "platform/render/window.h"
#include "platform/particles/particle_system.h"
#include "platform/time/time.h"
#include "platform/ui/screen.h"

namespace engine {

namespace {

class NullBackend final : public RenderBackend {
 public:
  bool draws() const override { return false; }
};

constexpr std::uint32_t kNoInstance = ~0u;

void FillInstance(const Matrix4x4& m, InstanceData& out) {
  std::copy(m.m, m.m + 16, out.model);
  // Inverse transpose of the upper 3x3 from its cofactors; the determinant's scale is
  // dropped since the shader normalises.
  const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  const float co[3][3] = {{e * i - f * h, f * g - d * i, d * h - e * g},
                          {c * h - b * i, a * i - c * g, b * g - a * h},
                          {b * f - c * e, c * d - a * f, a * e - b * d}};
  const float det = a * co[0][0] + b * co[0][1] + c * co[0][2];
  const float s = det < 0 ? -1.0f : 1.0f;  // a mirrored object keeps outward normals
  // The inverse transpose is the cofactor matrix over the determinant: N(r, c) = co[r][c].
  for (int col = 0; col < 3; ++col) {
    out.normal[col * 4 + 0] = co[0][col] * s;
    out.normal[col * 4 + 1] = co[1][col] * s;
    out.normal[col * 4 + 2] = co[2][col] * s;
    out.normal[col * 4 + 3] = 0;
  }
}

}  // namespace

std::unique_ptr<RenderBackend> MakeNullRenderBackend() { return std::make_unique<NullBackend>(); }

// Complete before the constructors: the member vector of them is built there.
struct RenderSystem::CullView {
  Frustum frustum;
  std::uint32_t mask;
};

RenderSystem::RenderSystem() : RenderSystem(Window::Current() ? MakeGlBackend(*Window::Current()) : nullptr) {}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : MakeNullRenderBackend()) {}

RenderSystem::~RenderSystem() {
  for (Renderer* r : renderers_) {
    r->system_ = nullptr;
    r->systemIndex_ = -1;
  }
  for (Camera* c : cameras_) c->system_ = nullptr;
  for (Light* l : lights_) l->system_ = nullptr;
}

// ---- membership ----------------------------------------------------------------------

void RenderSystem::Add(Renderer* r) {
  if (r->system_ == this) return;
  r->system_ = this;
  r->systemIndex_ = static_cast<std::int32_t>(renderers_.size());
  renderers_.push_back(r);
}

void RenderSystem::Remove(Renderer* r) {
  if (r->system_ != this) return;
  const auto i = static_cast<std::size_t>(r->systemIndex_);
  renderers_[i] = renderers_.back();
  renderers_[i]->systemIndex_ = static_cast<std::int32_t>(i);
  renderers_.pop_back();
  r->system_ = nullptr;
  r->systemIndex_ = -1;
  r->visible_ = false;
}

void RenderSystem::Add(Camera* c) {
  if (c->system_ == this) return;
  c->system_ = this;
  cameras_.push_back(c);
}

void RenderSystem::Remove(Camera* c) {
  if (c->system_ != this) return;
  std::erase(cameras_, c);
  c->system_ = nullptr;
}

void RenderSystem::Add(Light* l) {
  if (l->system_ == this) return;
  l->system_ = this;
  lights_.push_back(l);
}

void RenderSystem::Remove(Light* l) {
  if (l->system_ != this) return;
  std::erase(lights_, l);
  l->system_ = nullptr;
}

Camera* RenderSystem::mainCamera() const {
  Camera* best = nullptr;
  Camera* bestTagged = nullptr;
  for (Camera* c : cameras_) {
    if (!best || c->depth > best->depth) best = c;
    if (c->CompareTag("MainCamera") && (!bestTagged || c->depth > bestTagged->depth)) bestTagged = c;
  }
  return bestTagged ? bestTagged : best;
}

void RenderSystem::AddOverlay(int order, OverlayFn fn) {
  overlays_.push_back({order, std::move(fn)});
  std::stable_sort(overlays_.begin(), overlays_.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
}

// ---- frame ---------------------------------------------------------------------------

void RenderSystem::BeginFrame() {
  if (Window* w = Window::Current()) {
    Screen::width = std::max(1, w->drawableWidth());
    Screen::height = std::max(1, w->drawableHeight());
  }
}

void RenderSystem::FillLight(LightState& out) const {
  out = LightState{};
  // The brightest shown directional light lights the scene.
  const Light* best = nullptr;
  for (const Light* l : lights_)
    if (!best || l->intensity * l->color.grayscale() > best->intensity * best->color.grayscale()) best = l;
  if (best) {
    out.hasLight = true;
    out.direction = best->direction().normalized();
    out.color = best->color * best->intensity;
  }
  out.ambient = RenderSettings::ambientLight;
  out.fog = RenderSettings::fog;
  out.fogMode = static_cast<int>(RenderSettings::fogMode);
  out.fogColor = RenderSettings::fogColor;
  out.fogDensity = RenderSettings::fogDensity;
  out.fogStart = RenderSettings::fogStartDistance;
  out.fogEnd = RenderSettings::fogEndDistance;
}

void RenderSystem::BuildLists(Camera* cam, const ViewState& view, const Frustum& frustum) {
  const bool draw = backend_->draws();
  lists_.opaque.clear();
  lists_.transparent.clear();
  const std::uint32_t mask = cam->cullingMask;
  for (std::size_t i = 0; i < renderers_.size(); ++i) {
    Renderer* r = renderers_[i];
    const int layer = r->layer();
    if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
    const Mesh* mesh = r->drawMesh();
    if (!mesh || !frustum.Intersects(r->worldBounds_)) continue;
    r->visible_ = true;
    if (!draw || mesh->indices.empty()) continue;
    if (instanceOf_[i] == kNoInstance) {
      instanceOf_[i] = static_cast<std::uint32_t>(lists_.instances.size());
      FillInstance(r->matrix_, lists_.instances.emplace_back());
    }
    const float distance = (r->worldBounds_.center - view.position).sqrMagnitude();
    const int subCount = mesh->subMeshCount();
    for (std::size_t k = 0; k < r->materials_.size(); ++k) {
      const Material* mat = r->materials_[k].get();
      if (!mat) continue;  // an empty slot draws nothing
      // Slots past the last sub-mesh draw it again (a second pass).
      const auto sub = static_cast<std::uint32_t>(std::min(static_cast<int>(k), subCount - 1));
      DrawItem item;
      item.mesh = mesh;
      item.material = mat;
      item.subMesh = sub;
      item.instance = instanceOf_[i];
      item.key = (static_cast<std::uint64_t>(mat->slot() & 0xFFFFFu) << 44) |
                 (static_cast<std::uint64_t>(mesh->id() & 0xFFFFFFu) << 20) | (sub & 0xFFFFFu);
      item.distance = distance;
      (mat->transparent() ? lists_.transparent : lists_.opaque).push_back(item);
    }
  }
  if (!draw) return;
  std::sort(lists_.opaque.begin(), lists_.opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
  std::sort(lists_.transparent.begin(), lists_.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

// With nothing to draw, visibility is all a frame works out: one pass over the renderers
// for every camera at once, the same test as the lists' (layer in the camera's mask, a
// mesh, the world box inside the frustum).
void RenderSystem::CullOnly() {
  cullViews_.clear();
  std::uint32_t anyMask = 0;
  for (Camera* cam : cameras_) {
    const Frustum frustum = Frustum::FromMatrix(cam->projectionMatrix() * cam->worldToCameraMatrix());
    cullViews_.push_back({frustum, cam->cullingMask});
    anyMask |= cam->cullingMask;
  }
  // The renderers and what they read lie all over the heap, and the pass is bound by
  // fetching them: each is fetched ahead, the renderer itself two steps before the
  // objects it points to.
  constexpr std::size_t kAhead = 16;
  Renderer* const* list = renderers_.data();
  const std::size_t n = renderers_.size();
  const auto fetch = [](const void* p) { __builtin_prefetch(p); };
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) {
      const Renderer* far = list[i + 2 * kAhead];
      fetch(far);
      fetch(&far->boundsTransform_);
    }
    if (i + kAhead < n) {
      const Renderer* near = list[i + kAhead];
      fetch(near->gameObject());
      // A transform's world pose and version sit at its end.
      const auto t = reinterpret_cast<std::uintptr_t>(near->boundsTransform_);
      fetch(reinterpret_cast<const void*>(t + sizeof(Transform) - 1));
      fetch(reinterpret_cast<const void*>(t + sizeof(Transform) - 1 - 64));
      const auto m = reinterpret_cast<std::uintptr_t>(near->meshHint_);  // the box, the id and version
      fetch(reinterpret_cast<const void*>(m));
      fetch(reinterpret_cast<const void*>(m + sizeof(Bounds) + 2 * sizeof(std::uint32_t) - 1));
      fetch(near->sourceHint_);
    }
    Renderer* r = list[i];
    const Mesh* mesh = r->RefreshBounds();
    bool visible = false;
    const int layer = r->layer();
    if (mesh && layer >= 0 && layer <= 31 && ((anyMask >> layer) & 1u)) {
      for (const CullView& v : cullViews_) {
        if (((v.mask >> layer) & 1u) && v.frustum.Intersects(r->worldBounds_)) {
          visible = true;
          break;
        }
      }
    }
    r->visible_ = visible;
  }
}

void RenderSystem::CollectParticleSystems() {
  particleSystems_.clear();
  // The particle manager keeps its list to itself; its count says whether a scan of the
  // loaded objects is worth doing.
  Engine* e = Engine::Current();
  ParticleSystemManager* pm = e ? e->FindSystem<ParticleSystemManager>() : nullptr;
  if (!pm || pm->count() == 0) return;
  FindObjectsOfType<ParticleSystem>(particleSystems_);
  std::erase_if(particleSystems_, [](ParticleSystem* p) { return !p->isActiveAndEnabled() || p->particleCount() == 0; });
}

void RenderSystem::BuildParticles(Camera* cam, const ViewState& view, const Frustum& frustum) {
  lists_.particles.clear();
  const std::uint32_t mask = cam->cullingMask;
  for (ParticleSystem* ps : particleSystems_) {
    const int layer = ps->gameObject()->layer;
    if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
    const auto* pr = ps->GetComponent<ParticleSystemRenderer>();
    if (pr && !pr->isActiveAndEnabled()) continue;
    const Material* mat = pr ? pr->material.get() : nullptr;
    const float sizeScale = pr ? pr->sizeScale : 1.0f;
    const Color tint = mat ? mat->color : Color::white;
    const bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4x4 toWorld = local ? ps->transform()->localToWorldMatrix() : Matrix4x4::identity;
    const auto parts = ps->particles();
    // Cull the whole system by the box around its particles.
    Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
    float maxSize = 0;
    for (const Particle& p : parts) {
      const Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
      lo = Vector3::Min(lo, w);
      hi = Vector3::Max(hi, w);
      maxSize = std::max(maxSize, p.size);
    }
    Bounds box = Bounds::FromMinMax(lo, hi);
    box.Expand(maxSize * sizeScale);
    if (!frustum.Intersects(box)) continue;
    ParticleBatch batch;
    batch.material = mat;
    batch.firstVertex = static_cast<std::uint32_t>(lists_.particleVertices.size());
    batch.distance = (box.center - view.position).sqrMagnitude();
    for (const Particle& p : parts) {
      const Vector3 c = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
      const float h = 0.5f * p.size * sizeScale;
      const Vector3 r = view.right * h, u = view.up * h;
      const Color col = p.color * tint;
      const auto b = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      const std::uint8_t cr = b(col.r), cg = b(col.g), cb = b(col.b), ca = b(col.a);
      const Vector3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
      static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
      for (int k = 0; k < 4; ++k)
        lists_.particleVertices.push_back({corners[k].x, corners[k].y, corners[k].z, kU[k], kV[k], cr, cg, cb, ca});
    }
    batch.vertexCount = static_cast<std::uint32_t>(lists_.particleVertices.size()) - batch.firstVertex;
    lists_.particles.push_back(batch);
  }
  std::sort(lists_.particles.begin(), lists_.particles.end(),
            [](const ParticleBatch& a, const ParticleBatch& b) { return a.distance > b.distance; });
}

void RenderSystem::Render() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  if (lastFrameStart_ != Clock::time_point{})
    lastFrameMs_ = std::chrono::duration<double, std::milli>(start - lastFrameStart_).count();
  lastFrameStart_ = start;

  // Draw order: depth, then the order cameras were shown in (the vector's order for ties).
  // Sorting only when out of order: stable_sort takes a buffer from the heap every call.
  const auto byDepth = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
  if (!std::is_sorted(cameras_.begin(), cameras_.end(), byDepth)) std::stable_sort(cameras_.begin(), cameras_.end(), byDepth);

  const bool draw = backend_->draws();
  if (!draw) {
    CullOnly();
    lastRenderCpuMs_ = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return;
  }
  for (Renderer* r : renderers_) {
    r->RefreshBounds();
    r->visible_ = false;
  }
  backend_->BeginFrame(Screen::width, Screen::height);
  lists_.Clear();
  instanceOf_.assign(renderers_.size(), kNoInstance);
  LightState light;
  FillLight(light);
  CollectParticleSystems();

  const float scale = std::isfinite(renderScale) ? std::clamp(renderScale, 0.25f, 1.0f) : 1.0f;
  for (Camera* cam : cameras_) {
    ViewState view;
    view.view = cam->worldToCameraMatrix();
    view.projection = cam->projectionMatrix();
    view.viewProjection = view.projection * view.view;
    const Transform* t = cam->transform();
    view.position = t->position();
    view.right = t->right();
    view.up = t->up();
    view.forward = t->forward();
    view.pixelRect = cam->pixelRect();
    if (draw && scale < 1) {
      Rect& r = view.pixelRect;
      r = Rect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    }
    view.clear = cam->clearFlags;
    if (cam->clearFlags == CameraClearFlags::Skybox && RenderSettings::sky) {
      view.background = RenderSettings::skyColor;
      view.horizon = RenderSettings::skyHorizonColor;
    } else {
      const Color bg = cam->backgroundColor;
      view.background = bg;
      // A paler horizon: the plain sky reads as depth.
      view.horizon = Color(bg.r + (1 - bg.r) * 0.45f, bg.g + (1 - bg.g) * 0.45f, bg.b + (1 - bg.b) * 0.45f, 1);
    }
    view.nearClip = cam->nearClipPlane;
    view.farClip = cam->farClipPlane;
    const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
    BuildLists(cam, view, frustum);
    if (draw) {
      BuildParticles(cam, view, frustum);
      backend_->DrawView(view, light, lists_);
    }
  }

  if (draw) {
    if (scale < 1) backend_->UpscaleViews(scale);
    ui_.Clear();
    uiPainter_.Paint(ui_, FontAtlas::Default(), Time::unscaledDeltaTime);
    for (Overlay& o : overlays_) o.fn(ui_);
    if (showFrameTime) PaintFrameTime(ui_);
    backend_->DrawUi(ui_, &FontAtlas::Default());
  }
  lastRenderCpuMs_ = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void RenderSystem::EndFrame() {
  if (!backend_->draws()) return;
  backend_->EndFrame();
  if (Window* w = Window::Current()) w->Present();
}

namespace {
// As the game's canvases scale from 1280 x 720 (width and height weighed evenly), so the
// display keeps its place beside the HUD at any size.
float FrameTimeScale() {
  const float w = static_cast<float>(Screen::width) / 1280.0f, h = static_cast<float>(Screen::height) / 720.0f;
  return std::max(1.0f, std::sqrt(std::max(w, 0.0f) * std::max(h, 0.0f)));
}
TextStyle FrameTimeStyle() {
  TextStyle style;
  style.pixelSize = static_cast<int>(14 * FrameTimeScale());
  style.wrap = false;
  return style;
}
// Left, under the block the level's HUD keeps at the top left (coins, health and the laser
// bar end 142 px down at 720 p): the buttons sit on the right and the controls at the
// bottom, so nothing of a HUD is covered there in any mode.
Rect FrameTimeArea() {
  const float scale = FrameTimeScale(), h = static_cast<float>(Screen::height);
  return Rect{20 * scale, h - 178 * scale, 400 * scale, 24 * scale};
}
}  // namespace

Rect RenderSystem::FrameTimeBox(std::string_view text) {
  const Rect area = FrameTimeArea();
  static thread_local TextLayout layout;
  LayoutText(FontAtlas::Default(), text, area, FrameTimeStyle(), layout);
  const float pad = 4 * FrameTimeScale();
  return Rect::MinMaxRect(area.x - pad, area.y, area.x + layout.width + pad, area.yMax());
}

void RenderSystem::PaintFrameTime(UiDrawList& list) {
  // Smoothed so the figure can be read; it follows a change within a few frames.
  frameMsSmoothed_ = frameMsSmoothed_ <= 0 ? lastFrameMs_ : frameMsSmoothed_ * 0.9 + lastFrameMs_ * 0.1;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1f ms  %.0f fps  cpu %.2f ms", frameMsSmoothed_,
                frameMsSmoothed_ > 0 ? 1000.0 / frameMsSmoothed_ : 0.0, lastRenderCpuMs_);
  frameText_ = buf;
  const Rect box = FrameTimeBox(frameText_);
  static thread_local TextLayout layout;
  LayoutText(FontAtlas::Default(), frameText_, FrameTimeArea(), FrameTimeStyle(), layout);
  list.Quad(UiTexture::White, box.x, box.y, box.xMax(), box.yMax(), 0, 0, 1, 1, Color{0, 0, 0, 0.6f});
  AppendText(list, layout, Color{1, 1, 0.6f, 1});
}

}  // namespace engine
