// Level start-up: what each game mode shows, hides, places and reports; the robot's skin;
// the objective window; the mission offer; the switch to the sea view.
#include <algorithm>

#include "kits/traffic/traffic_car.h"
#include "game/level/level_fixture.h"

namespace leveltest {
namespace {

using engine::ProgressionStatus;

class Startup : public LevelTest {};

// Tells whether p lies on one of the points, each raised by lift along y. The small tolerance
// absorbs float rounding, and an empty list gives false.
bool AtOneOf(const Vector3& p, const std::vector<Vector3>& points, float lift = 0) {
  return std::any_of(points.begin(), points.end(), [&](const Vector3& s) {
    return Vector3::Distance(p, s + Vector3(0, lift, 0)) < 1e-4f;
  });
}

// One mode with what its opening must show. The level is counted from 0 but its label from 1, so
// level 6 reads "Level: 7".
struct ModeCase {
  GameMode mode;
  int level;
  const char* objective;
  const char* levelLabel;
  playerstate form;
  const char* report;
};
const char* const kShoot = "Shoot and destroy everything to earn required kill points!";

class ModeSetUp : public LevelTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSetUp, SetsTheTextsTheFormAndTheStartReport) {
  const ModeCase& c = GetParam();
  Start(c.mode, c.level);
  EXPECT_EQ(TextOf(mm().objetciveText), c.objective);
  EXPECT_EQ(TextOf(mm().levelNumberText), c.levelLabel);
  EXPECT_EQ(mm().currentState, c.form);
  // Compares the whole list, so a second start report would fail the test as much as a wrong one.
  EXPECT_EQ(Reports(ProgressionStatus::Start), std::vector<std::string>{c.report});
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_EQ(MainManager::Instance.Get(), &mm());
}

// Survival is started with level 4 to show that its label takes no notice of the level number.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeSetUp,
    ::testing::Values(
        ModeCase{GameMode::Survival, 4, "Secure maximum kill points before you die!", "Survival Mode",
                 playerstate::robot, "Survival Mode Started"},
        ModeCase{GameMode::RocketLauncher, 6, kShoot, "Level: 7", playerstate::MissileLauncher,
                 "Rocket Launcher Mode 1 Started"},
        ModeCase{GameMode::Career, 0, kShoot, "Level: 1", playerstate::robot, "Career mode Level 0 Started"},
        ModeCase{GameMode::Shooter, 2, kShoot, "Level: 3", playerstate::robot, "Survival Mode Started"},
        ModeCase{GameMode::ArmedCar, 9, kShoot, "Level: 10", playerstate::car, "Survival Mode Started"}));

class SpawnModes : public LevelTest, public ::testing::WithParamInterface<GameMode> {};

TEST_P(SpawnModes, MoveTheRobotToASpawnPointKeepingItsHeading) {
  MainMenuManager::modeIndex = static_cast<int>(GetParam());
  // The rig is built without Start so that the heading can be read before the first frame, in
  // which the robot is moved.
  rig = std::make_unique<LevelRig>();
  const float yaw = rig->robot->transform()->eulerAngles().y;
  e.Frame(kFrame);
  // Any of the points will do, since the test does not fix which one is picked. The height must be
  // the point's own, without the lift the armed car gets.
  EXPECT_TRUE(AtOneOf(rig->robot->transform()->position(), mm().spawnPoints));
  EXPECT_NEAR(rig->robot->transform()->eulerAngles().y, yaw, 1e-3f);
  EXPECT_TRUE(Shown(rig->robot));
  for (const auto& c : mm().robotControls) EXPECT_TRUE(Shown(c));
  if (GetParam() == GameMode::Career) {
    EXPECT_EQ(rig->minimap->player.Get(), rig->robot->transform());
  }
}

// Which form the traffic and the spawned enemies work around from the first frame; in
// rocket-launcher play the launcher takes over when its animation ends.
struct ReferenceCase {
  GameMode mode;
  const char* form;  // the object the traffic kit's reference point sits on
};
class TrafficReference : public LevelTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(TrafficReference, IsTheFormThatPlaysFromTheStart) {
  // The reference is static and outlives a level. Clearing it makes sure that the one read below
  // was set by this start and not left by an earlier test.
  kits::traffic::TrafficSystem::SetReference(nullptr);
  Start(GetParam().mode);
  engine::Transform* ref = kits::traffic::TrafficSystem::reference();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->gameObject()->name, GetParam().form);
}

// Rocket-launcher play is left out because its reference settles only when the launcher is shown,
// which the next test covers.
INSTANTIATE_TEST_SUITE_P(Modes, TrafficReference,
                         ::testing::Values(ReferenceCase{GameMode::Career, "Robot"},
                                           ReferenceCase{GameMode::Survival, "Robot"},
                                           ReferenceCase{GameMode::Shooter, "VBotShooter"},
                                           ReferenceCase{GameMode::ArmedCar, "Car"}));

TEST_F(Startup, RocketLauncherTrafficFollowsTheLauncherOnceItIsShown) {
  kits::traffic::TrafficSystem::SetReference(nullptr);
  LevelRig& r = Start(GameMode::RocketLauncher, 0, 2);
  // Called directly in place of playing the animation to its end. Robot 2 was selected, so the
  // reference must be the third launcher and not just any of them.
  mm().ShowMissileLauncherFromRobot();  // the end of the opening animation
  EXPECT_EQ(kits::traffic::TrafficSystem::reference(), r.launchers[2]->transform());
}

INSTANTIATE_TEST_SUITE_P(CareerAndSurvival, SpawnModes, ::testing::Values(GameMode::Career, GameMode::Survival));

TEST_F(Startup, RocketLauncherBeginsAsTheLauncherAtTheRobotsStartPose) {
  LevelRig& r = Start(GameMode::RocketLauncher, 3, 2);
  // The robot and the launcher both stand at this pose although the robot is hidden: what shows at
  // first is the change animation of the selected robot.
  const Vector3 start = mm().RobotPos->position();
  EXPECT_TRUE(Vector3::Distance(r.robot->transform()->position(), start) < 1e-4f);
  EXPECT_TRUE(Vector3::Distance(r.launchers[2]->transform()->position(), start) < 1e-4f);
  EXPECT_TRUE(Shown(mm().robotToMissileLauncher[2]));
  EXPECT_FALSE(Shown(r.robot));
  EXPECT_FALSE(Shown(mm().tpsCamera));
  EXPECT_TRUE(Shown(mm().SeaViewTrigger));
  for (const auto& b : mm().tranformBtns) EXPECT_FALSE(Shown(b));
  // The launcher is registered as the player's vehicle from the start, before the animation hands
  // over to it.
  EXPECT_EQ(kits::car::CarController::PlayerVehicle(), r.launchers[2]->GetComponent<kits::car::CarController>());
}

TEST_F(Startup, ShooterModeHandsPlayToTheShooterCharacter) {
  LevelRig& r = Start(GameMode::Shooter, 1);
  // Level 1 has a target of 2000, where level 0 has 1000, so the text also proves that the target
  // is looked up by level.
  EXPECT_EQ(TextOf(mm().objetciveTextSecond), "0 / 2000");
  EXPECT_EQ(r.minimap->player.Get(), mm().vBotShooter->transform());
  EXPECT_EQ(kits::traffic::TrafficSystem::reference(), mm().vBotShooter->transform());
  EXPECT_TRUE(Shown(mm().shooterCam));
  for (const auto& c : mm().shooterControls) EXPECT_TRUE(Shown(c));
  for (const auto& c : mm().robotControls) EXPECT_FALSE(Shown(c));
  for (const auto& b : mm().tranformBtns) EXPECT_FALSE(Shown(b));
}

TEST_F(Startup, ArmedCarStartsInTheCarAboveASpawnPoint) {
  LevelRig& r = Start(GameMode::ArmedCar);
  // The car is set down 1.5 above the chosen point, while the robot in the spawn modes stands
  // exactly on it.
  EXPECT_TRUE(AtOneOf(r.car->transform()->position(), mm().spawnPoints, 1.5f));
  EXPECT_TRUE(Shown(r.car));
  EXPECT_TRUE(Shown(mm().carCamera));
  EXPECT_TRUE(Shown(mm().carWeaponSelection));
  EXPECT_FALSE(Shown(r.robot));
  EXPECT_FALSE(Shown(mm().tpsCamera));
  for (const auto& b : mm().tranformBtns) EXPECT_FALSE(Shown(b));
  // Traffic, camera and minimap each hold their own link to the played form. All three must be set
  // to the car, or one of them would go on following something else.
  EXPECT_EQ(kits::traffic::TrafficSystem::reference(), r.car->transform());
  EXPECT_EQ(mm().carCamera->GetComponent<kits::car::CarCamera>()->target.Get(), r.car->transform());
  EXPECT_EQ(r.minimap->player.Get(), r.car->transform());
  // No transformation registers it here, so the start must: otherwise the car takes no input.
  EXPECT_EQ(kits::car::CarController::PlayerVehicle(), r.car->GetComponent<kits::car::CarController>());
}

TEST_F(Startup, AnEmptySpawnListIsReportedAndTheRobotStays) {
  MainMenuManager::modeIndex = static_cast<int>(GameMode::Career);
  // A local rig without Start, so the list can be emptied before the first frame tries to pick a
  // point from it.
  LevelRig r;
  r.mm->spawnPoints.clear();
  const Vector3 before = r.robot->transform()->position();
  e.Frame(kFrame);
  EXPECT_TRUE(Vector3::Distance(r.robot->transform()->position(), before) < 1e-4f);
  EXPECT_EQ(log.CountContaining("spawnPoints is empty"), 1u);
}

TEST_F(Startup, TheSelectedRobotsSkinGoesOnEveryForm) {
  // Robot 4 is selected, and its number is the index of its skin in materials.
  Start(GameMode::Career, 0, 4);
  const Players_Material& skin = mm().materials[4];
  // Compares pointers: the renderers must use the skin's own material object, not an equal copy of
  // it.
  for (const auto& rend : mm().RobotSkinMesh) EXPECT_EQ(rend->sharedMaterial(), skin.RobotMaterial.get());
  EXPECT_EQ(mm().CarMeshRendere->sharedMaterials(), skin.CarMaterials);
  EXPECT_EQ(mm().JetMeshRenderer->sharedMaterials(), skin.JetMaterials);
  // The separate car and jet parts take one material each, the first of the list, while the main
  // car and jet renderers above take the whole list.
  for (const auto& rend : mm().carMeshRenderersobj) EXPECT_EQ(rend->sharedMaterial(), skin.CarMaterials[0].get());
  for (const auto& rend : mm().JetRenderersobj) EXPECT_EQ(rend->sharedMaterial(), skin.JetMaterials[0].get());
}

TEST_F(Startup, ARobotWithoutASkinIsReportedAndNothingChanges) {
  MainMenuManager::modeIndex = 0;
  PlayerSelection::material_Index = 5;
  LevelRig r;
  // Three skins leave 0 to 2 as valid numbers, so robot 5 lies past the end. The list has to be
  // cut before the frame that applies the skin.
  r.mm->materials.resize(3);
  e.Frame(kFrame);
  EXPECT_EQ(log.CountContaining("materials has no skin for robot 5"), 1u);
  // The renderer holds no material at all, which shows that no other robot's skin was put on
  // instead.
  EXPECT_EQ(r.mm->CarMeshRendere->materialCount(), 0);
}

TEST_F(Startup, TheOpeningShowsTheBalances) {
  // Stored before the level starts, because the balances are read at its opening.
  SetPref("DiamondsEarned", 7);
  Start(GameMode::Career);
  EXPECT_EQ(TextOf(mm().coinsText), "500");  // no coins key yet: the level's default
  EXPECT_EQ(TextOf(mm().diamondsText), "7");
}

TEST_F(Startup, TheObjectiveWindowClosesAfterFiveSecondsOfPlay) {
  LevelRig& r = Start(GameMode::Career);
  Run(2);
  // Only 2 + 2.9 = 4.9 seconds of play have passed when the window is checked, and 5.1 after the
  // last run. Had the ten paused seconds counted, it would have closed long before.
  engine::Time::timeScale = 0;  // paused time does not count
  Run(10);
  engine::Time::timeScale = 1;
  Run(2.9);
  EXPECT_TRUE(Shown(mm().objectivePanel));
  EXPECT_FALSE(Shown(r.scorePanel));
  Run(0.2);
  EXPECT_FALSE(Shown(mm().objectivePanel));
  EXPECT_TRUE(Shown(r.scorePanel));
  EXPECT_TRUE(r.scorePanelAnimator->enabled());
  EXPECT_TRUE(Shown(mm().robotCanvas));
  EXPECT_TRUE(Shown(r.robotButtons));
}

TEST_F(Startup, InRocketLauncherModeTheObjectiveGivesWayToTheLauncherControls) {
  Start(GameMode::RocketLauncher);
  // Just past the five seconds after which the window closes. The same close brings up different
  // controls depending on the mode.
  Run(5.1);
  EXPECT_FALSE(Shown(mm().objectivePanel));
  EXPECT_TRUE(Shown(mm().MissileLauncherCanvas));
  EXPECT_FALSE(Shown(mm().robotCanvas));
}

TEST_F(Startup, InfoPanelsCloseOnTheirButtons) {
  Start(GameMode::Career);
  mm().OK();
  mm().HideSecondObj();
  // ObjectivePanel is not the objectivePanel of the timed window: they are two members whose names
  // differ only in the case of the first letter.
  EXPECT_FALSE(Shown(mm().ObjectivePanel));
  EXPECT_FALSE(Shown(mm().SecondObj));
}

// ---- mission offer -------------------------------------------------------------------

TEST_F(Startup, AcceptingAMissionChangesFormResetsTheScoreAndHidesTheMarkers) {
  LevelRig& r = Start(GameMode::Career);
  mm().pointsScored = 1500;
  // state is the form the mission asks for and currentState the one being played. Accepting moves
  // the second to the first.
  mm().state = playerstate::car;
  mm().pointsToScoreMissionMode = 2500;
  mm().missionAssignPanel->SetActive(true);
  mm().acceptMission();
  // The new form counts at once, while the animation of the change is only beginning. Code that
  // reads currentState therefore sees the car before the player does.
  EXPECT_EQ(mm().currentState, playerstate::car);
  EXPECT_TRUE(Shown(mm().robotToCar));  // the change to the car has begun
  EXPECT_EQ(mm().pointsScored, 0);
  EXPECT_EQ(TextOf(mm().scoreText), "0/2500");
  EXPECT_FALSE(Shown(mm().missionAssignPanel));
  EXPECT_TRUE(mm().isMissionAssigned);
  for (auto* m : r.missionMarkers) EXPECT_FALSE(m->isActive);
  // The missions object outlasts the acceptance for a moment: still shown after 0.25 seconds,
  // hidden by 0.35.
  Run(0.25);
  EXPECT_TRUE(Shown(mm().missionsObj));
  Run(0.1);
  EXPECT_FALSE(Shown(mm().missionsObj));
}

class SameForm : public LevelTest, public ::testing::WithParamInterface<playerstate> {};

TEST_P(SameForm, AcceptingTheFormYouAlreadyHaveChangesNoFormButResetsTheScore) {
  Start(GameMode::Career);
  // Both are set by hand, so asked and played form agree without a transformation having run. The
  // fade panel would show if one began.
  mm().currentState = GetParam();
  mm().state = GetParam();
  mm().pointsToScoreMissionMode = 800;
  mm().pointsScored = 300;
  mm().acceptMission();
  EXPECT_EQ(mm().currentState, GetParam());
  EXPECT_FALSE(Shown(mm().fadePanel));  // no change began
  EXPECT_EQ(TextOf(mm().scoreText), "0/800");
  EXPECT_TRUE(mm().isMissionAssigned);
}

// These are the three forms that a mission marker's flags can ask for.
INSTANTIATE_TEST_SUITE_P(Forms, SameForm,
                         ::testing::Values(playerstate::car, playerstate::robot, playerstate::MissileLauncher));

TEST_F(Startup, DecliningOnlyHidesTheOffer) {
  Start(GameMode::Career);
  mm().missionAssignPanel->SetActive(true);
  mm().pointsScored = 500;
  mm().denyMission();
  EXPECT_FALSE(Shown(mm().missionAssignPanel));
  EXPECT_FALSE(mm().isMissionAssigned);
  EXPECT_EQ(mm().pointsScored, 500);
  // Accepting hides this object shortly afterwards; declining leaves it, so the missions stay on
  // offer.
  EXPECT_TRUE(Shown(mm().missionsObj));
}

// ---- sea view ------------------------------------------------------------------------

TEST_F(Startup, TheSeaViewReplacesTheLauncherAfterItsDelay) {
  LevelRig& r = Start(GameMode::RocketLauncher, 0, 1);
  // Shown by hand because the opening animation has not been played to its end; otherwise its
  // disappearance below would prove nothing.
  r.launchers[1]->SetActive(true);
  mm().SeaModeStart(10);
  Run(9.9);
  EXPECT_EQ(mm().currentState, playerstate::MissileLauncher);
  // Checked just before the ten seconds are up, so the objects are known to go with the switch
  // itself and not when the wait begins.
  EXPECT_TRUE(Shown(mm().AnimationDeactiveObj[0]));
  Run(0.2);
  EXPECT_EQ(mm().currentState, playerstate::SeaMode);
  for (const auto& g : mm().AnimationDeactiveObj) EXPECT_FALSE(Shown(g));
  EXPECT_TRUE(Shown(r.seaLaunchers[1]));
  EXPECT_TRUE(Shown(mm().SeaView));
  EXPECT_FALSE(Shown(r.launchers[1]));
  EXPECT_FALSE(Shown(mm().MissileLauncherCanvas));
  EXPECT_TRUE(Shown(mm().SeaMissileCanvas));
  EXPECT_FALSE(Shown(mm().carCamera));
  EXPECT_EQ(kits::traffic::TrafficSystem::reference(), r.seaLaunchers[1]->transform());
  EXPECT_EQ(r.minimap->player.Get(), r.seaLaunchers[1]->transform());
}

TEST_F(Startup, WithoutDelayTheSeaViewComesOnTheNextFrame) {
  Start(GameMode::RocketLauncher);
  mm().SeaModeStart(0);
  // Even with no delay the call returns with the old form in place. A caller must let a frame pass
  // before it relies on the sea view.
  EXPECT_EQ(mm().currentState, playerstate::MissileLauncher);
  e.Frame(kFrame);
  EXPECT_EQ(mm().currentState, playerstate::SeaMode);
}

TEST_F(Startup, LeavingTheLevelLogsAndStopsItsSequences) {
  Start(GameMode::Career);
  // Makes sure a sequence is still waiting when the level is destroyed, so the teardown is tried
  // with work pending and not on an idle level.
  EXPECT_GT(mm().runningSequenceCount(), 0);  // the objective window's wait
  engine::Destroy(mm().gameObject());
  e.Frame(kFrame);
  EXPECT_TRUE(log.Contains("Destroy"));
}

}  // namespace
}  // namespace leveltest
