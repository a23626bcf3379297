// Car physics kit: a car on ray-cast wheels. The body is one rigid body; each wheel casts a
// ray down from its mount, pushes the body up with a spring and damper, and grips the
// ground with a tyre force (drive, brake, sideways) capped by its load times the grip.
//
// Input: code sets throttle / brake / reverse / steer / handbrake. The one car registered
// as the player's vehicle (RegisterPlayerVehicle) also reads the "Vertical" and
// "Horizontal" axes, the Space key (handbrake) and the on-screen pedals; other cars take
// no player input.
#pragma once

#include <vector>

#include "kits/car/car_settings.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace kits::car {

struct WheelSpec {
  engine::Vector3 mount;   // where the ray starts, in the body's local space
  bool front = false;      // steers; rear wheels take the handbrake
  bool driven = false;
  engine::Ref<engine::Transform> visual;  // a child placed and spun to match, optional
};

struct WheelState {
  bool grounded = false;
  float compression = 0;   // m into the spring
  float load = 0;          // N the spring carries
  float spinAngle = 0;     // degrees, for the visual
  engine::Vector3 contactPoint;
  engine::Vector3 contactNormal = engine::Vector3::up;
  engine::Ref<engine::Collider> ground;
};

class CarController : public engine::MonoBehaviour {
  FS_OBJECT(CarController, engine::MonoBehaviour)
  CarController();

  // ---- tunables (DefaultCarSettings) ----
  float speedValue = 220;     // km/h: the top speed
  float reverseSpeed = 40;    // km/h
  float motorTorque = 7000;   // N·m
  float brakeTorque = 20000;  // N·m
  float handbrakeTorque = 12000;
  float maxSteerAngle = 32;   // degrees
  float steerSpeed = 120;     // degrees per second
  std::vector<engine::Vector2> torqueCurve;
  float wheelRadius = 0.36f;
  float suspensionTravel = 0.3f;
  float springRate = 38000;
  float damperRate = 4200;
  float tyreGrip = 1.1f;
  float rollingResistance = 25;
  float airDrag = 0.32f;
  float rollResistance = 0.75f;
  // The settings object whose preset applies; empty: CarKitSettings::Instance().
  engine::Ref<CarKitSettings> settings;
  // Layers the wheels stand on.
  int groundMask = ~(1 << 2);

  // ---- input, each 0..1 (steer -1..1); player input is merged in for the player's car ----
  float throttleInput = 0;
  float brakeInput = 0;
  float reverseInput = 0;
  float steerInput = 0;
  bool handbrakeInput = false;
  void SetInput(float throttle, float brake, float steer, bool handbrake);

  // Copies the tunables of `s` (not the body or wheel layout).
  void Apply(const CarSettings& s);

  // Wheels are mounts in the body's space. Replaces any wheels before.
  void SetWheels(std::vector<WheelSpec> wheels);
  const std::vector<WheelSpec>& wheels() const { return wheels_; }
  const std::vector<WheelState>& wheelStates() const { return states_; }
  int groundedWheelCount() const;

  // How long a car lies overturned and still before it is put back on its wheels.
  static constexpr float kRightingDelay = 3;

  // ---- what the game reads ----
  // Speed over ground in km/h (always >= 0).
  float speed() const;
  // Signed speed along the body's forward axis, km/h (negative backwards).
  float forwardSpeed() const;
  engine::Rigidbody* rigidbody() const;
  float currentSteerAngle() const { return steerAngle_; }
  const HandlingPreset& handling() const;
  // The throttle, brake and steer applied in the last step, after merging player input.
  float appliedThrottle() const { return appliedThrottle_; }
  float appliedBrake() const { return appliedBrake_; }
  float appliedSteer() const { return appliedSteer_; }

  // ---- the player's vehicle ----
  // Makes `vehicle`'s car the one that takes player input (controllable false: registered
  // but ignoring input). The car registered before stops taking input. Null clears the
  // registration. False, with a logged error, for an object without a CarController.
  static bool RegisterPlayerVehicle(engine::GameObject* vehicle, bool controllable = true);
  static CarController* PlayerVehicle();
  static bool playerControllable();
  bool isPlayerVehicle() const { return PlayerVehicle() == this; }
  bool takesPlayerInput() const { return isPlayerVehicle() && playerControllable(); }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void GatherPlayerInput();
  // A car lying on its side or roof cannot drive off: after a while at rest it is set back
  // on its wheels where it lies, keeping its heading.
  void RightIfOverturned(engine::Rigidbody& rb, float dt);
  float TorqueFactor(float speedFraction) const;
  void StepWheel(std::size_t i, float dt, float drive, float brake, bool handbrake, float massShare,
                 const HandlingPreset& h, int drivenCount);

  engine::Ref<engine::Rigidbody> body_;
  std::vector<WheelSpec> wheels_;
  std::vector<WheelState> states_;
  float steerAngle_ = 0;
  // Player input read in Update, used by the next physics steps.
  float playerThrottle_ = 0, playerBrake_ = 0, playerReverse_ = 0, playerSteer_ = 0;
  bool playerHandbrake_ = false;
  float appliedThrottle_ = 0, appliedBrake_ = 0, appliedSteer_ = 0;
  float overturned_ = 0;  // s it has lain over, at rest, without a wheel on the ground
};

}  // namespace kits::car
