// Motors: turn the three requests of IMovementMotor into forces and turns of the droid's
// rigid body, in physics steps. They do nothing while the brain is not ready.
#pragma once

#include "enemies/droids/interfaces.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace engine {
class Animator;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

namespace Varnel::Brawlbots {

class AI;

class MovementMotor : public engine::MonoBehaviour, public IMovementMotor {
  FS_OBJECT(MovementMotor, engine::MonoBehaviour)
  engine::Rigidbody* body();

 protected:
  // The brain is found under the motor's object, once.
  AI* FindAI(engine::Ref<AI>& cache);
  bool BrainReady(engine::Ref<AI>& cache);

 private:
  engine::Ref<engine::Rigidbody> rigidbody_;
};

// Ground motor: drives towards movementDirection × walkingSpeed and turns about the
// vertical towards facingDirection (or the movement when no facing is asked).
class FreeMovementMotor : public MovementMotor {
  FS_OBJECT(FreeMovementMotor, MovementMotor)
  float walkingSpeed = 5;
  float walkingSnappyness = 50;
  float turningSmoothing = 0.3f;
  bool stopOnTurning = false;
  engine::Ref<engine::Animator> animator;
  engine::Ref<AI> ai;

  // Spinning faster than this (rad/s, squared) suppresses driving with stopOnTurning.
  static constexpr float kTurningSpinSqr = 9;

  void FixedUpdate() override;
  void OnDisable() override;

  engine::Animator* GetAnimator();
  // Signed yaw in degrees from the body's forward to `face`, both flattened.
  static float YawError(engine::Vector3 forward, engine::Vector3 face);
};

class WheelerMovementMotor : public FreeMovementMotor {
  FS_OBJECT(WheelerMovementMotor, FreeMovementMotor)
  float horizontalAxisScale = 0.15f;
  float verticalAxisScale = 0.33f;
  engine::Ref<engine::Transform> rightWheel;
  engine::Ref<engine::Transform> leftWheel;
  float wheelMoveSpeed = 1;
  float wheelTurnSpeed = 1;
  engine::Vector3 oldPosition = engine::Vector3::zero;
  float oldAngle = 0;

  void Start() override;
  void Update() override;
};

class HoverMovementMotor : public MovementMotor {
  FS_OBJECT(HoverMovementMotor, MovementMotor)
  float hoverHeight = 1.2f;
  float flyingSpeed = 5;
  float flyingSnappyness = 2;
  bool turn = true;
  float turningSpeed = 3;
  float turningSnappyness = 3;
  float bankingAmount = 1;
  engine::Ref<AI> ai;

  // Lift per second added while touching static geometry.
  static constexpr float kContactLift = 50;

  void FixedUpdate() override;
  void OnCollisionStay(const engine::Collision& c) override;
};

}  // namespace Varnel::Brawlbots
