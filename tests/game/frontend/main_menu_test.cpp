// The menu controller: first start, the level list built from the saved progress (badges,
// preselection, pages, the video unlock at the top end), mode and category unlocks, the
// loading readout and the video-unavailable message.
#include "tests/game/frontend/frontend_test_support.h"

#include "kits/uianim/ui_animation.h"
#include "platform/analytics/progression_service.h"
#include "services/ads_manager_custom.h"

namespace fetest {
namespace {

// Plays through the menu by calling the controller's button handlers and checking the widgets,
// saved values, reports and log lines that follow. Saved progress and balances are mostly set
// before Start, because the controller reads them in its first frame, while prices are set on the
// controller afterwards. The chosen mode, category and level are static members of the controller,
// so tests set and read them without going through the rig. Handlers take effect at once, but
// scene loads, timed messages and animations need further frames.
class MainMenu : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    RegisterLevelScene();
  }
  // Builds the rig and lets the controller run its start.
  MenuRig& Start() {
    rig = std::make_unique<MenuRig>();
    e.Frame(kFrame);
    return *rig;
  }
  std::unique_ptr<MenuRig> rig;
};

TEST_F(MainMenu, FirstStartGivesStartingCoinsAndOnlyLevelOne) {
  // No coins are stored yet, so the start itself has to write the 500 and refresh both labels.
  MenuRig& r = Start();
  EXPECT_EQ(Pref("CashEarned"), 500);
  for (auto* t : r.coins) EXPECT_EQ(t->text, "500");
  EXPECT_EQ(r.diamonds[0]->text, "0");
  EXPECT_EQ(r.PlayableCount(), 1);
  EXPECT_TRUE(r.Playable(0));
  // The badge sits on the first locked level, one past the newest playable one: level 0 is open,
  // so index 1 carries it.
  EXPECT_EQ(r.Badges(), std::vector<int>{1});
  EXPECT_EQ(r.Part(r.Level(41), 1)->GetComponent<engine::Text>()->text, "42");
  EXPECT_EQ(Reports(), std::vector<std::string>{"Main Menu"});
  EXPECT_TRUE(engine::ProgressionService::IsInitialized());
}

TEST_F(MainMenu, AnExistingBalanceIsNotReplaced) {
  // A stored 0 is a real balance. If the start looked at the value instead of whether the key
  // exists, a player who had spent everything would get 500 coins again.
  SetPref("CashEarned", 0);
  SetPref("DiamondsEarned", 35);
  MenuRig& r = Start();
  EXPECT_EQ(r.coins[0]->text, "0");
  EXPECT_EQ(r.diamonds[0]->text, "35");
}

TEST_F(MainMenu, CareerWithFiveCompletedPreselectsTheNewestLevel) {
  // Five completed levels are indices 0 to 4. That makes 5 the newest playable level, 6 the
  // playable count and 6 the index of the badge.
  SetPref("LevelsCompleted0", 5);
  MenuRig& r = Start();
  // A leftover choice from elsewhere in the list, so the later check for 5 proves that selecting
  // the mode replaces it.
  MainMenuManager::LevelNum = 40;
  r.menu->onSelectMode(0);
  EXPECT_EQ(MainMenuManager::modeIndex, 0);
  EXPECT_EQ(r.PlayableCount(), 6);
  for (int i = 0; i <= 5; ++i) EXPECT_TRUE(r.Playable(i)) << i;
  EXPECT_EQ(r.Badges(), std::vector<int>{6});
  EXPECT_EQ(MainMenuManager::LevelNum, 5);
  EXPECT_TRUE(r.Highlighted(5));
  EXPECT_FALSE(r.Highlighted(0));
  EXPECT_TRUE(r.menu->selectBtnLevel->activeSelf());
  EXPECT_TRUE(r.menu->levelPanel->activeSelf());
  EXPECT_TRUE(r.menu->modeHighligters[0]->activeSelf());
  EXPECT_EQ(r.ShownPage(), 0);
  // Taps on an unlocked button's highlight and lock reach the button.
  EXPECT_FALSE(r.Part(r.Level(3), 2)->GetComponent<engine::Image>()->raycastTarget);
  // Level 7 is still locked, so its lock keeps catching the taps itself.
  EXPECT_TRUE(r.Part(r.Level(7), 2)->GetComponent<engine::Image>()->raycastTarget);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"Main Menu", "career Mode Selected", "Level Selection"}));
  // Each report reaches the progression service first, then the event service.
  const auto sent = engine::AnalyticsReports::ReportsSince(0);
  // Three reports to two services make six entries, and the mode report is the pair at 2 and 3.
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[2].service, engine::AnalyticsService::Progression);
  EXPECT_EQ(sent[2].status, engine::ProgressionStatus::Start);
  EXPECT_EQ(sent[3].service, engine::AnalyticsService::Event);
  EXPECT_EQ(sent[3].name, "career Mode Selected");
}

TEST_F(MainMenu, ModesKeepTheirOwnProgress) {
  // Progress is saved under the mode's number. Mode 3 has 2 completed and opens 3 levels; mode 1
  // has nothing saved and falls back to one, which also shows that buttons opened for mode 3 are
  // locked again.
  SetPref("LevelsCompleted0", 9);
  SetPref("LevelsCompleted3", 2);
  MenuRig& r = Start();
  r.menu->onSelectMode(3);
  EXPECT_EQ(r.PlayableCount(), 3);
  EXPECT_EQ(MainMenuManager::LevelNum, 2);
  EXPECT_EQ(Reports().back(), "TPS Level Selection");
  r.menu->onSelectMode(1);
  EXPECT_FALSE(r.menu->modeHighligters[3]->activeSelf());
  EXPECT_TRUE(r.menu->modeHighligters[1]->activeSelf());
  EXPECT_EQ(r.PlayableCount(), 1);
  EXPECT_EQ(r.Badges(), std::vector<int>{1});
}

// The top end of the list: the badge, the video unlock and the stored 80 of a won last level.
struct TopEndCase {
  // Number of completed levels, which is also the index of the newest playable level until it
  // passes 79.
  int stored;
  std::vector<int> badges;
  int preselected;
  int afterVideo;  // the stored value after a watched video
  std::vector<int> badgesAfter;
};

class MainMenuTopEnd : public MainMenu, public testing::WithParamInterface<TopEndCase> {};

// Each case starts on the last page, which holds levels 70 to 79, and then applies the video
// reward directly, without an ad.
TEST_P(MainMenuTopEnd, BadgePreselectionAndVideoUnlock) {
  const TopEndCase& c = GetParam();
  SetPref("LevelsCompleted1", c.stored);
  MenuRig& r = Start();
  r.menu->onSelectMode(1);
  EXPECT_EQ(r.Badges(), c.badges);
  EXPECT_EQ(MainMenuManager::LevelNum, c.preselected);
  EXPECT_EQ(r.ShownPage(), 7);
  // Completing n levels opens n + 1, but there are only 80 buttons: 77 gives 78 playable, while 79
  // and 80 both give 80.
  EXPECT_EQ(r.PlayableCount(), std::min(c.stored, 79) + 1);
  r.menu->UnlockLevelonAdCompelete();
  EXPECT_EQ(Pref("LevelsCompleted1"), c.afterVideo);
  EXPECT_EQ(r.PlayableCount(), std::min(c.afterVideo, 79) + 1);
  EXPECT_EQ(r.Badges(), c.badgesAfter);
  EXPECT_EQ(MainMenuManager::LevelNum, c.preselected);  // the video does not select
}

// With 77 stored the badge is on 78; the video stores 78 and the badge moves to 79. From 78 the
// video stores 79 and no badge is left. At 79 there is nothing more to unlock, and a stored 80
// must not be lowered to 79.
INSTANTIATE_TEST_SUITE_P(Progress, MainMenuTopEnd,
                         testing::Values(TopEndCase{77, {78}, 77, 78, {79}}, TopEndCase{78, {79}, 78, 79, {}},
                                         TopEndCase{79, {}, 79, 79, {}},
                                         // A won last level: level 80 is still the newest playable.
                                         TopEndCase{80, {}, 79, 80, {}}));

TEST_F(MainMenu, SurvivalProgressComesFromTheCategoryButTheBadgeFromTheMode) {
  // The two values differ so that their sources can be told apart: 12 in the category opens 13
  // levels, while 4 in the mode puts the badge on 5.
  SetPref("LevelsCompleted2", 4);
  SetPref("LevelsCompleted2_1", 12);
  MenuRig& r = Start();
  // Set directly because onSelectMode(2) would only show the offer while survival is locked. The
  // list then has to be rebuilt by hand.
  MainMenuManager::modeIndex = 2;
  MainMenuManager::categoryIndex = 1;
  r.menu->CheckUnlockedLevels();
  EXPECT_EQ(r.PlayableCount(), 13);
  EXPECT_EQ(r.Badges(), std::vector<int>{5});
  r.menu->levelPanel->SetActive(true);
  // Level 12 is on page 1. A page chosen from the mode's own progress would be page 0.
  EXPECT_EQ(r.ShownPage(), 1);
}

// The offer opens whatever the balance is; the price is only compared when the player says yes.
// With 300 coins against 500 neither the balance nor the unlock key may be written, so the key
// still reads -999.
TEST_F(MainMenu, LockedSurvivalWithTooFewCoinsSpendsNothing) {
  SetPref("CashEarned", 300);
  MenuRig& r = Start();
  r.menu->survivalModePrice = 500;
  r.menu->onSelectMode(2);
  EXPECT_TRUE(r.menu->unlockModePanel->activeSelf());
  EXPECT_TRUE(Reports() == std::vector<std::string>{"Main Menu"});  // locked: nothing reported
  r.menu->UnlockModeYes();
  EXPECT_FALSE(r.menu->unlockModePanel->activeSelf());
  EXPECT_TRUE(r.menu->insufficientCash->activeSelf());
  EXPECT_FALSE(r.menu->purchasedSuccessfully->activeSelf());
  EXPECT_EQ(Pref("CashEarned"), 300);
  EXPECT_EQ(Pref("UnlockSurvivalMode"), -999);
  EXPECT_FALSE(r.menu->LoadingDailog->activeSelf());
  EXPECT_EQ(r.coins[0]->text, "300");
}

TEST_F(MainMenu, UnlockingSurvivalPaysAndLoadsTheLevelAtOnce) {
  // An ad manager is present so that the zero count below means something: when asked for an
  // interstitial it has no ad for, it logs a line with that word.
  GameObject::Create("Ads")->AddComponent<AdsManagerCustom>();
  SetPref("CashEarned", 800);
  MenuRig& r = Start();
  r.menu->survivalModePrice = 500;
  MainMenuManager::LevelNum = 7;
  r.menu->UnlockModeYes();
  EXPECT_EQ(Pref("CashEarned"), 300);
  EXPECT_EQ(Pref("UnlockSurvivalMode"), 1);
  EXPECT_TRUE(r.menu->purchasedSuccessfully->activeSelf());
  EXPECT_EQ(r.coins[1]->text, "300");
  EXPECT_EQ(MainMenuManager::modeIndex, 2);
  EXPECT_EQ(MainMenuManager::LevelNum, 7);  // no preselection on this path
  EXPECT_TRUE(r.menu->LoadingDailog->activeSelf());
  // The load is only under way here. The scene switches during the frames run below, so the dialog
  // has to be checked before them.
  ASSERT_TRUE(r.menu->asyncLevelLoad);
  EXPECT_EQ(Reports().back(), "survival mode");
  EXPECT_EQ(log.CountContaining("interstitial"), 0u);  // no interstitial on this path
  Run(0.2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "GamePlayBackUp");
}

TEST_F(MainMenu, ALevelStartsBehindTheLoadingScreenAndAsksForAnInterstitial) {
  GameObject::Create("Ads")->AddComponent<AdsManagerCustom>();
  MenuRig& r = Start();
  MainMenuManager::modeIndex = 4;
  r.menu->LevelSelectionFunction(0);
  r.menu->SelectButtonLevel();
  EXPECT_TRUE(r.menu->LoadingDailog->activeSelf());
  // The log line proves the request was made. The load must go on even though no ad could be
  // shown.
  EXPECT_EQ(log.CountContaining("no interstitial ready"), 1u);
  Run(0.2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "GamePlayBackUp");
  EXPECT_EQ(MainMenuManager::modeIndex, 4);  // the choice survives the switch
}

// A second tap, or a script, on an unlock that is owned already: nothing is charged twice.
TEST_F(MainMenu, AnUnlockTappedTwiceChargesOnce) {
  struct Case {
    const char* key;
    const char* currency;
    // A pointer to the handler lets one loop tap all three unlocks in the same way.
    void (MainMenuManager::*yes)();
  };
  SetPref("CashEarned", 1000);
  SetPref("DiamondsEarned", 1000);
  MenuRig& r = Start();
  r.menu->survivalModePrice = 300;
  r.menu->category1Price = 200;
  r.menu->category2Price = 200;
  int cash = 1000, diamonds = 1000;
  // No frame runs inside the loop, so a level load started by a purchase cannot switch the scene
  // while the menu is still being tapped.
  for (const Case& c : {Case{"UnlockSurvivalMode", "CashEarned", &MainMenuManager::UnlockModeYes},
                        Case{"UnlockAdvanceMode1", "DiamondsEarned", &MainMenuManager::UnlockModeYesCatogery1},
                        Case{"UnlockAdvanceMode2", "DiamondsEarned", &MainMenuManager::UnlockModeYesCatogery2}}) {
    SCOPED_TRACE(c.key);
    // A reference, so the price comes off the right running total. Cash ends at 1000 - 300 = 700
    // and diamonds at 1000 - 200 - 200 = 600.
    int& balance = std::string_view(c.currency) == "CashEarned" ? cash : diamonds;
    (r.menu->*c.yes)();
    balance -= std::string_view(c.key) == "UnlockSurvivalMode" ? 300 : 200;
    EXPECT_EQ(Pref(c.currency), balance);  // the first buy pays
    EXPECT_EQ(Pref(c.key), 1);
    // Closed by hand, so that a second purchase would be seen to open it again.
    r.menu->purchasedSuccessfully->SetActive(false);
    (r.menu->*c.yes)();
    EXPECT_EQ(Pref("CashEarned"), cash);
    EXPECT_EQ(Pref("DiamondsEarned"), diamonds);
    EXPECT_EQ(Pref(c.key), 1);
    EXPECT_FALSE(r.menu->purchasedSuccessfully->activeSelf());
    EXPECT_FALSE(r.menu->insufficientCash->activeSelf());
    EXPECT_EQ(log.CountContaining(std::string(c.key) + " is already unlocked; nothing is charged"), 1u);
  }
}

// One purchase: the state before it, then what must be left. A category 2 unlock costs 100
// diamonds in the test and a category 3 unlock 200.
struct CategoryCase {
  bool survivalOpen;
  int diamonds;
  int category;  // 2 or 3
  int diamondsAfter;
  bool unlocked, loading, survivalOffer;
};

class MainMenuCategoryUnlock : public MainMenu, public testing::WithParamInterface<CategoryCase> {};

// Every category unlock ends in onSelectMode(2): survival loads if it is open, else its
// offer shows.
TEST_P(MainMenuCategoryUnlock, EndsInSurvival) {
  const CategoryCase& c = GetParam();
  if (c.survivalOpen) SetPref("UnlockSurvivalMode", 1);
  SetPref("DiamondsEarned", c.diamonds);
  MenuRig& r = Start();
  r.menu->category1Price = 100;
  r.menu->category2Price = 200;
  // The numbering is shifted by one: category 2 uses the panel, price, handler and saved key that
  // end in 1, and category 3 those that end in 2.
  GameObject* offer = (c.category == 2 ? r.menu->unlockModeAdvancePanel1 : r.menu->unlockModeAdvancePanel2).Get();
  offer->SetActive(true);
  // Starts at a category that is not for sale, so both outcomes show: a purchase changes it to 2
  // or 3, a refusal leaves 0.
  MainMenuManager::categoryIndex = 0;
  if (c.category == 2)
    r.menu->UnlockModeYesCatogery1();
  else
    r.menu->UnlockModeYesCatogery2();
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_EQ(Pref("DiamondsEarned"), c.diamondsAfter);
  EXPECT_EQ(r.diamonds[0]->text, std::to_string(c.diamondsAfter));
  EXPECT_EQ(Pref(c.category == 2 ? "UnlockAdvanceMode1" : "UnlockAdvanceMode2", 0), c.unlocked ? 1 : 0);
  EXPECT_EQ(r.menu->purchasedSuccessfully->activeSelf(), c.unlocked);
  EXPECT_EQ(r.menu->insufficientCash->activeSelf(), !c.unlocked);
  EXPECT_EQ(r.menu->LoadingDailog->activeSelf(), c.loading);
  EXPECT_EQ(r.menu->unlockModePanel->activeSelf(), c.survivalOffer);
  // The survival level plays the category just bought; a refused buy leaves the choice.
  EXPECT_EQ(MainMenuManager::categoryIndex, c.unlocked ? c.category : 0);
}

// 120 - 100 leaves 20 and survival loads. Exactly 100 is enough and leaves 0, but survival is
// locked, so its offer shows instead. 250 - 200 leaves 50. With 199 against 200 the purchase is
// refused, and neither the load nor the offer follows.
INSTANTIATE_TEST_SUITE_P(Unlocks, MainMenuCategoryUnlock,
                         testing::Values(CategoryCase{true, 120, 2, 20, true, true, false},
                                         CategoryCase{false, 100, 2, 0, true, false, true},
                                         CategoryCase{true, 250, 3, 50, true, true, false},
                                         CategoryCase{true, 199, 3, 199, false, false, false}));

TEST_F(MainMenu, ALockedCategoryShowsItsOfferAndKeepsTheCategory) {
  // The saved key joins mode and category, here mode 0 and category 1. Three completed levels
  // preselect level 3.
  SetPref("LevelsCompleted0_1", 3);
  MenuRig& r = Start();
  r.menu->selectCategory(1);
  EXPECT_EQ(MainMenuManager::categoryIndex, 1);
  EXPECT_TRUE(r.menu->levelPanel->activeSelf());
  EXPECT_EQ(MainMenuManager::LevelNum, 3);  // modeIndex 0: LevelsCompleted0_1
  // Closed first, so that the locked category would be caught opening it.
  r.menu->levelPanel->SetActive(false);
  r.menu->selectCategory(3);
  EXPECT_EQ(MainMenuManager::categoryIndex, 1);
  EXPECT_TRUE(r.menu->unlockModeAdvancePanel2->activeSelf());
  EXPECT_FALSE(r.menu->levelPanel->activeSelf());
  // The highlight follows the tap even when the category is locked; only the stored choice stays
  // at 1.
  EXPECT_TRUE(r.menu->AdvancemodeHighligters[3]->activeSelf());
  EXPECT_FALSE(r.menu->AdvancemodeHighligters[1]->activeSelf());
  EXPECT_EQ(Reports().back(), "Level Selection");
  // The unlock is read when the category is tapped, so a change made after the start counts
  // without a restart.
  SetPref("UnlockAdvanceMode2", 1);
  r.menu->selectCategory(3);
  EXPECT_EQ(MainMenuManager::categoryIndex, 3);
  EXPECT_TRUE(r.menu->levelPanel->activeSelf());
}

TEST_F(MainMenu, BadIndicesAreRefusedWithALogLine) {
  MenuRig& r = Start();
  // A value other than 0, so a refused tap that reset the level would be noticed. The last index
  // in the list is 79, which makes 80 the first one out of range.
  MainMenuManager::LevelNum = 3;
  r.menu->onSelectMode(7);
  r.menu->selectCategory(-1);
  r.menu->LevelSelectionFunction(80);
  EXPECT_EQ(MainMenuManager::modeIndex, 0);
  EXPECT_EQ(MainMenuManager::categoryIndex, 0);
  EXPECT_EQ(MainMenuManager::LevelNum, 3);
  EXPECT_EQ(log.CountContaining("there is no mode 7"), 1u);
  EXPECT_EQ(log.CountContaining("there is no category -1"), 1u);
  EXPECT_EQ(log.CountContaining("there is no level 80"), 1u);
}

TEST_F(MainMenu, PagesOpenOnTheNewestLevelAndWrap) {
  // With 23 completed the newest playable level is index 23, and 23 / 10 puts it on page 2. Two
  // steps back reach page 0, a third wraps to 7, and one step forward wraps to 0 again.
  SetPref("LevelsCompleted0", 23);
  MenuRig& r = Start();
  r.menu->levelPanel->SetActive(true);
  EXPECT_EQ(r.ShownPage(), 2);
  r.pages->prevContent();
  r.pages->prevContent();
  EXPECT_EQ(r.ShownPage(), 0);
  r.pages->prevContent();
  EXPECT_EQ(r.ShownPage(), 7);
  r.pages->nextContent();
  EXPECT_EQ(r.ShownPage(), 0);
  r.pages->nextContent();
  EXPECT_EQ(r.pages->tempContent, 1);
  EXPECT_EQ(r.ShownPage(), 1);
}

TEST_F(MainMenu, LoadingReadoutRoundsHalvesToEven) {
  MenuRig& r = Start();
  // An operation made by hand lets the test set the progress directly, without loading a scene.
  r.menu->asyncLevelLoad = std::make_shared<engine::AsyncOperation>();
  struct Case { float p; const char* text; float fill; };
  // 0.125, 0.375 and 0.625 are exact in binary, so 12.5, 37.5 and 62.5 are true halves and go to
  // the even neighbour: 12, 38 and 62. Rounding halves up would give 13 and 63. The bar takes the
  // progress unrounded.
  for (Case c : {Case{0, "0%", 0}, Case{0.9f, "90%", 0.9f}, Case{0.125f, "12%", 0.125f}, Case{0.375f, "38%", 0.375f},
                 Case{0.625f, "62%", 0.625f}, Case{1, "100%", 1}}) {
    r.menu->asyncLevelLoad->progress = c.p;
    e.Frame(kFrame);
    EXPECT_EQ(r.menu->LoadingStatus->text, c.text) << c.p;
    EXPECT_FLOAT_EQ(r.menu->loadingBar->fillAmount(), c.fill);
  }
}

TEST_F(MainMenu, AMissingReadoutIsLoggedAndTheLoadGoesOn) {
  MenuRig& r = Start();
  engine::Destroy(r.menu->LoadingStatus.Get()->gameObject());
  // Destroy waits for the frame, so the label is really gone before the load begins.
  e.Frame(kFrame);
  r.menu->SelectButtonLevel();
  Run(0.2);
  // At least one line, because the readout may be tried in several frames of the load.
  EXPECT_GE(log.CountContaining("Async not loaded!"), 1u);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "GamePlayBackUp");
}

TEST_F(MainMenu, VideoUnlockWithoutAVideoShowsTheMessageForTwoRealSeconds) {
  SetPref("LevelsCompleted0", 3);
  MenuRig& r = Start();
  r.menu->UnlockLevelOnAd();  // no ad manager: nothing at all
  EXPECT_FALSE(r.menu->VideoUnavaliablePannel->activeSelf());

  GameObject::Create("Ads")->AddComponent<AdsManagerCustom>();
  // With game time stopped, the message can only close if its delay is counted in unscaled time.
  engine::Time::timeScale = 0;  // also while paused
  r.menu->UnlockLevelOnAd();
  EXPECT_TRUE(r.menu->VideoUnavaliablePannel->activeSelf());
  // The two checks stand on either side of two seconds: 114 frames make 1.9 s, and 9 more make
  // 2.05 s. Neither depends on the exact frame in which the message closes.
  Run(1.9);
  EXPECT_TRUE(r.menu->VideoUnavaliablePannel->activeSelf());
  Run(0.15);
  EXPECT_FALSE(r.menu->VideoUnavaliablePannel->activeSelf());
  EXPECT_EQ(Pref("LevelsCompleted0"), 3);
  EXPECT_EQ(r.PlayableCount(), 4);
}

TEST_F(MainMenu, ScreensFollowTheButtons) {
  MenuRig& r = Start();
  MainMenuManager& m = *r.menu;
  m.onMainButtonClicked("play");  // exact text only
  EXPECT_TRUE(m.MainMenu->activeSelf());
  m.onMainButtonClicked("Play");
  EXPECT_FALSE(m.MainMenu->activeSelf());
  EXPECT_TRUE(m.PlayerSelectionPanel->activeSelf());
  m.Play();
  EXPECT_TRUE(m.ModeSelection->activeSelf());
  EXPECT_FALSE(m.cityScene->activeSelf());
  // Swaps the two button groups by hand to look as if the player had gone on to the categories.
  m.ModeBtns->SetActive(false);
  m.CategoryBtns->SetActive(true);
  // Back works in two steps. While the categories show, it returns to the modes and keeps the
  // screen open; the next call closes the screen and brings the city back.
  m.ModeBack();
  EXPECT_TRUE(m.ModeBtns->activeSelf());
  EXPECT_FALSE(m.CategoryBtns->activeSelf());
  EXPECT_TRUE(m.ModeSelection->activeSelf());
  m.ModeBack();
  EXPECT_FALSE(m.ModeSelection->activeSelf());
  EXPECT_TRUE(m.cityScene->activeSelf());
  // The argument picks the panel: 3 opens the one for gems and 0 the one for coins.
  m.watchVideoBtn(3);
  EXPECT_TRUE(m.WatchVideoPannel4Gems->activeSelf());
  m.watchVideoBtn(0);
  EXPECT_TRUE(m.WatchVideoPannel4Coins->activeSelf());
  m.UnlockModeNo(m.WatchVideoPannel4Coins.Get());
  EXPECT_FALSE(m.WatchVideoPannel4Coins->activeSelf());
  // Added to the 500 starting coins, 250 gives 750. The labels must follow within the call, as no
  // frame runs before the check.
  m.RewardCoins(250);
  m.RewardStars(7);
  EXPECT_EQ(r.coins[0]->text, "750");
  EXPECT_EQ(r.diamonds[0]->text, "7");
}

TEST_F(MainMenu, DailyRewardPanelAnimatesInAndOut) {
  MenuRig& r = Start();
  r.menu->dailyRewardBtnClick(0);  // closing a closed panel
  EXPECT_FALSE(r.menu->DailyRewardPanel->activeSelf());
  auto* anim = r.menu->DailyRewardPanel->AddComponent<kits::uianim::UIAnimation>();
  engine::Time::timeScale = 0;  // menus animate while paused
  r.menu->dailyRewardBtnClick(1);
  EXPECT_TRUE(r.menu->DailyRewardPanel->activeSelf());
  EXPECT_EQ(anim->state(), kits::uianim::UIAnimState::Entering);
  // Thirty frames, long enough for the entry to finish and the panel to come to rest.
  Run(0.5);
  EXPECT_EQ(anim->state(), kits::uianim::UIAnimState::Rest);
  r.menu->dailyRewardBtnClick(0);
  // Closing only starts the exit animation. The panel must stay on until that ends, or the
  // animation would not be seen.
  EXPECT_TRUE(r.menu->DailyRewardPanel->activeSelf());  // the exit plays first
  Run(0.5);
  EXPECT_FALSE(r.menu->DailyRewardPanel->activeSelf());
}

TEST_F(MainMenu, ASecondControllerLeavesTheFirstRegistered) {
  MenuRig& r = Start();
  auto* second = GameObject::Create("Menu2")->AddComponent<MainMenuManager>();
  // The controller registers itself when it is added, and a later one must not take the place of
  // one that is still alive.
  EXPECT_EQ(MainMenuManager::instance.Get(), r.menu);
  engine::Destroy(r.menu->gameObject());
  // The frame completes the destroy, which frees the place. The second controller does not move up
  // into it; the next one created does.
  e.Frame(kFrame);
  auto* third = GameObject::Create("Menu3")->AddComponent<MainMenuManager>();
  EXPECT_EQ(MainMenuManager::instance.Get(), third);
  (void)second;
}

}  // namespace
}  // namespace fetest
