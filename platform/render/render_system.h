// The render system: keeps the shown renderers, cameras and lights, and each frame works
// out which renderers each camera sees (isVisible), then hands the backend its lists.
//
// It draws with the GL backend when a window is open (Window::Current()) as the system is
// created, and otherwise with the null backend, which computes visibility only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/math/rect.h"
#include "platform/render/render_backend.h"
#include "platform/render/ui_painter.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
struct Frustum;
class Renderer;
class Window;

std::unique_ptr<RenderBackend> MakeNullRenderBackend();

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
  ~RenderSystem() override;

  int order() const override { return 100; }
  void BeginFrame() override;
  void Render() override;
  void EndFrame() override;

  RenderBackend& backend() { return *backend_; }
  // Replaces the backend (tests record what would be drawn); null restores the null one.
  void SetBackend(std::unique_ptr<RenderBackend> b) { backend_ = b ? std::move(b) : MakeNullRenderBackend(); }
  bool drawing() const { return backend_->draws(); }

  // Cameras in draw order (depth, then the order they were shown in).
  const std::vector<Camera*>& cameras() const { return cameras_; }
  Camera* mainCamera() const;
  const std::vector<Renderer*>& renderers() const { return renderers_; }

  // Draws screen-space geometry after the 3D views each frame (the UI painter, overlays).
  // Lower order draws first.
  using OverlayFn = std::function<void(UiDrawList&)>;
  void AddOverlay(int order, OverlayFn fn);

  // The frame-time display (F3 toggles it in a window).
  bool showFrameTime = false;
  // Where the display's backing box lies for `text` at the current screen size (pixels,
  // origin bottom-left), and the widest text it shows.
  static Rect FrameTimeBox(std::string_view text);
  static constexpr std::string_view kWidestFrameTime = "999.9 ms  999 fps  cpu 99.99 ms";
  // The share of the window's pixels the 3D views are drawn at (0.25..1), stretched to
  // the window; the UI is always drawn at full size.
  float renderScale = 1;
  double lastFrameMs() const { return lastFrameMs_; }
  double lastRenderCpuMs() const { return lastRenderCpuMs_; }

  // ---- used by the components ----
  void Add(Renderer* r);
  void Remove(Renderer* r);
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);

 private:
  void BuildLists(Camera* cam, const ViewState& view, const Frustum& frustum);
  void CullOnly();
  void CollectParticleSystems();
  void BuildParticles(Camera* cam, const ViewState& view, const Frustum& frustum);
  void FillLight(LightState& out) const;
  void PaintFrameTime(UiDrawList& list);

  std::unique_ptr<RenderBackend> backend_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  struct Overlay { int order; OverlayFn fn; };
  std::vector<Overlay> overlays_;
  FrameLists lists_;
  UiDrawList ui_;
  UiPainter uiPainter_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<std::uint32_t> instanceOf_;  // per renderer: instance index this frame (or ~0)
  struct CullView;
  std::vector<CullView> cullViews_;
  std::chrono::steady_clock::time_point lastFrameStart_{};
  double lastFrameMs_ = 0;
  double lastRenderCpuMs_ = 0;
  double frameMsSmoothed_ = 0;
  std::string frameText_;
};

}  // namespace engine
