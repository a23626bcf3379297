// The objective window as it is drawn: in every mode, at 16:9 and 20:9, its title, counter
// and hint are laid out with the game's font and their inked rectangles must keep apart,
// stay inside the window and on the screen, clear of its edges and of the top HUD row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "kits/shooter/shooter_hud.h"
#include "kits/touch/touch_controls.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/drawn_text.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kGap = 4;          // between two texts
constexpr float kEdgeMargin = 8;   // from the screen's edges
constexpr int kMinGlyphAt720 = 12;  // pixels, at 1280x720

struct Drawn : drawn::TextInk {
  engine::Rect rect;  // where the graphic is placed; `ink` is the rect for a non-text
};

// The graphic's placement and, for a text, its glyphs laid out as the painter lays them.
bool Find(const engine::Graphic* g, Drawn& out) {
  std::vector<engine::CanvasDrawItem> items;
  engine::Canvas::CollectDrawList(items);
  for (const auto& it : items) {
    if (it.graphic != g) continue;
    out.rect = out.ink = it.worldRect;
    const auto* txt = dynamic_cast<const engine::Text*>(g);
    return !txt || drawn::LayOut(it, *txt, out);
  }
  return false;
}

using drawn::Apart;
using drawn::Inside;
using drawn::Str;

struct Case {
  int mode;
  int w, h;
};

class ObjectiveLayout : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!engine::FontAtlas::Default().loaded()) GTEST_SKIP() << "the game's font is not installed";
    engine::PrefsStore::SetActive(&store);
    engine::Screen::width = GetParam().w;
    engine::Screen::height = GetParam().h;
    MainMenuManager::modeIndex = GetParam().mode;
    MainMenuManager::LevelNum = 79;  // the widest counter
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
    e.Frame(kFrame);
    e.Frame(kFrame);
    engine::LogConfig::SetStderr(true);
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
  }
  void TearDown() override {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::PrefsStore::SetActive(nullptr);
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
};

TEST_P(ObjectiveLayout, TitleCounterAndHintKeepApartInsideTheWindow) {
  const Case& c = GetParam();
  engine::GameObject* panel = mm->objectivePanel.Get();
  ASSERT_TRUE(panel && panel->activeInHierarchy());
  // The counter as wide as it gets: a score past a late level's target (the shooter shows
  // its mission's count only once one is taken).
  if (!mm->objetciveTextSecond->text.empty() || c.mode == static_cast<int>(GameMode::Shooter))
    mm->objetciveTextSecond->text = "123500 / 40500";
  Drawn window;
  ASSERT_TRUE(Find(panel->GetComponent<engine::Graphic>(), window));
  const engine::Rect screen{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)};
  EXPECT_TRUE(Inside(window.rect, screen, kEdgeMargin)) << "window " << Str(window.rect);

  struct Named {
    const char* name;
    const engine::Text* text;
    Drawn d;
  };
  std::vector<Named> texts;
  for (auto [name, t] : {std::pair{"title", mm->objetciveText.Get()}, std::pair{"counter", mm->objetciveTextSecond.Get()}}) {
    ASSERT_NE(t, nullptr) << name;
    if (t->text.empty()) continue;  // survival shows its score line only once it scores
    texts.push_back({name, t, {}});
  }
  engine::Transform* hint = panel->transform()->Find("ObjectiveHint");
  ASSERT_NE(hint, nullptr);
  texts.push_back({"hint", hint->gameObject()->GetComponent<engine::Text>(), {}});
  ASSERT_GE(texts.size(), 2u);

  for (Named& n : texts) {
    SCOPED_TRACE(n.name);
    ASSERT_TRUE(Find(n.text, n.d)) << "\"" << n.text->text << "\" is not drawn";
    EXPECT_TRUE(Inside(n.d.ink, window.rect, 6)) << "\"" << n.text->text << "\" " << Str(n.d.ink) << " leaves the window "
                                                 << Str(window.rect);
    const float minGlyph = kMinGlyphAt720 * static_cast<float>(c.h) / 720.0f;
    EXPECT_GE(static_cast<float>(n.d.pixelSize), minGlyph - 0.5f) << "\"" << n.text->text << "\"";
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_TRUE(Apart(texts[i].d.ink, texts[j].d.ink, kGap))
          << texts[i].name << " " << Str(texts[i].d.ink) << " (" << texts[i].d.lines << " lines) runs into " << texts[j].name
          << " " << Str(texts[j].d.ink) << " (" << texts[j].d.lines << " lines)";

  // Clear of the top row: coins, diamonds, the level label and the pause button.
  for (const engine::Text* t : {mm->coinsText.Get(), mm->diamondsText.Get(), mm->levelNumberText.Get()}) {
    Drawn d;
    if (t && Find(t, d)) {
      EXPECT_TRUE(Apart(d.ink, window.rect, kGap)) << t->gameObject()->name << " " << Str(d.ink);
    }
  }
  if (engine::Transform* pause = mm->GeneralCanvas->transform()->Find("Pause")) {
    Drawn d;
    if (Find(pause->gameObject()->GetComponent<engine::Graphic>(), d)) {
      EXPECT_TRUE(Apart(d.rect, window.rect, kGap)) << "pause " << Str(d.rect);
    }
  }
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (int mode = 0; mode < 5; ++mode)
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) out.push_back({mode, w, h});
  return out;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& i) {
  static const char* names[] = {"Career", "RocketLauncher", "Survival", "Shooter", "ArmedCar"};
  return std::string(names[i.param.mode]) + "_" + std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAt16By9And20By9, ObjectiveLayout, ::testing::ValuesIn(Cases()), CaseName);

// Every form's controls with the HUD over them, at the smallest, the default and the largest
// control size: each shown control stays on the screen clear of its edges, no two overlap or
// run into the HUD's top row, and every label reads on one line inside its control, at 12 px
// or more at 1280x720.
struct SizeCase {
  int mode;
  int w, h;
  int percent;
};

class FormControlsLayout : public ::testing::TestWithParam<SizeCase> {
 protected:
  void SetUp() override {
    if (!engine::FontAtlas::Default().loaded()) GTEST_SKIP() << "the game's font is not installed";
    engine::PrefsStore::SetActive(&store);
    store.SetInt("settings.touchControlsSize", GetParam().percent);
    kits::touch::OnScreenControls::scale = static_cast<float>(GetParam().percent) / 100.0f;
    engine::Screen::width = GetParam().w;
    engine::Screen::height = GetParam().h;
    MainMenuManager::modeIndex = GetParam().mode;
    MainMenuManager::LevelNum = 0;
    PlayerSelection::material_Index = 0;
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
    engine::LogConfig::SetStderr(true);
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
    Run(5.5);  // the objective window has gone
  }
  void TearDown() override {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    kits::touch::OnScreenControls::scale = 1;
    PlayerSelection::material_Index = 0;
    engine::PrefsStore::SetActive(nullptr);
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.Frame(kFrame);
  }

  struct Placed {
    std::string path;
    engine::Rect rect;
  };
  static bool TakesFingers(engine::GameObject* g) {
    if (g->GetComponent<kits::touch::TouchLookArea>()) return false;
    if (g->GetComponent<engine::Selectable>()) return true;
    for (engine::Component* c : g->components())
      if (dynamic_cast<engine::IPointerDownHandler*>(c)) return true;
    return false;
  }
  static std::vector<Placed> Shown(const std::vector<engine::GameObject*>& controls) {
    std::vector<Placed> out;
    for (engine::GameObject* g : controls) {
      Drawn d;
      const engine::Graphic* gr = g->GetComponent<engine::Graphic>();
      if (gr && Find(gr, d)) out.push_back({g->Path(), d.rect});
    }
    return out;
  }
  // What a finger can press on the shown form canvases, each with the labels on it.
  std::vector<engine::GameObject*> FormControls() {
    std::vector<engine::GameObject*> out;
    for (kits::touch::OnScreenControls* c : engine::FindObjectsOfType<kits::touch::OnScreenControls>()) {
      if (!c->ShowsNow() || c->GetComponent<engine::Canvas>() == nullptr) continue;
      std::vector<engine::Transform*> stack{c->transform()};
      while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        engine::GameObject* g = t->gameObject();
        if (!g->activeInHierarchy()) continue;
        if (g != c->gameObject() && TakesFingers(g)) {
          out.push_back(g);
          continue;
        }
        for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
      }
    }
    return out;
  }

  void ExpectControlsFit(const char* form) {
    SCOPED_TRACE(form);
    const std::vector<engine::GameObject*> controls = FormControls();
    std::vector<Placed> shown = Shown(controls);
    ASSERT_GE(shown.size(), 2u);
    // The HUD's buttons count as controls; its top row is to be kept clear of.
    std::vector<Placed> fixed;
    for (engine::Button* b : mm->GeneralCanvas->GetComponentsInChildren<engine::Button>()) {
      Drawn d;
      if (const engine::Graphic* g = b->GetComponent<engine::Graphic>(); g && Find(g, d))
        fixed.push_back({b->gameObject()->Path(), d.rect});
    }
    for (const engine::Text* t :
         {mm->coinsText.Get(), mm->diamondsText.Get(), mm->levelNumberText.Get(), mm->scoreText.Get()}) {
      Drawn d;
      if (t && !t->text.empty() && Find(t, d)) fixed.push_back({t->gameObject()->Path(), d.ink});
    }
    for (auto* hud : mm->GeneralCanvas->GetComponentsInChildren<kits::shooter::ShooterHud>())
      for (auto* g : hud->GetComponentsInChildren<engine::Image>()) {
        Drawn d;
        if (Find(g, d)) fixed.push_back({g->gameObject()->Path(), d.rect});
      }
    if (engine::Slider* bar = mm->PlayerHealthObj.Get()) {
      Drawn d;
      if (Find(bar->GetComponent<engine::Graphic>(), d)) fixed.push_back({bar->gameObject()->Path(), d.rect});
    }

    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)};
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_TRUE(Inside(shown[i].rect, screen, kEdgeMargin - 0.5f)) << shown[i].path << " " << Str(shown[i].rect);
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_TRUE(Apart(shown[i].rect, shown[j].rect, 0))
            << shown[i].path << " " << Str(shown[i].rect) << " overlaps " << shown[j].path << " " << Str(shown[j].rect);
      for (const Placed& f : fixed)
        EXPECT_TRUE(Apart(shown[i].rect, f.rect, 0))
            << shown[i].path << " " << Str(shown[i].rect) << " covers the HUD's " << f.path << " " << Str(f.rect);
    }
    const float minGlyph = kMinGlyphAt720 * static_cast<float>(engine::Screen::height) / 720.0f;
    for (engine::GameObject* g : controls) {
      Drawn control;
      const engine::Graphic* face = g->GetComponent<engine::Graphic>();
      if (!face || !Find(face, control)) continue;
      for (const engine::Text* t : g->GetComponentsInChildren<engine::Text>()) {
        Drawn d;
        if (t->text.empty() || !Find(t, d)) continue;
        EXPECT_EQ(d.lines, 1) << g->Path() << " \"" << t->text << "\" at " << d.pixelSize << " px in " << Str(control.rect);
        EXPECT_TRUE(Inside(d.ink, control.rect, 0)) << g->Path() << " \"" << t->text << "\" " << Str(d.ink)
                                                    << " leaves its control " << Str(control.rect);
        EXPECT_GE(static_cast<float>(d.pixelSize), minGlyph - 0.5f) << g->Path() << " \"" << t->text << "\"";
      }
    }
  }
  void PressNamed(const char* name) {
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
      if (b->gameObject()->name == name && b->gameObject()->activeInHierarchy()) {
        b->onClick.Invoke();
        return;
      }
    ADD_FAILURE() << "no shown button " << name;
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
};

class CareerFormsLayout : public FormControlsLayout {};

TEST_P(CareerFormsLayout, EveryFormsControlsFitApartWithReadableLabels) {
  ExpectControlsFit("robot");
  mm->TransformToCar();
  Run(2);
  ASSERT_EQ(mm->currentState, playerstate::car);
  ExpectControlsFit("car");
  // The launcher bodies with the most controls: the dragon's and the tank's, and its sight.
  for (int robot : {0, 1, 4}) {
    mm->TransformToRobot();
    Run(2);
    PlayerSelection::material_Index = robot;
    mm->TransformToMissileLauncher();
    Run(2);
    ASSERT_EQ(mm->currentState, playerstate::MissileLauncher);
    ExpectControlsFit(("launcher of robot " + std::to_string(robot)).c_str());
    if (robot == 4) {
      PressNamed("Sight");
      Run(0.5);
      ExpectControlsFit("tank sight");
      PressNamed("Sight");
      Run(0.5);
    }
  }
  PlayerSelection::material_Index = 0;
  mm->TransformToRobot();
  Run(2);
  mm->TransformToSpaceShip();
  Run(2);
  ASSERT_EQ(mm->currentState, playerstate::Jet);
  ExpectControlsFit("space ship");
}

// The modes that start on a form of their own: the rocket launcher (on land and, past the
// coast, at sea), the shooter robot and the armed car.
class ModeFormsLayout : public FormControlsLayout {};

TEST_P(ModeFormsLayout, TheStartingFormsControlsFitApartWithReadableLabels) {
  const int mode = GetParam().mode;
  ExpectControlsFit(mode == 1 ? "rocket launcher" : mode == 3 ? "shooter robot" : "armed car");
  if (mode == 1 && mm->SeaMissileCanvas && mm->MissileLauncherCanvas) {
    mm->MissileLauncherCanvas->SetActive(false);
    mm->SeaMissileCanvas->SetActive(true);
    Run(0.5);
    ExpectControlsFit("sea launcher");
  }
}

// The pause panel hides what is under it: its own buttons keep apart.
TEST_P(CareerFormsLayout, PausePanelButtonsKeepApart) {
  mm->Pause();
  std::vector<engine::GameObject*> buttons;
  for (engine::Button* b : mm->pausePanel->GetComponentsInChildren<engine::Button>()) buttons.push_back(b->gameObject());
  std::vector<Placed> shown = Shown(buttons);
  ASSERT_GE(shown.size(), 2u);
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_TRUE(Apart(shown[i].rect, shown[j].rect, 0))
          << shown[i].path << " " << Str(shown[i].rect) << " overlaps " << shown[j].path << " " << Str(shown[j].rect);
}

std::vector<SizeCase> SizeCases(std::initializer_list<int> modes) {
  std::vector<SizeCase> out;
  for (int mode : modes)
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}})
      for (int percent : {50, 100, 200}) out.push_back({mode, w, h, percent});
  return out;
}

std::string SizeCaseName(const ::testing::TestParamInfo<SizeCase>& i) {
  static const char* names[] = {"Career", "RocketLauncher", "Survival", "Shooter", "ArmedCar"};
  return std::string(names[i.param.mode]) + "_" + std::to_string(i.param.w) + "x" + std::to_string(i.param.h) + "_" +
         std::to_string(i.param.percent) + "pc";
}

INSTANTIATE_TEST_SUITE_P(AtEverySizeAt16By9And20By9, CareerFormsLayout, ::testing::ValuesIn(SizeCases({0})), SizeCaseName);
INSTANTIATE_TEST_SUITE_P(AtEverySizeAt16By9And20By9, ModeFormsLayout, ::testing::ValuesIn(SizeCases({1, 3, 4})),
                         SizeCaseName);

}  // namespace
