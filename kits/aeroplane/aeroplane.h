// Aeroplane flight kit: a rigid-body aeroplane flown by thrust, lift and drag, turned by
// pitch, roll and yaw rates from the named axes, and a camera that follows it.
//
// Thrust is the throttle times maxMotorPower, along the nose. Drag grows with the square of
// the speed, so the top speed in level flight is sqrt(maxMotorPower / dragCoefficient):
// raising the motor power (a boost) raises the top speed. Lift grows with the square of
// the forward speed up to the aeroplane's weight, so above the stall speed it holds its
// height in level flight and climbs or dives by where its nose points.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace engine {
class Rigidbody;
}

namespace kits::aeroplane {

// Tunables of an aeroplane, filled by DefaultAeroplaneSettings().
struct AeroplaneSettings {
  float mass = 1200;                // kg
  float maxMotorPower = 5000;       // N of thrust at full throttle
  float dragCoefficient = 1.2f;     // N per (m/s)²; 5000 N gives a top speed of 64.5 m/s
  float liftCoefficient = 6;        // N per (m/s)² of forward speed; stall at about 44 m/s
  float maxLiftFactor = 1;          // lift never exceeds this times the weight
  float aerodynamicEffect = 0.8f;   // per second: how quickly the motion turns to where the nose points
  float pitchRate = 60;             // degrees per second at full pitch input
  float rollRate = 100;             // degrees per second at full roll input
  float yawRate = 30;               // degrees per second at full yaw input
  float bankedTurnEffect = 0.5f;    // degrees per second of turn per degree of bank
  float autoLevelSpeed = 1.5f;      // per second: the wings level themselves without roll input
  float throttleChangeSpeed = 0.5f; // throttle change per second while a throttle button is held
  engine::Vector3 bodySize{1.6f, 1.2f, 7};   // m (used by CreateAeroplane)
  float wingSpan = 9;                          // m (used by CreateAeroplane)
};

AeroplaneSettings DefaultAeroplaneSettings();

class AeroplaneController : public engine::MonoBehaviour {
  FS_OBJECT(AeroplaneController, engine::MonoBehaviour)
  AeroplaneController();

  float maxMotorPower = 5000;
  float dragCoefficient = 1.2f;
  float liftCoefficient = 6;
  float maxLiftFactor = 1;
  float aerodynamicEffect = 0.8f;
  float pitchRate = 60;
  float rollRate = 100;
  float yawRate = 30;
  float bankedTurnEffect = 0.5f;
  float autoLevelSpeed = 1.5f;
  float throttleChangeSpeed = 0.5f;

  // Inputs, -1..1 (throttle 0..1). With readInput they are read from the named axes each
  // frame: roll from rollAxis (right positive), pitch from pitchAxis (forward lowers the
  // nose, unless invertPitch), yaw from yawAxis; throttleUpButton and throttleDownButton
  // move the throttle while held.
  float rollInput = 0;
  float pitchInput = 0;
  float yawInput = 0;
  float throttle = 1;
  bool readInput = true;
  bool invertPitch = false;
  std::string rollAxis = "Horizontal";
  std::string pitchAxis = "Vertical";
  std::string yawAxis = "Mouse X";
  std::string throttleUpButton = "T";
  std::string throttleDownButton = "Space";

  void Apply(const AeroplaneSettings& s);
  // Speed along the nose, m/s.
  float forwardSpeed() const;
  float speed() const;
  // Lift the wings give at this moment, N.
  float liftForce() const { return lift_; }
  // Signed bank in degrees, right wing down positive.
  float bank() const;

  void Update() override;
  void FixedUpdate() override;

 private:
  engine::Rigidbody* Body();
  static float Clean(float v, float lo, float hi);
  float lift_ = 0;
  unsigned warned_ = 0;  // one bit per setting already reported
};

// Chases an aeroplane from behind and above, turning with it.
class AeroplaneCamera : public engine::MonoBehaviour {
  FS_OBJECT(AeroplaneCamera, engine::MonoBehaviour)
  engine::Ref<engine::Transform> target;
  float distance = 14;      // m behind
  float height = 4;         // m above
  float followSpeed = 6;    // per second: how quickly it catches up
  float turnSpeed = 4;      // per second: how quickly its view turns with the target

  void SetTarget(engine::Transform* t);
  void FollowTarget(engine::GameObject* go) { SetTarget(go ? go->transform() : nullptr); }
  void LateUpdate() override;

 private:
  bool placed_ = false;
};

}  // namespace kits::aeroplane
