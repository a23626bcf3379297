/*
 * Small helpers around the player's vehicles: boosts for the car, plane and drone, the brake
 * squeal, a turning wheel, footsteps and the drone's stick input. The boosts work in pairs, where
 * a press widens the camera's view and raises the vehicle's power and the release writes the
 * normal values back. The squeal is started by either brake button when the car is fast enough and
 * is silenced by muting its source. The drone's axes are read anew each frame and written to its
 * movement controller.
 */
#include "player/vehicle_aids.h"

#include "kits/aeroplane/aeroplane.h"
#include "kits/car/car_camera.h"
#include "kits/car/car_controller.h"
#include "kits/car/car_input.h"
#include "kits/drone/drone.h"
#include "level/main_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_cue.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"

FS_REGISTER(NitroCustom) {
  t.Field("gas", &NitroCustom::gas);
  t.Field("carKitCamera", &NitroCustom::carKitCamera);
  t.Field("nitrousParticles", &NitroCustom::nitrousParticles);
  t.Op("onButtonDown", &NitroCustom::onButtonDown);
  t.Op("onButtonUp", &NitroCustom::onButtonUp);
}
FS_REGISTER(NitroCustomAirPlane) {
  t.Field("aeroPlane", &NitroCustomAirPlane::aeroPlane);
  t.Field("carKitCamera", &NitroCustomAirPlane::carKitCamera);
  t.Field("drone", &NitroCustomAirPlane::drone);
  t.Field("droneBoost", &NitroCustomAirPlane::droneBoost);
  t.Op("onButtonDown", &NitroCustomAirPlane::onButtonDown);
  t.Op("onButtonUp", &NitroCustomAirPlane::onButtonUp);
}
FS_REGISTER(BrakeSoundHandler) {
  t.Field("player", &BrakeSoundHandler::player);
  t.Field("brakeSound", &BrakeSoundHandler::brakeSound);
  t.Op("onBrakeDown", &BrakeSoundHandler::onBrakeDown);
  t.Op("onRerversButtonDown", &BrakeSoundHandler::onRerversButtonDown);
  t.Op("onBrakeUp", &BrakeSoundHandler::onBrakeUp);
}
FS_REGISTER(DisableBrakeSound) { t.Field("brakeSound", &DisableBrakeSound::brakeSound); }
FS_REGISTER(wheelRotation) {}
FS_REGISTER(FootSound) {
  t.Field("audiosource", &FootSound::audiosource);
  t.Op("PlayFootSound", &FootSound::PlayFootSound);
}
FS_REGISTER(CustomControllerDrone) {
  t.Field("droneMovementController", &CustomControllerDrone::droneMovementController);
}

// ---- car nitro ---------------------------------------------------------------------

void NitroCustom::onButtonDown() {
  if (auto* pedal = gas.Get()) pedal->Press();
  if (auto* cam = carKitCamera.Get()) {
    cam->minFieldOfView = 100;
    cam->maxFieldOfView = 130;
    if (auto* car = cam->playerCar()) {
      car->speedValue = 280;
      car->brakeTorque = 20000;
      car->motorTorque = 10000;
    }
  }
  // A second press starts the narrowing again from the widest view.
  StopSequence(narrowing_);
  // The handle is kept so that a release or a further press can stop this run; two runs at once
  // would narrow the view twice as fast.
  narrowing_ = StartSequence(Narrow());
  ShowFlames(true);
  engine::PlayUiCue("nitro");
}

// The narrowing is stopped first, or its later steps would go on lowering the maximum view set
// here. The car gets fixed numbers back, not the ones it had before the press, so a car tuned
// differently ends up with these.
void NitroCustom::onButtonUp() {
  StopSequence(narrowing_);
  narrowing_ = {};
  if (auto* pedal = gas.Get()) pedal->Release();
  if (auto* cam = carKitCamera.Get()) {
    cam->minFieldOfView = 50;
    cam->maxFieldOfView = 70;
    if (auto* car = cam->playerCar()) {
      car->speedValue = 220;
      car->brakeTorque = 20000;
      car->motorTorque = 7000;
    }
  }
  ShowFlames(false);
}

// Starting from the 130 set by the press, takes kNarrowStep off the maximum view every
// kNarrowPeriod until kNarrowestView is reached. The camera is fetched again after the wait, since
// it may have gone meanwhile.
engine::Sequence NitroCustom::Narrow() {
  while (true) {
    auto* cam = carKitCamera.Get();
    if (!cam) co_return;
    // A step can overshoot the limit, so the value is set to exactly kNarrowestView before the
    // sequence ends.
    if (cam->maxFieldOfView <= kNarrowestView) {
      cam->maxFieldOfView = kNarrowestView;
      co_return;
    }
    co_await engine::Wait(kNarrowPeriod);
    if (auto* c = carKitCamera.Get()) c->maxFieldOfView -= kNarrowStep;
  }
}

void NitroCustom::ShowFlames(bool on) {
  for (auto& g : nitrousParticles)
    if (g) g->SetActive(on);
}

// ---- space-ship boost --------------------------------------------------------------

void NitroCustomAirPlane::onButtonDown() {
  engine::PlayUiCue("boost");
  if (auto* cam = carKitCamera.Get()) {
    cam->minFieldOfView = 100;
    cam->maxFieldOfView = 120;
  }
  if (auto* plane = aeroPlane.Get()) plane->maxMotorPower = 15000;
  // A droneCruise_ of 0 means not boosted. The test keeps a second press without a release from
  // multiplying again: with a droneBoost of 2, a speed of 10 becomes 20 and stays 20, and the 10
  // is still there to restore.
  if (auto* d = drone.Get(); d && droneCruise_ == 0) {
    droneCruise_ = d->forwardSpeed;
    d->forwardSpeed = droneCruise_ * droneBoost;
  }
}

void NitroCustomAirPlane::onButtonUp() {
  if (auto* cam = carKitCamera.Get()) {
    cam->minFieldOfView = 50;
    cam->maxFieldOfView = 60;
  }
  if (auto* plane = aeroPlane.Get()) plane->maxMotorPower = 5000;
  if (auto* d = drone.Get(); d && droneCruise_ != 0) d->forwardSpeed = droneCruise_;
  // Cleared even when the drone is gone, so the next press records a fresh cruising speed.
  droneCruise_ = 0;
}

// ---- brake squeal ------------------------------------------------------------------

void BrakeSoundHandler::Start() {
  // The level's car and this object's own audio source take precedence; whatever was assigned
  // stays when either is not found.
  if (MainManager* mm = MainManager::Instance.Get())
    if (engine::GameObject* car = mm->Car.Get())
      if (auto* c = car->GetComponent<kits::car::CarController>()) player = c;
  if (auto* s = GetComponent<engine::AudioSource>()) brakeSound = s;
}

void BrakeSoundHandler::onBrakeDown() {
  if (auto* car = player.Get(); car && car->speed() > kBrakeSquealSpeed) Squeal();
}

void BrakeSoundHandler::onRerversButtonDown() {
  auto* car = player.Get();
  if (!car) return;
  engine::Rigidbody* body = car->rigidbody();
  if (!body) return;
  // In the car's own axes z is the forward part of the velocity, so sliding sideways or already
  // rolling backwards does not count towards the threshold.
  const engine::Vector3 local = car->transform()->InverseTransformDirection(body->velocity());
  if (local.z > kReverseSquealSpeed) Squeal();
}

void BrakeSoundHandler::onBrakeUp() {
  // Muted, not stopped: the next squeal picks the sound up where it is.
  if (auto* s = brakeSound.Get()) s->mute = true;
}

void BrakeSoundHandler::Squeal() {
  if (auto* s = brakeSound.Get()) {
    s->Play();
    // Needed after an earlier release, which leaves the source muted; Play alone would then be
    // silent.
    s->mute = false;
  }
}

// Silences a squeal still sounding when this object is disabled, without waiting for the brake's
// release.
void DisableBrakeSound::OnDisable() {
  if (auto* s = brakeSound.Get()) s->mute = true;
}

// ---- turning wheel, footsteps ------------------------------------------------------

void wheelRotation::Update() {
  // A fixed turn per frame, as the wheel has always spun.
  transform()->Rotate(engine::Vector3::left * -kDegreesPerFrame);
}

// One-shots overlap, so a quick step does not cut off the one before.
void FootSound::PlayFootSound() {
  if (auto* s = audiosource.Get(); s && footSound) s->PlayOneShot(footSound);
}

// ---- drone sticks ------------------------------------------------------------------

void CustomControllerDrone::Start() {
  droneMovementController = GetComponent<kits::drone::DroneMovementController>();
}

void CustomControllerDrone::Update() {
  auto* d = droneMovementController.Get();
  if (!d) return;
  using engine::Input;
  // A feed of the other direction is cleared only when its axis rests at 0.
  const float v = Input::GetAxis("Vertical");
  // Each direction has its own feed that takes a positive amount: an axis value of -0.4 sets
  // backwardInput to 0.4.
  if (v > 0) d->forwardInput = v;
  else if (v < 0) d->backwardInput = -v;
  else d->forwardInput = d->backwardInput = 0;

  const float h = Input::GetAxis("Horizontal");
  if (h > 0) d->rightwardInput = h;
  else if (h < 0) d->leftwardInput = -h;
  else d->rightwardInput = d->leftwardInput = 0;

  const float turn = Input::GetAxis("Mouse X");
  if (turn > 0) d->rotateRightInput = turn * kTurnScale;
  else if (turn < 0) d->rotateLeftInput = turn * -kTurnScale;
  else d->rotateRightInput = d->rotateLeftInput = 0;

  // Height has no half measures: a positive reading, however small, gives the full 1. Unlike the
  // feeds above, both are rewritten every frame, so letting go clears them.
  d->downwardInput = Input::GetAxis("Space") > 0 ? 1.f : 0.f;
  d->upwardInput = Input::GetAxis("T") > 0 ? 1.f : 0.f;
}
