// The renderer's CPU cost per frame: culling, list building and (with GL) draw submission
// for scenes of mesh renderers spread in front of one camera, a few meshes and materials
// shared between them as a game level would.
//
// Null: visibility only (headless runs). GL: a hidden 1280x720 window (SDL's offscreen
// driver when there is no X display); the time is RenderSystem::Render, the GPU's own work
// (blit and swap) is left out. Skipped when no window opens.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

using namespace engine;

namespace {

Window* SharedWindow() {
  static std::unique_ptr<Window> w = [] {
    LogConfig::SetStderr(false);
    WindowConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    auto win = Window::Open(cfg);
    if (!win) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      win = Window::Open(cfg);
    }
    LogConfig::SetStderr(true);
    return win;
  }();
  return w.get();
}

struct Scene {
  std::vector<Transform*> moving;
};

Scene Build(int count) {
  Scene s;
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0, 20, -40});
  cam->transform()->LookAt(Vector3{0, 0, 30});
  cam->AddComponent<Camera>();
  GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
  const std::shared_ptr<Mesh> meshes[] = {Mesh::Box(), Mesh::Sphere(0.5f, 16, 12), Mesh::Cylinder(), Mesh::Cone()};
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 8; ++i) mats.push_back(Material::Create("m", Color::HSVToRGB(static_cast<float>(i) / 8, 0.6f, 0.9f)));
  // A square field in front of the camera, with about a third of it out of view behind.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    GameObject* g = GameObject::Create("Prop");
    const float x = static_cast<float>(i % side - side / 2) * 2.5f;
    const float z = static_cast<float>(i / side) * 2.5f - static_cast<float>(side) * 0.8f;
    g->transform()->SetPosition({x, 0, z});
    g->AddComponent<MeshFilter>()->mesh = meshes[i % 4];
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[static_cast<std::size_t>(i / 4) % mats.size()]);
    // One in eight has its own material (a damage flash, a fade), as live enemies do.
    if (i % 8 == 0) g->GetComponent<MeshRenderer>()->material()->SetFloat("_BurnLevel", 0.3f);
    s.moving.push_back(g->transform());
  }
  return s;
}

void Run(benchmark::State& state, bool gl, bool moving) {
  if (gl && !SharedWindow()) {
    state.SkipWithError("no window could open");
    return;
  }
  if (!gl) SharedWindow();  // same process state either way; the null backend ignores it
  Engine e;
  RenderSystem& rs = e.System<RenderSystem>();
  if (!gl) rs.SetBackend(nullptr);
  Scene scene = Build(static_cast<int>(state.range(0)));
  e.Frame(1.0 / 60);  // uploads meshes, warms caches
  float t = 0;
  int visible = 0;
  for (auto _ : state) {
    if (moving) {  // every object moved: bounds recomputed each frame (the move itself is not timed)
      state.PauseTiming();
      t += 0.01f;
      for (Transform* tr : scene.moving) tr->SetPosition(tr->position() + Vector3{0, std::sin(t) * 0.01f, 0});
      state.ResumeTiming();
    }
    rs.Render();
    if (gl) {
      state.PauseTiming();
      rs.EndFrame();
      state.ResumeTiming();
    }
  }
  for (Renderer* r : rs.renderers()) visible += r->isVisible();
  state.counters["visible"] = visible;
  state.counters["renderers"] = static_cast<double>(rs.renderers().size());
}

void BM_RenderNull(benchmark::State& s) { Run(s, false, false); }
void BM_RenderNullMoving(benchmark::State& s) { Run(s, false, true); }
void BM_RenderGL(benchmark::State& s) { Run(s, true, false); }
void BM_RenderGLMoving(benchmark::State& s) { Run(s, true, true); }

BENCHMARK(BM_RenderNull)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderNullMoving)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderGL)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderGLMoving)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
