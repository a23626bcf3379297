// Drone flight kit: a hovering drone steered by eight input feeds, propellers that spin
// with them, and a camera that follows one drone and makes it the one that is flown.
//
// The feeds are set by whoever drives the drone (the game's bridge from the on-screen
// sticks, or the controller itself from the named axes with readInput). Each feed names
// its direction and takes 0..1: forward, backward, leftward, rightward, upward, downward,
// rotate left, rotate right. Opposite feeds cancel. The drone holds its height on its own
// (no gravity) and leans into its motion; the lean is only shown by its body child.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace engine {
class Rigidbody;
}

namespace kits::drone {

// Tunables of a drone, filled by DefaultDroneSettings().
struct DroneSettings {
  float mass = 1.5f;             // kg
  float forwardSpeed = 12;       // m/s with the forward (or backward) feed at 1
  float sidewaysSpeed = 8;       // m/s with the leftward (or rightward) feed at 1
  float climbSpeed = 5;          // m/s with the upward (or downward) feed at 1
  float rotationSpeed = 120;     // degrees per second with a rotate feed at 1
  float acceleration = 14;       // m/s² towards the speed the feeds ask for
  float tiltAngle = 18;          // degrees the body leans at full forward or sideways feed
  float tiltSpeed = 6;           // how fast the lean follows, per second
  float propellerIdleSpeed = 900;   // degrees per second while hovering
  float propellerMaxSpeed = 2700;   // degrees per second at full feeds
  engine::Vector3 bodySize{0.8f, 0.2f, 0.8f};  // m (used by CreateDrone)
};

DroneSettings DefaultDroneSettings();

class DroneMovementController : public engine::MonoBehaviour {
  FS_OBJECT(DroneMovementController, engine::MonoBehaviour)
  DroneMovementController();

  // The eight feeds (0..1; values outside are clamped, NaN counts as 0).
  float forwardInput = 0;
  float backwardInput = 0;
  float leftwardInput = 0;
  float rightwardInput = 0;
  float upwardInput = 0;
  float downwardInput = 0;
  float rotateLeftInput = 0;
  float rotateRightInput = 0;

  // Only the drone being flown obeys its feeds; others hover where they are. A drone
  // camera that picks a drone sets this.
  bool controlled = true;
  // Fill the feeds from the named axes each frame ("Vertical", "Horizontal", "Mouse X",
  // "T" up, "Space" down); off when the game feeds them itself.
  bool readInput = false;

  float forwardSpeed = 12;
  float sidewaysSpeed = 8;
  float climbSpeed = 5;
  float rotationSpeed = 120;
  float acceleration = 14;
  float tiltAngle = 18;
  float tiltSpeed = 6;
  engine::Ref<engine::Transform> body;  // the visual that leans; optional

  void Apply(const DroneSettings& s);
  // Clears every feed.
  void StopInputs();
  // 0..1: how hard the feeds drive the drone, for the propellers.
  float activity() const;
  engine::Vector3 velocity() const;

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  engine::Rigidbody* Body();
  float pitch_ = 0, roll_ = 0;  // shown lean
};

// Spins its object about its own vertical axis: idle speed at rest, faster as the drone
// above it is driven harder.
class DronePropeller : public engine::MonoBehaviour {
  FS_OBJECT(DronePropeller, engine::MonoBehaviour)
  DronePropeller();

  float idleSpeed = 900;   // degrees per second
  float maxSpeed = 2700;
  bool clockwise = true;   // seen from above
  float currentSpeed() const { return speed_; }

  void Update() override;

 private:
  float speed_ = 0;
};

// Follows a target from behind and above. The drone it is told to follow becomes the
// controlled one; the drone it followed before is left hovering.
class DroneCamera : public engine::MonoBehaviour {
  FS_OBJECT(DroneCamera, engine::MonoBehaviour)
  DroneCamera();

  engine::Ref<engine::Transform> target;
  float distance = 6;      // m behind the target
  float height = 2.5f;     // m above it
  float lookHeight = 0.5f; // the camera looks at this point above the target
  float followSpeed = 5;   // per second: how quickly the camera catches up

  // Follows `t` (null: stops following) and hands control to its drone, if it has one.
  void SetTarget(engine::Transform* t);
  void FollowTarget(engine::GameObject* go) { SetTarget(go ? go->transform() : nullptr); }

  void LateUpdate() override;

 private:
  bool placed_ = false;
};

}  // namespace kits::drone
