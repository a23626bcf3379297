// Level triggers and mission widgets: the sea trigger's one-time cut-scene, the mission
// markers, the game-over collider's three tests, the self-hiding notice and the opening
// switch.
#include "kits/spline/spline_mover.h"
#include "kits/spline/spline_path.h"
#include "game/level/level_fixture.h"
#include "level/level_triggers.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace leveltest {
namespace {

class Triggers : public LevelTest {
 protected:
  // Makes a new tagged object with a collider on every call. The tests hand it straight to the
  // trigger handlers, so nothing has to move or overlap.
  engine::Collider* Body(const std::string& tag) {
    GameObject* g = Make("Body");
    g->tag = tag;
    return g->AddComponent<engine::BoxCollider>();
  }
};

// ---- sea trigger ---------------------------------------------------------------------

class SeaTrigger : public Triggers {
 protected:
  // Prepares a launcher of robot 2 about to arrive at the sea, with all that the cut-scene should
  // hide switched on and all that it should show switched off.
  void SetUp() override {
    Triggers::SetUp();
    Start(GameMode::RocketLauncher, 0, 2);
    GameObject* zone = Make("SeaZone");
    // The volume hangs under a zone because the trigger disarms itself by switching off its
    // parent, which Armed reads.
    GameObject* volume = Make("Trigger", zone);
    trigger = volume->AddComponent<SeaModeStartTrigger>();
    GameObject* ship = Make("Ship");
    path = Make("ShipPath")->AddComponent<kits::spline::SplinePath>();
    path->SetPoints({Vector3(0, 0, 0), Vector3(0, 0, 100)});
    mover = ship->AddComponent<kits::spline::SplineMover>();
    mover->path = path;
    trigger->Ship = ship;
    for (int i = 0; i < 2; ++i) trigger->ActiveObjects.emplace_back(Hidden("CutsceneObject" + std::to_string(i)));
    // One launcher for each robot, all shown, so the test can see that the cut-scene keeps the
    // selected one and hides the others.
    for (int r = 0; r < kRobots; ++r) trigger->MissileLauncher.emplace_back(Make("CutsceneLauncher" + std::to_string(r)));
    player = Body("Player");
    mm().MissileLauncherCanvas->SetActive(true);
    mm().carCamera->SetActive(true);
    rig->launchers[2]->SetActive(true);
  }
  bool Armed() const { return trigger->transform()->parent()->gameObject()->activeSelf(); }

  SeaModeStartTrigger* trigger = nullptr;
  kits::spline::SplinePath* path = nullptr;
  kits::spline::SplineMover* mover = nullptr;
  engine::Collider* player = nullptr;
};

TEST_F(SeaTrigger, OnlyTheLauncherTaggedPlayerSetsItOff) {
  // Each attempt meets one condition and fails the other: first the right tag in the wrong form,
  // then the right form with the wrong tag.
  mm().currentState = playerstate::robot;
  trigger->OnTriggerEnter(player);
  mm().currentState = playerstate::MissileLauncher;
  trigger->OnTriggerEnter(Body("Untagged"));
  EXPECT_TRUE(Armed());
  EXPECT_EQ(Pref("Is_showCutscene", 0), 0);
  // Longer than the single frame a switch without delay would take, so a wrongly started one would
  // show up here.
  Run(0.1);
  EXPECT_EQ(mm().currentState, playerstate::MissileLauncher);
}

TEST_F(SeaTrigger, TheFirstArrivalEverPlaysTheCutSceneThenTheSeaView) {
  trigger->OnTriggerEnter(player);
  // The key is written on entry and not at the end of the cut-scene, so a player who leaves
  // halfway will not see it again.
  EXPECT_EQ(Pref("Is_showCutscene"), 1);
  EXPECT_FALSE(Armed());
  for (const auto& g : trigger->ActiveObjects) EXPECT_TRUE(Shown(g));
  // Only the launcher of the selected robot, number 2, may stay in the scene.
  for (int r = 0; r < kRobots; ++r) EXPECT_EQ(Shown(trigger->MissileLauncher[r]), r == 2) << r;
  EXPECT_FALSE(Shown(mm().MissileLauncherCanvas));
  EXPECT_FALSE(Shown(mm().carCamera));
  EXPECT_FALSE(Shown(rig->launchers[2]));
  EXPECT_TRUE(mover->isMoving());
  // The sea view waits for the cut-scene: not yet there after 9.9 seconds, there after 10.1.
  Run(9.9);
  EXPECT_EQ(mm().currentState, playerstate::MissileLauncher);
  Run(0.2);
  EXPECT_EQ(mm().currentState, playerstate::SeaMode);
  EXPECT_TRUE(Shown(rig->seaLaunchers[2]));
}

TEST_F(SeaTrigger, LaterArrivalsGoToTheSeaOnTheNextFrame) {
  // Stands for an earlier visit. The trigger still disarms, but it skips the cut-scene and starts
  // the sea view without delay.
  SetPref("Is_showCutscene", 1);
  trigger->OnTriggerEnter(player);
  for (const auto& g : trigger->ActiveObjects) EXPECT_FALSE(Shown(g));
  EXPECT_TRUE(Shown(mm().MissileLauncherCanvas));  // until the sea view takes over
  EXPECT_FALSE(Armed());
  e.Frame(kFrame);
  EXPECT_EQ(mm().currentState, playerstate::SeaMode);
  EXPECT_FALSE(Shown(mm().MissileLauncherCanvas));
}

// ---- mission markers -----------------------------------------------------------------

struct MarkerCase {
  bool isRobot, isCar, isBus;
  playerstate asked;  // the form asked for; an earlier offer left Jet
};

class MissionMarker : public Triggers, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MissionMarker, EnteringOffersTheMissionAndLeavingWithdrawsIt) {
  const MarkerCase& c = GetParam();
  Start(GameMode::Career);
  mm().state = playerstate::Jet;  // what an earlier offer left
  auto* detector = rig->robot->AddComponent<GetMissionScript>();
  engine::Collider* marker = Body("Mission");
  auto* mission = marker->gameObject()->AddComponent<MissionAssign>();
  mission->isRobot = c.isRobot;
  mission->isCar = c.isCar;
  mission->isBus = c.isBus;
  mission->score = 2500;
  mission->missionStatement = "Destroy 5 cars";
  // Entering only fills in the offer: the form, the target and the text. The form played does not
  // change until the mission is accepted.
  detector->OnTriggerEnter(marker);
  EXPECT_TRUE(Shown(mm().missionAssignPanel));
  EXPECT_EQ(mm().state, c.asked);
  EXPECT_EQ(mm().pointsToScoreMissionMode, 2500);
  EXPECT_EQ(TextOf(mm().missionText), "Destroy 5 cars");
  mm().denyMission();
  detector->OnTriggerExit(marker);
  EXPECT_FALSE(Shown(mm().missionAssignPanel));
  // Declining and walking away does not use the marker up; a second entry brings the offer back.
  detector->OnTriggerEnter(marker);  // offered again
  EXPECT_TRUE(Shown(mm().missionAssignPanel));
  // Leaving a collider that is not tagged as a mission must not close an offer that is still open.
  detector->OnTriggerExit(Body("Untagged"));
  EXPECT_TRUE(Shown(mm().missionAssignPanel));
}

// With several flags set, robot wins over car and car over bus. With none set, the form from the
// earlier offer stays, here Jet.
INSTANTIATE_TEST_SUITE_P(Flags, MissionMarker,
                         ::testing::Values(MarkerCase{true, false, false, playerstate::robot},
                                           MarkerCase{false, true, false, playerstate::car},
                                           MarkerCase{false, false, true, playerstate::MissileLauncher},
                                           MarkerCase{true, true, false, playerstate::robot},
                                           MarkerCase{false, true, true, playerstate::car},
                                           MarkerCase{false, false, false, playerstate::Jet}));

TEST_F(Triggers, AMarkerWithoutItsMissionIsReported) {
  Start(GameMode::Career);
  auto* detector = rig->robot->AddComponent<GetMissionScript>();
  detector->OnTriggerEnter(Body("Mission"));
  EXPECT_EQ(log.CountContaining("has no MissionAssign"), 1u);
  // The handler stops at the report and leaves the form asked for alone, instead of reading from a
  // mission that is not there.
  EXPECT_EQ(mm().state, playerstate::robot);
}

// ---- game-over collider --------------------------------------------------------------

struct TouchCase {
  bool part, parent, root;  // which of the touching part, its parent and its root are tagged "Player"
  int failures;
};

class GameOver : public Triggers, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(GameOver, EachOfThreeTestsFailsTheLevel) {
  const TouchCase& c = GetParam();
  Start(GameMode::Career);
  // A chain of three objects, so that the touching part, its parent and its root are all different
  // and each tag can be tested alone.
  GameObject* root = Make("PlayerRoot");
  GameObject* body = Make("Body", root);
  GameObject* part = Make("Arm", body);
  root->tag = c.root ? "Player" : "Untagged";
  body->tag = c.parent ? "Player" : "Untagged";
  part->tag = c.part ? "Player" : "Untagged";
  auto* wall = Make("GameOver")->AddComponent<gameOverScript>();
  engine::Collision hit;
  hit.gameObject = part;
  // The level has waits of its own running, so the test counts only what the touch adds. Each
  // matching tag starts its own failure: parent and root tagged give 2, all three give 3.
  const int before = mm().runningSequenceCount();
  wall->OnCollisionEnter(hit);
  EXPECT_EQ(mm().runningSequenceCount() - before, c.failures);
  EXPECT_EQ(Shown(mm().defeatPrefab), c.failures > 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, GameOver,
                         ::testing::Values(TouchCase{false, false, false, 0}, TouchCase{true, false, false, 1},
                                           TouchCase{false, true, false, 1}, TouchCase{false, false, true, 1},
                                           TouchCase{false, true, true, 2}, TouchCase{true, true, true, 3}));

TEST_F(Triggers, AGameOverTouchByARootPlayerCountsTwice) {
  Start(GameMode::Career);
  GameObject* player = Make("Player");
  player->tag = "Player";
  auto* wall = Make("GameOver")->AddComponent<gameOverScript>();
  engine::Collision hit;
  hit.gameObject = player;
  const int before = mm().runningSequenceCount();
  wall->OnCollisionEnter(hit);  // it is its own root
  // The part test and the root test both match the same object. It has no parent, so that test
  // adds nothing.
  EXPECT_EQ(mm().runningSequenceCount() - before, 2);
}

// ---- self-hiding notice and opening switch -------------------------------------------

TEST(HideObjectNotice, HidesAfterItsRealTimeAndRestartsOnlyWhenShownAnew) {
  engine::Engine e;
  // Turns seconds into whole frames. The 0.5 rounds to the nearest, since the cast alone would
  // drop a frame whenever the division falls just short.
  auto run = [&](double s) { for (int f = 0; f < static_cast<int>(s / kFrame + 0.5); ++f) e.Frame(kFrame); };
  GameObject* notice = Hidden("KillNotice");
  notice->AddComponent<HideObject>()->time = 2;
  engine::Time::timeScale = 0;  // real time: also while play is stopped
  notice->SetActive(true);
  run(1);
  // Activating a shown object must not start the wait again: it ends 2 seconds after the first
  // showing, between 1.95 and 2.05, and not at 3.
  notice->SetActive(true);  // already shown: the wait goes on
  run(0.95);
  EXPECT_TRUE(Shown(notice));
  run(0.1);
  EXPECT_FALSE(Shown(notice));
  // After hiding, a new showing gets the full 2 seconds again.
  notice->SetActive(true);
  run(1.95);
  EXPECT_TRUE(Shown(notice));
  run(0.1);
  EXPECT_FALSE(Shown(notice));
}

TEST(StartGameSwitch, ShowsItsObjectWhenCreated) {
  engine::Engine e;
  GameObject* game = Hidden("Game");
  e.BeginConstruction();
  // Game is assigned before construction ends, so the switch has its object by the time it acts.
  // No frame runs, so the object must be on as soon as construction is over.
  Make("Opening")->AddComponent<StartGame>()->Game = game;
  e.EndConstruction();
  EXPECT_TRUE(Shown(game));
}

}  // namespace
}  // namespace leveltest
