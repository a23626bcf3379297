/*
 * Turns eight input feeds into flight: a controller sets a Rigidbody's velocity and leans a
 * separate visual child, propellers spin with the strongest net feed, and a chase camera hands
 * control from drone to drone. Feeds are stored raw and passed through Feed at each reading, so
 * Update or outside code may write values beyond 0..1. FixedUpdate does the motion and LateUpdate
 * the shown lean, both treating an uncontrolled drone as if its feeds were 0. Control changes
 * hands in DroneCamera::SetTarget; assigning the camera's target field moves the view but not the
 * control.
 */
#include "kits/drone/drone.h"

#include <algorithm>
#include <cmath>

#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace kits::drone {

using namespace engine;

DroneSettings DefaultDroneSettings() { return DroneSettings{}; }

namespace {

// The finite test comes first because std::clamp would hand NaN straight back. 1.7 reads as 1,
// -0.2 as 0, and infinity as 0.
float Feed(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Heading in degrees: facing +Z gives 0 and +X gives 90, the same sense as the Y angle FixedUpdate
// passes to Quaternion::Euler.
float Yaw(const Transform* t) {
  const Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

// Frame-rate independent share of the way to close in `dt` at `rate` per second.
float Approach(float rate, float dt) { return rate > 0 ? 1.0f - std::exp(-rate * dt) : 1.0f; }

}  // namespace

// ---- DroneMovementController ---------------------------------------------------------

DroneMovementController::DroneMovementController() { Apply(DefaultDroneSettings()); }

// Takes only the flight values. Mass, propeller speeds and body size in the same struct are not
// touched here, so a live drone keeps its Rigidbody and propellers as they are.
void DroneMovementController::Apply(const DroneSettings& s) {
  forwardSpeed = s.forwardSpeed;
  sidewaysSpeed = s.sidewaysSpeed;
  climbSpeed = s.climbSpeed;
  rotationSpeed = s.rotationSpeed;
  acceleration = s.acceleration;
  tiltAngle = s.tiltAngle;
  tiltSpeed = s.tiltSpeed;
}

// With readInput on, the next Update fills the feeds from the axes again.
void DroneMovementController::StopInputs() {
  forwardInput = backwardInput = leftwardInput = rightwardInput = 0;
  upwardInput = downwardInput = rotateLeftInput = rotateRightInput = 0;
}

float DroneMovementController::activity() const {
  if (!controlled) return 0;
  // The strongest net axis counts, not the sum: forward 0.8 against backward 0.3, with upward 0.2,
  // gives 0.5.
  const float a = std::max({std::fabs(Feed(forwardInput) - Feed(backwardInput)),
                            std::fabs(Feed(rightwardInput) - Feed(leftwardInput)),
                            std::fabs(Feed(upwardInput) - Feed(downwardInput)),
                            std::fabs(Feed(rotateRightInput) - Feed(rotateLeftInput))});
  return std::clamp(a, 0.0f, 1.0f);
}

Vector3 DroneMovementController::velocity() const {
  const Rigidbody* rb = GetComponent<Rigidbody>();
  return rb ? rb->velocity() : Vector3::zero;
}

// Runs at each physics step, so a missing body or gravity switched back on is put right there. An
// added body gets the default mass, since the controller stores none.
Rigidbody* DroneMovementController::Body() {
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) {
    rb = gameObject()->AddComponent<Rigidbody>();
    rb->SetMass(DefaultDroneSettings().mass);
  }
  // It hovers by itself and stays upright; only its heading turns.
  if (rb->useGravity()) rb->SetUseGravity(false);
  const auto upright = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
  // OR-ing keeps constraints that other code has set.
  if (!HasFlag(rb->constraints(), upright)) rb->SetConstraints(rb->constraints() | upright);
  return rb;
}

void DroneMovementController::Update() {
  if (!readInput) return;
  // Writes both halves of an axis, so the opposite feed drops to 0: -0.4 on "Vertical" gives
  // forward 0 and backward 0.4.
  auto split = [](float v, float& pos, float& neg) {
    pos = std::max(v, 0.0f);
    neg = std::max(-v, 0.0f);
  };
  split(Input::GetAxis("Vertical"), forwardInput, backwardInput);
  split(Input::GetAxis("Horizontal"), rightwardInput, leftwardInput);
  split(Input::GetAxis("Mouse X"), rotateRightInput, rotateLeftInput);
  upwardInput = std::max(Input::GetAxis("T"), 0.0f);
  downwardInput = std::max(Input::GetAxis("Space"), 0.0f);
}

void DroneMovementController::FixedUpdate() {
  Rigidbody* rb = Body();
  const float dt = Time::deltaTime;
  Vector3 local = Vector3::zero;
  float turn = 0;
  if (controlled) {
    // The axes are not normalised together, so full forward and full right ask for about 14.4 m/s
    // with the default 12 and 8.
    local = Vector3((Feed(rightwardInput) - Feed(leftwardInput)) * sidewaysSpeed,
                    (Feed(upwardInput) - Feed(downwardInput)) * climbSpeed,
                    (Feed(forwardInput) - Feed(backwardInput)) * forwardSpeed);
    turn = (Feed(rotateRightInput) - Feed(rotateLeftInput)) * rotationSpeed;
  }
  // Motion follows the heading only, so leaning never changes where the drone goes.
  const Vector3 wanted = Quaternion::Euler(0, Yaw(transform()), 0) * local;
  // The velocity changes by at most acceleration * dt: at 14 m/s² and a 0.02 s step, 0.28 m/s. A
  // drone that loses control therefore brakes to a hover instead of stopping dead.
  rb->SetVelocity(Vector3::MoveTowards(rb->velocity(), wanted, std::max(acceleration, 0.0f) * dt));
  rb->SetAngularVelocity(Vector3(0, turn * Mathf::Deg2Rad, 0));
}

void DroneMovementController::LateUpdate() {
  Transform* b = body.Get();
  if (!b) return;
  float wantPitch = 0, wantRoll = 0;
  if (controlled) {
    wantPitch = (Feed(forwardInput) - Feed(backwardInput)) * tiltAngle;     // nose down going forward
    wantRoll = -(Feed(rightwardInput) - Feed(leftwardInput)) * tiltAngle;  // right wing down going right
  }
  // A tiltSpeed of 6 over 0.02 s closes about 11% of the gap; 0 or less gives 1, which snaps to
  // the wanted lean.
  const float k = Approach(tiltSpeed, Time::deltaTime);
  pitch_ = Mathf::Lerp(pitch_, wantPitch, k);
  roll_ = Mathf::Lerp(roll_, wantRoll, k);
  // Replaces the child's whole local rotation, so `body` must not be the drone's own transform, or
  // its heading would be lost.
  b->SetLocalRotation(Quaternion::Euler(pitch_, 0, roll_));
}

FS_REGISTER(DroneMovementController) {
  t.Namespace("kits.drone");
  t.Field("forwardInput", &DroneMovementController::forwardInput);
  t.Field("backwardInput", &DroneMovementController::backwardInput);
  t.Field("leftwardInput", &DroneMovementController::leftwardInput);
  t.Field("rightwardInput", &DroneMovementController::rightwardInput);
  t.Field("upwardInput", &DroneMovementController::upwardInput);
  t.Field("downwardInput", &DroneMovementController::downwardInput);
  t.Field("rotateLeftInput", &DroneMovementController::rotateLeftInput);
  t.Field("rotateRightInput", &DroneMovementController::rotateRightInput);
  t.Field("controlled", &DroneMovementController::controlled);
  t.Field("readInput", &DroneMovementController::readInput);
  t.Field("forwardSpeed", &DroneMovementController::forwardSpeed);
  t.Field("sidewaysSpeed", &DroneMovementController::sidewaysSpeed);
  t.Field("climbSpeed", &DroneMovementController::climbSpeed);
  t.Field("rotationSpeed", &DroneMovementController::rotationSpeed);
  t.Field("acceleration", &DroneMovementController::acceleration);
  t.Field("tiltAngle", &DroneMovementController::tiltAngle);
  t.Field("body", &DroneMovementController::body);
  t.Property<Vector3>("velocity", [](DroneMovementController& d) { return d.velocity(); }, nullptr);
  t.Op("StopInputs", &DroneMovementController::StopInputs);
}

// ---- DronePropeller -----------------------------------------------------------------

DronePropeller::DronePropeller() {
  const DroneSettings s = DefaultDroneSettings();
  idleSpeed = s.propellerIdleSpeed;
  maxSpeed = s.propellerMaxSpeed;
}

void DronePropeller::Update() {
  const auto* drone = GetComponentInParent<DroneMovementController>();
  const float idle = std::isfinite(idleSpeed) ? std::max(idleSpeed, 0.0f) : 0.0f;
  // Keeping top at or above idle means that harder flying never slows the propeller. With 900 and
  // 2700, an activity of 0.5 gives 1800.
  const float top = std::isfinite(maxSpeed) ? std::max(maxSpeed, idle) : idle;
  speed_ = idle + (top - idle) * (drone ? drone->activity() : 0.0f);
  // Seen from above, a positive turn about +Y is clockwise.
  transform()->Rotate(Vector3::up, (clockwise ? 1.0f : -1.0f) * speed_ * Time::deltaTime, Space::Self);
}

FS_REGISTER(DronePropeller) {
  t.Namespace("kits.drone");
  t.Field("idleSpeed", &DronePropeller::idleSpeed);
  t.Field("maxSpeed", &DronePropeller::maxSpeed);
  t.Field("clockwise", &DronePropeller::clockwise);
  t.Property<float>("currentSpeed", [](DronePropeller& p) { return p.currentSpeed(); }, nullptr);
}

// ---- DroneCamera --------------------------------------------------------------------

DroneCamera::DroneCamera() = default;

namespace {
// The target may be the drone itself or an object that holds one below it; the target's own
// component wins.
DroneMovementController* DroneOf(Transform* t) {
  if (!t) return nullptr;
  if (auto* d = t->gameObject()->GetComponent<DroneMovementController>()) return d;
  return t->gameObject()->GetComponentInChildren<DroneMovementController>(true);
}
}  // namespace

void DroneCamera::SetTarget(Transform* t) {
  Transform* old = target.Get();
  // The old drone is released before the new one is taken. If both targets lead to the same drone,
  // the reverse order would leave it uncontrolled.
  if (old != t)
    if (DroneMovementController* d = DroneOf(old)) d->controlled = false;
  target = t;
  // Makes the next LateUpdate jump straight to the new target instead of gliding across the scene.
  placed_ = false;
  if (DroneMovementController* d = DroneOf(t)) d->controlled = true;
}

void DroneCamera::LateUpdate() {
  Transform* t = target.Get();
  if (!t) return;
  Vector3 flat = t->forward();
  flat.y = 0;
  // A target facing straight up or down has no level heading, so world forward stands in for it.
  flat = flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3::forward;
  const Vector3 at = t->position();
  // With the default distance and height, a target at (0, 2, 0) facing +Z puts the camera at (0,
  // 4.5, -6).
  const Vector3 wanted = at - flat * distance + Vector3::up * height;
  Vector3 pos = wanted;
  if (placed_) pos = Vector3::Lerp(transform()->position(), wanted, Approach(followSpeed, Time::deltaTime));
  placed_ = true;
  transform()->SetPosition(pos);
  // Only the position is smoothed; the view turns to the target at once, which keeps it centred
  // while the camera lags.
  transform()->LookAt(at + Vector3::up * lookHeight);
}

FS_REGISTER(DroneCamera) {
  t.Namespace("kits.drone");
  t.Field("target", &DroneCamera::target);
  t.Field("distance", &DroneCamera::distance);
  t.Field("height", &DroneCamera::height);
  t.Field("lookHeight", &DroneCamera::lookHeight);
  t.Field("followSpeed", &DroneCamera::followSpeed);
  t.Op("SetTarget", &DroneCamera::SetTarget);
  t.Op("FollowTarget", &DroneCamera::FollowTarget);
}

}  // namespace kits::drone
