/*
 * Flies a rigid body as an aeroplane and moves a camera after it. Update turns the named axes and
 * buttons into the input fields, which other code can write itself when readInput is off.
 * FixedUpdate takes those fields, adds thrust, drag and lift as forces, bends the velocity towards
 * the nose and sets the angular velocity outright. The camera works only from its target's
 * transform and knows nothing of the controller.
 */
#include "kits/aeroplane/aeroplane.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace kits::aeroplane {

using namespace engine;

AeroplaneSettings DefaultAeroplaneSettings() { return AeroplaneSettings{}; }

namespace {
// Share of the remaining gap to close in dt. The exponential makes it independent of the frame
// rate: two half steps close as much as one whole step. Rate 6 with dt 0.02 gives about 0.113; a
// rate of zero or less gives 1, an immediate jump.
float Approach(float rate, float dt) { return rate > 0 ? 1.0f - std::exp(-rate * dt) : 1.0f; }
}  // namespace

// Apply overwrites the header's initialisers for the tunables, so the values in AeroplaneSettings
// are the ones that count.
AeroplaneController::AeroplaneController() { Apply(DefaultAeroplaneSettings()); }

// Takes the flight tunables only. The mass is not among them, so whoever applies new settings must
// set it on the rigid body separately.
void AeroplaneController::Apply(const AeroplaneSettings& s) {
  maxMotorPower = s.maxMotorPower;
  dragCoefficient = s.dragCoefficient;
  liftCoefficient = s.liftCoefficient;
  maxLiftFactor = s.maxLiftFactor;
  aerodynamicEffect = s.aerodynamicEffect;
  pitchRate = s.pitchRate;
  rollRate = s.rollRate;
  yawRate = s.yawRate;
  bankedTurnEffect = s.bankedTurnEffect;
  autoLevelSpeed = s.autoLevelSpeed;
  throttleChangeSpeed = s.throttleChangeSpeed;
}

// NaN and infinities become 0, not the nearest bound, so an infinite throttle means no thrust.
// Each range passed in here contains 0.
float AeroplaneController::Clean(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

// Adds a missing body with the default mass, whatever settings Apply was given. CreateAeroplane
// adds its own body first, so its mass stands.
Rigidbody* AeroplaneController::Body() {
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) {
    rb = gameObject()->AddComponent<Rigidbody>();
    rb->SetMass(DefaultAeroplaneSettings().mass);
  }
  return rb;
}

float AeroplaneController::forwardSpeed() const {
  const Rigidbody* rb = GetComponent<Rigidbody>();
  return rb ? Vector3::Dot(rb->velocity(), transform()->forward()) : 0.0f;
}

float AeroplaneController::speed() const {
  const Rigidbody* rb = GetComponent<Rigidbody>();
  return rb ? rb->velocity().magnitude() : 0.0f;
}

// right().y is the sine of the right wing's elevation: -0.5 gives a bank of 30 degrees. The
// arcsine folds back past 90, so a roll of 120 degrees reads as 60 and level inverted flight as 0.
float AeroplaneController::bank() const { return -Mathf::Asin(transform()->right().y) * Mathf::Rad2Deg; }

void AeroplaneController::Update() {
  if (!readInput) return;
  rollInput = Input::GetAxis(rollAxis);
  pitchInput = Input::GetAxis(pitchAxis);
  yawInput = Input::GetAxis(yawAxis);
  float change = 0;
  if (!throttleUpButton.empty() && Input::GetButton(throttleUpButton)) change += 1;
  if (!throttleDownButton.empty() && Input::GetButton(throttleDownButton)) change -= 1;
  // Both buttons held cancel out. At the default 0.5 per second, idle to full takes two seconds.
  throttle = Clean(throttle + change * throttleChangeSpeed * Time::deltaTime, 0, 1);
}

void AeroplaneController::FixedUpdate() {
  Rigidbody* rb = Body();
  const float dt = Time::deltaTime;
  // NaN fails v >= 0 and so also counts as 0. Each setting needs its own bit in warned_, which
  // limits the error to one per setting instead of one per physics step.
  auto nonNegative = [this](float v, const char* name, unsigned bit) {
    if (v >= 0 && std::isfinite(v)) return v;
    if (!(warned_ & bit)) {
      warned_ |= bit;
      Debug::LogError("AeroplaneController on '" + gameObject()->Path() + "': " + name + " must be 0 or more, got " +
                      std::to_string(v) + "; taken as 0");
    }
    return 0.0f;
  };
  const float power = nonNegative(maxMotorPower, "maxMotorPower", 1u);
  const float drag = nonNegative(dragCoefficient, "dragCoefficient", 2u);
  const float liftK = nonNegative(liftCoefficient, "liftCoefficient", 4u);

  const Transform* t = transform();
  const Vector3 fwd = t->forward(), right = t->right();
  const Vector3 v = rb->velocity();
  const float sp = v.magnitude();
  const float fs = Vector3::Dot(v, fwd);

  rb->AddForce(fwd * (Clean(throttle, 0, 1) * power));
  // v already carries one factor of speed, so multiplying by sp makes the drag quadratic: 10 m/s
  // with a coefficient of 1.2 gives 120 N.
  rb->AddForce(-v * (sp * drag));

  // Lift stands across the motion, in the plane of the nose and the wings' up.
  const float weight = rb->mass() * Physics::gravity.magnitude();
  // Sliding backwards gives no lift. With a coefficient of 6, 40 m/s along the nose gives 9600 N
  // before the cap.
  const float wingLift = fs > 0 ? liftK * fs * fs : 0.0f;
  lift_ = std::min(wingLift, std::max(maxLiftFactor, 0.0f) * weight);
  // Motion crossed with the right axis points up in level flight. The speed test also keeps the
  // division away from zero.
  Vector3 liftDir = sp > 0.5f ? Vector3::Cross(v / sp, right).normalized() : t->up();
  // A unit vector has squared length 1, so a value under 0.5 means the motion ran along the wings
  // and the cross product had no direction.
  if (liftDir.sqrMagnitude() < 0.5f) liftDir = t->up();
  rb->AddForce(liftDir * lift_);

  // The wings turn the motion towards the nose, more the straighter and faster it flies:
  // below the stall speed they lose their hold and the aeroplane falls.
  if (sp > 0.5f && fs > 0) {
    // Uses the lift before the cap: at half the speed where it equals the weight, the hold is a
    // quarter. A weightless body gets full hold instead of a division by zero.
    const float hold = weight > 0 ? Mathf::Clamp01(wingLift / weight) : 1.0f;
    const float k = Mathf::Clamp01(aerodynamicEffect * dt) * (fs / sp) * hold;
    // The target has the same length as v, so this turns the motion without adding or removing
    // speed.
    rb->SetVelocity(Vector3::Slerp(v, fwd * sp, k));
  }

  const float roll = Clean(rollInput, -1, 1), pitch = Clean(pitchInput, -1, 1), yaw = Clean(yawInput, -1, 1);
  const float b = bank();
  float rollRateDeg = -roll * rollRate;  // right input lowers the right wing
  // Acts only with the roll input near zero, so it does not fight the pilot. A right bank of 20
  // degrees at 1.5 rolls back at 30 degrees per second.
  if (std::fabs(roll) < 0.01f) rollRateDeg += b * autoLevelSpeed;
  const float pitchRateDeg = (invertPitch ? -pitch : pitch) * pitchRate;
  const float yawRateDeg = yaw * yawRate + b * bankedTurnEffect;
  const Vector3 local(pitchRateDeg * Mathf::Deg2Rad, yawRateDeg * Mathf::Deg2Rad, rollRateDeg * Mathf::Deg2Rad);
  // The rates are in the aeroplane's own axes and must be rotated into world space. Setting the
  // velocity replaces any spin left by a collision.
  rb->SetAngularVelocity(t->rotation() * local);
}

FS_REGISTER(AeroplaneController) {
  t.Namespace("kits.aeroplane");
  t.Field("maxMotorPower", &AeroplaneController::maxMotorPower);
  t.Field("dragCoefficient", &AeroplaneController::dragCoefficient);
  t.Field("liftCoefficient", &AeroplaneController::liftCoefficient);
  t.Field("maxLiftFactor", &AeroplaneController::maxLiftFactor);
  t.Field("aerodynamicEffect", &AeroplaneController::aerodynamicEffect);
  t.Field("pitchRate", &AeroplaneController::pitchRate);
  t.Field("rollRate", &AeroplaneController::rollRate);
  t.Field("yawRate", &AeroplaneController::yawRate);
  t.Field("bankedTurnEffect", &AeroplaneController::bankedTurnEffect);
  t.Field("autoLevelSpeed", &AeroplaneController::autoLevelSpeed);
  t.Field("throttleChangeSpeed", &AeroplaneController::throttleChangeSpeed);
  t.Field("rollInput", &AeroplaneController::rollInput);
  t.Field("pitchInput", &AeroplaneController::pitchInput);
  t.Field("yawInput", &AeroplaneController::yawInput);
  t.Field("throttle", &AeroplaneController::throttle);
  t.Field("readInput", &AeroplaneController::readInput);
  t.Field("invertPitch", &AeroplaneController::invertPitch);
  t.Property<float>("forwardSpeed", [](AeroplaneController& a) { return a.forwardSpeed(); }, nullptr);
  t.Property<float>("speed", [](AeroplaneController& a) { return a.speed(); }, nullptr);
  t.Property<float>("bank", [](AeroplaneController& a) { return a.bank(); }, nullptr);
}

// ---- AeroplaneCamera ----------------------------------------------------------------

void AeroplaneCamera::SetTarget(Transform* t) {
  target = t;
  // Makes the next LateUpdate jump to its place behind the new target instead of gliding there
  // from the old one.
  placed_ = false;
}

void AeroplaneCamera::LateUpdate() {
  const Transform* t = target.Get();
  if (!t) return;
  const Vector3 at = t->position();
  const Vector3 wanted = at - t->forward() * distance + Vector3::up * height;
  const float dt = Time::deltaTime;
  const Vector3 pos = placed_ ? Vector3::Lerp(transform()->position(), wanted, Approach(followSpeed, dt)) : wanted;
  transform()->SetPosition(pos);
  // Aims ahead of the target by half the follow distance, 7 m at the default 14. The next line
  // covers a zero vector, which has no direction to look in.
  Vector3 look = at + t->forward() * (distance * 0.5f) - pos;
  if (look.sqrMagnitude() < 1e-6f) look = t->forward();
  const Quaternion want = Quaternion::LookRotation(look, Vector3::up);
  transform()->SetRotation(placed_ ? Quaternion::Slerp(transform()->rotation(), want, Approach(turnSpeed, dt)) : want);
  placed_ = true;
}

FS_REGISTER(AeroplaneCamera) {
  t.Namespace("kits.aeroplane");
  t.Field("target", &AeroplaneCamera::target);
  t.Field("distance", &AeroplaneCamera::distance);
  t.Field("height", &AeroplaneCamera::height);
  t.Field("followSpeed", &AeroplaneCamera::followSpeed);
  t.Field("turnSpeed", &AeroplaneCamera::turnSpeed);
  t.Op("SetTarget", &AeroplaneCamera::SetTarget);
  t.Op("FollowTarget", &AeroplaneCamera::FollowTarget);
}

}  // namespace kits::aeroplane
