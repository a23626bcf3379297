// A real frame through OpenGL: a lit box, a particle burst and a UI panel with a label
// are drawn in a hidden window (SDL's offscreen driver when there is no X display), saved
// as PNG, and the file is checked for the expected colours where each thing should be.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/particles/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/presentation.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"

using namespace engine;

namespace {

constexpr int kW = 320, kH = 240;

std::unique_ptr<Window> OpenTestWindow() {
  WindowConfig cfg;
  cfg.width = kW;
  cfg.height = kH;
  cfg.hidden = true;
  cfg.vsync = false;
  cfg.resizable = false;
  if (auto w = Window::Open(cfg)) return w;
  // No X display (or it refused GL): SDL's offscreen driver draws through EGL instead.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  return Window::Open(cfg);
}

struct Pixel {
  int r, g, b;
};

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    window = OpenTestWindow();
    if (!window) GTEST_SKIP() << "no display of any kind could start (neither X nor SDL's offscreen EGL driver)";
    engine = std::make_unique<Engine>();
    AttachPresentation(*engine, /*soundDevice=*/false);
  }
  void TearDown() override {
    engine.reset();
    window.reset();
    Screen::width = 1280;
    Screen::height = 720;
  }
  Pixel At(int x, int yUp) const {
    const int y = h - 1 - yUp;  // image rows run from the top
    const unsigned char* p = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
};

TEST_F(Screenshot, FixtureSceneLandsWhereExpected) {
  // Camera looking down +Z at a red box whose front face the light hits square on.
  GameObject* camGo = GameObject::Create("Camera");
  camGo->tag = "MainCamera";
  camGo->transform()->SetPosition({0, 0, -5});
  Camera* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color{0, 0, 0.5f, 1};

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetForward({0, 0, 1});
  sun->AddComponent<Light>();
  RenderSettings::ambientLight = Color::black;

  GameObject* box = GameObject::Create("Box");
  box->AddComponent<MeshFilter>()->mesh = Mesh::Box({2, 2, 2});
  box->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("red", Color::red));

  // A burst of green particles to the left of the box.
  GameObject* fx = GameObject::Create("Burst");
  fx->transform()->SetPosition({-2.6f, 0, 0});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->main.startSpeed = 0.0f;
  ps->main.startSize = 1.2f;
  ps->main.startLifetime = 10.0f;
  ps->main.startColor = Color::green;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->shape.shapeType = ParticleSystemShapeType::Point;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts.push_back({0, 30, 1, 0.1f});
  auto* pr = fx->AddComponent<ParticleSystemRenderer>();
  pr->material = Material::Create("glow");
  pr->material->blend = Material::Blend::Additive;

  // A white panel in the bottom-right corner with a black label.
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  GameObject* panel = GameObject::Create("Panel", canvasGo->transform());
  RectTransform* pt = RectTransform::Of(panel);
  pt->SetAnchors({1, 0}, {1, 0});
  pt->pivot = {1, 0};
  pt->sizeDelta = {120, 70};
  pt->anchoredPosition = {-10, 10};
  panel->AddComponent<Image>()->color = Color::white;
  GameObject* label = GameObject::Create("Label", panel->transform());
  RectTransform::Of(label)->Stretch();
  Text* text = label->AddComponent<Text>();
  text->text = "OK";
  text->SetFontSize(40);
  text->alignment = TextAnchor::MiddleCenter;
  text->color = Color::black;

  for (int i = 0; i < 3; ++i) engine->Frame(1.0 / 60);
  ASSERT_EQ(ps->particleCount(), 30);

  const auto path = std::filesystem::temp_directory_path() / "formshift-screenshot-test.png";
  std::filesystem::remove(path);
  ASSERT_TRUE(render::SaveScreenshot(path.string()));
  int n = 0;
  pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << "the PNG does not read back";
  std::filesystem::remove(path);
  EXPECT_EQ(w, Screen::width);
  EXPECT_EQ(h, Screen::height);
  const float sx = static_cast<float>(w) / kW, sy = static_cast<float>(h) / kH;  // high-DPI drawables

  // Background in the top corners.
  for (const Pixel p : {At(3, h - 4), At(w - 4, h - 4)}) {
    EXPECT_LT(p.r, 20);
    EXPECT_LT(p.g, 20);
    EXPECT_NEAR(p.b, 128, 12);
  }
  // The box's lit face in the centre, fully red.
  const Vector3 boxScreen = cam->WorldToScreenPoint({0, 0, -1});
  const Pixel box0 = At(static_cast<int>(boxScreen.x), static_cast<int>(boxScreen.y));
  EXPECT_GT(box0.r, 235);
  EXPECT_LT(box0.g, 20);
  EXPECT_LT(box0.b, 20);
  // Just above the box's top edge: background again.
  const Vector3 above = cam->WorldToScreenPoint({0, 1.4f, -1});
  EXPECT_GT(At(static_cast<int>(above.x), static_cast<int>(above.y)).b, 100);

  // The particles: green glow added over the background at the burst's position.
  const Vector3 fxScreen = cam->WorldToScreenPoint(fx->transform()->position());
  const Pixel glow = At(static_cast<int>(fxScreen.x), static_cast<int>(fxScreen.y));
  EXPECT_GT(glow.g, 150);
  EXPECT_LT(glow.r, 40);

  // The panel: mostly white, with dark label pixels near its middle.
  const int x0 = static_cast<int>(190 * sx), x1 = static_cast<int>(310 * sx);
  const int y0 = static_cast<int>(10 * sy), y1 = static_cast<int>(80 * sy);
  int white = 0, dark = 0, total = 0;
  for (int y = y0 + 1; y < y1 - 1; ++y)
    for (int x = x0 + 1; x < x1 - 1; ++x) {
      const Pixel p = At(x, y);
      white += p.r > 240 && p.g > 240 && p.b > 240;
      dark += p.r < 60 && p.g < 60 && p.b < 60;
      ++total;
    }
  EXPECT_GT(white, total * 6 / 10);
  EXPECT_GT(dark, total / 50) << "the label's glyphs (font loaded: " << FontAtlas::Default().loaded() << ")";
  // Outside the panel, just left of it: the background.
  EXPECT_LT(At(x0 - 6, (y0 + y1) / 2).r, 30);
  stbi_image_free(pixels);
}

TEST_F(Screenshot, FrameStaysReadableAfterPresent) {
  GameObject::Create("Camera")->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
  engine->Frame(1.0 / 60);
  std::vector<std::uint8_t> rgba;
  int fw = 0, fh = 0;
  ASSERT_TRUE(render::CaptureFrame(rgba, fw, fh));
  // The sky is a gradient: paler at the bottom than at the top.
  const auto top = rgba[static_cast<std::size_t>(2 * fw) * 4 + 2];
  const auto bottom = rgba[(static_cast<std::size_t>(fh - 3) * fw) * 4 + 0];
  EXPECT_GT(bottom, rgba[static_cast<std::size_t>(2 * fw) * 4 + 0]);
  EXPECT_GT(top, 60);
  EXPECT_FALSE(render::SaveScreenshot("/proc/formshift-cannot-write-here.png"));
}

TEST(ScreenshotHeadless, SavesNothingAndSaysWhy) {
  Engine e;
  e.Frame(1.0 / 60);
  LogCapture log;
  const auto path = std::filesystem::temp_directory_path() / "formshift-headless-shot.png";
  EXPECT_FALSE(render::SaveScreenshot(path.string()));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(log.CountContaining("no frame has been drawn"), 1u);
}

}  // namespace
