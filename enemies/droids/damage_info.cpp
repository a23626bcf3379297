/*
 * Builds damage records in five levels of detail, from a bare amount up to direction, hit point
 * and attacker, and registers the same five forms, plus a printed one, with the record system.
 */
#include "enemies/droids/damage_info.h"

#include <string>

#include "platform/core/game_object.h"

namespace engine {
FS_RECORD_DEFINE(RaycastHit) { r.Ctor<Vector3, Vector3>(); }
}  // namespace engine

namespace Varnel::Brawlbots {

DamageInfo::DamageInfo(float amount_) : amount(amount_) {}
DamageInfo::DamageInfo(DamageType type_, float amount_) : type(type_), amount(amount_) {}
DamageInfo::DamageInfo(DamageType type_, float amount_, engine::Vector3 fromDirection)
    : type(type_), amount(amount_), direction(fromDirection) {}
// Only the point and normal are taken from the hit; the rest of it is not kept.
DamageInfo::DamageInfo(DamageType type_, float amount_, engine::Vector3 fromDirection,
                       const engine::RaycastHit& hitInfo)
    : type(type_), amount(amount_), point(hitInfo.point), normal(hitInfo.normal), direction(fromDirection) {}
DamageInfo::DamageInfo(DamageType type_, float amount_, engine::Vector3 fromDirection,
                       const engine::RaycastHit& hitInfo, engine::GameObject* attacker)
    : type(type_), amount(amount_), point(hitInfo.point), normal(hitInfo.normal), direction(fromDirection),
      instigator(attacker) {}

// Each signature here must match a constructor above, so a changed constructor needs its entry
// changed too.
FS_RECORD_DEFINE(DamageInfo) {
  r.Ctor<float>();
  r.Ctor<DamageType, float>();
  r.Ctor<DamageType, float, engine::Vector3>();
  r.Ctor<DamageType, float, engine::Vector3, engine::RaycastHit>();
  r.Ctor<DamageType, float, engine::Vector3, engine::RaycastHit, engine::GameObject*>();
  // An amount of 12.5 prints as 12.500000, because to_string writes six decimals. The null pointer
  // only carries the enum type by which FsEnumInfo is chosen.
  r.Print([](const DamageInfo& d) {
    return std::string("DamageInfo(") + FsEnumInfo(static_cast<DamageType*>(nullptr)).NameOf(static_cast<int>(d.type)) +
           " " + std::to_string(d.amount) + ")";
  });
}

}  // namespace Varnel::Brawlbots
