// Score, kills and currency: what kills and destroyed cars pay and score, when the level's
// target is met, the kill effects by form, the health drain, the survival high score and
// the double reward.
#include "game/level/level_fixture.h"

namespace leveltest {
namespace {

// The completion and kill-effect helpers read the level through rig, so a test must build the
// level, with Start or by hand, before it calls them.
class Score : public LevelTest {
 protected:
  // Whether the completion sequence has begun: its first step stops every spawner.
  bool CompletionStarted() const { return !rig->spawner->createVehicles && !rig->otherSpawner->createVehicles; }
  // Shown entries of a kill effect list.
  static int ShownIn(const MainManager::ObjList& l) {
    int n = 0;
    for (const auto& g : l) n += Shown(g) ? 1 : 0;
    return n;
  }
  // Adds up all five lists, so a total of 1 beside a 1 from ShownIn for the expected list proves
  // that no other kind of effect is on.
  int ShownEffects() const {
    const MainManager& m = *rig->mm;
    return ShownIn(m.vfxKillRobot) + ShownIn(m.vfxKillRobotShooter) + ShownIn(m.vfxKillDino) +
           ShownIn(m.vfxKillCar) + ShownIn(m.vfxKillMech);
  }
};

TEST_F(Score, AKillPaysScoresAndShowsItsNotice) {
  Start(GameMode::Career);
  mm().EnemyKilled();
  EXPECT_EQ(mm().pointsScored, 500);
  EXPECT_EQ(Pref("CashEarned"), 600);  // from the level's default of 500
  EXPECT_EQ(TextOf(mm().coinsText), "600");
  EXPECT_EQ(TextOf(mm().scoreText), "500 / 1000");
  EXPECT_EQ(TextOf(mm().objetciveTextSecond), "500 / 1000");
  EXPECT_TRUE(Shown(mm().enemyKilledText));
  EXPECT_TRUE(mm().explosionSound->isPlaying());

  // A car adds 200 to the score but pays the same 100 as an enemy: the score goes from 500 to 700
  // and the cash from 600 to 700. That the two totals match here is chance.
  mm().CarDestroyed();
  EXPECT_EQ(mm().pointsScored, 700);
  EXPECT_EQ(Pref("CashEarned"), 700);
  EXPECT_TRUE(Shown(mm().carDestroyedText));
}

// Needs a level of its own: after an enemy kill the sound and the notice would already be on, and
// a car's silence could not be told apart.
TEST_F(Score, ADestroyedCarPlaysNoExplosion) {
  Start(GameMode::Career);
  mm().CarDestroyed();
  EXPECT_FALSE(mm().explosionSound->isPlaying());
  EXPECT_FALSE(Shown(mm().enemyKilledText));
}

struct TargetCase {
  GameMode mode;
  std::vector<bool> kills;  // true: an enemy killed, false: a car destroyed
  int completesOn;          // the kill that starts the completion; 0: none does
};

// Plays a list of kills in one level and notes which of them first set off the completion
// sequence.
class Target : public Score, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(Target, TheCompletionStartsOnTheKillThatReachesTheLevelsTarget) {
  const TargetCase& c = GetParam();
  Start(c.mode);  // level 0: target 1000
  int completedOn = 0;
  // The loop plays the remaining kills even after the completion has begun; completedOn keeps the
  // first hit. It counts from 1 because 0 stands for no completion.
  for (std::size_t k = 0; k < c.kills.size(); ++k) {
    if (c.kills[k]) mm().EnemyKilled();
    else mm().CarDestroyed();
    if (!completedOn && CompletionStarted()) completedOn = static_cast<int>(k) + 1;
  }
  EXPECT_EQ(completedOn, c.completesOn);
}

// Two enemies give exactly 1000, so meeting the target is enough and it need not be passed. In the
// shooter case the car only brings the score to 700, and the third kill takes it to 1200. Survival
// reaches 2500 without completing.
INSTANTIATE_TEST_SUITE_P(
    Modes, Target,
    ::testing::Values(TargetCase{GameMode::Career, {true, true}, 2},
                      TargetCase{GameMode::Career, {false, true, true}, 3},  // 200, 700, 1200
                      TargetCase{GameMode::RocketLauncher, {true, true}, 2},
                      TargetCase{GameMode::ArmedCar, {true, true}, 2},
                      TargetCase{GameMode::Shooter, {true, false, true}, 3},
                      TargetCase{GameMode::Survival, {true, true, true, true, true}, 0}));

TEST_F(Score, ALevelWithoutATargetIsReportedAndNeverCompletes) {
  MainMenuManager::modeIndex = 0;
  MainMenuManager::LevelNum = 12;
  // Built by hand instead of with Start, because the target list has to be shortened before the
  // first frame runs. Five entries cover levels 0 to 4, so level 12 has none.
  rig = std::make_unique<LevelRig>();
  mm().pointsToScore.resize(5);
  e.Frame(kFrame);
  for (int i = 0; i < 4; ++i) mm().EnemyKilled();
  EXPECT_FALSE(CompletionStarted());
  // Four kills of 500. With no target to show, the text is the bare score without the slash part.
  EXPECT_EQ(TextOf(mm().scoreText), "2000");
  EXPECT_GE(log.CountContaining("pointsToScore has no target for level 12"), 1u);
}

TEST_F(Score, InShooterModeAnAcceptedMissionsTargetAlsoCompletes) {
  Start(GameMode::Shooter);
  mm().state = playerstate::robot;
  // The mission target lies below the level's own 1000, so the completion at 200 + 500 = 700 can
  // only come from the mission.
  mm().pointsToScoreMissionMode = 700;
  mm().acceptMission();
  mm().CarDestroyed();
  EXPECT_EQ(TextOf(mm().scoreText), "200/700");
  EXPECT_FALSE(CompletionStarted());
  mm().EnemyKilled();
  EXPECT_TRUE(CompletionStarted());
}

TEST_F(Score, SurvivalShowsTheScoreAndNeverCompletes) {
  Start(GameMode::Survival);
  EXPECT_EQ(TextOf(mm().scoreText), "Score = 0");
  mm().EnemyKilled();
  mm().CarDestroyed();
  EXPECT_EQ(TextOf(mm().scoreText), "Score = 700");
  EXPECT_EQ(TextOf(mm().objetciveTextSecond), "Score = 700");
  EXPECT_EQ(TextOf(mm().levelNumberText), "Survival Mode");
}

TEST_F(Score, ShooterScoreTextsChangeOnlyWithAMission) {
  Start(GameMode::Shooter);
  // A marker text that any rewrite of the score would replace. The kill still happens; only the
  // display is expected to stay as it was.
  mm().scoreText->text = "untouched";
  mm().EnemyKilled();
  EXPECT_EQ(TextOf(mm().scoreText), "untouched");
}

TEST_F(Score, TheScorePanelPopsOnAScoreButNotAtTheStart) {
  LevelRig& r = Start(GameMode::Career);
  Run(5.1);  // the score panel is shown with the objective window's close
  EXPECT_FALSE(r.scorePanelAnimator->GetBool("popup"));
  mm().EnemyKilled();
  EXPECT_TRUE(r.scorePanelAnimator->GetBool("popup"));
}

TEST_F(Score, ArmedCarScoresWithoutThePopUp) {
  LevelRig& r = Start(GameMode::ArmedCar);
  // Waits past the close of the objective window, so the pop-up stays off because of the mode and
  // not because the panel has yet to appear.
  Run(5.1);
  mm().CarDestroyed();
  EXPECT_EQ(TextOf(mm().scoreText), "200 / 1000");
  EXPECT_FALSE(r.scorePanelAnimator->GetBool("popup"));
}

TEST_F(Score, CurrencyChangesGoStraightToTheStore) {
  Start(GameMode::Career);
  // Set after the level has started, so the sum must begin from the stored value: 50 - 80 gives
  // -30, while a balance remembered from the opening, 500, would give 420.
  SetPref("CashEarned", 50);
  mm().CoinsEarned(-80);  // not rejected
  EXPECT_EQ(Pref("CashEarned"), -30);
  EXPECT_EQ(TextOf(mm().coinsText), "-30");
  mm().DiamondsEarned(5);
  mm().DiamondsEarned(5);
  EXPECT_EQ(Pref("DiamondsEarned"), 10);
  EXPECT_EQ(TextOf(mm().diamondsText), "10");
}

// ---- kill effects --------------------------------------------------------------------

struct VfxCase {
  GameMode mode;
  int robot;
  playerstate form;
  // A pointer to member lets a case name its list before any MainManager exists; the test applies
  // it to the running level with mm().*c.list.
  MainManager::ObjList MainManager::*list;  // null: no effect
};

class KillVfx : public Score, public ::testing::WithParamInterface<VfxCase> {};

TEST_P(KillVfx, TheEffectFollowsTheFormAndHidesAfterOneAndAHalfRealSeconds) {
  const VfxCase& c = GetParam();
  Start(c.mode, 0, c.robot);
  mm().currentState = c.form;
  // The new kill has to clear this one first. Otherwise the total would be 2 in the robot case,
  // and 1 instead of 0 for the forms without an effect.
  mm().vfxKillRobot[1]->SetActive(true);  // a left-over from an earlier kill
  mm().EnemyKilled();
  if (!c.list) {
    EXPECT_EQ(ShownEffects(), 0);
    EXPECT_TRUE(Shown(mm().enemyKilledText));  // the notice and pay-out come anyway
    EXPECT_EQ(mm().pointsScored, 500);
    return;
  }
  EXPECT_EQ(ShownIn(mm().*c.list), 1);
  EXPECT_EQ(ShownEffects(), 1);
  engine::Time::timeScale = 0;  // real time: also while play is stopped
  // The two runs bracket the hide: still shown at 1.4 seconds, gone at 1.55.
  Run(1.4);
  EXPECT_EQ(ShownEffects(), 1);
  Run(0.15);
  EXPECT_EQ(ShownEffects(), 0);
}

// The form alone does not settle the list. The robot form has a separate one in shooter mode, and
// the car form of robot 3 uses the mech list instead of the car list.
INSTANTIATE_TEST_SUITE_P(
    ByForm, KillVfx,
    ::testing::Values(VfxCase{GameMode::Career, 0, playerstate::robot, &MainManager::vfxKillRobot},
                      VfxCase{GameMode::Shooter, 0, playerstate::robot, &MainManager::vfxKillRobotShooter},
                      VfxCase{GameMode::Career, 0, playerstate::MissileLauncher, &MainManager::vfxKillDino},
                      VfxCase{GameMode::Career, 0, playerstate::car, &MainManager::vfxKillCar},
                      VfxCase{GameMode::Career, 3, playerstate::car, &MainManager::vfxKillMech},
                      VfxCase{GameMode::Career, 0, playerstate::Jet, nullptr},
                      VfxCase{GameMode::RocketLauncher, 0, playerstate::SeaMode, nullptr}));

TEST_F(Score, AnEffectShownBeforeAChangeToTheSpaceShipStaysUntilTheNextKill) {
  Start(GameMode::Career);
  mm().currentState = playerstate::robot;
  mm().EnemyKilled();
  mm().currentState = playerstate::Jet;
  // Longer than the 1.5 seconds after which an effect normally hides, yet the robot effect is
  // still on. The kill made as the Jet then clears it and shows none of its own.
  Run(2);
  EXPECT_EQ(ShownIn(mm().vfxKillRobot), 1);
  mm().EnemyKilled();
  EXPECT_EQ(ShownEffects(), 0);
}

TEST_F(Score, AShortEffectListIsReported) {
  Start(GameMode::Career);
  // The level is in robot form here, so this is the list the kill looks up. The report must not
  // cost the player the points.
  mm().vfxKillRobot.clear();
  mm().EnemyKilled();
  EXPECT_EQ(log.CountContaining("fewer than 3 entries"), 1u);
  EXPECT_EQ(mm().pointsScored, 500);
}

// ---- health drain --------------------------------------------------------------------

TEST_F(Score, TheLaserDrainsTheBarAndFailsTheLevelAtZero) {
  Start(GameMode::Career);
  // 199 drains of 0.5 take 99.5 from a full 100. Halves are exact in a float, so no rounding error
  // builds up and the next drain lands on zero itself.
  for (int i = 0; i < 199; ++i) mm().ReducePlayerHealth(0.5f);
  EXPECT_FLOAT_EQ(mm().carHealth, 0.5f);
  EXPECT_FLOAT_EQ(mm().PlayerHealthObj->value(), 0.5f);
  EXPECT_FALSE(Shown(mm().defeatPrefab));
  mm().ReducePlayerHealth(0.5f);
  EXPECT_TRUE(Shown(mm().defeatPrefab));  // the failure sequence has begun
  Run(3.1);
  EXPECT_TRUE(Shown(mm().failedPanel));
}

TEST_F(Score, EveryDrainBelowZeroStartsTheFailureAgain) {
  Start(GameMode::Career);
  mm().carHealth = 0.5f;
  // Other sequences, such as the objective window's wait, are already running, so only the
  // difference counts. The first drain reaches zero and the next two go below it; each adds one
  // sequence.
  const int before = mm().runningSequenceCount();
  mm().ReducePlayerHealth(0.5f);
  mm().ReducePlayerHealth(0.5f);
  mm().ReducePlayerHealth(0.5f);
  EXPECT_EQ(mm().runningSequenceCount(), before + 3);
}

// ---- survival end and double reward --------------------------------------------------

TEST_F(Score, TheSurvivalHighScoreIsReplacedOnlyByAHigherScore) {
  struct Case { int stored; int score; int high; bool badge; };  // stored -1: no key
  Start(GameMode::Survival);
  // An equal score keeps the record and earns no badge. Without a stored key the record counts as
  // 0, so a score of 0 sets no record either, while 300 does.
  for (Case c : {Case{700, 700, 700, false}, Case{500, 700, 700, true}, Case{900, 700, 900, false},
                 Case{-1, 0, 0, false}, Case{-1, 300, 300, true}}) {
    SCOPED_TRACE(c.stored);
    // The cases share one store, which still holds 900 from the third case. The key must really be
    // deleted, or the last two would be compared with that.
    if (c.stored >= 0) SetPref("HighScore", c.stored);
    else engine::PrefsStore::Active().DeleteKey("HighScore");
    // The badge shown by the 500 to 700 case would otherwise carry over into the next one, which
    // expects none.
    mm().highScoreImage->SetActive(false);
    mm().pointsScored = c.score;
    mm().UPdateScoreTextSurvival();
    EXPECT_EQ(Pref("HighScore", 0), c.high);
    EXPECT_EQ(Shown(mm().highScoreImage), c.badge);
    EXPECT_TRUE(mm().scoreTextEnd->gameObject()->activeSelf());
    EXPECT_TRUE(mm().highScoreText->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(mm().scoreTextEnd), "Score = " + std::to_string(c.score));
    EXPECT_EQ(TextOf(mm().highScoreText), "High Score = " + std::to_string(c.high));
  }
}

TEST_F(Score, TheDoubleRewardPaysTheScoreOnceMore) {
  Start(GameMode::Career);
  SetPref("CashEarned", 2000);
  mm().pointsScored = 1500;
  mm().DoubleReward();
  // Only the score is added, 2000 + 1500, because the normal pay-out is already in the store. The
  // reward text shows both shares together, 2 x 1500 = 3000.
  EXPECT_EQ(Pref("CashEarned"), 3500);
  EXPECT_EQ(TextOf(mm().rewardText), "3000");
  EXPECT_FALSE(Shown(mm().doubleRewardBtnMissionMode));
  EXPECT_TRUE(Shown(RewardManager::instance->successDoubleReward));
  engine::Time::timeScale = 0;
  Run(2.05);
  EXPECT_FALSE(Shown(RewardManager::instance->successDoubleReward));
}

TEST_F(Score, AnUnwatchedVideoPaysNothing) {
  Start(GameMode::Career);
  SetPref("CashEarned", 100);
  mm().pointsScored = 900;
  // A pay-out would have made the cash 1000. The button also stays, unlike after DoubleReward,
  // which hides it.
  mm().ShowRewardedVideoFor2xCoins();  // no video is ready
  Run(0.5);
  EXPECT_EQ(Pref("CashEarned"), 100);
  EXPECT_TRUE(Shown(mm().doubleRewardBtnMissionMode));
}

}  // namespace
}  // namespace leveltest
