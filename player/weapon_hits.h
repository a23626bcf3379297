// How the player's weapons hurt what they hit: the weapon-launcher projectile's hit, the
// tank shell's explosion, the super powers' area attack, the lock-on crosshair behind the
// level's panels and the tank gun's indicator and view switch.
#pragma once

#include "platform/math/vector3.h"

namespace engine {
class GameObject;
}
namespace kits::launcher {
class Projectile;
struct ProjectileHit;
}  // namespace kits::launcher
namespace kits::tank {
class TankGun;
class TankShell;
struct ShellImpact;
}  // namespace kits::tank

namespace player_weapons {

inline constexpr float kAreaAttackRadius = 15;
inline constexpr int kAreaAttackDamage = 500;
inline constexpr float kShellBlastRadius = 5;
inline constexpr int kShellBlastDamage = 500;

// Installs the game's projectile hit and shell explosion and the crosshair rule for the
// running engine. Every weapon component calls it when it wakes; repeats do nothing more.
void InstallWeaponHits();

// Three lookups of the hit-point component, each applying the projectile's damage: on the
// hit object or above, on it or below, on it alone.
void ProjectileHitStep(kits::launcher::Projectile& p, const kits::launcher::ProjectileHit& hit);
void ShellExplosion(kits::tank::TankShell& s, const kits::tank::ShellImpact& impact);

// Hurts everything within `radius` of `centre` except the player's own forms: hit points
// and the shooter kit's AI characters, each that an object carries.
void AreaAttack(const engine::Vector3& centre, float radius, int damage, engine::GameObject* attacker);

// The enemy car that `g` or one of its parents carries takes `amount` through its health
// handler. False when there is none.
bool DamageEnemyCar(engine::GameObject* g, float amount);

// The tank gun's game steps: the loading shown on the power controller's indicators, and
// the transform button hidden in the gun-sight view.
void LinkTankGun(kits::tank::TankGun& gun);

}  // namespace player_weapons
