/*
 * Simulates a car as one rigid body on ray-cast wheels. Update samples the player's controls into
 * private fields; FixedUpdate merges them with the inputs set by code, settles drive, brake and
 * steering angle, then has StepWheel apply suspension and tyre forces wheel by wheel, with drag,
 * downforce and handling assists after that. LateUpdate poses the wheel visuals from the state the
 * physics step left behind. wheels_ and states_ run in parallel by index and must keep equal
 * length. The player's car is a single registration shared by all instances.
 */
#include "kits/car/car_controller.h"

#include <algorithm>
#include <cmath>

#include "kits/car/car_input.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace kits::car {

using namespace engine;

namespace {
constexpr float kKmh = 3.6f;
// Below this forward speed (m/s) the reverse control drives backwards instead of braking.
constexpr float kReverseThreshold = 1.0f;
// Share of a wheel's sideways slip the tyre cancels per step (before the grip cap); below 1
// so that four wheels correcting at once do not overshoot.
constexpr float kLateralStiffness = 0.6f;

Ref<CarController> g_player;
bool g_controllable = true;
// The comma expression makes static initialisation register the reset callback; the bool's own
// value carries nothing.
const bool g_reset = (RegisterStaticReset([] {
                        g_player = nullptr;
                        g_controllable = true;
                      }),
                      true);

// Picks the input with the larger magnitude and keeps its sign, so devices compete instead of
// adding up: 0.4 against -1 gives -1. On a tie the first wins.
float Largest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
}  // namespace

CarController::CarController() { Apply(DefaultCarSettings()); }

void CarController::Apply(const CarSettings& s) {
  speedValue = s.speedValue;
  reverseSpeed = s.reverseSpeed;
  motorTorque = s.motorTorque;
  brakeTorque = s.brakeTorque;
  handbrakeTorque = s.handbrakeTorque;
  maxSteerAngle = s.maxSteerAngle;
  steerSpeed = s.steerSpeed;
  torqueCurve = s.torqueCurve;
  wheelRadius = s.wheelRadius;
  suspensionTravel = s.suspensionTravel;
  springRate = s.springRate;
  damperRate = s.damperRate;
  tyreGrip = s.tyreGrip;
  rollingResistance = s.rollingResistance;
  airDrag = s.airDrag;
  rollResistance = s.rollResistance;
  // The constructor calls this while body_ is still empty, so the mass is set only by calls made
  // once Awake has found the body.
  if (Rigidbody* rb = body_.Get()) rb->SetMass(s.mass);
}

// Values stay in force until set again and are clamped later, in FixedUpdate. reverseInput is not
// touched here; it has to be set on its own.
void CarController::SetInput(float throttle, float brake, float steer, bool handbrake) {
  throttleInput = throttle;
  brakeInput = brake;
  steerInput = steer;
  handbrakeInput = handbrake;
}

void CarController::SetWheels(std::vector<WheelSpec> w) {
  wheels_ = std::move(w);
  // Fresh states drop the old compression and spin, which belonged to other mounts.
  states_.assign(wheels_.size(), WheelState{});
}

int CarController::groundedWheelCount() const {
  int n = 0;
  for (const auto& s : states_) n += s.grounded;
  return n;
}

Rigidbody* CarController::rigidbody() const { return body_.Get(); }

float CarController::speed() const {
  Rigidbody* rb = body_.Get();
  return rb ? rb->velocity().magnitude() * kKmh : 0.0f;
}

float CarController::forwardSpeed() const {
  Rigidbody* rb = body_.Get();
  return rb ? Vector3::Dot(rb->velocity(), transform()->forward()) * kKmh : 0.0f;
}

const HandlingPreset& CarController::handling() const {
  // The car's own settings come first, then the shared instance, then a built-in preset, so
  // callers get a usable reference in every case.
  const CarKitSettings* s = settings ? settings.Get() : CarKitSettings::Instance();
  return s ? s->preset() : CarKitSettings::FallbackPreset();
}

// Reads the curve as straight lines between points, which must be sorted by x; outside the ends
// the value is held flat. Points (0, 1) and (1, 0.4) give 0.7 at x = 0.5. An empty curve means
// full torque at any speed.
float CarController::TorqueFactor(float x) const {
  if (torqueCurve.empty()) return 1.0f;
  if (x <= torqueCurve.front().x) return torqueCurve.front().y;
  for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
    const Vector2 a = torqueCurve[i - 1], b = torqueCurve[i];
    if (x <= b.x) return b.x > a.x ? Mathf::Lerp(a.y, b.y, (x - a.x) / (b.x - a.x)) : b.y;
  }
  return torqueCurve.back().y;
}

// ---- the player's vehicle ------------------------------------------------------------

bool CarController::RegisterPlayerVehicle(GameObject* vehicle, bool controllable) {
  // Clearing leaves g_controllable as it was; the next successful registration sets it.
  if (!vehicle) {
    g_player = nullptr;
    return true;
  }
  CarController* c = vehicle->GetComponent<CarController>();
  if (!c) c = vehicle->GetComponentInChildren<CarController>(true);
  // Failing here leaves the earlier registration in place.
  if (!c) {
    Debug::LogError("CarController.RegisterPlayerVehicle: '" + vehicle->name + "' has no CarController");
    return false;
  }
  g_player = c;
  g_controllable = controllable;
  return true;
}

CarController* CarController::PlayerVehicle() { return g_player.Get(); }
bool CarController::playerControllable() { return g_controllable; }

// ---- frame ---------------------------------------------------------------------------

void CarController::Awake() {
  body_ = GetComponent<Rigidbody>();
  if (!body_) {
    // A car is a body; give it one rather than silently doing nothing.
    Rigidbody* rb = gameObject()->AddComponent<Rigidbody>();
    // The constructor's Apply had no body to give a mass to, so the default is set now.
    rb->SetMass(DefaultCarSettings().mass);
    body_ = rb;
  }
  // Rebuilt only on a size mismatch, so states made by an earlier SetWheels survive.
  if (states_.size() != wheels_.size()) states_.assign(wheels_.size(), WheelState{});
}

void CarController::GatherPlayerInput() {
  // Zeroed before the early return, so a car that stops being the player's does not keep the last
  // pressed values.
  playerThrottle_ = playerBrake_ = playerReverse_ = playerSteer_ = 0;
  playerHandbrake_ = false;
  if (!takesPlayerInput()) return;
  float v = Input::GetAxis("Vertical");
  // One axis feeds two controls: -0.6 becomes throttle 0 and reverse 0.6.
  playerThrottle_ = std::max(0.0f, v);
  playerReverse_ = std::max(0.0f, -v);
  playerSteer_ = Input::GetAxis("Horizontal");
  playerHandbrake_ = Input::GetKey(KeyCode::Space);
  float buttons = 0;
  for (CarPedal* p : CarPedal::Active()) {
    if (!p->isPressed()) continue;
    switch (p->kind) {
      case PedalKind::Gas: playerThrottle_ = 1; break;
      case PedalKind::Brake: playerBrake_ = 1; break;
      case PedalKind::Reverse: playerReverse_ = 1; break;
      case PedalKind::Handbrake: playerHandbrake_ = true; break;
      case PedalKind::SteerLeft: buttons -= 1; break;
      case PedalKind::SteerRight: buttons += 1; break;
    }
  }
  // Left and right pressed together cancel to 0, and two buttons for one side still count as 1.
  playerSteer_ = Largest(playerSteer_, Mathf::Clamp(buttons, -1.0f, 1.0f));
  for (CarSteeringWheel* w : CarSteeringWheel::Active()) playerSteer_ = Largest(playerSteer_, w->value());
}

void CarController::Update() { GatherPlayerInput(); }

void CarController::RightIfOverturned(Rigidbody& rb, float dt) {
  // An up component below 0.3 means a tilt of more than about 72 degrees. The grounded count comes
  // from the previous step, as this runs before the wheels are stepped. Failing any one condition
  // restarts the timer.
  const bool over = Vector3::Dot(transform()->up(), Vector3::up) < 0.3f && groundedWheelCount() == 0 &&
                    rb.velocity().magnitude() < 1.5f;
  overturned_ = over ? overturned_ + dt : 0;
  if (overturned_ < kRightingDelay) return;
  overturned_ = 0;
  Vector3 fwd = transform()->forward();
  fwd.y = 0;
  // With the nose straight up or down the flattened forward vanishes; the right axis is then
  // level, and its cross product with world up gives a usable heading.
  if (fwd.sqrMagnitude() < 1e-4f) fwd = Vector3::Cross(transform()->right(), Vector3::up);
  rb.SetVelocity(Vector3::zero);
  rb.SetAngularVelocity(Vector3::zero);
  // Lifted before being turned upright, so there is room for the wheels below the body and it
  // drops back onto its springs.
  rb.SetPosition(rb.position() + Vector3::up * 1.5f);
  rb.SetRotation(Quaternion::LookRotation(fwd.normalized(), Vector3::up));
}

void CarController::FixedUpdate() {
  Rigidbody* rb = body_.Get();
  if (!rb || rb->isKinematic() || !rb->isActiveAndEnabled()) return;
  // StepWheel divides by dt, so a zero frame time is replaced by the fixed step.
  const float dt = Time::deltaTime > 0 ? Time::deltaTime : Time::fixedDeltaTime;
  const HandlingPreset& h = handling();

  float throttle = Mathf::Clamp01(throttleInput);
  float brake = Mathf::Clamp01(brakeInput);
  float reverse = Mathf::Clamp01(reverseInput);
  float steer = Mathf::Clamp(steerInput, -1.0f, 1.0f);
  bool handbrake = handbrakeInput;
  if (takesPlayerInput()) {
    throttle = std::max(throttle, playerThrottle_);
    brake = std::max(brake, playerBrake_);
    reverse = std::max(reverse, playerReverse_);
    steer = Mathf::Clamp(Largest(steer, playerSteer_), -1.0f, 1.0f);
    handbrake = handbrake || playerHandbrake_;
  }

  RightIfOverturned(*rb, dt);
  const Vector3 up = transform()->up();
  const Vector3 vel = rb->velocity();
  const float vf = Vector3::Dot(vel, transform()->forward());
  const float kmh = vel.magnitude() * kKmh;

  // Gas while rolling back and reverse while rolling forward brake first.
  float drive = 0;
  if (throttle > 0) {
    // At vf = -3 m/s full gas becomes full brake; from -1 m/s upwards it drives.
    if (vf < -kReverseThreshold) brake = std::max(brake, throttle);
    else drive = throttle;
  }
  // With gas and reverse both held at low speed, drive is already set and gas wins.
  if (reverse > 0) {
    if (vf > kReverseThreshold) brake = std::max(brake, reverse);
    else if (drive == 0) drive = -reverse;
  }
  // The limiter eases the drive off over the last few km/h instead of cutting it.
  if (drive > 0 && speedValue > 0) drive *= Mathf::Clamp01((speedValue - vf * kKmh) / 5.0f);
  // The same fade for reverse: with a 40 km/h limit, rolling back at 38 leaves (40 - 38) / 5 = 0.4
  // of the drive, and at 40 none.
  if (drive < 0) drive *= Mathf::Clamp01((reverseSpeed + vf * kKmh) / 5.0f);
  appliedThrottle_ = drive;
  appliedBrake_ = brake;
  appliedSteer_ = steer;

  const float speedShare = speedValue > 0 ? Mathf::Clamp01(kmh / speedValue) : 0.0f;
  // The lock narrows as speed rises. With steerScale 1 and highSpeedSteer 0.5, a 32 degree lock at
  // half of speedValue becomes 32 * 0.75 = 24 degrees.
  const float maxAngle = maxSteerAngle * h.steerScale * Mathf::Lerp(1.0f, h.highSpeedSteer, speedShare);
  // The angle moves at a limited rate: 120 degrees per second allows 2.4 degrees in a 0.02 s step.
  steerAngle_ = Mathf::MoveTowards(steerAngle_, steer * maxAngle, steerSpeed * h.steerScale * dt);

  if (states_.size() != wheels_.size()) states_.assign(wheels_.size(), WheelState{});
  int driven = 0;
  for (const auto& w : wheels_) driven += w.driven;
  // Each wheel answers for an equal part of the mass, wherever it is mounted; 1200 kg on four
  // wheels is 300 kg each. StepWheel uses it to size the forces that stop motion.
  const float massShare = wheels_.empty() ? 0.0f : rb->mass() / static_cast<float>(wheels_.size());
  for (std::size_t i = 0; i < wheels_.size(); ++i) StepWheel(i, dt, drive, brake, handbrake, massShare, h, driven);

  const int grounded = groundedWheelCount();
  // Drag grows with the square of speed, 0.32 * 50 * 50 = 800 N at 50 m/s, and acts in the air
  // too. Downforce and the assists below need a wheel on the ground.
  if (vel.sqrMagnitude() > 0) rb->AddForce(-vel * (vel.magnitude() * airDrag));
  if (grounded == 0) return;
  rb->AddForce(-up * (h.downforce * vel.sqrMagnitude()));

  // Assists: swing the velocity round to the heading, and damp yaw the steering does not
  // ask for (the bicycle model gives the asked yaw rate).
  const Vector3 flatVel = Vector3::ProjectOnPlane(vel, up);
  // gravity.y is negative when pointing down, hence the minus sign. Grip 1.1 at 9.81 gives about
  // 10.8 m/s².
  const float gripAccel = tyreGrip * h.gripScale * -Physics::gravity.y;
  const Vector3 flatFwd = Vector3::ProjectOnPlane(transform()->forward(), up).normalized();
  if (h.steerHelper > 0 && flatVel.magnitude() > 1.0f && grounded >= 2) {
    // When reversing, the velocity is compared with the tail direction; otherwise the helper would
    // try to turn it right round. From 80 degrees on it leaves the slide alone.
    float a = Vector3::SignedAngle(flatVel, vf >= 0 ? flatFwd : -flatFwd, up);
    if (std::fabs(a) < 80) {
      // No faster than the tyres' grip could swing it: the helper tidies a slide, it does
      // not corner for the car.
      float cap = gripAccel * dt / flatVel.magnitude() * Mathf::Rad2Deg;
      // At 20 m/s with dt 0.02 the cap is about 0.62 degrees. A steerHelper of 0.5 takes 5% of the
      // angle per step: 10 degrees gives 0.5, under the cap, while 40 degrees would give 2 and is
      // held to 0.62.
      float step = Mathf::Clamp(a * Mathf::Clamp01(h.steerHelper * 5 * dt), -cap, cap);
      Quaternion turn = Quaternion::AngleAxis(step, up);
      // Only the part in the body's plane is turned; the rest is added back so that falling or
      // bouncing is unaffected.
      rb->SetVelocity(turn * flatVel + (vel - flatVel));
    }
  }
  if (h.stability > 0) {
    float wheelBase = 0;
    {
      float front = 0, rear = 0;
      int nf = 0, nr = 0;
      for (const auto& w : wheels_) {
        if (w.front) { front += w.mount.z; ++nf; } else { rear += w.mount.z; ++nr; }
      }
      // Distance between the mean front and mean rear mounts. A layout lacking either kind leaves
      // it 0, which skips yaw damping and its division by the wheelbase.
      if (nf && nr) wheelBase = front / nf - rear / nr;
    }
    if (wheelBase > 0.1f) {
      Vector3 w = rb->angularVelocity();
      float yaw = Vector3::Dot(w, up);
      // Speed over wheelbase times the tangent of the steering angle: 10 m/s, 2.6 m and 10 degrees
      // ask for about 0.68 rad/s. The grip limit there is 10.8 / 10 = 1.08, so it stands; at 20
      // m/s the 1.36 asked is cut to 0.54.
      float asked = vf / wheelBase * std::tan(steerAngle_ * Mathf::Deg2Rad);
      // A yaw rate the grip can hold: beyond it the car would be spinning.
      if (std::fabs(vf) > 1.0f) {
        float most = gripAccel / std::fabs(vf);
        asked = Mathf::Clamp(asked, -most, most);
      }
      // Clamp01 keeps the correction from exceeding the whole error. It acts along the body's up
      // axis alone, so roll and pitch are untouched.
      float corr = (yaw - asked) * Mathf::Clamp01(h.stability * 5 * dt);
      rb->SetAngularVelocity(w - up * corr);
    }
  }
}

// Works out one wheel's spring load first, because that load sets the grip, and the grip then caps
// drive, brake and sideways force. Needs dt above zero and states_ already sized to wheels_.
void CarController::StepWheel(std::size_t i, float dt, float drive, float brake, bool handbrake, float massShare,
                              const HandlingPreset& h, int drivenCount) {
  Rigidbody* rb = body_.Get();
  const WheelSpec& wheelSpec = wheels_[i];
  WheelState& st = states_[i];
  Transform* tr = transform();
  const Vector3 up = tr->up();
  const Vector3 mount = tr->TransformPoint(wheelSpec.mount);
  const float rayLength = suspensionTravel + wheelRadius;

  RaycastHit hits[4];
  int n = Physics::RaycastNonAlloc(Ray(mount, -up), hits, 4, rayLength, groundMask, QueryTriggerInteraction::Ignore);
  const RaycastHit* hit = nullptr;
  for (int k = 0; k < n; ++k) {
    // The ray starts at the body, so the car's own colliders can be hit and must not count as
    // ground.
    if (hits[k].collider && hits[k].collider->attachedRigidbody() == rb) continue;
    hit = &hits[k];
    break;
  }
  if (!hit) {
    // Zero compression makes the next landing start from an extended spring. The contact point and
    // normal keep their last values, so read them only while grounded.
    st.grounded = false;
    st.compression = 0;
    st.load = 0;
    st.ground = nullptr;
    return;
  }

  const float x = rayLength - hit->distance;
  const float xVel = (x - st.compression) / dt;
  // Example: a 0.66 m ray hitting at 0.56 gives x = 0.1; from 0.08 a step of 0.02 s earlier, the
  // rate is 1 m/s and the load 3800 + 4200 = 8000 N. The floor at zero stops a fast rebound from
  // pulling the car down.
  const float load = std::max(0.0f, springRate * x + damperRate * xVel);
  st.grounded = true;
  st.compression = x;
  st.load = load;
  st.contactPoint = hit->point;
  st.contactNormal = hit->normal;
  st.ground = hit->collider;
  // Applied at the mount rather than the centre of mass, so uneven loads pitch and roll the body.
  rb->AddForceAtPosition(up * load, mount);

  const Vector3 nrm = hit->normal;
  Vector3 fw = tr->forward();
  if (wheelSpec.front) fw = Quaternion::AngleAxis(steerAngle_, up) * fw;
  // Flattened into the contact plane, so tyre forces run along a slope instead of into it.
  Vector3 f = (fw - nrm * Vector3::Dot(fw, nrm)).normalized();
  Vector3 side = Vector3::Cross(nrm, f);
  Vector3 v = rb->GetPointVelocity(hit->point);
  // Slip is measured relative to the ground body, so a car parked on a moving platform is carried
  // along.
  if (hit->rigidbody && hit->rigidbody != rb) v -= hit->rigidbody->GetPointVelocity(hit->point);
  const float vLong = Vector3::Dot(v, f);
  const float vLat = Vector3::Dot(v, side);

  // The small floor keeps the divisions by grip further down defined when the spring carries
  // nothing.
  const float grip = std::max(1e-3f, tyreGrip * h.gripScale * load);
  float latGrip = grip;
  if (!wheelSpec.front && handbrake) latGrip *= h.handbrakeGrip;

  float fDrive = 0;
  if (wheelSpec.driven && drive != 0 && drivenCount > 0 && wheelRadius > 0) {
    float share = speedValue > 0 ? std::fabs(vLong) * kKmh / speedValue : 0.0f;
    fDrive = drive * motorTorque * h.torqueScale * TorqueFactor(share) / static_cast<float>(drivenCount) / wheelRadius;
    // With 7000 N·m over two driven wheels of 0.36 m, factors at 1, each pushes about 9722 N. If
    // the grip is 8800 N, traction control 1 cuts it to 8800 and 0.5 to about 9261.
    if (h.tractionControl > 0 && std::fabs(fDrive) > grip)
      fDrive = Mathf::Lerp(fDrive, std::copysign(grip, fDrive), h.tractionControl);
  }
  const float stop = massShare * std::fabs(vLong) / dt;  // what halts this wheel's share in one step
  float brakeForce = wheelRadius > 0 ? brake * brakeTorque / static_cast<float>(wheels_.size()) / wheelRadius : 0.0f;
  if (!wheelSpec.front && handbrake && wheelRadius > 0) {
    int rear = 0;
    for (const auto& w : wheels_) rear += !w.front;
    brakeForce += handbrakeTorque / static_cast<float>(std::max(1, rear)) / wheelRadius;
  }
  // Capped by the halting force so that braking ends at rest instead of pushing the car the other
  // way: 300 kg at 0.1 m/s with dt 0.02 allows at most 1500 N.
  float resist = std::min(stop, brakeForce + rollingResistance * std::fabs(vLong));
  float fLong = fDrive - std::copysign(resist, vLong);
  float fLat = -vLat * massShare / dt * kLateralStiffness;

  // Locked means the brakes ask for more than the tyre can hold while no drive is turning the
  // wheel.
  const bool locked = brakeForce > grip && std::fabs(fDrive) < 1e-3f;
  const float slip = std::sqrt(vLong * vLong + vLat * vLat);
  if (locked && slip > 0.3f) {
    // A locked wheel slides: the tyre drags against its motion with sliding friction.
    const float slide = 0.9f * (wheelSpec.front || !handbrake ? grip : latGrip / h.handbrakeGrip);
    fLong = -vLong / slip * std::min(slide, stop);
    fLat = -vLat / slip * slide * (latGrip / grip);
  } else {
    // The friction ellipse: what the tyre can give along and across.
    float r = std::sqrt((fLong / grip) * (fLong / grip) + (fLat / latGrip) * (fLat / latGrip));
    // Scaling both parts by one factor keeps the force's direction. With both grips 8800, 6600
    // along and 8800 across give r = 1.25, so 5280 and 7040 remain.
    if (r > 1) {
      fLong /= r;
      fLat /= r;
    }
  }
  const Vector3 com = rb->worldCenterOfMass();
  // Raises the point of attack towards the height of the centre of mass to shorten the lever that
  // rolls the body. With the centre 0.6 m up and 0.75, it acts at 0.45 m, leaving 0.15 m; a value
  // of 1 would leave none.
  const Vector3 at = hit->point + up * (Vector3::Dot(com - hit->point, up) * rollResistance);
  rb->AddForceAtPosition(f * fLong + side * fLat, at);

  // Rolling angle from ground speed over radius: 3.6 m/s on 0.36 m is 10 rad/s, about 11.5 degrees
  // in 0.02 s. Repeat wraps it, so it does not grow without limit.
  st.spinAngle = Mathf::Repeat(st.spinAngle + vLong / std::max(0.05f, wheelRadius) * Mathf::Rad2Deg * dt, 360);
}

void CarController::LateUpdate() {
  Transform* tr = transform();
  const Vector3 up = tr->up();
  for (std::size_t i = 0; i < wheels_.size() && i < states_.size(); ++i) {
    Transform* vis = wheels_[i].visual.Get();
    if (!vis) continue;
    const WheelState& st = states_[i];
    // The hub hangs below the mount by the travel not yet used: 0.3 - 0.1 = 0.2 m, which equals
    // the hit distance 0.56 less the radius 0.36. In the air it hangs at full travel.
    float drop = st.grounded ? suspensionTravel - st.compression : suspensionTravel;
    Vector3 centre = tr->TransformPoint(wheels_[i].mount) - up * drop;
    Quaternion rot = tr->rotation();
    if (wheels_[i].front) rot = rot * Quaternion::Euler(0, steerAngle_, 0);
    // Spin is multiplied in after steering, so the wheel turns about its already steered axle.
    rot = rot * Quaternion::Euler(st.spinAngle, 0, 0);
    vis->SetPositionAndRotation(centre, rot);
  }
}

static bool RegisterOp(GameObject* g, bool controllable) { return CarController::RegisterPlayerVehicle(g, controllable); }
static CarController* PlayerOp() { return CarController::PlayerVehicle(); }

// The curve, wheel size, suspension and drag values are not named here; they are changed from C++,
// directly or through Apply.
FS_REGISTER(CarController) {
  t.Namespace("kits.car");
  t.Field("speedValue", &CarController::speedValue);
  t.Field("reverseSpeed", &CarController::reverseSpeed);
  t.Field("motorTorque", &CarController::motorTorque);
  t.Field("brakeTorque", &CarController::brakeTorque);
  t.Field("handbrakeTorque", &CarController::handbrakeTorque);
  t.Field("maxSteerAngle", &CarController::maxSteerAngle);
  t.Field("steerSpeed", &CarController::steerSpeed);
  t.Field("tyreGrip", &CarController::tyreGrip);
  t.Field("settings", &CarController::settings);
  t.Field("throttleInput", &CarController::throttleInput);
  t.Field("brakeInput", &CarController::brakeInput);
  t.Field("reverseInput", &CarController::reverseInput);
  t.Field("steerInput", &CarController::steerInput);
  t.Field("handbrakeInput", &CarController::handbrakeInput);
  t.Property<float>("speed", [](CarController& c) { return c.speed(); }, nullptr);
  t.Property<float>("forwardSpeed", [](CarController& c) { return c.forwardSpeed(); }, nullptr);
  t.Property<Rigidbody*>("rigidbody", [](CarController& c) { return c.rigidbody(); }, nullptr);
  t.Property<bool>("isPlayerVehicle", [](CarController& c) { return c.isPlayerVehicle(); }, nullptr);
  t.Property<int>("groundedWheels", [](CarController& c) { return c.groundedWheelCount(); }, nullptr);
  t.Op("SetInput", &CarController::SetInput);
  t.StaticOp("RegisterPlayerVehicle", &RegisterOp);
  t.StaticOp("PlayerVehicle", &PlayerOp);
}

}  // namespace kits::car
