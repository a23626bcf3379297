// The level's end: the completion and failure sequences with their waits and flags, the
// traffic clearing, pause and its ads, the scene changes and the loading readout, and the
// completion panel's items.
#include "kits/tween/tween.h"
#include "level/complete_panel.h"
#include "game/level/level_fixture.h"
#include "platform/app/application.h"
#include "player/sensitivity_handler.h"

namespace leveltest {
namespace {

using engine::ProgressionStatus;

// Fixture for the end of a level. The tests trigger an end through the controller, then step game
// time with Run to just before and just after the moment a display is due, so the pair of checks
// pins the delay. A kill scores 500 points and pays 100 coins, so two kills meet a target of 1000.
class Outcome : public LevelTest {
 protected:
  // Reaches level 0's target (1000) with two kills.
  void Win() {
    mm().EnemyKilled();
    mm().EnemyKilled();
  }
  // Read after a scene change to learn which scene the load really ended in.
  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }
};

TEST_F(Outcome, ACareerWinShowsTheVictoryAfterTwoSecondsAndPaysAfterFiveMore) {
  LevelRig& r = Start(GameMode::Career, 2, 1);
  // Level 2 is the first one not yet won, so winning it must move the saved count from 2 to 3.
  SetPref("LevelsCompleted0", 2);
  r.launchers[1]->SetActive(true);
  mm().pointsToScore[2] = 1000;
  // The music is started by hand so that both changes can be seen: the win silences it, and it
  // plays again once the completion panel is up.
  auto* music = mm().mainAudioSource.Get();
  music->clip = r.robotClip;
  music->Play();
  Win();
  // Each kill pays coins on its own, so the balance is taken after the kills. Whatever is added
  // later is the level reward alone.
  const int coinsAfterKills = Pref("CashEarned");
  EXPECT_FALSE(music->isPlaying());  // every sound stops at once
  EXPECT_FALSE(r.spawner->createHumans || r.spawner->createFlyingEnemies || r.otherSpawner->createHumans);
  // 1.95 s and then 2.05 s after the last kill: the victory display is due between the two, at two
  // seconds.
  Run(1.95);
  EXPECT_FALSE(Shown(mm().victoryPrefab));
  Run(0.1);
  EXPECT_TRUE(mm().isPlayed);
  EXPECT_TRUE(mm().isCompleted);
  EXPECT_TRUE(Shown(mm().victoryPrefab));
  const int victory = r.victoryAnimator->GetInteger("Victory");
  EXPECT_TRUE(victory >= 0 && victory <= 3);
  for (GameObject* g : {r.robot, r.car, r.jet, r.launchers[1], r.seaLaunchers[1]}) EXPECT_FALSE(Shown(g));
  EXPECT_FALSE(Shown(mm().SeaView));
  EXPECT_FALSE(Shown(mm().robotCanvas));
  EXPECT_EQ(Pref("CashEarned"), coinsAfterKills);  // nothing paid yet
  // Now 4.95 s after the last kill, and 5.10 s after the next step. The panel is therefore due at
  // five seconds in all, three after the victory display appeared.
  Run(2.9);
  EXPECT_FALSE(Shown(mm().CompletedPanel));
  Run(0.15);
  EXPECT_TRUE(Shown(mm().CompletedPanel));
  EXPECT_FALSE(Shown(mm().victoryPrefab));
  EXPECT_FALSE(Shown(mm().GeneralCanvas));
  EXPECT_TRUE(Shown(mm().robotCanvas));
  EXPECT_FALSE(Shown(r.robotButtons));
  EXPECT_TRUE(music->isPlaying());
  // The reward equals the 1000 points scored by two kills, and it is paid as the panel opens, not
  // when the target is met.
  EXPECT_EQ(Pref("CashEarned"), coinsAfterKills + 1000);
  EXPECT_EQ(Pref("DiamondsEarned"), 10);
  EXPECT_EQ(TextOf(mm().rewardText), "1000");
  EXPECT_EQ(TextOf(mm().RewardGemsText), "10");
  EXPECT_EQ(Pref("LevelsCompleted0"), 3);
  EXPECT_EQ(Reports(ProgressionStatus::Complete), std::vector<std::string>{"Career mode Level 2Complete"});
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(Outcome, ReplayingAnEarlierLevelKeepsTheProgress) {
  Start(GameMode::Career, 1);
  // Winning level 1 would record 2. The saved 3 is higher and must stand.
  SetPref("LevelsCompleted0", 3);
  // The target is lowered to 500 so that a single kill wins the level.
  mm().pointsToScore[1] = 500;
  mm().EnemyKilled();
  Run(5.1);
  EXPECT_TRUE(Shown(mm().CompletedPanel));
  EXPECT_EQ(Pref("LevelsCompleted0"), 3);
}

TEST_F(Outcome, InRocketLauncherModeTheVictoryStaysWithThePanel) {
  Start(GameMode::RocketLauncher, 4);
  mm().pointsToScore[4] = 500;
  mm().EnemyKilled();
  Run(5.1);
  EXPECT_TRUE(Shown(mm().CompletedPanel));
  EXPECT_TRUE(Shown(mm().victoryPrefab));
  // Progress is kept per mode under the mode's number, here 1, and winning level 4 stores 5, the
  // index of the next level.
  EXPECT_EQ(Pref("LevelsCompleted1"), 5);
  EXPECT_EQ(Reports(ProgressionStatus::Complete), std::vector<std::string>{"Rocket Launcher Mode 1Complete"});
}

class NoDisplayModes : public Outcome, public ::testing::WithParamInterface<GameMode> {};

// Without a victory display the wait is three seconds instead of five: no panel at 2.95 s, a panel
// at 3.05 s. isPlayed stays false because it goes with the display, while the ten diamonds and the
// completion report come as in the other modes.
TEST_P(NoDisplayModes, SkipTheVictoryDisplayAndShowThePanelAfterThreeSeconds) {
  Start(GetParam());
  Win();
  Run(2.95);
  EXPECT_FALSE(Shown(mm().victoryPrefab));
  EXPECT_FALSE(Shown(mm().CompletedPanel));
  Run(0.1);
  EXPECT_TRUE(Shown(mm().CompletedPanel));
  EXPECT_FALSE(mm().isPlayed);
  EXPECT_EQ(Pref("DiamondsEarned"), 10);
  EXPECT_EQ(Reports(ProgressionStatus::Complete), std::vector<std::string>{"Survival Mode Started Complete"});
}

INSTANTIATE_TEST_SUITE_P(ShooterAndArmedCar, NoDisplayModes, ::testing::Values(GameMode::Shooter, GameMode::ArmedCar));

TEST_F(Outcome, KillsAfterTheTargetPayOnceAndReportEachTime) {
  Start(GameMode::Career);
  // With a target of 500 the first kill already wins, and each further kill meets the target again
  // and starts its own sequence.
  mm().pointsToScore[0] = 500;
  // An explicit zero makes the totals below exact, whatever balance a missing key would be read
  // as.
  SetPref("CashEarned", 0);
  mm().EnemyKilled();
  mm().EnemyKilled();
  mm().EnemyKilled();  // three completion sequences
  EXPECT_EQ(Pref("CashEarned"), 300);
  // By 2.2 s the two later sequences have finished with a report each. The first is still waiting
  // for its panel at five seconds, and it alone pays.
  Run(2.2);
  EXPECT_EQ(Reports(ProgressionStatus::Complete).size(), 2u);  // the later two only report
  Run(3);
  EXPECT_EQ(Reports(ProgressionStatus::Complete).size(), 3u);
  // 300 coins come from the three kills. The single reward is the score when the panel opens, 3 x
  // 500 = 1500, so kills made during the wait raise it.
  EXPECT_EQ(Pref("CashEarned"), 300 + 1500);
  EXPECT_EQ(Pref("DiamondsEarned"), 10);
  EXPECT_EQ(TextOf(mm().rewardText), "1500");
}

TEST_F(Outcome, ClearingTheTrafficHidesEveryShownDespawnerObject) {
  Start(GameMode::Career);
  GameObject* a = Make("AIVehicle");
  a->AddComponent<Despawner>();
  GameObject* b = Make("Enemy");
  b->AddComponent<Despawner>();
  // Already hidden, so it must not be counted: the number logged below is 2, not 3.
  GameObject* idle = Hidden("Parked");
  idle->AddComponent<Despawner>();
  mm().DestroyAllCars();
  EXPECT_FALSE(Shown(a));
  EXPECT_FALSE(Shown(b));
  EXPECT_TRUE(log.Contains("Destroy Cars Called"));
  EXPECT_TRUE(log.Contains("2"));
}

// ---- failure -------------------------------------------------------------------------

TEST_F(Outcome, AFailureShowsTheDefeatAtOnceAndThePanelAfterThreeSeconds) {
  LevelRig& r = Start(GameMode::Career, 5, 2);
  r.launchers[2]->SetActive(true);
  // Switched on first, so that the check below can tell a failure, which leaves flying enemies
  // alone, from a win, which turns them off too.
  r.spawner->createFlyingEnemies = true;
  // Ads are compared as a difference, so any requested before the failure do not matter.
  const std::size_t adsBefore = Interstitials();
  mm().LevelFailed();
  EXPECT_FALSE(r.spawner->createVehicles);
  EXPECT_FALSE(r.spawner->createHumans);
  EXPECT_TRUE(r.spawner->createFlyingEnemies);  // left as it was
  EXPECT_TRUE(mm().isPlayed);
  EXPECT_TRUE(Shown(mm().defeatPrefab));
  EXPECT_TRUE(r.defeatSound->isPlaying());
  for (GameObject* g : {r.robot, r.car, r.jet, r.launchers[2], r.seaLaunchers[2]}) EXPECT_FALSE(Shown(g));
  EXPECT_TRUE(Shown(mm().robotCanvas));
  EXPECT_FALSE(Shown(r.robotButtons));
  // The panel is due three seconds after the failure: absent at 2.95 s, shown at 3.05 s.
  Run(2.95);
  EXPECT_FALSE(Shown(mm().failedPanel));
  Run(0.1);
  EXPECT_TRUE(mm().isFailed);
  EXPECT_TRUE(Shown(mm().failedPanel));
  // The failure panel stops time completely, unlike the completion panel, which leaves it running.
  // Anything that waits on game time is held from here on.
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_EQ(Interstitials(), adsBefore + 1);
  EXPECT_EQ(Reports(ProgressionStatus::Fail), std::vector<std::string>{"Career mode Level 5Failed"});
}

TEST_F(Outcome, TheDefeatDisplayHidesTheRobotsPlayControls) {
  LevelRig& r = Start(GameMode::Career);
  // An ASSERT, because the checks for hidden controls further down would prove nothing if the
  // controls had never been shown.
  for (const auto& g : mm().robotControls) ASSERT_TRUE(Shown(g));
  mm().LevelFailed();
  EXPECT_TRUE(Shown(mm().defeatPrefab));
  for (const auto& g : mm().robotControls) EXPECT_FALSE(Shown(g)) << g->name;
  EXPECT_FALSE(Shown(r.robotButtons));
  Run(3.05);
  EXPECT_TRUE(Shown(mm().failedPanel));
  for (const auto& g : mm().robotControls) EXPECT_FALSE(Shown(g)) << g->name;
}

TEST_F(Outcome, TheCompletionPanelComesWithoutTheRobotsPlayControls) {
  Start(GameMode::Career);
  mm().EnemyKilled();
  mm().EnemyKilled();
  Run(5.1);
  ASSERT_TRUE(Shown(mm().CompletedPanel));
  for (const auto& g : mm().robotControls) EXPECT_FALSE(Shown(g)) << g->name;
}

// ---- no refill offer once the level is decided ---------------------------------------

class NoRefillAtTheEnd : public Outcome {
 protected:
  // Decides level 0 (won by two kills or failed), then hurts the robot below the offer's
  // threshold during the end wait and again under the end panel.
  void HurtAfter(bool win, float timeUnderPanel) {
    LevelRig& r = Start(GameMode::Career);
    auto* offer = Make("HealthRefill")->AddComponent<SensitivityHandler>();
    offer->_player = r.robotBody;
    offer->videoPanel = Hidden("HealthRefillPanel");
    if (win) {
      Win();
    } else {
      mm().LevelFailed();
    }
    // One second falls inside both end waits, five seconds after a win and three after a failure.
    Run(1);
    r.robotBody->SetHealth(40);
    offer->CheckHealth();
    EXPECT_FALSE(Shown(offer->videoPanel));
    EXPECT_FALSE(offer->isHealthGiven);  // the level's offer was never made
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // 5.2 s in all, enough for either panel to be open whichever way the level was decided.
    Run(4.2);
    EXPECT_TRUE(Shown(win ? mm().CompletedPanel : mm().failedPanel));
    r.robotBody->SetHealth(20);
    offer->CheckHealth();
    EXPECT_FALSE(Shown(offer->videoPanel));
    // An offer that wrongly opened could change the time scale. It must still be 1 after a win and
    // 0 after a failure.
    EXPECT_EQ(engine::Time::timeScale, timeUnderPanel);  // as the end sequence left it
    EXPECT_EQ(log.CountContaining("the level has ended; no refill offer"), 1u);  // said once
  }
};

TEST_F(NoRefillAtTheEnd, AfterAWin) { HurtAfter(true, 1.0f); }
TEST_F(NoRefillAtTheEnd, AfterAFailure) { HurtAfter(false, 0.0f); }

// Shooter mode goes without the defeat display, and its spawners are not switched off either. The
// panel, the stopped time and the report still come after three seconds.
TEST_F(Outcome, ShooterModeFailsWithoutTheDefeatDisplay) {
  LevelRig& r = Start(GameMode::Shooter);
  mm().LevelFailed();
  EXPECT_FALSE(Shown(mm().defeatPrefab));
  EXPECT_TRUE(r.spawner->createVehicles);
  Run(3.05);
  EXPECT_TRUE(Shown(mm().failedPanel));
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_EQ(Reports(ProgressionStatus::Fail), std::vector<std::string>{"Survival Mode Started Failed"});
}

TEST_F(Outcome, TheSurvivalFailurePanelCarriesTheEndTexts) {
  Start(GameMode::Survival);
  // One kill scores 500, which beats the stored 400, so the new record is saved and its image
  // shown.
  SetPref("HighScore", 400);
  mm().EnemyKilled();
  mm().LevelFailed();
  Run(3.05);
  EXPECT_TRUE(Shown(mm().failedPanel));
  EXPECT_EQ(TextOf(mm().scoreTextEnd), "Score = 500");
  EXPECT_EQ(Pref("HighScore"), 500);
  EXPECT_TRUE(Shown(mm().highScoreImage));
}

TEST_F(Outcome, ALaterFailureOnlyAsksForAnAdAndReports) {
  Start(GameMode::Career);
  mm().LevelFailed();
  Run(3.05);
  // Hidden by hand, so that the last check can show that the second failure does not open it
  // again.
  mm().failedPanel->SetActive(false);
  const std::size_t ads = Interstitials();
  mm().LevelFailed();
  Run(1);
  EXPECT_EQ(Reports(ProgressionStatus::Fail).size(), 1u);  // time is stopped: it waits
  // The second failure waits in game time, which the first panel stopped. Once time runs again,
  // 0.15 s is enough for its report.
  engine::Time::timeScale = 1;
  Run(0.15);
  EXPECT_EQ(Reports(ProgressionStatus::Fail).size(), 2u);
  EXPECT_FALSE(Shown(mm().failedPanel));
  EXPECT_EQ(Interstitials(), ads + 1);
}

TEST_F(Outcome, TwoFailuresBeforeThePanelBothShowIt) {
  Start(GameMode::Career);
  mm().LevelFailed();
  Run(1);
  // This call comes before the first panel has opened, so it starts a full sequence of its own. A
  // failure after the panel only requests an ad and reports.
  mm().LevelFailed();
  // 3.05 s after the first failure, its panel opens and stops time, with the second sequence about
  // 0.95 s short of its own. That is why 1.05 s is enough after time resumes.
  Run(2.05);
  EXPECT_TRUE(Shown(mm().failedPanel));
  EXPECT_EQ(Reports(ProgressionStatus::Fail).size(), 1u);
  // Play resumes (a test of the panel's own buttons would): the second one completes too.
  engine::Time::timeScale = 1;
  mm().failedPanel->SetActive(false);
  Run(1.05);
  EXPECT_TRUE(Shown(mm().failedPanel));
  EXPECT_EQ(Reports(ProgressionStatus::Fail).size(), 2u);
}

// ---- the first end holds -------------------------------------------------------------

// Whichever end the level reaches first is the one the player gets: a death, the health
// drain or an edge while the completion waits (or behind its panel) fails nothing, and a
// kill that lands once a failure has begun wins nothing.
struct LateEnd {
  // Becomes the suffix of the generated test name, so it must be unique and contain only letters
  // and digits.
  const char* name;
  GameMode mode;
  double failAfter;  // seconds after the target was met
};

class FirstEndHolds : public Outcome, public ::testing::WithParamInterface<LateEnd> {
 protected:
  // The three ways a level fails.
  void FailEveryWay() {
    mm().LevelFailed();
    mm().ReducePlayerHealth(1000);
    mm().StartFailedActive();
  }
};

TEST_P(FirstEndHolds, AFailureAfterTheTargetKeepsTheWin) {
  const LateEnd& c = GetParam();
  Start(c.mode);
  Win();
  Run(c.failAfter);
  FailEveryWay();
  // A failure that counted would show the defeat at once in career mode, so this check comes
  // before any more time passes.
  EXPECT_FALSE(Shown(mm().defeatPrefab));
  // Even when the failure comes right after the win, 5.5 s takes the test past the longest
  // completion wait of five seconds.
  Run(5.5);
  EXPECT_TRUE(Shown(mm().CompletedPanel));
  EXPECT_FALSE(Shown(mm().failedPanel));
  EXPECT_FALSE(mm().isFailed);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_TRUE(Reports(ProgressionStatus::Fail).empty());
  EXPECT_EQ(Reports(ProgressionStatus::Complete).size(), 1u);
  EXPECT_EQ(Pref("DiamondsEarned"), 10);
  EXPECT_EQ(Pref(("LevelsCompleted" + std::to_string(static_cast<int>(c.mode))).c_str()), 1);
  EXPECT_EQ(mm().outcome(), MainManager::Outcome::Won);
}

// The moments cover each stage of a win. With a victory display, 2.1 and 2.5 s fall while it is up
// and 5.2 s falls behind the panel. Armed car and shooter modes open their panel at three seconds,
// so 1.5 and 2.9 s are still in the wait.
INSTANTIATE_TEST_SUITE_P(
    ModesAndMoments, FirstEndHolds,
    ::testing::Values(LateEnd{"CareerAtOnce", GameMode::Career, 0}, LateEnd{"CareerDuringVictory", GameMode::Career, 2.5},
                      LateEnd{"CareerBehindThePanel", GameMode::Career, 5.2},
                      LateEnd{"ArmedCarDuringTheWait", GameMode::ArmedCar, 1.5},
                      LateEnd{"ShooterDuringTheWait", GameMode::Shooter, 2.9},
                      LateEnd{"RocketLauncherDuringVictory", GameMode::RocketLauncher, 2.1}),
    [](const ::testing::TestParamInfo<LateEnd>& i) { return std::string(i.param.name); });

class LateWin : public Outcome, public ::testing::WithParamInterface<GameMode> {};

// The mirror of the case above: the failure came first, so meeting the target one second later
// adds points and coins but starts no completion, pays no diamonds and records no progress.
TEST_P(LateWin, AWinAfterAFailureBeganKeepsTheFailure) {
  const GameMode mode = GetParam();
  Start(mode);
  mm().LevelFailed();
  Run(1);
  // The balance may not have been saved yet, in which case 500 is taken as the starting amount.
  // After the kills the key exists and holds 200 more.
  const int coins = Pref("CashEarned", 500);
  Win();
  // The kills still score; they end nothing.
  EXPECT_EQ(mm().pointsScored, 1000);
  EXPECT_EQ(Pref("CashEarned"), coins + 200);
  EXPECT_FALSE(mm().isCompleted);
  Run(5.5);
  EXPECT_TRUE(Shown(mm().failedPanel));
  EXPECT_FALSE(Shown(mm().CompletedPanel));
  EXPECT_FALSE(Shown(mm().victoryPrefab));
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_TRUE(Reports(ProgressionStatus::Complete).empty());
  EXPECT_EQ(Reports(ProgressionStatus::Fail).size(), 1u);
  EXPECT_EQ(Pref("DiamondsEarned", 0), 0);
  EXPECT_EQ(Pref(("LevelsCompleted" + std::to_string(static_cast<int>(mode))).c_str(), 0), 0);
  EXPECT_EQ(mm().outcome(), MainManager::Outcome::Lost);
}

INSTANTIATE_TEST_SUITE_P(CareerAndArmedCar, LateWin, ::testing::Values(GameMode::Career, GameMode::ArmedCar));

// ---- pause ---------------------------------------------------------------------------

TEST_F(Outcome, EveryOtherPauseShowsAnAd) {
  Start(GameMode::Career);
  const std::size_t ads = Interstitials();
  for (int pause = 1; pause <= 4; ++pause) {
    SCOPED_TRACE(pause);
    mm().Pause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.00001f);
    EXPECT_TRUE(Shown(mm().pausePanel));
    EXPECT_EQ(engine::AudioListener::volume, 0.0f);
    // Integer division gives 1, 1, 2, 2 for pauses 1 to 4: an ad on the odd pauses, none on the
    // even ones. isAddShow follows the same pattern, true after an odd pause.
    EXPECT_EQ(Interstitials(), ads + static_cast<std::size_t>((pause + 1) / 2));
    EXPECT_EQ(mm().isAddShow, pause % 2 == 1);
    mm().Resume();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(engine::AudioListener::volume, 1.0f);
    EXPECT_FALSE(Shown(mm().pausePanel));
  }
}

// ---- scene changes -------------------------------------------------------------------

struct SceneCase {
  GameMode mode;
  int level;
  // The button's handler as a member pointer, so one test body can press Next or Home.
  void (MainManager::*button)();
  const char* scene;
  // The selected level once the button is pressed: one higher after Next, except at level 79, and
  // unchanged after Home.
  int levelAfter;
  bool ad;
};

class SceneChange : public Outcome, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneChange, LoadsBehindTheLoadingDialog) {
  const SceneCase& c = GetParam();
  Start(c.mode, c.level);
  // Hidden beforehand because the loading dialog needs this canvas: the button has to turn it back
  // on.
  mm().GeneralCanvas->SetActive(false);
  // Pausing first slows time and mutes the sound, which gives the button something to restore.
  mm().Pause();
  // Counted after the pause, because the first pause shows an ad of its own.
  const std::size_t ads = Interstitials();
  (mm().*c.button)();
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_EQ(engine::AudioListener::volume, 1.0f);
  EXPECT_EQ(MainMenuManager::LevelNum, c.levelAfter);
  EXPECT_EQ(Interstitials(), ads + (c.ad ? 1u : 0u));
  EXPECT_TRUE(Shown(mm().LoadingDailog));
  EXPECT_TRUE(Shown(mm().GeneralCanvas));
  Run(0.2);
  EXPECT_EQ(ActiveScene(), c.scene);
  EXPECT_TRUE(log.Contains("Destroy"));  // the controller went with the level
}

// Next adds one to the level and loads the mode's play scene. Level 79 is the exception: it stays
// 79 and leads to the main menu. Home also goes to the menu but shows no ad.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SceneChange,
    ::testing::Values(SceneCase{GameMode::Career, 3, &MainManager::Next, "GamePlayBackUp", 4, true},
                      SceneCase{GameMode::Survival, 0, &MainManager::Next, "GamePlayBackUp", 1, true},
                      SceneCase{GameMode::Shooter, 7, &MainManager::Next, "TPSMode", 8, true},
                      SceneCase{GameMode::Career, 79, &MainManager::Next, "MAINMENU", 79, true},
                      SceneCase{GameMode::Career, 5, &MainManager::Home, "MAINMENU", 5, false}));

TEST_F(Outcome, RestartLoadsTheRunningSceneAgain) {
  // Restart reloads whichever scene is active, so the shooter's scene has to be loaded before the
  // level starts.
  e.LoadSceneNow("TPSMode");
  Start(GameMode::Shooter, 2);
  mm().Restart();
  Run(0.2);
  EXPECT_EQ(ActiveScene(), "TPSMode");
  EXPECT_EQ(MainMenuManager::LevelNum, 2);
  // The old controller must also clear the shared instance, or later code would reach an object
  // whose scene is gone.
  EXPECT_EQ(MainManager::Instance.Get(), nullptr);
}

TEST_F(Outcome, TheLoadingLabelShowsTheProgressUnrounded) {
  struct Case { float progress; const char* label; };
  // The fraction is multiplied by 100 and decimals appear only when needed: 0.375 gives 37.5%,
  // while 0.5 gives 50% and not 50.0%.
  for (Case c : {Case{0.375f, "37.5%"}, Case{0.5f, "50%"}, Case{0.0f, "0%"}, Case{1.0f, "100%"}, Case{0.9f, "90%"}})
    EXPECT_EQ(MainManager::LoadingLabel(c.progress), c.label);

  Start(GameMode::Career);
  // A hand-made operation stands in for a real load. One frame is enough for the controller to
  // copy its progress to the label and the bar.
  mm().asyncLevelLoad = std::make_shared<engine::AsyncOperation>();
  mm().asyncLevelLoad->progress = 0.375f;
  e.Frame(kFrame);
  EXPECT_EQ(TextOf(mm().loadingStatusText), "37.5%");
  EXPECT_FLOAT_EQ(mm().loadingBar->fillAmount(), 0.375f);
}

TEST_F(Outcome, AMissingLoadingLabelIsLoggedAndTheFrameGoesOn) {
  Start(GameMode::Career);
  mm().loadingStatusText = nullptr;
  mm().asyncLevelLoad = std::make_shared<engine::AsyncOperation>();
  mm().asyncLevelLoad->progress = 0.25f;
  e.Frame(kFrame);
  EXPECT_TRUE(log.Contains("Async not loaded!"));
  // The bar is still filled in the same frame, so a missing label costs only its own text and a
  // log line.
  EXPECT_FLOAT_EQ(mm().loadingBar->fillAmount(), 0.25f);
  Run(5.1);
  EXPECT_FALSE(Shown(mm().objectivePanel));  // play goes on
}

TEST_F(Outcome, TheStoreButtonsOpenTheirPages) {
  // The list of opened pages is static and is compared exactly below, so pages opened by earlier
  // tests have to be cleared first.
  engine::Application::ResetRunState();
  Start(GameMode::Career);
  mm().ropeRobotURL = "https://play.google.com/store/apps/details?id=rope.robot";
  mm().policeRobotURL = "https://play.google.com/store/apps/details?id=police.robot";
  mm().RopeRobot();
  mm().PoliceRobot();
  EXPECT_EQ(engine::Application::openedURLs(),
            (std::vector<std::string>{mm().ropeRobotURL, mm().policeRobotURL}));
}

// ---- completion panel items ----------------------------------------------------------

TEST(CompletePanelItems, ComeInOneAfterAnotherEachTimeThePanelShows) {
  engine::Engine e;
  // Created hidden, so that the items and their places are filled in before the panel is first
  // shown and starts the sequence.
  GameObject* panel = Hidden("CompletedPanel");
  auto* items = panel->AddComponent<CompletePanel>();
  std::vector<GameObject*> item;
  for (int i = 0; i < 3; ++i) {
    item.push_back(Hidden("Item" + std::to_string(i), panel));
    items->objects.emplace_back(item.back());
    GameObject* to = Make("Place" + std::to_string(i));
    to->transform()->SetPosition(Vector3(100.0f * i, 50, 0));
    to->transform()->SetLocalScale(Vector3(2, 2, 2));
    items->_pos.emplace_back(to->transform());
  }
  panel->SetActive(true);
  // Adding 0.5 rounds to the nearest whole number of frames. Plain truncation could lose a frame
  // when the division lands just under an integer.
  auto run = [&](double s) { for (int f = 0; f < static_cast<int>(s / kFrame + 0.5); ++f) e.Frame(kFrame); };
  // Checked at 0.45, 0.55, 1.05 and 2.25 s after the panel opens: no item at first, then the
  // first, the second and the third in turn.
  run(0.45);
  EXPECT_FALSE(Shown(item[0]));
  run(0.1);
  EXPECT_TRUE(Shown(item[0]));
  EXPECT_FALSE(Shown(item[1]));
  run(0.5);
  EXPECT_TRUE(Shown(item[1]));
  run(1.2);
  EXPECT_TRUE(Shown(item[2]));
  // By now the first item has reached its place at (100 x 0, 50, 0), and the second has taken on
  // its place's scale of 2.
  EXPECT_TRUE(Vector3::Distance(item[0]->transform()->position(), Vector3(0, 50, 0)) < 1e-3f);
  EXPECT_TRUE(Vector3::Distance(item[1]->transform()->localScale(), Vector3(2, 2, 2)) < 1e-3f);
  // Shown again, it plays again.
  panel->SetActive(false);
  // The items are hidden again too, so that finding the second one hidden after 0.55 s proves a
  // fresh start and not leftover state.
  for (GameObject* g : item) g->SetActive(false);
  panel->SetActive(true);
  run(0.55);
  EXPECT_TRUE(Shown(item[0]));
  EXPECT_FALSE(Shown(item[1]));
}

}  // namespace
}  // namespace leveltest
