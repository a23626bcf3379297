// Every menu screen as it is laid out with the game's font, at 16:9 and 20:9: each shown
// text keeps to the lines it is meant to have, stays inside the element it sits on, is at
// least 12 px tall at 720p, and keeps clear of every other text, of the buttons it is not
// part of and of the screen's edges; no two buttons overlap. The balances are the largest
// the game can hold, so a field that is too narrow for them shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/register_all.h"
#include "content/scenes/frontend_scenes.h"
#include "content/scenes/ui_builders.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "level/progress/progress.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "tests/support/drawn_text.h"
#include "tests/game/frontend/frontend_test_support.h"

namespace fetest {
namespace {

constexpr float kEdgeMargin = 8;   // screen pixels kept free along every edge
constexpr float kGap = 2;          // between two texts, or a text and a button
constexpr int kMinGlyphAt720 = 12;

struct Drawn : drawn::TextInk {
  engine::Rect rect;
};

// Where the painter puts `g` this frame, with a text's glyphs laid out as it lays them.
bool Find(const std::vector<engine::CanvasDrawItem>& items, const engine::Graphic* g, Drawn& out) {
  for (const auto& it : items) {
    if (it.graphic != g) continue;
    out.rect = out.ink = it.worldRect;
    const auto* txt = dynamic_cast<const engine::Text*>(g);
    return !txt || drawn::LayOut(it, *txt, out);
  }
  return false;
}

using drawn::Apart;
using drawn::Str;
bool Inside(const engine::Rect& inner, const engine::Rect& outer, float margin) {
  return drawn::Inside(inner, outer, margin, 0.5f);
}
std::size_t Lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')) + 1; }

class MenuLayoutTest : public FrontendTest {
 public:
  using FrontendTest::SetPref;

 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    if (!engine::FontAtlas::Default().loaded()) GTEST_SKIP() << "the game's font is not installed";
    content::RegisterAll();
    engine::SceneRegistry::Register("Splash", 0, content::BuildSplash);
    engine::SceneRegistry::Register("MAINMENU", 1, content::BuildMainMenu);
  }
  void TearDown() override {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::SceneRegistry::Register("Splash", -1, content::BuildSplash);
    engine::SceneRegistry::Register("MAINMENU", -1, content::BuildMainMenu);
    FrontendTest::TearDown();
  }

 public:
  void Open(const char* scene, int w, int h) {
    engine::Screen::width = w;
    engine::Screen::height = h;
    ASSERT_TRUE(e.LoadSceneNow(scene));
    Run(0.1);
  }
  // A loaded object by its path, shown or hidden.
  GameObject* At(const std::string& path) {
    const auto slash = path.find('/');
    const std::string root = path.substr(0, slash);
    GameObject* found = nullptr;
    e.ForEachRoot([&](GameObject* g) {
      if (found || g->name != root) return;
      if (slash == std::string::npos) found = g;
      else if (engine::Transform* t = g->transform()->Find(path.substr(slash + 1))) found = t->gameObject();
    });
    if (!found) ADD_FAILURE() << "no " << path;
    return found;
  }
  void Press(const std::string& path) {
    GameObject* g = At(path);
    ASSERT_TRUE(g && g->activeInHierarchy()) << path << " is hidden";
    g->GetComponent<engine::Button>()->Press();
    Run(0.6);
  }
  void Show(const std::string& path) {
    if (GameObject* g = At(path)) g->SetActive(true);
    Run(0.6);
  }

  // Audits everything shown under `roots` (the screen on top and what is drawn with it).
  void Audit(const std::vector<std::string>& roots) {
    std::vector<engine::CanvasDrawItem> items;
    engine::Canvas::CollectDrawList(items);
    const float w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
    const engine::Rect screen{0, 0, w, h};
    const float minGlyph = kMinGlyphAt720 * h / 720.0f;
    struct Placed {
      std::string path;
      engine::Rect box;
      const engine::Transform* t;
    };
    std::vector<Placed> texts, buttons, icons;
    for (const std::string& root : roots) {
      GameObject* r = At(root);
      ASSERT_TRUE(r && r->activeInHierarchy()) << root << " is not shown";
      for (engine::Text* t : r->GetComponentsInChildren<engine::Text>(false)) {
        if (t->text.empty() || !t->enabled()) continue;
        const std::string path = t->gameObject()->Path();
        SCOPED_TRACE(path + " \"" + t->text + "\"");
        Drawn d;
        ASSERT_TRUE(Find(items, t, d)) << "not drawn";
        EXPECT_GE(static_cast<float>(d.pixelSize), minGlyph - 0.5f) << "glyphs too small";
        // A label keeps the lines it is written with; a paragraph may wrap, between words only.
        EXPECT_FALSE(d.wordBroken) << "a word broken across lines";
        if (!t->wrap || t->GetComponentInParent<engine::Button>()) {
          EXPECT_EQ(static_cast<std::size_t>(d.lines), Lines(t->text)) << "broken onto other lines";
        }
        // Inside the element it sits on (a button, a tile, a dialog box).
        const engine::Graphic* on = nullptr;
        for (engine::Transform* p = t->transform()->parent(); p && !on; p = p->parent())
          if (auto* g = p->gameObject()->GetComponent<engine::Graphic>(); g && g->enabled()) on = g;
        Drawn parent;
        // (A full-screen backdrop is the screen's job.)
        const bool onElement = on && Find(items, on, parent) && parent.rect.width < w - 1;
        if (onElement) {
          EXPECT_TRUE(Inside(d.ink, parent.rect, 0)) << Str(d.ink) << " leaves " << on->gameObject()->name << " "
                                                     << Str(parent.rect);
        }
        EXPECT_TRUE(Inside(d.ink, screen, kEdgeMargin)) << Str(d.ink) << " within the screen's edge margin";
        // A currency icon beside its number: clear of it, on the same element, on the screen.
        if (auto* fit = t->GetComponent<content::build::FitLabel>(); fit && fit->icon) {
          Drawn icon;
          ASSERT_TRUE(Find(items, fit->icon->GetComponent<engine::Graphic>(), icon)) << "icon not drawn";
          EXPECT_TRUE(Apart(icon.rect, d.ink, 0)) << "icon " << Str(icon.rect) << " over its number " << Str(d.ink);
          EXPECT_LE(icon.rect.xMax(), d.ink.xMin() + 0.5f) << "icon not left of its number";
          if (onElement) {
            EXPECT_TRUE(Inside(icon.rect, parent.rect, 0)) << "icon " << Str(icon.rect) << " leaves " << Str(parent.rect);
          }
          EXPECT_TRUE(Inside(icon.rect, screen, kEdgeMargin)) << "icon " << Str(icon.rect) << " within the edge margin";
          icons.push_back({path, icon.rect, t->transform()});
        }
        texts.push_back({path, d.ink, t->transform()});
      }
      for (engine::Button* b : r->GetComponentsInChildren<engine::Button>(false)) {
        Drawn d;
        const auto* g = b->GetComponent<engine::Graphic>();
        if (!g || !Find(items, g, d)) continue;
        const std::string path = b->gameObject()->Path();
        EXPECT_TRUE(Inside(d.rect, screen, kEdgeMargin)) << path << " " << Str(d.rect) << " within the edge margin";
        buttons.push_back({path, d.rect, b->transform()});
      }
    }
    ASSERT_FALSE(texts.empty());
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_TRUE(Apart(texts[i].box, texts[j].box, kGap))
            << texts[i].path << " " << Str(texts[i].box) << " runs into " << texts[j].path << " " << Str(texts[j].box);
    // An icon keeps clear of every text but its own number (a title under the top bar).
    for (const Placed& icon : icons)
      for (const Placed& t : texts)
        if (t.t != icon.t) {
          EXPECT_TRUE(Apart(icon.box, t.box, kGap))
              << "the icon of " << icon.path << " " << Str(icon.box) << " runs into " << t.path << " " << Str(t.box);
        }
    for (std::size_t i = 0; i < buttons.size(); ++i)
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        // A badge on a button is part of it.
        if (buttons[i].t->IsChildOf(buttons[j].t) || buttons[j].t->IsChildOf(buttons[i].t)) continue;
        EXPECT_TRUE(Apart(buttons[i].box, buttons[j].box, 0))
            << buttons[i].path << " " << Str(buttons[i].box) << " overlaps " << buttons[j].path << " "
            << Str(buttons[j].box);
      }
    for (const Placed& t : texts)
      for (const Placed& b : buttons)
        if (!t.t->IsChildOf(b.t)) {
          EXPECT_TRUE(Apart(t.box, b.box, kGap)) << t.path << " " << Str(t.box) << " runs into the button " << b.path
                                                 << " " << Str(b.box);
        }
  }

  // The menu at its main screen, with the largest balances the game can hold.
  void OpenMenu(int w, int h, int coins = INT_MAX, int diamonds = INT_MAX) {
    SetPref("FirstTime", 1);
    SetPref("Day", 1);
    Open("MAINMENU", w, h);
    SetPref("CashEarned", coins);
    SetPref("DiamondsEarned", diamonds);
    if (MainMenuManager* m = MainMenuManager::instance.Get()) {
      m->UpdateCash();
      m->UpdateDiamonds();
    }
    if (GameObject* daily = At("Canvas/DailyRewardPanel")) daily->SetActive(false);
    Run(0.6);
  }
};

struct Screen {
  const char* name;
  std::function<void(MenuLayoutTest&, int, int)> open;
  std::vector<std::string> roots;
};

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> all = {
      {"Splash", [](MenuLayoutTest& t, int w, int h) { t.Open("Splash", w, h); }, {"Canvas/ConsentPannel/Box"}},
      {"Menu", [](MenuLayoutTest& t, int w, int h) { t.OpenMenu(w, h); }, {"Canvas/MainMenu", "Canvas/TopBar"}},
      {"RobotForCoins",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Press("Canvas/MainMenu/Play");
         t.Press("Canvas/PlayerSelectionPanel/Left");  // robot 5, the dearest
       },
       {"Canvas/PlayerSelectionPanel", "Canvas/TopBar"}},
      {"RobotForDiamonds",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Press("Canvas/MainMenu/Play");
         for (int i = 0; i < 4; ++i) t.Press("Canvas/PlayerSelectionPanel/Right");
       },
       {"Canvas/PlayerSelectionPanel", "Canvas/TopBar"}},
      {"Modes",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Press("Canvas/MainMenu/Play");
         t.Press("Canvas/PlayerSelectionPanel/Select");
       },
       {"Canvas/ModeSelection", "Canvas/TopBar"}},
      {"Categories",
       [](MenuLayoutTest& t, int w, int h) {
         MenuLayoutTest::SetPref("UnlockSurvivalMode", 1);
         t.OpenMenu(w, h);
         t.Press("Canvas/MainMenu/Play");
         t.Press("Canvas/PlayerSelectionPanel/Select");
         t.Press("Canvas/ModeSelection/ModeBtns/SURVIVAL");
       },
       {"Canvas/ModeSelection", "Canvas/TopBar"}},
      {"LevelList",
       [](MenuLayoutTest& t, int w, int h) {
         MenuLayoutTest::SetPref("LevelsCompleted0", 78);  // the last page, its badge on level 80
         t.OpenMenu(w, h);
         t.Press("Canvas/MainMenu/Play");
         t.Press("Canvas/PlayerSelectionPanel/Select");
         t.Press("Canvas/ModeSelection/ModeBtns/CAREER");
       },
       {"Canvas/LevelPanel", "Canvas/TopBar"}},
      {"DailyReward",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Press("Canvas/MainMenu/DailyReward");
       },
       {"Canvas/DailyRewardPanel/Box"}},
      {"UnlockSurvivalOffer",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Show("Canvas/UnlockSurvival");
       },
       {"Canvas/UnlockSurvival/Box"}},
      {"VideoForGemsOffer",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Press("Canvas/TopBar/MoreDiamonds");
       },
       {"Canvas/WatchVideoForGems/Box"}},
      {"FreeRewardOffer",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Show("Canvas/WatchVideoPannel");
       },
       {"Canvas/WatchVideoPannel/Box"}},
      {"NotEnough",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Show("Canvas/InsufficientCash");
       },
       {"Canvas/InsufficientCash/Box"}},
      {"CategoryOffer",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Show("Canvas/UnlockCategory4");
       },
       {"Canvas/UnlockCategory4/Box"}},
      {"Unlocked",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Show("Canvas/PurchasedSuccessfully");
       },
       {"Canvas/PurchasedSuccessfully/Box"}},
      {"NoVideo",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Show("Canvas/VideoUnavailable");
       },
       {"Canvas/VideoUnavailable/Box"}},
      {"DailyRewardPaid",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         // The longest message, with the double-reward offer beside OK.
         t.At("Canvas/DailyRewardPopUp/Box/Text")->GetComponent<engine::Text>()->text =
             "You are Rewarded by 300 Gems and 50000 Coins";
         t.At("Canvas/DailyRewardPopUp/Box/Double")->SetActive(true);
         t.Show("Canvas/DailyRewardPopUp");
       },
       {"Canvas/DailyRewardPopUp/Box"}},
      {"Loading",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.At("Canvas/LoadingDailog/Status")->GetComponent<engine::Text>()->text = "100%";
         t.Show("Canvas/LoadingDailog");
       },
       {"Canvas/LoadingDailog"}},
      {"RateQuestion",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Press("Canvas/MainMenu/Rate");
       },
       {"Canvas/PopUp/Dialog/Box"}},
      {"ExitQuestion",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Press("Canvas/MainMenu/Exit");
       },
       {"Canvas/PopUp/Dialog/Box"}},
      {"Settings",
       [](MenuLayoutTest& t, int w, int h) {
         t.OpenMenu(w, h);
         t.Press("Canvas/MainMenu/Settings");
       },
       {"Canvas/SettingsPanel"}},
  };
  return all;
}

struct Case {
  std::size_t screen;
  int w, h;
};

class MenuScreens : public MenuLayoutTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MenuScreens, TextsReadableInsideAndApart) {
  const Case c = GetParam();
  const Screen& s = Screens()[c.screen];
  s.open(*this, c.w, c.h);
  if (HasFatalFailure()) return;
  Audit(s.roots);
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (std::size_t i = 0; i < Screens().size(); ++i)
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) out.push_back({i, w, h});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryScreenAt16By9And20By9, MenuScreens, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(Screens()[i.param.screen].name) + "_" + std::to_string(i.param.w) + "x" +
                                  std::to_string(i.param.h);
                         });

// ---- the look of the menu's entries --------------------------------------------------

class MenuLook : public MenuLayoutTest {
 protected:
  void ToModes() {
    Press("Canvas/MainMenu/Play");
    Press("Canvas/PlayerSelectionPanel/Select");
  }
  bool Greyed(GameObject* b, const content::LockedLook* look) {
    return b->GetComponent<engine::Image>()->color == look->lockedColor;
  }
};

// A locked mode or category shows its padlock and price, greyed, from the first frame it
// is shown, and drops them the frame it is unlocked.
TEST_F(MenuLook, LockedEntriesShowLockAndPriceUntilUnlocked) {
  const struct {
    const char* button;
    std::string_view key;
    const char* price;
    const char* icon;  // the currency's shape
  } cases[] = {{"Canvas/ModeSelection/ModeBtns/SURVIVAL", ProgressStore::UnlockSurvivalMode, "5000", "circle"},
               {"Canvas/ModeSelection/CategoryBtns/Category2", ProgressStore::UnlockAdvanceMode1, "100", "diamond"},
               {"Canvas/ModeSelection/CategoryBtns/Category3", ProgressStore::UnlockAdvanceMode2, "200", "diamond"}};
  OpenMenu(1280, 720, 500, 0);
  ToModes();
  // The categories open with survival; show them beside the modes to see every lock.
  At("Canvas/ModeSelection/CategoryBtns")->SetActive(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    GameObject* b = At(c.button);
    ASSERT_NE(b, nullptr);
    auto* look = b->GetComponent<content::LockedLook>();
    ASSERT_NE(look, nullptr);
    GameObject* mark = look->lockMark.Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->activeInHierarchy());
    EXPECT_TRUE(Greyed(b, look));
    ASSERT_NE(mark->transform()->Find("Padlock"), nullptr);
    auto* price = mark->transform()->Find("Price")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(price->text, c.price);
    EXPECT_EQ(price->transform()->Find("Icon")->gameObject()->GetComponent<engine::Image>()->sprite, c.icon);
    // Still a button: a tap offers the unlock.
    EXPECT_TRUE(b->GetComponent<engine::Button>()->interactable);
  }
  // The categories of survival, and survival itself, unlocked one frame after another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    GameObject* b = At(c.button);
    auto* look = b->GetComponent<content::LockedLook>();
    ProgressStore::Set(c.key, 1);
    e.Frame(kFrame);
    EXPECT_FALSE(look->lockMark->activeSelf());
    EXPECT_EQ(b->GetComponent<engine::Image>()->color, look->openColor);
  }
}

TEST_F(MenuLook, ABoughtCategoryDropsItsLockTheFrameItIsPaid) {
  SetPref("UnlockSurvivalMode", 1);
  OpenMenu(1280, 720, 500, 150);
  ToModes();
  Press("Canvas/ModeSelection/ModeBtns/SURVIVAL");
  GameObject* category = At("Canvas/ModeSelection/CategoryBtns/Category2");
  ASSERT_TRUE(category->activeInHierarchy());
  auto* look = category->GetComponent<content::LockedLook>();
  ASSERT_TRUE(look->lockMark->activeSelf());
  category->GetComponent<engine::Button>()->Press();  // the offer
  ASSERT_TRUE(At("Canvas/UnlockCategory3")->activeSelf());
  At("Canvas/UnlockCategory3/Box/Yes")->GetComponent<engine::Button>()->Press();
  e.Frame(kFrame);
  EXPECT_EQ(Pref("DiamondsEarned"), 50);
  EXPECT_FALSE(look->lockMark->activeSelf());
  EXPECT_EQ(category->GetComponent<engine::Image>()->color, look->openColor);
  // Category 4 is still for sale.
  EXPECT_TRUE(At("Canvas/ModeSelection/CategoryBtns/Category3")->GetComponent<content::LockedLook>()->lockMark->activeSelf());
}

// Every button of the menu has the one look: rounded, a light top and a dark bottom edge,
// brighter under the mouse, darker and sunk when held. The level buttons and day tiles keep
// their own parts first, where the menu and the rewards kit find them.
TEST_F(MenuLook, EveryButtonHasTheSharedLook) {
  OpenMenu(1280, 720, 500, 0);
  int checked = 0;
  for (engine::Button* b : At("Canvas")->GetComponentsInChildren<engine::Button>(true)) {
    GameObject* g = b->gameObject();
    SCOPED_TRACE(g->Path());
    auto* face = g->GetComponent<engine::Image>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->sprite, "rounded");
    EXPECT_NE(g->transform()->Find("TopEdge"), nullptr);
    EXPECT_NE(g->transform()->Find("BottomEdge"), nullptr);
    EXPECT_GT(b->colors.highlightedColor.r, 1.0f);
    EXPECT_LT(b->colors.pressedColor.r, 0.8f);
    EXPECT_LT(b->colors.pressedScale, 1.0f);
    ++checked;
  }
  EXPECT_GT(checked, 80);  // the level buttons are among them
  GameObject* level = At("Canvas/LevelPanel/Page1/Level1");
  const char* parts[] = {"Highlight", "Number", "Lock", "VideoBadge"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(level->transform()->GetChild(i)->gameObject()->name, parts[i]);
  EXPECT_EQ(At("Canvas/DailyRewardPanel/Box/Day1")->transform()->GetChild(0)->gameObject()->name, "Glow");
}

// The top bar's balances, from nothing to the most the game can hold: each stays on one
// line in its field, clear of its "+" and of the other, at full size while it fits, never
// under 12 px at 720p, with its icon just left of the number.
TEST_F(MenuLook, TopBarHoldsAnyBalance) {
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}})
    for (int balance : {0, 500, 123456, 9999999, INT_MAX}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " balance " + std::to_string(balance));
      OpenMenu(w, h, balance, balance);
      std::vector<engine::CanvasDrawItem> items;
      engine::Canvas::CollectDrawList(items);
      Drawn coins, diamonds, moreCoins, moreDiamonds, coinIcon;
      auto* coinText = At("Canvas/TopBar/Coins")->GetComponent<engine::Text>();
      ASSERT_EQ(coinText->text, std::to_string(balance));
      ASSERT_TRUE(Find(items, coinText, coins));
      ASSERT_TRUE(Find(items, At("Canvas/TopBar/Diamonds")->GetComponent<engine::Text>(), diamonds));
      ASSERT_TRUE(Find(items, At("Canvas/TopBar/MoreCoins")->GetComponent<engine::Graphic>(), moreCoins));
      ASSERT_TRUE(Find(items, At("Canvas/TopBar/MoreDiamonds")->GetComponent<engine::Graphic>(), moreDiamonds));
      ASSERT_TRUE(Find(items, At("Canvas/TopBar/Coins/Icon")->GetComponent<engine::Graphic>(), coinIcon));
      EXPECT_EQ(coins.lines, 1);
      EXPECT_GE(static_cast<float>(coins.pixelSize), kMinGlyphAt720 * static_cast<float>(h) / 720.0f - 0.5f);
      if (balance <= 9999999) {
        EXPECT_EQ(coinText->fontSize(), 28) << "shrunk though it fits";
      }
      EXPECT_TRUE(Apart(coins.ink, moreCoins.rect, 4)) << Str(coins.ink) << " into " << Str(moreCoins.rect);
      EXPECT_TRUE(Apart(diamonds.ink, moreDiamonds.rect, 4)) << Str(diamonds.ink) << " into " << Str(moreDiamonds.rect);
      EXPECT_TRUE(Apart(moreCoins.rect, diamonds.ink, 4)) << Str(moreCoins.rect) << " into " << Str(diamonds.ink);
      // The icon just left of the number.
      EXPECT_LE(coinIcon.rect.xMax(), coins.ink.xMin());
      EXPECT_GT(coinIcon.rect.xMax(), coins.ink.xMin() - 20 * static_cast<float>(h) / 720.0f);
    }
}

}  // namespace
}  // namespace fetest
