// Building blocks for the front end's tests: a fresh engine with an in-memory store, and a
// small menu rig with every screen, panel and level button the menu controller drives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/main_menu_manager.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/analytics/analytics_reports.h"

namespace fetest {

using engine::GameObject;

// Gives each front end test its own preferences, log capture and engine, and builds a wired menu
// whose widgets can be queried. The fixture makes its store active in SetUp, so a rig or a saved
// value must come after that. The rig's constructor only creates and connects objects; a frame
// must follow before the controller has started. The rig's queries read the widgets themselves,
// not the preferences, so a test can compare the two.
inline constexpr double kFrame = 1.0 / 60;

class FrontendTest : public ::testing::Test {
 protected:
  // A derived fixture calls this first, so that whatever it creates afterwards works on this
  // test's store.
  void SetUp() override {
    engine::PrefsStore::SetActive(&store);
    engine::Application::ResetRunState();
  }
  // Runs before the fixture's members are destroyed, so the active pointer does not outlive the
  // store it points to.
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }

  // Frames of unscaled time `seconds` long in all.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a quotient that lands just under a whole number
    // loses nothing: Run(0.2) is 12 frames and Run(1.9) is 114.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }
  // The odd default tells a key that was never written from a stored 0. Tests compare with -999 to
  // show that nothing was saved.
  static int Pref(const char* key, int def = -999) { return engine::PlayerPrefs::GetInt(key, def); }
  static void SetPref(const char* key, int v) { engine::PlayerPrefs::SetInt(key, v); }

  // The progression texts sent so far (each report also goes to the event service).
  static std::vector<std::string> Reports() {
    // Keeps one entry per report, in sending order. Without the filter each name would appear
    // twice, once for each service.
    std::vector<std::string> out;
    for (const auto& r : engine::AnalyticsReports::ReportsSince(0))
      if (r.service == engine::AnalyticsService::Progression) out.push_back(r.name);
    return out;
  }

  // Members are destroyed in reverse order, so the engine goes first, while the log capture and
  // the store still exist.
  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
};

// Without a parent the object sits at the top level. It is switched off here, before callers add
// components to it.
inline GameObject* Hidden(const std::string& name, GameObject* parent = nullptr) {
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  g->SetActive(false);
  return g;
}

// A level button with its four parts: highlight, number label, lock, video badge.
inline engine::Button* MakeLevelButton(int level, GameObject* parent) {
  // Levels count from 0 in code but from 1 in names: level 41 is called "Level42".
  GameObject* g = GameObject::Create("Level" + std::to_string(level + 1), parent->transform());
  g->AddComponent<engine::Image>();
  auto* b = g->AddComponent<engine::Button>();
  // The order of these four children is fixed: Part() finds highlight 0, number 1, lock 2 and
  // badge 3 by position. The lock starts shown, the highlight and the badge hidden.
  Hidden("Highlight", g)->AddComponent<engine::Image>();
  GameObject::Create("Number", g->transform())->AddComponent<engine::Text>();
  GameObject::Create("Lock", g->transform())->AddComponent<engine::Image>();
  GameObject* badge = Hidden("VideoBadge", g);
  badge->AddComponent<engine::Image>();
  badge->AddComponent<engine::Button>();
  return b;
}

// The menu controller with its screens; 8 pages of 10 level buttons under the level list.
struct MenuRig {
  MainMenuManager* menu = nullptr;
  ContentHandler* pages = nullptr;
  std::vector<engine::Text*> coins, diamonds;

  MenuRig() {
    // The controller starts in the next frame, not here, so the fields below can be filled in
    // after it is added.
    menu = GameObject::Create("Menu")->AddComponent<MainMenuManager>();
    MainMenuManager& m = *menu;
    GameObject* levelPanel = Hidden("LevelPanel");
    pages = levelPanel->AddComponent<ContentHandler>();
    for (int p = 0; p < 8; ++p) {
      GameObject* page = Hidden("Page" + std::to_string(p), levelPanel);
      pages->contents.emplace_back(page);
      // Buttons are stored in level order across the pages, so level 23 is button 3 of page 2.
      for (int k = 0; k < 10; ++k) m.levelButtons.emplace_back(MakeLevelButton(p * 10 + k, page));
    }
    m.levelPanel = levelPanel;
    m.ModeSelection = Hidden("ModeSelection");
    // The mode buttons are on and the category buttons off, so opening the selection screen shows
    // the modes first.
    m.ModeBtns = GameObject::Create("ModeBtns", m.ModeSelection->transform());
    m.CategoryBtns = Hidden("CategoryBtns", m.ModeSelection.Get());
    for (int i = 0; i < 5; ++i) m.modeHighligters.emplace_back(Hidden("ModeHighlight" + std::to_string(i)));
    for (int i = 0; i < 4; ++i) m.AdvancemodeHighligters.emplace_back(Hidden("CategoryHighlight" + std::to_string(i)));
    m.unlockModePanel = Hidden("UnlockSurvival");
    m.unlockModeAdvancePanel1 = Hidden("UnlockCategory2");
    m.unlockModeAdvancePanel2 = Hidden("UnlockCategory3");
    m.insufficientCash = Hidden("InsufficientCash");
    m.purchasedSuccessfully = Hidden("PurchasedSuccessfully");
    m.DailyRewardPanel = Hidden("DailyRewardPanel");
    m.WatchVideoPannel4Coins = Hidden("WatchCoins");
    m.WatchVideoPannel4Gems = Hidden("WatchGems");
    m.VideoUnavaliablePannel = Hidden("VideoUnavailable");
    m.selectBtnLevel = Hidden("PlayLevel");
    m.PlayerSelectionPanel = Hidden("PlayerSelectionPanel");
    m.MainMenu = GameObject::Create("MainMenu");
    m.cityScene = GameObject::Create("CityScene");
    m.LoadingDailog = Hidden("LoadingDailog");
    m.loadingBar = GameObject::Create("Bar", m.LoadingDailog->transform())->AddComponent<engine::Image>();
    m.LoadingStatus = GameObject::Create("Status", m.LoadingDailog->transform())->AddComponent<engine::Text>();
    // Two coin labels let a test see that a balance change reaches the whole list and not just its
    // first label.
    for (int i = 0; i < 2; ++i) {
      coins.push_back(GameObject::Create("Coins" + std::to_string(i))->AddComponent<engine::Text>());
      m.cashText.emplace_back(coins.back());
    }
    diamonds.push_back(GameObject::Create("Diamonds")->AddComponent<engine::Text>());
    m.diamondsText.emplace_back(diamonds.back());
  }

  engine::Button* Level(int i) const { return menu->levelButtons[i].Get(); }
  static GameObject* Part(engine::Button* b, int i) { return b->transform()->GetChild(i)->gameObject(); }
  // Both signs must agree: a button that reacts but still shows its lock does not count as
  // playable.
  bool Playable(int i) const { return Level(i)->interactable && !Part(Level(i), 2)->activeSelf(); }
  bool Badge(int i) const { return Part(Level(i), 3)->activeSelf(); }
  bool Highlighted(int i) const { return Part(Level(i), 0)->activeSelf(); }
  std::vector<int> Badges() const {
    std::vector<int> out;
    for (int i = 0; i < 80; ++i)
      if (Badge(i)) out.push_back(i);
    return out;
  }
  int PlayableCount() const {
    int n = 0;
    for (int i = 0; i < 80; ++i) n += Playable(i);
    return n;
  }
  // Returns the page index, -1 when no page is on, or -2 when several are. It looks at each page's
  // own switch, so it also answers while the level panel is closed.
  int ShownPage() const {
    int shown = -1;
    for (int p = 0; p < static_cast<int>(pages->contents.size()); ++p)
      if (pages->contents[p]->activeSelf()) {
        if (shown != -1) return -2;  // two pages at once
        shown = p;
      }
    return shown;
  }
};

// Stands in for the level scene the menu loads.
inline void RegisterLevelScene() {
  // The menu loads its level by this name, so a test that waits for the scene switch needs it
  // registered first.
  engine::SceneRegistry::Register("GamePlayBackUp", -1, [](engine::Scene&) { GameObject::Create("LevelRoot"); });
}

}  // namespace fetest
