// The level's HUD and panels as they are drawn, laid out with the game's font: in every mode
// and at 16:9 and 20:9, every shown text keeps to the lines its rectangle is meant for,
// inside its parent, at 12 px or more at 720 p; no two texts or buttons run into each other;
// nothing comes within the screen's edge margin. The on-screen controls of the forms are
// checked by their own layout test and left out here. The frame-time display covers nothing
// of the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "frontend/settings_panel.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/render_system.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "tests/support/drawn_text.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kGap = 2;
constexpr float kEdgeMarginAt720 = 8;
constexpr int kMinGlyphAt720 = 12;

using drawn::Apart;
using drawn::Inside;
using drawn::Str;

// One shown graphic as drawn: its rectangle and, for a text, the rectangle its glyphs ink.
struct Item {
  const engine::Graphic* graphic = nullptr;
  std::string path;
  engine::Rect rect, ink;
  const engine::Text* text = nullptr;
  const engine::Button* button = nullptr;
  int pixelSize = 0, lines = 0;
};

std::vector<Item> Drawn() {
  std::vector<engine::CanvasDrawItem> items;
  engine::Canvas::CollectDrawList(items);
  std::vector<Item> out;
  for (const auto& it : items) {
    Item d;
    d.graphic = it.graphic;
    d.path = it.graphic->gameObject()->Path();
    d.rect = d.ink = it.worldRect;
    d.button = it.graphic->GetComponent<engine::Button>();
    if (const auto* txt = dynamic_cast<const engine::Text*>(it.graphic)) {
      if (txt->text.empty()) continue;
      drawn::TextInk ink;
      if (!drawn::LayOut(it, *txt, ink)) continue;
      d.text = txt;
      d.ink = ink.ink;
      d.pixelSize = ink.pixelSize;
      d.lines = ink.lines;
    }
    out.push_back(d);
  }
  return out;
}

bool Under(const Item& i, const engine::GameObject* root) {
  return root && i.graphic->transform()->IsChildOf(root->transform());
}

// The screens of a level, each reached as play reaches it.
enum class Screen { Hud, SeaView, Pause, SettingsFromPause, Completed, Failed };
const char* Name(Screen s) {
  switch (s) {
    case Screen::Hud: return "Hud";
    case Screen::SeaView: return "SeaView";
    case Screen::Pause: return "Pause";
    case Screen::SettingsFromPause: return "SettingsFromPause";
    case Screen::Completed: return "Completed";
    case Screen::Failed: return "Failed";
  }
  return "";
}

struct Case {
  int mode;
  Screen screen;
  int w, h;
};

class HudLayout : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!engine::FontAtlas::Default().loaded()) GTEST_SKIP() << "the game's font is not installed";
    engine::PrefsStore::SetActive(&store);
    engine::Screen::width = GetParam().w;
    engine::Screen::height = GetParam().h;
    MainMenuManager::modeIndex = GetParam().mode;
    MainMenuManager::LevelNum = 79;  // the widest level label and target
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
    Run(5.5);  // the objective window has gone
  }
  void TearDown() override {
    engine::LogConfig::SetStderr(true);
    engine::Time::timeScale = 1;
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::PrefsStore::SetActive(nullptr);
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.Frame(kFrame);
  }

  // Brings the case's screen up; returns the roots whose graphics are checked.
  std::vector<engine::GameObject*> Open(Screen s) {
    // Wide numbers, as a long run shows them.
    ProgressStorePoints();
    switch (s) {
      case Screen::Hud: return Hud();
      case Screen::SeaView:
        mm->SeaModeStart(0);
        Run(1);
        EXPECT_EQ(mm->currentState, playerstate::SeaMode);
        return Hud();
      case Screen::Pause: mm->Pause(); return {mm->pausePanel.Get()};
      case Screen::SettingsFromPause: {
        mm->Pause();
        auto* settings = mm->pausePanel->transform()->parent()->GetComponentInChildren<SettingsPanel>(true);
        EXPECT_NE(settings, nullptr);
        if (!settings) return {};
        settings->Open();
        e.Frame(kFrame);
        return {settings->gameObject()};
      }
      case Screen::Completed:
        mm->LevelCompleted();
        Run(8);  // the displays, the panel, its rewards grown in one after another
        return {mm->CompletedPanel.Get()};
      case Screen::Failed:
        mm->LevelFailed();
        Run(4);
        return {mm->failedPanel.Get()};
    }
    return {};
  }
  std::vector<engine::GameObject*> Hud() {
    std::vector<engine::GameObject*> roots{mm->GeneralCanvas.Get()};
    if (mm->scoreText) roots.push_back(mm->scoreText->transform()->parent()->gameObject());
    return roots;
  }
  void ProgressStorePoints() {
    mm->pointsScored = 123500;
    mm->UpdateScore();
    mm->CoinsEarned(9999000);
    mm->DiamondsEarned(99900);
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
};

TEST_P(HudLayout, TextsReadOnTheirLinesApartAndClearOfTheEdges) {
  const Case& c = GetParam();
  if (c.screen == Screen::Failed && c.mode == static_cast<int>(GameMode::Survival)) store.SetInt("HighScore", 0);
  const std::vector<engine::GameObject*> roots = Open(c.screen);
  ASSERT_FALSE(roots.empty());
  for (engine::GameObject* r : roots) ASSERT_TRUE(r && r->activeInHierarchy()) << (r ? r->Path() : "a root");
  if (c.screen == Screen::Failed && c.mode == static_cast<int>(GameMode::Survival)) {
    ASSERT_TRUE(mm->highScoreImage && mm->highScoreImage->activeInHierarchy()) << "no new-high-score badge";
  }

  const float scale = static_cast<float>(c.h) / 720.0f;
  const engine::Rect screen{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)};
  const float margin = kEdgeMarginAt720 * scale;
  std::vector<Item> all = Drawn(), mine;
  for (const Item& i : all)
    if (std::any_of(roots.begin(), roots.end(), [&](engine::GameObject* r) { return Under(i, r); })) mine.push_back(i);
  ASSERT_FALSE(mine.empty());

  // The nearest drawn ancestor a text sits on that is smaller than the screen (a button, a
  // band, a box): its ink stays inside it.
  auto holder = [&](const Item& t) -> const Item* {
    for (engine::Transform* p = t.graphic->transform()->parent(); p; p = p->parent())
      for (const Item& o : all)
        if (o.graphic->transform() == p && !o.text && o.rect.width < screen.width * 0.9f) return &o;
    return nullptr;
  };

  for (const Item& i : mine) {
    SCOPED_TRACE(i.path);
    if (i.text) {
      EXPECT_GE(static_cast<float>(i.pixelSize), kMinGlyphAt720 * scale - 0.5f) << "\"" << i.text->text << "\"";
      // A rectangle under two and a half lines tall is meant for one.
      const bool oneLine = i.rect.height < 2.5f * static_cast<float>(i.pixelSize);
      if (oneLine) {
        EXPECT_EQ(i.lines, 1) << "\"" << i.text->text << "\" wraps in " << Str(i.rect);
      }
      // A glyph's bearing may reach a pixel or two past a left-aligned rectangle.
      EXPECT_TRUE(Inside(i.ink, i.rect, -2 * scale)) << "\"" << i.text->text << "\" " << Str(i.ink) << " leaves its rectangle "
                                             << Str(i.rect);
      if (const Item* h = holder(i)) {
        EXPECT_TRUE(Inside(i.ink, h->rect, 0)) << "\"" << i.text->text << "\" " << Str(i.ink) << " leaves "
                                               << h->path << " " << Str(h->rect);
      }
      EXPECT_TRUE(Inside(i.ink, screen, margin)) << "\"" << i.text->text << "\" " << Str(i.ink) << " is at the edge";
    } else if (i.button) {
      EXPECT_TRUE(Inside(i.rect, screen, margin)) << Str(i.rect) << " is at the edge";
    }
  }
  // Texts apart from each other and from buttons other than their own.
  for (std::size_t a = 0; a < mine.size(); ++a)
    for (std::size_t b = a + 1; b < mine.size(); ++b) {
      const Item &x = mine[a], &y = mine[b];
      if (!(x.text || x.button) || !(y.text || y.button)) continue;
      if (x.button && y.button) {
        EXPECT_TRUE(Apart(x.rect, y.rect, 0)) << x.path << " " << Str(x.rect) << " overlaps " << y.path << " " << Str(y.rect);
        continue;
      }
      const Item& t = x.text ? x : y;
      const Item& o = x.text ? y : x;
      if (o.button && t.graphic->transform()->IsChildOf(o.graphic->transform())) continue;  // its own label
      const engine::Rect other = o.text ? o.ink : o.rect;
      EXPECT_TRUE(Apart(t.ink, other, kGap)) << "\"" << t.text->text << "\" " << Str(t.ink) << " runs into " << o.path << " "
                                             << Str(other);
    }
}

// The frame-time display, at its widest, over the HUD: it covers no text, button or bar of
// it, the forms' controls included.
class FrameTimeOverHud : public HudLayout {};

TEST_P(FrameTimeOverHud, CoversNothingOfIt) {
  const Case& c = GetParam();
  Open(c.screen);
  const engine::Rect box = engine::RenderSystem::FrameTimeBox(engine::RenderSystem::kWidestFrameTime);
  const engine::Rect screen{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)};
  EXPECT_TRUE(Inside(box, screen, kEdgeMarginAt720 * static_cast<float>(c.h) / 720.0f)) << Str(box);
  EXPECT_GE(box.height, 12.0f * static_cast<float>(c.h) / 720.0f);
  for (const Item& i : Drawn()) {
    if (i.rect.width > screen.width * 0.5f && i.rect.height > screen.height * 0.5f) continue;  // a full cover
    const engine::Rect r = i.text ? i.ink : i.rect;
    EXPECT_TRUE(Apart(box, r, 0)) << "the frame time " << Str(box) << " covers " << i.path << " " << Str(r);
  }
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    for (int mode = 0; mode < 5; ++mode)
      for (Screen s : {Screen::Hud, Screen::Pause, Screen::SettingsFromPause, Screen::Completed, Screen::Failed})
        out.push_back({mode, s, w, h});
    out.push_back({static_cast<int>(GameMode::RocketLauncher), Screen::SeaView, w, h});
  }
  return out;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& i) {
  static const char* modes[] = {"Career", "RocketLauncher", "Survival", "Shooter", "ArmedCar"};
  return std::string(modes[i.param.mode]) + "_" + Name(i.param.screen) + "_" + std::to_string(i.param.w) + "x" +
         std::to_string(i.param.h);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndPanel, HudLayout, ::testing::ValuesIn(Cases()), CaseName);

std::vector<Case> HudCases() {
  std::vector<Case> out;
  for (const Case& c : Cases())
    if (c.screen == Screen::Hud || c.screen == Screen::SeaView) out.push_back(c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, FrameTimeOverHud, ::testing::ValuesIn(HudCases()), CaseName);

}  // namespace
