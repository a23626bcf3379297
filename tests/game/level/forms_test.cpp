// Form changes: each change's begin half (at once) and complete half (the animation's end
// event), the transform button, the keys T and Y, and the form actions.
#include <array>

#include "kits/shooter/shooter_ai.h"
#include "kits/traffic/traffic_car.h"
#include "game/level/level_fixture.h"
#include "platform/input/input.h"

namespace leveltest {
namespace {

// Tests call the begin half on the manager and the complete half by hand through Handler. No test
// has to wait for an animation, and the state between the halves can be checked.
class Forms : public LevelTest {
 protected:
  // A level in `mode` whose robot stands at a known pose, out of the objective window.
  LevelRig& Level(GameMode mode = GameMode::Career, int robot = 0) {
    LevelRig& r = Start(mode, 0, robot);
    // A position and heading away from zero, so a pose that was never copied cannot pass for a
    // copied one.
    r.robot->transform()->SetPositionAndRotation(kAt, engine::Quaternion::Euler(0, 40, 0));
    // Every change shows the fade panel, so it is hidden first; finding it shown later is then the
    // change's doing.
    mm().fadePanel->SetActive(false);
    return r;
  }
  // The handler sits on the animation's object, so pass the animation that the begin half has
  // shown, not the form.
  static TransformAnimationHandler* Handler(const engine::Ref<GameObject>& g) {
    return g->GetComponent<TransformAnimationHandler>();
  }
  // One frame sees the key go down and the next sees it released. Without the release, a second
  // press of the same key would not be a new one.
  void Press(engine::KeyCode k) {
    engine::Input::System()->QueueKey(k, true);
    e.Frame(kFrame);
    engine::Input::System()->QueueKey(k, false);
    e.Frame(kFrame);
  }
  // Compares the clip by pointer as well as asking whether the source plays, as the forms share
  // one audio source.
  bool Playing(const std::shared_ptr<engine::AudioClip>& clip) const {
    return rig->mm->mainAudioSource->clip == clip && rig->mm->mainAudioSource->isPlaying();
  }
  static bool Near(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-3f; }

  const Vector3 kAt{5, 1, -7};
};

TEST_F(Forms, RobotToCarBeginsAtOnceAndCompletesOnTheAnimationsEnd) {
  LevelRig& r = Level();
  mm().TransformToCar();
  // Begin: the car is the form at once; the animation stands where the robot stood.
  EXPECT_EQ(mm().currentState, playerstate::car);
  EXPECT_FALSE(Shown(mm().tpsCamera));
  EXPECT_FALSE(Shown(mm().robotCanvas));
  EXPECT_TRUE(Shown(mm().fadePanel));
  EXPECT_FALSE(Shown(r.robot));
  EXPECT_FALSE(Shown(r.car));
  // The car is set one unit above the robot, at (5, 2, -7), while the animation keeps the robot's
  // exact place at (5, 1, -7).
  EXPECT_TRUE(Near(r.car->transform()->position(), kAt + Vector3(0, 1, 0)));
  EXPECT_TRUE(Shown(mm().robotToCar));
  EXPECT_TRUE(Near(mm().robotToCar->transform()->position(), kAt));
  EXPECT_NEAR(mm().robotToCar->transform()->eulerAngles().y, 40, 1e-3f);
  // Camera, preset and player vehicle are already switched while the car itself is still hidden;
  // the complete half relies on that being done.
  EXPECT_EQ(mm().carCamera->GetComponent<kits::car::CarCamera>()->target.Get(), r.car->transform());
  EXPECT_EQ(r.carSettings->selectedPreset(), kits::car::kFunPreset);
  EXPECT_EQ(kits::car::CarController::PlayerVehicle(), r.car->GetComponent<kits::car::CarController>());

  // Both flags are set to the opposite of what the car form wants, so the checks pass only if the
  // complete half writes them.
  r.spawner->createHumans = false;
  r.spawner->createFlyingEnemies = true;
  Handler(mm().robotToCar)->CompleteRobotToCar();
  EXPECT_TRUE(r.spawner->createHumans);
  EXPECT_FALSE(r.spawner->createFlyingEnemies);
  EXPECT_FALSE(Shown(mm().robotToCar));
  EXPECT_TRUE(Shown(r.car));
  EXPECT_TRUE(Shown(mm().carCamera));
  EXPECT_TRUE(Shown(mm().carCanvas));
  EXPECT_FALSE(Shown(mm().robotCanvas));
  EXPECT_FALSE(Shown(mm().tpsCamera));
  EXPECT_EQ(r.minimap->player.Get(), r.car->transform());
  // The minimap and the traffic each keep their own reference to the player's form, and both must
  // move with it.
  EXPECT_EQ(kits::traffic::TrafficSystem::reference(), r.car->transform());
  EXPECT_TRUE(Playing(r.carClip));
}

TEST_F(Forms, CarToRobotPutsTheRobotWhereTheCarIs) {
  LevelRig& r = Level();
  mm().TransformToCar();
  Handler(mm().robotToCar)->CompleteRobotToCar();
  // The car is moved and turned after the first change, so the robot has to take the car's present
  // pose and not the one it left.
  r.car->transform()->SetPositionAndRotation(Vector3(30, 0, 30), engine::Quaternion::Euler(0, 120, 0));
  mm().TransformToRobot();
  EXPECT_EQ(mm().currentState, playerstate::robot);
  EXPECT_FALSE(Shown(r.car));
  EXPECT_FALSE(Shown(mm().carCanvas));
  EXPECT_FALSE(Shown(mm().carCamera));
  // No lift in this direction: the robot gets the car's position as it is.
  EXPECT_TRUE(Near(r.robot->transform()->position(), Vector3(30, 0, 30)));
  EXPECT_TRUE(Shown(mm().carToRobot));
  EXPECT_TRUE(Near(mm().carToRobot->transform()->position(), Vector3(30, 0, 30)));
  EXPECT_NEAR(mm().carToRobot->transform()->eulerAngles().y, 120, 1e-3f);
  // The robot has been moved but stays hidden until the animation ends, otherwise both would be
  // seen in one place.
  EXPECT_FALSE(Shown(r.robot));

  Handler(mm().carToRobot)->CompleteCarToRobot();
  EXPECT_FALSE(Shown(mm().carToRobot));
  EXPECT_TRUE(Shown(r.robot));
  EXPECT_TRUE(Shown(mm().tpsCamera));
  EXPECT_TRUE(Shown(mm().robotCanvas));
  EXPECT_TRUE(Shown(r.robotButtons));
  EXPECT_FALSE(Shown(mm().carCanvas));
  EXPECT_EQ(r.minimap->player.Get(), r.robot->transform());
  EXPECT_EQ(kits::traffic::TrafficSystem::reference(), r.robot->transform());
  EXPECT_TRUE(Playing(r.robotClip));
}

TEST_F(Forms, RobotToMissileLauncherUsesTheSelectedRobotsLauncher) {
  // Robot 3 is selected so that the per-robot lists are read at index 3; code that used entry 0
  // would fail.
  LevelRig& r = Level(GameMode::Career, 3);
  // The car is normally hidden here. Showing it first makes the check that the change hides it
  // mean something.
  r.car->SetActive(true);
  mm().TransformToMissileLauncher();
  GameObject* anim = mm().robotToMissileLauncher[3].Get();
  EXPECT_EQ(mm().currentState, playerstate::MissileLauncher);
  EXPECT_TRUE(Shown(mm().fadePanel));
  EXPECT_FALSE(Shown(r.robot));
  EXPECT_FALSE(Shown(r.car));
  EXPECT_TRUE(Shown(anim));
  EXPECT_TRUE(Near(anim->transform()->position(), kAt));
  EXPECT_NEAR(anim->transform()->eulerAngles().y, 40, 1e-3f);  // turned by the robot's heading
  // The launcher waits at the robot's exact place during the animation. Only the complete half
  // raises it by 4, from y = 1 to y = 5, as checked below.
  EXPECT_TRUE(Near(r.launchers[3]->transform()->position(), kAt));
  EXPECT_EQ(r.carSettings->selectedPreset(), kits::car::kSimulatorPreset);
  EXPECT_EQ(kits::car::CarController::PlayerVehicle(), r.launchers[3]->GetComponent<kits::car::CarController>());

  Handler(anim)->CompleteRobotToMissileLauncher();
  EXPECT_FALSE(Shown(anim));
  EXPECT_TRUE(Shown(r.launchers[3]));
  EXPECT_TRUE(Near(r.launchers[3]->transform()->position(), kAt + Vector3(0, 4, 0)));
  EXPECT_TRUE(Shown(mm().MissileLauncherCanvas));
  EXPECT_FALSE(Shown(mm().robotCanvas));
  EXPECT_TRUE(Shown(mm().carCamera));
  // The launcher turns the spawner round: no humans, and flying enemies instead. The car form does
  // the opposite.
  EXPECT_FALSE(r.spawner->createHumans);
  EXPECT_TRUE(r.spawner->createFlyingEnemies);
  for (const auto& b : mm().tranformBtns) EXPECT_TRUE(Shown(b));
  EXPECT_EQ(kits::traffic::TrafficSystem::reference(), r.launchers[3]->transform());
  EXPECT_TRUE(Playing(r.horseClip));
}

TEST_F(Forms, InRocketLauncherModeTheLauncherBringsNoFlyingEnemiesAndNoTransformButtons) {
  LevelRig& r = Start(GameMode::RocketLauncher);
  // The buttons start shown so that the complete half is seen to hide them; in career the same
  // call leaves them shown.
  for (const auto& b : mm().tranformBtns) b->SetActive(true);
  mm().robotCanvas->SetActive(true);
  mm().TransformToMissileLauncher();
  EXPECT_TRUE(Shown(mm().robotCanvas));  // the canvases are left alone in this mode
  Handler(mm().robotToMissileLauncher[0])->CompleteRobotToMissileLauncher();
  // Humans are off as in career, but in this mode the flying enemies stay off too.
  EXPECT_FALSE(r.spawner->createHumans);
  EXPECT_FALSE(r.spawner->createFlyingEnemies);
  for (const auto& b : mm().tranformBtns) EXPECT_FALSE(Shown(b));
}

TEST_F(Forms, MissileLauncherToRobot) {
  LevelRig& r = Level(GameMode::Career, 1);
  mm().TransformToMissileLauncher();
  Handler(mm().robotToMissileLauncher[1])->CompleteRobotToMissileLauncher();
  // Moved after the change, so the robot's new place can come only from the launcher.
  r.launchers[1]->transform()->SetPosition(Vector3(-3, 9, 12));
  mm().TransformToRobot();
  GameObject* anim = mm().MissileLauncherToRobot[1].Get();
  EXPECT_EQ(mm().currentState, playerstate::robot);
  EXPECT_FALSE(Shown(r.launchers[1]));
  EXPECT_FALSE(Shown(mm().MissileLauncherCanvas));
  EXPECT_FALSE(Shown(mm().carCamera));
  // The robot takes the launcher's height as it stands, 9 here; the 4 units added on completing
  // the launcher are not subtracted.
  EXPECT_TRUE(Near(r.robot->transform()->position(), Vector3(-3, 9, 12)));
  EXPECT_TRUE(Shown(anim));
  EXPECT_TRUE(Near(anim->transform()->position(), Vector3(-3, 9, 12)));

  Handler(anim)->CompleteMissileLauncherToRobot();
  EXPECT_FALSE(Shown(anim));
  EXPECT_TRUE(Shown(r.robot));
  EXPECT_TRUE(Shown(mm().tpsCamera));
  EXPECT_TRUE(Shown(mm().robotCanvas));
  EXPECT_TRUE(Playing(r.robotClip));
}

TEST_F(Forms, RobotToSpaceShipAndBack) {
  LevelRig& r = Level();
  mm().TransformToSpaceShip();
  EXPECT_EQ(mm().currentState, playerstate::Jet);
  // The ship is placed 3 above the robot, so y goes from 1 to 4, and the animation plays at the
  // robot's own height.
  EXPECT_TRUE(Near(r.jet->transform()->position(), kAt + Vector3(0, 3, 0)));
  EXPECT_TRUE(Shown(mm().RobotToJet));
  EXPECT_TRUE(Near(mm().RobotToJet->transform()->position(), kAt));
  EXPECT_FALSE(Shown(r.robot));
  EXPECT_EQ(mm().spaceShipCamera->GetComponent<kits::drone::DroneCamera>()->target.Get(), r.jet->transform());

  Handler(mm().RobotToJet)->CompleteRobotToSpaceShip();
  EXPECT_FALSE(Shown(mm().RobotToJet));
  EXPECT_TRUE(Shown(r.jet));
  EXPECT_TRUE(Shown(mm().spaceShipCamera));
  EXPECT_TRUE(Shown(mm().SpaceShipCanvas));
  EXPECT_EQ(kits::traffic::TrafficSystem::reference(), r.jet->transform());
  // The ship has no clip of its own in this check: it plays the car's.
  EXPECT_TRUE(Playing(r.carClip));

  r.jet->transform()->SetPositionAndRotation(Vector3(0, 50, 0), engine::Quaternion::Euler(0, -60, 0));
  mm().TransformToRobot();
  EXPECT_FALSE(Shown(r.jet));
  EXPECT_FALSE(Shown(mm().SpaceShipCanvas));
  EXPECT_FALSE(Shown(mm().spaceShipCamera));
  EXPECT_TRUE(Near(r.robot->transform()->position(), Vector3(0, 50, 0)));
  EXPECT_TRUE(Shown(mm().JetToRobot));
  // A heading of -60 reads back as 300, because Euler angles are reported from 0 to 360.
  EXPECT_NEAR(mm().JetToRobot->transform()->eulerAngles().y, 300, 1e-3f);
  Handler(mm().JetToRobot)->CompleteSpaceShipToRobot();
  EXPECT_FALSE(Shown(mm().JetToRobot));
  EXPECT_TRUE(Shown(r.robot));
  EXPECT_TRUE(Shown(mm().tpsCamera));
}

TEST_F(Forms, TheRobotAndTheSeaLauncherCannotChangeIntoTheRobot) {
  Level();
  for (playerstate from : {playerstate::robot, playerstate::SeaMode}) {
    SCOPED_TRACE(static_cast<int>(from));
    // Cleared on each pass so that the count of one belongs to this starting form alone.
    log.Clear();
    mm().fadePanel->SetActive(false);
    mm().currentState = from;
    mm().TransformToRobot();
    EXPECT_EQ(log.CountContaining("Invalid Transformation..."), 1u);
    // The refusal still leaves robot as the current state, even when it began as SeaMode, and the
    // fade panel is shown. Only the animations are held back.
    EXPECT_EQ(mm().currentState, playerstate::robot);
    EXPECT_TRUE(Shown(mm().fadePanel));
    EXPECT_FALSE(Shown(mm().carToRobot));
    EXPECT_FALSE(Shown(mm().JetToRobot));
    EXPECT_FALSE(Shown(mm().MissileLauncherToRobot[0]));
  }
}

TEST_F(Forms, TheTransformButtonCoversTheScreenForHalfASecond) {
  Level();
  mm().TransformFunction();
  EXPECT_EQ(mm().currentState, playerstate::car);
  EXPECT_TRUE(Shown(mm().blackPanel));
  // 0.45 s and then 0.55 s in all bracket the half second for which the panel covers the screen.
  Run(0.45);
  EXPECT_TRUE(Shown(mm().blackPanel));
  Run(0.1);
  EXPECT_FALSE(Shown(mm().blackPanel));
  // The first change was never completed, yet the button now goes back to the robot: the choice
  // depends on currentState, which the begin half has already set.
  mm().TransformFunction();
  EXPECT_EQ(mm().currentState, playerstate::robot);
  EXPECT_TRUE(Shown(mm().carToRobot));
}

TEST_F(Forms, KeyTTogglesCarAndKeyYTogglesTheLauncher) {
  Level();
  Press(engine::KeyCode::T);
  EXPECT_EQ(mm().currentState, playerstate::car);
  // No animation is completed between the presses, so each key acts on the state left by the begin
  // half before it.
  Press(engine::KeyCode::T);
  EXPECT_EQ(mm().currentState, playerstate::robot);
  EXPECT_TRUE(Shown(mm().carToRobot));
  Press(engine::KeyCode::Y);
  EXPECT_EQ(mm().currentState, playerstate::MissileLauncher);
  Press(engine::KeyCode::Y);
  EXPECT_EQ(mm().currentState, playerstate::robot);
  EXPECT_TRUE(Shown(mm().MissileLauncherToRobot[0]));
  // From any form but the launcher, Y begins the launcher; from any form but the car, T the car.
  mm().currentState = playerstate::Jet;
  // Y goes straight from the ship to the launcher, and T below from the launcher to the car,
  // without passing through the robot.
  Press(engine::KeyCode::Y);
  EXPECT_EQ(mm().currentState, playerstate::MissileLauncher);
  Press(engine::KeyCode::T);
  EXPECT_EQ(mm().currentState, playerstate::car);
}

TEST_F(Forms, CanvasSwitches) {
  Level();
  using Member = engine::Ref<GameObject> MainManager::*;
  // The order here must match the columns of Row::shown, since one index reads both.
  const Member canvases[] = {&MainManager::robotCanvas, &MainManager::carCanvas, &MainManager::MissileLauncherCanvas,
                             &MainManager::SpaceShipCanvas, &MainManager::SeaMissileCanvas};
  // Starting from every canvas shown; which are shown afterwards (robot, car, launcher,
  // space ship, sea launcher).
  struct Row { const char* name; void (MainManager::*op)(); std::array<bool, 5> shown; };
  const Row rows[] = {
      {"DisableCanvases", &MainManager::DisableCanvases, {false, false, false, false, false}},
      {"EnableRobotCanvas", &MainManager::EnableRobotCanvas, {true, false, false, true, true}},
      {"EnableCarCanvas", &MainManager::EnableCarCanvas, {false, true, false, true, true}},
      {"EnableSpaceShipCanvas", &MainManager::EnableSpaceShipCanvas, {false, false, false, true, true}},
      {"EnableDragonCanvas", &MainManager::EnableDragonCanvas, {false, false, true, false, false}},
      {"EnableMechCanvas", &MainManager::EnableMechCanvas, {false, false, false, false, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // All five are shown before every operation. A false in the table therefore means the call hid
    // that canvas, while a true may only mean it left it alone.
    for (Member m : canvases) (mm().*m)->SetActive(true);
    (mm().*row.op)();
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Shown(mm().*canvases[i]), row.shown[i]) << i;
  }
  EXPECT_TRUE(Shown(rig->robotButtons));  // the robot canvas shows its buttons
}

TEST_F(Forms, RocketFireUsesTheSeaLauncherInSeaMode) {
  LevelRig& r = Start(GameMode::RocketLauncher, 0, 2);
  for (GameObject* g : {r.launchers[2], r.seaLaunchers[2]}) {
    // Both of robot 2's launchers get three rockets each, so their counts can be told apart.
    auto* rockets = g->GetComponent<RocketFireScript>();
    for (int i = 0; i < 3; ++i) rockets->Rockets.emplace_back(Make("Rocket", g));
  }
  mm().RocketFire();
  EXPECT_EQ(r.launchers[2]->GetComponent<RocketFireScript>()->MissileCount, 1);
  // Only the state is changed, not the form shown, which is enough to send the fire to the other
  // launcher.
  mm().currentState = playerstate::SeaMode;
  mm().RocketFire();
  mm().RocketFire();
  EXPECT_EQ(r.seaLaunchers[2]->GetComponent<RocketFireScript>()->MissileCount, 2);
  // Still 1: the two shots in sea mode did not touch the land launcher's count.
  EXPECT_EQ(r.launchers[2]->GetComponent<RocketFireScript>()->MissileCount, 1);
  // The two shots used the rockets at indices 0 and 1, so the second one is now hidden.
  EXPECT_FALSE(Shown(r.seaLaunchers[2]->GetComponent<RocketFireScript>()->Rockets[1]));
}

TEST_F(Forms, MiniGunTriggerAndSound) {
  LevelRig& r = Level(GameMode::Career, 5);
  mm().launchMissileWeapon(true);
  EXPECT_TRUE(r.launchers[5]->GetComponent<PowersHandler>()->fireMiniGun);
  // The trigger reaches only the selected robot's launcher; launcher 0 must stay quiet.
  EXPECT_FALSE(r.launchers[0]->GetComponent<PowersHandler>()->fireMiniGun);
  mm().launchMissileWeapon(false);
  EXPECT_FALSE(r.launchers[5]->GetComponent<PowersHandler>()->fireMiniGun);
  mm().PlayAudio(true);
  EXPECT_TRUE(mm().miniGunSound->isPlaying());
  mm().PlayAudio(false);
  EXPECT_FALSE(mm().miniGunSound->isPlaying());
}

// ---- super powers and the enemies' target --------------------------------------------

class SuperPower : public Forms {
 protected:
  void SetUp() override {
    Forms::SetUp();
    Level();
    powers = rig->robot->GetComponent<PowersHandler>();
    // Five particle objects, for power indices 0 to 4.
    for (int i = 0; i < 5; ++i) powers->RobotPowerParticles.emplace_back(Hidden("PowerParticles" + std::to_string(i)));
    // -1 is no valid index, so a test can tell the first power, index 0, from no power used.
    powers->powerIndex = -1;
    anim = rig->robot->GetComponent<engine::Animator>();
  }
  // Puts the robot on the ground (or `height` above it) and lets the physics settle.
  void Stand(float height) {
    rig->robot->transform()->SetPosition(Vector3(0, height, 0));
    Run(0.5);
    mm().fadePanel->SetActive(false);
  }
  PowersHandler* powers = nullptr;
  engine::Animator* anim = nullptr;
};

TEST_F(SuperPower, TheFirstPowerSwitchesToTheCloseCamera) {
  Stand(0);
  ASSERT_TRUE(rig->robotBody->isGrounded());
  mm().UseSuperPower("SuperPower");
  // The plain name is index 0, and a numbered name is its number less one: "SuperPower4" gives 3
  // in the next test.
  EXPECT_EQ(powers->powerIndex, 0);
  EXPECT_TRUE(Shown(powers->RobotPowerParticles[0]));
  EXPECT_TRUE(anim->GetBool("SuperPower"));
  EXPECT_TRUE(Shown(powers->cameraTPS));
  EXPECT_FALSE(Shown(mm().tpsCamera));
  EXPECT_TRUE(Shown(mm().fadePanel));
}

TEST_F(SuperPower, OtherPowersKeepTheCameraAndOtherNamesOnlyFireTheirTrigger) {
  Stand(0);
  mm().UseSuperPower("SuperPower4");
  EXPECT_EQ(powers->powerIndex, 3);
  EXPECT_TRUE(Shown(powers->RobotPowerParticles[3]));
  EXPECT_TRUE(anim->GetBool("SuperPower4"));
  EXPECT_FALSE(Shown(powers->cameraTPS));
  EXPECT_TRUE(Shown(mm().tpsCamera));
  EXPECT_TRUE(Shown(mm().fadePanel));
  mm().fadePanel->SetActive(false);
  // A name that is no power still sets the animator's trigger and shows the panel, but the index
  // stays at 3 from the call before.
  mm().UseSuperPower("Wave");
  EXPECT_EQ(powers->powerIndex, 3);
  EXPECT_TRUE(anim->GetBool("Wave"));
  EXPECT_TRUE(Shown(mm().fadePanel));
}

TEST_F(SuperPower, InTheAirNothingHappens) {
  Stand(20);
  // Confirms that half a second of falling from 20 has not landed the robot, without which the
  // checks below would prove nothing.
  ASSERT_FALSE(rig->robotBody->isGrounded());
  mm().UseSuperPower("SuperPower3");
  EXPECT_EQ(powers->powerIndex, -1);
  EXPECT_FALSE(anim->GetBool("SuperPower3"));
  EXPECT_FALSE(Shown(mm().fadePanel));
}

TEST_F(Forms, EveryShownEnemyAiTurnsToTheNewForm) {
  LevelRig& r = Level();
  std::vector<kits::shooter::AIShooter*> ais;
  for (int i = 0; i < 2; ++i) ais.push_back(Make("Droid" + std::to_string(i))->AddComponent<kits::shooter::AIShooter>());
  // A hidden enemy, to show that the change of target passes inactive ones by.
  auto* away = Hidden("HiddenDroid")->AddComponent<kits::shooter::AIShooter>();
  mm().TransformToCar();
  for (auto* ai : ais) EXPECT_EQ(ai->currentTarget.Get(), nullptr);  // not before the change completes
  // The target changes in this half, when the car is really there to be aimed at.
  Handler(mm().robotToCar)->CompleteRobotToCar();
  for (auto* ai : ais) {
    EXPECT_EQ(ai->currentTarget.Get(), r.car->transform());
    EXPECT_TRUE(ai->overrideCanSee);
  }
  EXPECT_EQ(away->currentTarget.Get(), nullptr);
  // The second argument ends up in overrideCanSee: false here clears what the change of form had
  // set to true.
  mm().ChangeAiTarget(r.robot->transform(), false);
  EXPECT_EQ(ais[0]->currentTarget.Get(), r.robot->transform());
  EXPECT_FALSE(ais[0]->overrideCanSee);
}

TEST_F(Forms, AMissingPerRobotEntryIsReportedNotFollowed) {
  Level(GameMode::Career, 4);
  // Leaves entries 0 and 1, so index 4 of the selected robot lies past the end of the list.
  mm().MissileLauncherObj.resize(2);
  mm().TransformToCar();  // hides the launcher of robot 4, which the scene does not have
  // The missing launcher must not stop the change: the state and the animation go on as usual.
  EXPECT_EQ(mm().currentState, playerstate::car);
  EXPECT_TRUE(Shown(mm().robotToCar));
  // At least one report, not exactly one, so the change may look the entry up more than once.
  EXPECT_GE(log.CountContaining("MissileLauncherObj has no entry for robot 4"), 1u);
}

}  // namespace
}  // namespace leveltest
