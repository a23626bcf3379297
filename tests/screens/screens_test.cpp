// Real frames of the game's screens through OpenGL: the splash, the menu screens and a
// level in each mode, reached the way a player reaches them (taps through the event
// system), drawn in a window and checked where each HUD element and button should be.
// Not golden images: a button's rectangle must be mostly its own colour, labels must show
// text pixels, and a level must show sky above and the world below.
//
// The frames need a display. With none set the test starts its own virtual one (Xvfb,
// Mesa's software renderer), and failing that SDL's offscreen driver; it is skipped, saying
// so, only when neither can start. FORMSHIFT_SCREENSHOT_DIR keeps the PNGs (the README's
// pictures come from here: scripts/screenshots).
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/startup.h"
#include "app/script/interpreter.h"
#include "app/script/script.h"
#include "content/register_all.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/light.h"
#include "platform/render/presentation.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"
#include "level/main_manager.h"
#include "platform/core/template.h"
#include "content/robots/robot_kit.h"
#include "content/enemies/enemy_templates.h"
#include "content/art/people_art.h"
#include "platform/core/mono_behaviour.h"
#include "content/art/effects.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace {

using engine::Color;
using engine::GameObject;

// ---- a display to draw on ---------------------------------------------------------------

pid_t gXvfb = -1;

// Starts Xvfb on a free display number (it writes the number it took to our pipe).
bool StartXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2560x1440x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
  }
  gXvfb = pid;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

void StopXvfb() {
  if (gXvfb <= 0) return;
  kill(gXvfb, SIGTERM);
  waitpid(gXvfb, nullptr, 0);
  gXvfb = -1;
}

std::string gNoDisplay;  // why no window could open, for the skip message

std::unique_ptr<engine::Window> OpenWindow(int w, int h) {
  engine::WindowConfig cfg;
  cfg.width = w;
  cfg.height = h;
  cfg.hidden = true;
  cfg.vsync = false;
  cfg.resizable = false;
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && !StartXvfb()) gNoDisplay = "no DISPLAY and Xvfb did not start";
  if (auto win = engine::Window::Open(cfg)) return win;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (auto win = engine::Window::Open(cfg)) return win;
  gNoDisplay += (gNoDisplay.empty() ? "" : "; ") + std::string("neither X nor SDL's offscreen EGL driver opened a GL window");
  return nullptr;
}

// ---- the picture ------------------------------------------------------------------------

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // y counts up from the bottom, as screen rectangles do.
  Color At(int x, int yUp) const {
    const std::size_t i = (static_cast<std::size_t>(h - 1 - yUp) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
  }
};

float Distance(Color a, Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels of `r` (inset a little, clipped to the picture) for which `test` holds, as a fraction.
template <class F>
float Fraction(const Shot& s, engine::Rect r, F&& test, int inset = 3, int step = 2) {
  const int x0 = std::max(0, static_cast<int>(r.x) + inset), y0 = std::max(0, static_cast<int>(r.y) + inset);
  const int x1 = std::min(s.w, static_cast<int>(r.x + r.width) - inset);
  const int y1 = std::min(s.h, static_cast<int>(r.y + r.height) - inset);
  if (x1 <= x0 || y1 <= y0) return 0;
  int hit = 0, all = 0;
  for (int y = y0; y < y1; y += step)
    for (int x = x0; x < x1; x += step) {
      ++all;
      hit += test(s.At(x, y)) ? 1 : 0;
    }
  return static_cast<float>(hit) / static_cast<float>(all);
}

// On the sky's gradient: close to the line from the horizon colour to the zenith colour.
bool IsSky(Color c) {
  const Color a = engine::RenderSettings::skyHorizonColor, b = engine::RenderSettings::skyColor;
  float best = 1;
  for (int i = 0; i <= 16; ++i) {
    const float t = static_cast<float>(i) / 16;
    best = std::min(best, Distance(c, Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1)));
  }
  return best < 0.05f;
}

// ---- the run ----------------------------------------------------------------------------

class Screens : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h] = GetParam();
    engine::LogConfig::SetStderr(false);
    window = OpenWindow(w, h);
    if (!window) GTEST_SKIP() << "no display could start for the screenshots: " << gNoDisplay;
    content::RegisterAll();
    engine::PrefsStore::SetActive(&prefs);
    engine::Application::isHeadless = false;
    e = std::make_unique<engine::Engine>();
    engine::AttachPresentation(*e, /*soundDevice=*/false);
    app::BuildStartupObjects();
    const char* dir = std::getenv("FORMSHIFT_SCREENSHOT_DIR");
    outDir = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "formshift-screens";
    std::filesystem::create_directories(outDir);
  }
  void TearDown() override {
    e.reset();
    engine::PrefsStore::SetActive(nullptr);
    window.reset();
    engine::LogConfig::SetStderr(true);
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
  }
  static void TearDownTestSuite() { StopXvfb(); }

  // Runs script lines against the game, as `formshift --script` would.
  void Script(const std::string& text) {
    app::script::Script script;
    std::string why;
    ASSERT_TRUE(app::script::ParseScript(text, "screens.fs", script, why)) << why;
    std::ostringstream out, err;
    app::script::Host host;
    host.out = &out;
    host.err = &err;
    host.log = &log;
    host.runFrames = [this](int n) {
      for (int i = 0; i < n; ++i) e->Frame(1.0 / 60);
      return app::script::FrameResult::Ran;
    };
    app::script::Interpreter interp(script, host);
    ASSERT_EQ(interp.Run(), 0) << err.str();
  }

  // Draws a frame more, saves it as NAME-WxH.png and reads it back.
  void Take(const std::string& name) {
    e->Frame(1.0 / 60);
    const auto [w, h] = GetParam();
    path = outDir / (name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    ASSERT_TRUE(engine::render::SaveScreenshot(path.string()));
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &shot.w, &shot.h, &n, 4);
    ASSERT_NE(px, nullptr) << path;
    shot.rgba.assign(px, px + static_cast<std::size_t>(shot.w) * static_cast<std::size_t>(shot.h) * 4);
    stbi_image_free(px);
    ASSERT_EQ(shot.w, engine::Screen::width);
    ASSERT_EQ(shot.h, engine::Screen::height);
  }

  engine::Rect RectOf(GameObject* g) { return engine::RectTransform::Of(g)->GetWorldRect(); }

  GameObject* Find(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }

  // A shown button is drawn in its rectangle: most of it is its own colour, and its label
  // puts text pixels inside it.
  void ExpectButtonDrawn(GameObject* g) {
    ASSERT_NE(g, nullptr);
    SCOPED_TRACE(g->name + " in " + path.filename().string());
    ASSERT_TRUE(g->activeInHierarchy());
    auto* b = g->GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr);
    const engine::Graphic* graphic = b->targetGraphic();
    ASSERT_NE(graphic, nullptr);
    const Color tint = b->currentTint();
    const Color want = graphic->color * tint;
    const engine::Rect r = RectOf(g);
    EXPECT_GT(r.width, 8);
    EXPECT_GT(r.height, 8);
    EXPECT_GE(r.x, -1);
    EXPECT_GE(r.y, -1);
    EXPECT_LE(r.x + r.width, static_cast<float>(shot.w) + 1) << "off the right edge";
    EXPECT_LE(r.y + r.height, static_cast<float>(shot.h) + 1) << "off the top edge";
    // Its colour, with the tint of its state and any shown overlay that covers it (a
    // highlight, a lock), laid over what is around it, fills most of its rectangle.
    Color over = Surround(r);
    for (auto* img : g->GetComponentsInChildren<engine::Graphic>(false)) {
      if (dynamic_cast<engine::Text*>(img)) continue;
      const engine::Rect ir = RectOf(img->gameObject());
      if (ir.width < r.width * 0.9f || ir.height < r.height * 0.9f) continue;
      const Color c = img == graphic ? want : img->color;
      over = Color(over.r + (c.r - over.r) * c.a, over.g + (c.g - over.g) * c.a, over.b + (c.b - over.b) * c.a, 1);
    }
    const float own = Fraction(shot, r, [&](Color c) { return Distance(c, over) < 0.06f; });
    EXPECT_GT(own, 0.35f) << "the button's colour covers too little of its rectangle";
    if (auto* label = g->GetComponentInChildren<engine::Text>(); label && !label->text.empty() && b->interactable) {
      const Color ink = label->color;
      const float text = Fraction(shot, r, [&](Color c) { return Distance(c, ink) < 0.15f; }, 1, 1);
      EXPECT_GT(text, 0.004f) << "no text pixels for \"" << label->text << "\"";
    }
  }

  // Under the mouse a button is drawn lighter; held, clearly darker and sunk inside its
  // rectangle (its edge shows what is behind). Let go elsewhere, nothing is clicked.
  void ExpectHoverAndHoldShow(GameObject* g) {
    ASSERT_NE(g, nullptr);
    const engine::Rect r = RectOf(g);
    const int fx = static_cast<int>(r.x + r.width * 0.15f), fy = static_cast<int>(r.center().y);
    const int ex = static_cast<int>(r.x + 3);
    auto brightness = [](Color c) { return c.r + c.g + c.b; };
    const Color face = shot.At(fx, fy), edge = shot.At(ex, fy);
    auto* events = engine::EventSystem::current();
    ASSERT_NE(events, nullptr);
    const engine::Vector2 at = r.center();
    events->PointerMove(engine::kMouseLeft, at);
    Script("frames 12\n");
    Take("menu-hover");
    EXPECT_GT(brightness(shot.At(fx, fy)), brightness(face) * 1.06f) << "hover does not lighten " << g->name;
    events->PointerDown(engine::kMouseLeft, at);
    Script("frames 12\n");
    Take("menu-held");
    EXPECT_LT(brightness(shot.At(fx, fy)), brightness(face) * 0.75f) << "holding does not darken " << g->name;
    EXPECT_GT(Distance(shot.At(ex, fy), edge), 0.1f) << "holding does not sink " << g->name;
    events->PointerMove(engine::kMouseLeft, {1, 1});
    events->PointerUp(engine::kMouseLeft, {1, 1});
    Script("frames 12\n");
    ASSERT_TRUE(g->activeInHierarchy()) << "letting go away from it clicked it";
  }

  // The mean colour of a ring just outside `r`.
  Color Surround(engine::Rect r) const {
    double sr = 0, sg = 0, sb = 0;
    int n = 0;
    auto take = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= shot.w || y >= shot.h) return;
      const Color c = shot.At(x, y);
      sr += c.r;
      sg += c.g;
      sb += c.b;
      ++n;
    };
    const int x0 = static_cast<int>(r.x) - 6, x1 = static_cast<int>(r.x + r.width) + 6;
    const int y0 = static_cast<int>(r.y) - 6, y1 = static_cast<int>(r.y + r.height) + 6;
    for (int x = x0; x <= x1; x += 2) {
      take(x, y0);
      take(x, y1);
    }
    for (int y = y0; y <= y1; y += 2) {
      take(x0, y);
      take(x1, y);
    }
    if (n == 0) return Color::black;
    return {static_cast<float>(sr / n), static_cast<float>(sg / n), static_cast<float>(sb / n), 1};
  }

  // A label shows its text: pixels of its colour inside its rectangle.
  void ExpectLabelDrawn(GameObject* g) {
    ASSERT_NE(g, nullptr);
    SCOPED_TRACE(g->name + " in " + path.filename().string());
    auto* t = g->GetComponent<engine::Text>();
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->text.empty());
    const float ink = Fraction(shot, RectOf(g), [&](Color c) { return Distance(c, t->color) < 0.12f; }, 0, 1);
    EXPECT_GT(ink, 0.003f) << "no pixels of the text \"" << t->text << "\"";
  }

  // Every shown, interactable button directly under `panel`'s tree is drawn.
  int ExpectButtonsDrawn(const std::string& panel) {
    GameObject* root = Find(panel);
    if (!root) return 0;
    int n = 0;
    for (auto* b : root->GetComponentsInChildren<engine::Button>(false)) {
      ExpectButtonDrawn(b->gameObject());
      ++n;
    }
    return n;
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Engine> e;
  engine::PrefsStore prefs;  // in memory
  engine::LogCapture log;
  std::filesystem::path outDir, path;
  Shot shot;
};

TEST_P(Screens, SplashAndMenuScreens) {
  // First start: the splash asks for consent.
  Script("load Splash\nframes 20\n");
  Take("splash");
  ExpectButtonDrawn(Find("Canvas/ConsentPannel/Box/Accept"));

  Script("tap Canvas/ConsentPannel/Box/Accept\nwait 6\nexpect scene MAINMENU\nframes 30\n");
  // The first start greets with the daily rewards.
  Take("daily-rewards");
  ExpectButtonDrawn(Find("Canvas/DailyRewardPanel/Box/Close"));
  Script("tap Canvas/DailyRewardPanel/Box/Close\nframes 30\n");
  Take("menu");
  ExpectButtonDrawn(Find("Canvas/MainMenu/Play"));
  ExpectLabelDrawn(Find("Canvas/MainMenu/Title"));
  ExpectHoverAndHoldShow(Find("Canvas/MainMenu/Play"));

  Script("tap Canvas/MainMenu/Play\nframes 30\n");
  Take("robot-selection");
  EXPECT_GE(ExpectButtonsDrawn("Canvas/PlayerSelectionPanel"), 3);

  // Long balances in the top bar, and the prices of a robot for coins and of the one for
  // diamonds, each with its currency's icon.
  engine::PlayerPrefs::SetInt("CashEarned", 9999999);
  engine::PlayerPrefs::SetInt("DiamondsEarned", 123456);
  Script("call @MainMenuManager MainMenuManager.UpdateCash\ncall @MainMenuManager MainMenuManager.UpdateDiamonds\n"
         "tap Canvas/PlayerSelectionPanel/Right\nframes 30\n");
  Take("robot-price");
  ExpectButtonDrawn(Find("Canvas/PlayerSelectionPanel/Buy"));
  ExpectLabelDrawn(Find("Canvas/TopBar/Coins"));
  ExpectLabelDrawn(Find("Canvas/TopBar/Diamonds"));
  Script("tap Canvas/PlayerSelectionPanel/Right\ntap Canvas/PlayerSelectionPanel/Right\n"
         "tap Canvas/PlayerSelectionPanel/Right\nframes 30\n");
  Take("robot-diamonds");
  ExpectButtonDrawn(Find("Canvas/PlayerSelectionPanel/BuyWithDiamonds"));
  Script("tap Canvas/PlayerSelectionPanel/Left\ntap Canvas/PlayerSelectionPanel/Left\n"
         "tap Canvas/PlayerSelectionPanel/Left\ntap Canvas/PlayerSelectionPanel/Left\nframes 30\n");

  Script("tap Canvas/PlayerSelectionPanel/Select\nframes 30\n");
  Take("mode-selection");
  EXPECT_GE(ExpectButtonsDrawn("Canvas/ModeSelection"), 3);

  // Survival is locked: greyed, with its padlock and price.
  ExpectLabelDrawn(Find("Canvas/ModeSelection/ModeBtns/SURVIVAL/LockedMark/Price"));

  Script("tap Canvas/ModeSelection/ModeBtns/CAREER\nframes 30\n");
  Take("level-list");
  EXPECT_GE(ExpectButtonsDrawn("Canvas/LevelPanel"), 10);

  // Survival bought: its categories, the two for diamonds greyed with padlock and price.
  engine::PlayerPrefs::SetInt("UnlockSurvivalMode", 1);
  Script("tap Canvas/LevelPanel/Back\nframes 10\ntap Canvas/ModeSelection/ModeBtns/SURVIVAL\nframes 30\n");
  Take("categories");
  EXPECT_EQ(ExpectButtonsDrawn("Canvas/ModeSelection/CategoryBtns"), 4);
  ExpectLabelDrawn(Find("Canvas/ModeSelection/CategoryBtns/Category3/LockedMark/Price"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screens, ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// One frame per mode of the level scene, at 16:9 and 20:9.
class LevelScreens : public Screens {};

TEST_P(LevelScreens, EachModeShowsItsHudOverTheWorld) {
  const char* kModes[] = {"career", "rocket-launcher", "survival", "shooter", "armed-car"};
  for (int mode = 0; mode < 5; ++mode) {
    SCOPED_TRACE(kModes[mode]);
    Script("set MainMenuManager.modeIndex " + std::to_string(mode) +
           "\nset MainMenuManager.LevelNum 0\nload GamePlayBackUp\nwait 2.5\n");
    // The objective as the level opens (once), then play with the window closed.
    if (mode == 0) {
      Take("level-objective");
      ExpectLabelDrawn(Find("InfoCanvas/ObjectivePanel/ObjectiveText"));
    }
    Script("call @MainManager MainManager.DisableObjectivePanel\nframes 2\n");
    Take(std::string("level-") + kModes[mode]);
    // The 3D view: sky at the top of the picture, the city below it.
    const engine::Rect top{0, shot.h * 0.5f, static_cast<float>(shot.w), shot.h * 0.5f};
    const engine::Rect bottom{0, 0, static_cast<float>(shot.w), shot.h * 0.35f};
    EXPECT_GT(Fraction(shot, top, IsSky), 0.03f) << "no sky in the upper half";
    EXPECT_LT(Fraction(shot, bottom, IsSky), 0.5f) << "no ground or city below";
    // The HUD on top of it.
    ExpectButtonDrawn(Find("GeneralCanvas/Pause"));
    ExpectLabelDrawn(Find("GeneralCanvas/LevelNumber"));
  }
}

// The effects in the world: an explosion ahead of the robot and its laser firing past it.
TEST_P(LevelScreens, EffectsShowInTheWorld) {
  Script("set MainMenuManager.modeIndex 0\nset MainMenuManager.LevelNum 0\nload GamePlayBackUp\nwait 2.5\n");
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  if (GameObject* panel = mm->objectivePanel.Get()) panel->SetActive(false);
  GameObject* robot = mm->Robot.Get();
  ASSERT_NE(robot, nullptr);
  engine::Vector3 ahead = robot->transform()->forward();
  ahead.y = 0;
  ahead = ahead.normalized();
  // A laser as every form carries it, fired across the view from the left (seen from behind
  // the robot its own beam runs straight away from the camera).
  const engine::Vector3 right = engine::Vector3::Cross(engine::Vector3::up, ahead).normalized();
  GameObject* gunner = GameObject::Create("Gunner");
  gunner->transform()->SetPosition(robot->transform()->position() + ahead * 9 - right * 12);
  gunner->transform()->SetRotation(engine::Quaternion::LookRotation(right * 0.9f + ahead * 0.45f));
  content::robots::LaserBeam(gunner, 1.2f)->SetActive(true);
  const engine::Vector3 at = robot->transform()->position() + ahead * 12 + right * 3 + engine::Vector3(0, 1.5f, 0);
  ASSERT_NE(engine::Instantiate(engine::Templates::Find("content.EnemyDeathFx"), at, engine::Quaternion::identity), nullptr);
  for (int i = 0; i < 14; ++i) e->Frame(1.0 / 60);
  Take("level-effects");
  // Fire colours (hot yellow to orange) cover part of the middle of the picture.
  const engine::Rect middle{shot.w * 0.2f, shot.h * 0.2f, shot.w * 0.6f, shot.h * 0.6f};
  const float fire = Fraction(shot, middle, [](Color c) { return c.r > 0.85f && c.g > 0.3f && c.b < 0.55f && c.r - c.b > 0.4f; });
  EXPECT_GT(fire, 0.01f) << "no fireball to be seen";
}

// The enemies as models: a line-up of the road cars, the laser car, people and soldiers on
// foot, the walking robot, the flying drone, the helicopter, the enemy ship and the dragon
// ahead of the robot, held still, changes much of the picture.
TEST_P(LevelScreens, EnemiesShowAsModels) {
  Script("set MainMenuManager.modeIndex 0\nset MainMenuManager.LevelNum 0\nload GamePlayBackUp\n"
         "set @CreateAI[0] CreateAI.createHumans false\nset @CreateAI[1] CreateAI.createHumans false\nwait 2.5\n");
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  if (GameObject* panel = mm->objectivePanel.Get()) panel->SetActive(false);
  GameObject* robot = mm->Robot.Get();
  ASSERT_NE(robot, nullptr);
  Take("level-lineup-empty");
  const Shot empty = shot;
  std::filesystem::remove(path);
  engine::Vector3 ahead = robot->transform()->forward();
  ahead.y = 0;
  ahead = ahead.normalized();
  const engine::Vector3 right = engine::Vector3::Cross(engine::Vector3::up, ahead).normalized();
  const engine::Vector3 base = robot->transform()->position();
  const struct {
    const char* name;
    float along, across, up, turn;  // metres ahead, to the right, above; degrees turned from facing right
  } lineup[] = {{content::kPoliceCar, 9, 4.5f, 0, 30},      {content::kTrafficSedan, 8, -6.5f, 0, -20},
                {content::kWalkingRobot, 8, -4.2f, 0, -90},  {content::kTrafficCaller, 18, 9, 0, -30},
                {content::kTrafficVan, 20, -11, 0, 180},     {content::kShootingCar, 24, 3, 0, 200},
                {content::kHelicopter, 18, -7, 6.5f, 30},    {content::kDragon, 32, 6, 9, 160},
                {content::kEnemyShip, 45, 16, 0, 120},     {content::kLaserCar, 13, 2.5f, 1.0f, 200},
                {content::kPedestrian, 4, 2.2f, 0, -60},    {content::kPedestrianRunner, 5, 3.2f, 0, -120},
                {content::kPedestrian, 6.5f, 2.4f, 0, -100}, {content::kFootSoldier, 4, -2.1f, 0, -60},
                {content::kHeavySoldier, 5.5f, -2.9f, 0, -90}, {content::kFootBrawler, 6, -1.5f, 0, -110},
                {content::kFlyingDrone, 9, 0.5f, 3.8f, -90}};
  for (const auto& l : lineup) {
    const engine::Vector3 at = base + ahead * l.along + right * l.across + engine::Vector3(0, l.up, 0);
    const engine::Quaternion facing =
        engine::Quaternion::AngleAxis(l.turn, engine::Vector3::up) * engine::Quaternion::LookRotation(right);
    GameObject* g = engine::Instantiate(engine::Templates::Find(l.name), at, facing);
    ASSERT_NE(g, nullptr) << l.name;
    // Held still for the picture: no driving, walking, flying or shooting (the looks' own
    // movements stay: rotors turn, the officer sits in his car).
    for (auto* b : g->GetComponentsInChildren<engine::MonoBehaviour>(true))
      if (!dynamic_cast<content::art::LimbSwing*>(b) && !dynamic_cast<content::art::Spinner*>(b) &&
          !dynamic_cast<content::art::SeatedPose*>(b))
        b->SetEnabled(false);
    g->transform()->SetPositionAndRotation(at, facing);  // those that fly paths were put on one
  }
  for (int i = 0; i < 3; ++i) e->Frame(1.0 / 60);
  Take("level-enemies");
  const engine::Rect middle{0, shot.h * 0.3f, static_cast<float>(shot.w), shot.h * 0.45f};
  int differ = 0, all = 0;
  for (int y = static_cast<int>(middle.y); y < static_cast<int>(middle.y + middle.height); y += 3)
    for (int x = 0; x < shot.w; x += 3, ++all)
      if (Distance(shot.At(x, y), empty.At(x, y)) > 0.1f) ++differ;
  EXPECT_GT(static_cast<float>(differ) / static_cast<float>(all), 0.04f) << "the line-up barely shows";
}

// The tank's gun sight: through it the picture is the barrel's view with the reticle across
// the middle and dimmed edges; back in the orbit view neither is drawn.
TEST_P(LevelScreens, TheTankSightDrawsItsReticleUntilItIsLeft) {
  Script("set MainMenuManager.modeIndex 0\nset MainMenuManager.LevelNum 0\nset PlayerSelection.material_Index 4\n"
         "load GamePlayBackUp\nset @CreateAI[0] CreateAI.createHumans false\nset @CreateAI[1] CreateAI.createHumans false\n"
         "wait 6\ncall @MainManager MainManager.TransformToMissileLauncher\nwait 3\n"
         "tap MissileLauncherCanvas/RobotPanels/Robot4/Sight\nframes 3\n");
  Take("level-tank-sight");
  auto reticle = [](Color c) { return c.g > 0.75f && c.r < 0.55f && c.b < 0.6f; };
  // The reticle's arms, left and right of the centre.
  const engine::Rect arms{shot.w * 0.38f, shot.h * 0.495f - 6, shot.w * 0.24f, 12};
  EXPECT_GT(Fraction(shot, arms, reticle, 0, 1), 0.1f) << "no reticle across the middle";
  // The dimmed left edge: nothing there is brighter than a shadow.
  const engine::Rect edge{0, shot.h * 0.1f, shot.w * 0.1f, shot.h * 0.8f};
  EXPECT_GT(Fraction(shot, edge, [](Color c) { return std::max({c.r, c.g, c.b}) < 0.55f; }), 0.9f) << "edges not dimmed";

  Script("tap MissileLauncherCanvas/RobotPanels/Robot4/Sight\nframes 3\n");
  Take("level-tank-orbit");
  EXPECT_LT(Fraction(shot, arms, reticle, 0, 1), 0.02f) << "the reticle stays after leaving the sight";
}

// The six robots' launcher forms as models: lined up ahead of the robot, held still, they
// change much of the picture.
TEST_P(LevelScreens, LaunchersShowAsModels) {
  Script("set MainMenuManager.modeIndex 0\nset MainMenuManager.LevelNum 0\nload GamePlayBackUp\n"
         "set @CreateAI[0] CreateAI.createHumans false\nset @CreateAI[1] CreateAI.createHumans false\n"
         "set @CreateAI[0] CreateAI.createVehicles false\nset @CreateAI[1] CreateAI.createVehicles false\nwait 2.5\n");
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  if (GameObject* panel = mm->objectivePanel.Get()) panel->SetActive(false);
  GameObject* robot = mm->Robot.Get();
  ASSERT_NE(robot, nullptr);
  ASSERT_EQ(mm->MissileLauncherObj.size(), 6u);
  Take("level-launchers-empty");
  const Shot empty = shot;
  std::filesystem::remove(path);
  // Placed by the view, wherever the level put the robot.
  engine::Camera* view = engine::Camera::main();
  ASSERT_NE(view, nullptr);
  engine::Vector3 ahead = view->transform()->forward();
  ahead.y = 0;
  ahead = ahead.normalized();
  const engine::Vector3 right = engine::Vector3::Cross(engine::Vector3::up, ahead).normalized();
  engine::Vector3 base = view->transform()->position();
  base.y = robot->transform()->position().y;
  // Around the robot's view, the tall ones nearer, each turned to show its side and
  // front: `face` is how far across the view it faces (-1 left, 1 right), and towards the robot.
  const struct {
    float along, across, face;
  } spots[] = {{26, -9, 1}, {11, -5, 1}, {25, 9, -1}, {11, 4, -1}, {17, -14, 1}, {17, 13.5f, -1}};
  for (int r = 0; r < 6; ++r) {
    GameObject* l = mm->MissileLauncherObj[static_cast<std::size_t>(r)].Get();
    ASSERT_NE(l, nullptr);
    // Held still for the picture: no driving, settling or views of their own (the effects
    // keep hiding what they have not fired).
    for (auto* b : l->GetComponentsInChildren<engine::MonoBehaviour>(true))
      if (!dynamic_cast<content::art::EffectBase*>(b)) b->SetEnabled(false);
    for (auto* c : l->GetComponentsInChildren<engine::Camera>(true)) c->SetEnabled(false);
    if (auto* rb = l->GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(true);
    const auto& s = spots[r];
    const engine::Vector3 at = base + ahead * s.along + right * s.across;
    const engine::Quaternion facing = engine::Quaternion::LookRotation(right * s.face - ahead * 0.9f);
    l->transform()->SetPositionAndRotation(at, facing);
    l->SetActive(true);
  }
  for (int i = 0; i < 3; ++i) e->Frame(1.0 / 60);
  Take("level-launchers");
  const engine::Rect middle{0, shot.h * 0.25f, static_cast<float>(shot.w), shot.h * 0.5f};
  int differ = 0, all = 0;
  for (int y = static_cast<int>(middle.y); y < static_cast<int>(middle.y + middle.height); y += 3)
    for (int x = 0; x < shot.w; x += 3, ++all)
      if (Distance(shot.At(x, y), empty.At(x, y)) > 0.1f) ++differ;
  EXPECT_GT(static_cast<float>(differ) / static_cast<float>(all), 0.05f) << "the launchers barely show";
}

// A kill shows its notice on its band and a burst beside it, neither covering the other;
// a survival run that beats the high score ends on the failed panel with its badge, the
// badge's words on one line inside it, clear of the panel's other texts.
TEST_P(LevelScreens, KillBurstAndHighScoreBadgeShowWhereTheyShould) {
  Script("pref set HighScore 0\nset MainMenuManager.modeIndex 2\nset MainMenuManager.LevelNum 0\nload GamePlayBackUp\n"
         "set @CreateAI[0] CreateAI.createHumans false\nset @CreateAI[1] CreateAI.createHumans false\nwait 2.5\n"
         "call @MainManager MainManager.DisableObjectivePanel\ncall @MainManager MainManager.EnemyKilled\nframes 20\n");
  // With the frame time shown: it keeps off the HUD, whose coin count still reads.
  e->System<engine::RenderSystem>().showFrameTime = true;
  Take("level-kill");
  e->System<engine::RenderSystem>().showFrameTime = false;
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  ExpectLabelDrawn(mm->coinsText->gameObject());
  const engine::Rect frameBox = engine::RenderSystem::FrameTimeBox(engine::RenderSystem::kWidestFrameTime);
  EXPECT_GT(Fraction(shot, frameBox, [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.5f && c.b < 0.75f; }, 2, 1),
            0.02f)
      << "no frame time drawn at " << frameBox.x << "," << frameBox.y;
  GameObject* notice = mm->enemyKilledText.Get();
  ASSERT_TRUE(notice && notice->activeInHierarchy());
  ExpectLabelDrawn(Find("InfoCanvas/EnemyKilledNotice/Text"));
  GameObject* burst = nullptr;
  for (const auto& b : mm->vfxKillRobot)
    if (b && b->activeInHierarchy()) burst = b.Get();
  ASSERT_NE(burst, nullptr) << "no kill burst shown";
  const engine::Rect br = RectOf(burst), nr = RectOf(notice);
  const engine::Rect screen{0, 0, static_cast<float>(shot.w), static_cast<float>(shot.h)};
  EXPECT_FALSE(br.Overlaps(nr)) << "the burst covers the kill notice";
  EXPECT_TRUE(screen.Overlaps(br));
  const Color tint = burst->GetComponent<engine::Graphic>()->color;
  const engine::Rect core{br.x + br.width * 0.3f, br.y + br.height * 0.3f, br.width * 0.4f, br.height * 0.4f};
  EXPECT_GT(Fraction(shot, core, [&](Color c) { return Distance(c, tint) < 0.25f || (c.r > 0.9f && c.g > 0.85f); }), 0.3f)
      << "the burst is not drawn at its place";

  Script("call @MainManager MainManager.LevelFailed\nframes 240\n");
  Take("level-failed");
  GameObject* badge = mm->highScoreImage.Get();
  ASSERT_TRUE(badge && badge->activeInHierarchy()) << "a beaten high score shows no badge";
  GameObject* words = Find("EndCanvas/FailedPanel/HighScoreBadge/Text");
  ASSERT_NE(words, nullptr);
  ExpectLabelDrawn(words);
  auto* t = words->GetComponent<engine::Text>();
  const engine::Rect wr = RectOf(words), badgeRect = RectOf(badge);
  engine::TextStyle style;
  const float canvasScale = words->GetComponentInParent<engine::Canvas>()->scaleFactor();
  style.pixelSize = static_cast<int>(std::lround(static_cast<float>(t->fontSize()) * canvasScale));
  style.wrap = t->wrap;
  engine::TextLayout layout;
  engine::LayoutText(engine::FontAtlas::Default(), t->text, wr, style, layout);
  EXPECT_EQ(layout.lineCount, 1) << "\"" << t->text << "\" wraps";
  EXPECT_GE(static_cast<float>(style.pixelSize) * 720.0f / static_cast<float>(engine::Screen::height), 11.5f);
  EXPECT_LE(layout.width, wr.width);
  // The badge's gold, on screen, and none of the ink outside the band.
  EXPECT_TRUE(badgeRect.x >= 0 && badgeRect.x + badgeRect.width <= shot.w && badgeRect.y >= 0 &&
              badgeRect.y + badgeRect.height <= shot.h);
  const Color gold = badge->GetComponent<engine::Graphic>()->color;
  EXPECT_GT(Fraction(shot, badgeRect, [&](Color c) { return Distance(c, gold) < 0.1f; }), 0.4f) << "no badge drawn";
  for (const char* other : {"EndCanvas/FailedPanel/ScoreTextEnd", "EndCanvas/FailedPanel/HighScoreText",
                            "EndCanvas/FailedPanel/Title"}) {
    GameObject* g = Find(other);
    ASSERT_NE(g, nullptr);
    ExpectLabelDrawn(g);
    auto* label = g->GetComponent<engine::Text>();
    engine::TextStyle ls;
    ls.pixelSize = static_cast<int>(std::lround(static_cast<float>(label->fontSize()) * canvasScale));
    engine::TextLayout ll;
    engine::LayoutText(engine::FontAtlas::Default(), label->text, RectOf(g), ls, ll);
    const engine::Rect ink{RectOf(g).center().x - ll.width / 2, RectOf(g).center().y - ll.height / 2, ll.width, ll.height};
    EXPECT_FALSE(ink.Overlaps(badgeRect)) << other << " runs into the badge";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelScreens, ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
