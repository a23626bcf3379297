// The droids' damage record and its kind: what IHealth::OnDamage receives.
#pragma once

#include "platform/core/object.h"
#include "platform/core/register.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"

namespace engine {
class GameObject;
// Scripts build a ray hit for DamageInfo as RaycastHit(point normal).
FS_RECORD(RaycastHit)
}  // namespace engine

namespace Varnel::Brawlbots {

enum class DamageType { None = 0, Melee = 1, Bullet = 2, Laser = 3, Explosion = 4 };
FS_ENUM(DamageType, {"None", 0}, {"Melee", 1}, {"Bullet", 2}, {"Laser", 3}, {"Explosion", 4})

struct DamageInfo {
  DamageType type = DamageType::None;
  float amount = 0;
  engine::Vector3 point = engine::Vector3::zero;
  engine::Vector3 normal{0, 0, 1};
  engine::Vector3 direction{0, -1, 0};  // where the damage came from
  engine::Ref<engine::GameObject> instigator;

  DamageInfo() = default;
  explicit DamageInfo(float amount);
  DamageInfo(DamageType type, float amount);
  DamageInfo(DamageType type, float amount, engine::Vector3 fromDirection);
  DamageInfo(DamageType type, float amount, engine::Vector3 fromDirection, const engine::RaycastHit& hitInfo);
  DamageInfo(DamageType type, float amount, engine::Vector3 fromDirection, const engine::RaycastHit& hitInfo,
             engine::GameObject* attacker);
};
FS_RECORD(DamageInfo)

}  // namespace Varnel::Brawlbots
