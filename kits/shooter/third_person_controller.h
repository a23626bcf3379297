// Third-person shooter kit: the walking character. A dynamic capsule on the physics layer
// (upright, frictionless against walls) that walks or runs where the stick points, turns
// to face its motion, jumps and lands, and tells whether it stands on the ground.
//
// Motion is relative to cameraTransform's heading when one is set (a third-person camera
// sets itself on its target), else to the world (+Z forward). With useRootMotion, an
// animator whose clips move the character's root walks it instead of the kit's speeds;
// clips without root motion leave the kit's speeds in charge. Without it, clips should not
// animate the character's own object (they would set its place). The origin is at the feet.
#pragma once

#include <string>

#include "kits/shooter/shooter_character.h"
#include "kits/shooter/shooter_settings.h"
#include "platform/math/vector2.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

namespace kits::shooter {

class ThirdPersonController : public ShooterCharacter {
  FS_OBJECT(ThirdPersonController, ShooterCharacter)
  ThirdPersonController();

  float walkSpeed = 2.2f;
  float runSpeed = 5.5f;
  float freeRotationSpeed = 10;
  float jumpHeight = 1.2f;
  float airAcceleration = 6;
  float groundCheckDistance = 0.15f;
  float maxSlope = 50;
  int groundLayers = engine::Physics::DefaultRaycastLayers;
  bool walkByDefault = false;  // walk instead of run at full stick
  bool useRootMotion = false;

  // This character reads the named axes and the jump button (or the Space key); off, code
  // drives it through moveInput and Jump().
  bool readInput = true;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string jumpButton = "Jump";
  engine::Vector2 moveInput;  // x right, y forward; magnitude above 1 is cut to 1
  engine::Ref<engine::Transform> cameraTransform;

  void Apply(const CharacterSettings& s);
  bool isGrounded() const { return grounded_; }
  // Asks for a jump; it happens at the next physics step if the character stands.
  void Jump() { jumpRequested_ = true; }
  // The speed the character moves over the ground, m/s.
  float groundSpeed() const;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 protected:
  void OnDeath() override;

 private:
  engine::Rigidbody* Body();
  void CheckGround();
  engine::Vector3 MoveDirection() const;

  bool grounded_ = false;
  bool jumpRequested_ = false;
  float sinceJump_ = 10;
  engine::Vector3 groundNormal_ = engine::Vector3::up;
  engine::Vector3 beforeAnimation_;
  bool rootMotionActive_ = false;  // the animator moved the root last frame
};

}  // namespace kits::shooter
