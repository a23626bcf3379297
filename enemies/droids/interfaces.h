// What the droid's parts see of each other: hit points, the motor's three requests and the
// weapon. Components implement them beside their MonoBehaviour base, so GetComponent<IHealth>()
// and Ref<IWeapon> find them.
#pragma once

#include "enemies/droids/damage_info.h"
#include "platform/math/vector3.h"

namespace engine {
class Transform;
}

namespace Varnel::Brawlbots {

class IHealth {
 public:
  virtual ~IHealth() = default;
  virtual bool Dead() const = 0;
  virtual void SetDead(bool dead) = 0;
  virtual void OnDamage(DamageInfo damage) = 0;
};

// World-space requests written by the behaviours and read by the motor at its next step.
class IMovementMotor {
 public:
  virtual ~IMovementMotor() = default;
  engine::Vector3 movementDirection = engine::Vector3::zero;
  engine::Vector3 movementTarget = engine::Vector3::zero;
  engine::Vector3 facingDirection = engine::Vector3::zero;
};

class IWeapon {
 public:
  virtual ~IWeapon() = default;
  virtual float fov() const = 0;
  virtual float rangeMin() const = 0;
  virtual float rangeMax() const = 0;
  virtual bool CanFire() = 0;
  virtual bool IsInRange(engine::Transform* target) = 0;
  virtual void Fire() = 0;
  virtual void Seek(engine::Transform* target) = 0;
};

}  // namespace Varnel::Brawlbots
