// The form changes: each change begins at once (the old form goes, the animation object
// stands in) and completes when the animation object's clip reports its end. Also the
// control canvases and the form actions they call.
#include "enemies/population/create_ai.h"
#include "frontend/main_menu_manager.h"
#include "kits/car/car_camera.h"
#include "kits/car/car_controller.h"
#include "kits/car/car_settings.h"
#include "kits/drone/drone.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/shooter/third_person_controller.h"
#include "level/main_manager.h"
#include "level/main_manager_internal.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "player/powers_handler.h"
#include "player/rocket_fire_script.h"

using level_detail::Show;
using level_detail::ShowAll;

namespace {
// One unit up, scaled by the form that uses it: the car is raised by 1, the jet by 3 and the
// launcher by 4 above the robot's position.
const engine::Vector3 kUp(0, 1, 0);

// In this mode the launcher is the form the level starts in, so the launcher's two halves leave
// the canvases to the objective window and keep the transform buttons hidden.
bool RocketMode() { return MainMenuManager::modeIndex == static_cast<int>(GameMode::RocketLauncher); }

// An unset object gives a default position instead of a null access, so a form change still runs
// to its end when the scene lacks one of the objects.
engine::Vector3 PositionOf(const engine::Ref<engine::GameObject>& g) {
  return g ? g->transform()->position() : engine::Vector3();
}
engine::Quaternion RotationOf(const engine::Ref<engine::GameObject>& g) {
  return g ? g->transform()->rotation() : engine::Quaternion::identity;
}
void Place(engine::GameObject* g, const engine::Vector3& p) {
  if (g) g->transform()->SetPosition(p);
}
void Place(engine::GameObject* g, const engine::Vector3& p, const engine::Quaternion& q) {
  if (g) g->transform()->SetPositionAndRotation(p, q);
}
}  // namespace

// ---- begin halves ---------------------------------------------------------------------

void MainManager::TransformToCar() {
  Show(tpsCamera, false);
  Show(robotCanvas, false);
  Show(fadePanel, true);
  // The form is recorded at the start of the change, while the animation object still plays. A key
  // press in that time is judged by the new form, not the old one.
  currentState = playerstate::car;
  engine::GameObject* launcher = ForRobot(MissileLauncherObj, "MissileLauncherObj");
  Show(launcher, false);
  FollowWithCarCamera(Car.Get());
  // The robot's position is the anchor for the whole change. With the robot at (5, 0, 2) the car
  // waits at (5, 1, 2), and the animation object plays at exactly (5, 0, 2) with the robot's
  // rotation. The car stays hidden until ShowCarFromRobot.
  const engine::Vector3 at = PositionOf(Robot);
  Place(Car.Get(), at + kUp);
  Place(robotToCar.Get(), at, RotationOf(Robot));
  Show(robotToCar, true);
  Show(Robot, false);
  Show(launcher, false);
  RegisterVehicle(Car.Get(), kits::car::kFunPreset);
}

void MainManager::TransformToMissileLauncher() {
  Show(tpsCamera, false);
  // Rocket-launcher mode begins behind the objective window, and DisableObjectivePanel decides
  // about the canvases there, so they are not touched here.
  if (!RocketMode()) {
    Show(robotCanvas, false);
    DisableCanvases();
  }
  Show(fadePanel, true);
  currentState = playerstate::MissileLauncher;
  engine::GameObject* launcher = ForRobot(MissileLauncherObj, "MissileLauncherObj");
  engine::GameObject* anim = ForRobot(robotToMissileLauncher, "robotToMissileLauncher");
  const engine::Vector3 at = PositionOf(Robot);
  // Puts the launcher at the robot's own height for now. ShowMissileLauncherFromRobot raises it
  // before it is shown.
  Place(launcher, at);
  if (anim) {
    anim->transform()->SetPosition(at);
    anim->transform()->Rotate(engine::Vector3(0, RotationOf(Robot).eulerAngles().y, 0));
  }
  Show(Robot, false);
  Show(Car, false);
  Show(anim, true);
  // The launcher is driven through the car kit like the car, but with the simulator preset instead
  // of the fun one. The preset belongs to the kit and not to the vehicle, so each change into a
  // car-kit form has to set it again.
  RegisterVehicle(launcher, kits::car::kSimulatorPreset);
}

void MainManager::TransformToSpaceShip() {
  Show(tpsCamera, false);
  Show(robotCanvas, false);
  Show(fadePanel, true);
  currentState = playerstate::Jet;
  engine::GameObject* launcher = ForRobot(MissileLauncherObj, "MissileLauncherObj");
  Show(launcher, false);
  const engine::Vector3 at = PositionOf(Robot);
  Place(SpaceJet.Get(), at + kUp * 3);
  // The drone camera gets its target now and is switched on in ShowSpaceShipFromRobot. The jet is
  // not registered with the car kit, unlike the car and the launcher.
  FollowWithDroneCamera(SpaceJet.Get());
  Place(RobotToJet.Get(), at, RotationOf(Robot));
  Show(RobotToJet, true);
  Show(Robot, false);
  Show(launcher, false);
}

void MainManager::TransformToRobot() {
  Show(fadePanel, true);
  engine::GameObject* launcher = ForRobot(MissileLauncherObj, "MissileLauncherObj");
  Show(Car, false);
  Show(launcher, false);
  Show(SpaceJet, false);
  engine::GameObject* robot = Robot.Get();
  // The switch needs the form being left, so currentState may be overwritten only after it. Each
  // vehicle case moves the robot to the vehicle first and then puts the animation object at the
  // robot's new position, so the change plays where the vehicle stood.
  switch (currentState) {
    case playerstate::Jet:
      Show(SpaceShipCanvas, false);
      Show(carCamera, false);
      Show(spaceShipCamera, false);
      Place(robot, PositionOf(SpaceJet));
      Place(JetToRobot.Get(), PositionOf(Robot), RotationOf(SpaceJet));
      Show(JetToRobot, true);
      break;
    case playerstate::MissileLauncher: {
      Show(MissileLauncherCanvas, false);
      Show(carCamera, false);
      // Without a launcher for the selected robot, the robot stays where it is instead of jumping
      // to a default position.
      if (launcher) Place(robot, launcher->transform()->position());
      engine::GameObject* anim = ForRobot(MissileLauncherToRobot, "MissileLauncherToRobot");
      Place(anim, PositionOf(Robot));
      Show(anim, true);
      break;
    }
    case playerstate::car:
      Show(carCanvas, false);
      Show(carCamera, false);
      Place(robot, PositionOf(Car));
      Place(carToRobot.Get(), PositionOf(Robot), RotationOf(Car));
      Show(carToRobot, true);
      break;
    // Reached when no vehicle form is being left, for example when the robot is asked for twice.
    // No animation object is shown here, so no clip end follows to complete a change.
    default:
      engine::Debug::Log("Invalid Transformation...");
      break;
  }
  currentState = playerstate::robot;
}

void MainManager::TransformFunction() {
  Show(blackPanel, true);
  // The callback holds its own copy of the reference and does not use the controller. The panel
  // covers the screen for half a second while the change below begins.
  engine::Ref<engine::GameObject> cover = blackPanel;
  Invoke("HideBlackPanel", 0.5f, [cover] { Show(cover, false); });
  if (currentState == playerstate::car) TransformToRobot();
  else TransformToCar();
}

// ---- complete halves ------------------------------------------------------------------

void MainManager::ShowCarFromRobot() {
  // These switches stay as set until another form changes them. The launcher turns humans off
  // again, while the jet and the return to the robot leave both as they were.
  if (CreateAI* spawner = TrafficSpawner()) {
    spawner->createHumans = true;
    spawner->createFlyingEnemies = false;
  }
  Show(carCamera, true);
  EnableCarCanvas();
  Show(robotCanvas, false);
  Show(robotToCar, false);
  Show(Car, true);
  Show(tpsCamera, false);
  PointMinimapAt(Car.Get());
  if (Car) UpdateAIPlayer(Car->transform());
  PlayClip(carClip);
  if (Car) ChangeAiTarget(Car->transform(), true);
}

// The last steps of every change back to the robot, in their order.
void MainManager::ArriveAsRobot() {
  PointMinimapAt(Robot.Get());
  // This does not hide the jet and sea canvases, so the three methods that end here call
  // DisableCanvases before it.
  EnableRobotCanvas();
  if (Robot) UpdateAIPlayer(Robot->transform());
  PlayClip(robotClip);
  if (Robot) ChangeAiTarget(Robot->transform(), true);
}

void MainManager::showRobotFromCar() {
  DisableCanvases();
  Show(carToRobot, false);
  Show(Robot, true);
  Show(tpsCamera, true);
  ArriveAsRobot();
}

void MainManager::showRobotFromSpaceShip() {
  DisableCanvases();
  Show(JetToRobot, false);
  Show(Robot, true);
  Show(tpsCamera, true);
  ArriveAsRobot();
}

// Completes the change that TransformToRobot began from the launcher. The animation object is
// looked up again by the selected robot, so the selection must not change between the two halves.
void MainManager::ShowRobotFromMissleLauncher() {
  Show(tpsCamera, true);
  DisableCanvases();
  Show(ForRobot(MissileLauncherToRobot, "MissileLauncherToRobot"), false);
  Show(Robot, true);
  ArriveAsRobot();
}

void MainManager::ShowSpaceShipFromRobot() {
  Show(spaceShipCamera, true);
  EnableSpaceShipCanvas();
  Show(robotCanvas, false);
  Show(RobotToJet, false);
  Show(SpaceJet, true);
  Show(tpsCamera, false);
  PointMinimapAt(SpaceJet.Get());
  if (SpaceJet) UpdateAIPlayer(SpaceJet->transform());
  // The jet has no clip of its own and shares the car's.
  PlayClip(carClip);
  if (SpaceJet) ChangeAiTarget(SpaceJet->transform(), true);
}

void MainManager::ShowMissileLauncherFromRobot() {
  if (!RocketMode()) EnableDragonCanvas();
  if (CreateAI* spawner = TrafficSpawner()) {
    spawner->createHumans = false;
    // Outside rocket-launcher mode the launcher faces flying enemies. In that mode both switches
    // end up off.
    spawner->createFlyingEnemies = !RocketMode();
  }
  if (RocketMode()) ShowAll(tranformBtns, false);
  Show(carCamera, true);
  engine::GameObject* launcher = ForRobot(MissileLauncherObj, "MissileLauncherObj");
  // The lift starts from the position set in the begin half, so it does not add up over repeated
  // changes: a robot at height 0 gives a launcher at height 4 each time. Calling this twice for
  // one change would raise it to 8.
  if (launcher) launcher->transform()->SetPosition(launcher->transform()->position() + kUp * 4);
  // The car camera is the launcher's view too: left on the car, it watched the car's
  // parking place (the spawn square, in rocket-launcher mode 150 m from the launcher).
  FollowWithCarCamera(launcher);
  Show(ForRobot(robotToMissileLauncher, "robotToMissileLauncher"), false);
  Show(launcher, true);
  Show(tpsCamera, false);
  PointMinimapAt(launcher);
  if (launcher) UpdateAIPlayer(launcher->transform());
  PlayClip(horseClip);
  if (launcher) ChangeAiTarget(launcher->transform(), true);
}

// ---- canvases -------------------------------------------------------------------------

void MainManager::DisableCanvases() {
  // Covers the five form canvases. GeneralCanvas and carWeaponSelection are not form canvases here
  // and keep their state.
  Show(robotCanvas, false);
  Show(carCanvas, false);
  Show(MissileLauncherCanvas, false);
  Show(SpaceShipCanvas, false);
  Show(SeaMissileCanvas, false);
}

void MainManager::EnableRobotCanvas() {
  Show(robotCanvas, true);
  SetRobotCanvasButtons(true);
  Show(carCanvas, false);
  Show(MissileLauncherCanvas, false);
}

void MainManager::EnableCarCanvas() {
  // Hides the robot and launcher canvases but not the jet or sea one, so a caller coming from
  // those forms has to clear them itself.
  Show(carCanvas, true);
  Show(robotCanvas, false);
  Show(MissileLauncherCanvas, false);
}

void MainManager::EnableSpaceShipCanvas() {
  Show(SpaceShipCanvas, true);
  Show(carCanvas, false);
  Show(robotCanvas, false);
  Show(MissileLauncherCanvas, false);
}

void MainManager::EnableDragonCanvas() {
  DisableCanvases();
  Show(MissileLauncherCanvas, true);
}

void MainManager::EnableMechCanvas() {
  Show(SeaMissileCanvas, true);
  Show(SpaceShipCanvas, false);
  Show(carCanvas, false);
  Show(robotCanvas, false);
  Show(MissileLauncherCanvas, false);
}

void MainManager::SetRobotCanvasButtons(bool on) {
  // The buttons are found by their place under the robot canvas, not by a field, so reordering the
  // canvas's children changes what is switched here.
  Show(level_detail::FirstGrandchild(robotCanvas.Get()), on);
}

// ---- form actions ---------------------------------------------------------------------

void MainManager::RocketFire() {
  engine::GameObject* launcher = currentState == playerstate::SeaMode
                                     ? ForRobot(SeaMissileLauncher, "SeaMissileLauncher")
                                     : ForRobot(MissileLauncherObj, "MissileLauncherObj");
  if (!launcher) return;
  if (auto* rockets = launcher->GetComponent<RocketFireScript>()) rockets->FireMissile();
}

void MainManager::launchMissileWeapon(bool Val) {
  // Sets a flag that stays on until this is called again with false, so a press and its release
  // both have to reach it.
  if (engine::GameObject* launcher = ForRobot(MissileLauncherObj, "MissileLauncherObj"))
    if (auto* powers = launcher->GetComponent<PowersHandler>()) powers->fireMiniGun = Val;
}

void MainManager::PlayAudio(bool val) {
  if (engine::AudioSource* s = miniGunSound.Get()) {
    if (val) s->Play();
    else s->Stop();
  }
}

void MainManager::UseSuperPower(std::string triggerName) {
  engine::GameObject* robot = Robot.Get();
  auto* body = robot ? robot->GetComponent<kits::shooter::ThirdPersonController>() : nullptr;
  // A missing robot also ends here, because body is then null. The lines below can therefore use
  // robot without testing it again.
  if (!body || !body->isGrounded()) return;
  static const char* const kPowers[] = {"SuperPower", "SuperPower2", "SuperPower3", "SuperPower4", "SuperPower5"};
  auto* powers = robot->GetComponent<PowersHandler>();
  // The position in the list is the particle index, so "SuperPower3" plays particles 2. An
  // unlisted name plays none, but is still passed to the animator as a trigger.
  for (int i = 0; i < 5; ++i)
    if (triggerName == kPowers[i] && powers) powers->activePowerParticles(i);
  engine::Animator* anim = robot->GetComponent<engine::Animator>();
  if (!anim) anim = robot->GetComponentInChildren<engine::Animator>();
  if (anim) anim->SetTrigger(triggerName);
  // Only the first power swaps the view, from tpsCamera to the camera held by the powers
  // component.
  if (triggerName == kPowers[0]) {
    if (powers) Show(powers->cameraTPS, true);
    Show(tpsCamera, false);
  }
  Show(fadePanel, true);
}

// ---- targets --------------------------------------------------------------------------

void MainManager::ChangeAiTarget(engine::Transform* trasn, bool seeTarget) {
  // Reaches the characters that exist at this moment; one created later is not retargeted by this
  // call. It searches the whole scene, so it suits a form change better than a call each frame.
  for (kits::shooter::AICharacter* ai : engine::FindObjectsOfType<kits::shooter::AICharacter>())
    ai->SetCurrentTarget(trasn, seeTarget);
}

// ---- helpers --------------------------------------------------------------------------

void MainManager::FollowWithCarCamera(engine::GameObject* target) {
  if (!carCamera || !target) return;
  if (auto* cam = carCamera->GetComponent<kits::car::CarCamera>()) cam->SetTarget(target);
}

void MainManager::FollowWithDroneCamera(engine::GameObject* target) {
  if (!spaceShipCamera || !target) return;
  if (auto* cam = spaceShipCamera->GetComponent<kits::drone::DroneCamera>()) cam->FollowTarget(target);
}

void MainManager::RegisterVehicle(engine::GameObject* vehicle, int preset) {
  // The settings object given in the scene wins over the kit's shared one. The preset is set
  // before the vehicle is registered, and it is set even when there is no vehicle.
  kits::car::CarKitSettings* kit = settings ? settings.Get() : kits::car::CarKitSettings::Instance();
  if (kit) kit->SetPreset(preset);
  if (vehicle) kits::car::CarController::RegisterPlayerVehicle(vehicle, true);
}

void MainManager::PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
  if (engine::AudioSource* s = mainAudioSource.Get()) {
    // Starts the clip from the beginning even if it is the one already playing, which is why Start
    // tests isPlaying before calling this.
    s->clip = clip;
    s->Play();
  }
}
