// The droid's eye: which of the player's forms it watches, and whether it sees, hears and
// can reach it.
#pragma once

#include "enemies/droids/interfaces.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/bounds.h"
#include "platform/math/vector3.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Varnel::Brawlbots {

// The view cone: distance to the box centre within [nearDist, farDist], and the centre or
// one of the two extreme corners inside half the opening angle of the eye's forward axis.
struct Sight {
  static bool IsVisible(const engine::Bounds& bounds, const engine::Transform* eye, float FOV, float nearDist,
                        float farDist);
};

// A ray's result kept across frames: the collider as a handle.
struct RayHit {
  engine::Vector3 point = engine::Vector3::zero;
  engine::Vector3 normal = engine::Vector3::zero;
  float distance = 0;
  engine::Ref<engine::Collider> collider;
};

class AISight : public engine::MonoBehaviour {
  FS_OBJECT(AISight, engine::MonoBehaviour)
  engine::Ref<engine::Transform> sight;  // the eye; own transform unless set
  float FOV = 110;
  float rangeMax = 1000;
  float rangeMin = 0;
  float hearingRange = 30;
  engine::Ref<engine::Collider> playerCollider;
  engine::Ref<engine::Rigidbody> playerRigidbody;
  engine::Ref<IHealth> playerHealth;
  RayHit hit;
  engine::Ref<engine::Transform> player;  // the watched form object
  engine::Vector3 targetPosition = engine::Vector3::zero;
  engine::Vector3 lastTargetPosition = engine::Vector3::zero;

  void Start() override;
  void Update() override;

  bool playerVisible();
  bool CanSeePlayer() { return playerVisible(); }
  engine::Vector3 playerCenter() const;
  engine::Vector3 playerDirection() const;
  engine::Vector3 playerDirectionHorizontal() const;
  engine::Vector3 playerVelocity() const;
  bool CanHearPlayer() const;
  bool IsPlayerDead() const;
  engine::Vector3 GetPlayerNearestDirection(float offsetFromTarget) const;
  void setPlayer();

 private:
  // Re-reads the level controller's current form; false when it names none (sea mode).
  bool ResolvePlayer();
  engine::Vector3 EyePosition() const;
};

}  // namespace Varnel::Brawlbots
