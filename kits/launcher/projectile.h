// Weapon launcher kit: a projectile. It flies straight (optionally dropping), sweeping a
// ray over each physics step's path so fast shots do not pass through thin objects, and
// ignores its owner. On the first thing it hits it runs its hit step once, then goes back
// to the pool (when it came from one) or is destroyed; at the end of its lifetime it goes
// the same way without a hit.
//
// The hit step is replaceable: a projectile's own onHit, else the process-wide hitStep the
// game installs, else DefaultHitStep.
#pragma once

#include <functional>

#include "kits/launcher/object_pool.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace engine {
class Collider;
}

namespace kits::launcher {

struct ProjectileSettings {
  float speed = 80;          // m/s
  float lifetime = 3;        // s before it is spent without a hit
  int damage = 10;
  float gravityScale = 0;    // 1: drops like a stone
  int hitMask = ~(1 << 2);   // layers it hits (all but Ignore Raycast)
};
ProjectileSettings DefaultProjectileSettings();

class Projectile;

struct ProjectileHit {
  engine::Collider* collider = nullptr;
  engine::GameObject* gameObject = nullptr;  // the hit body's object, else the collider's
  engine::Vector3 point;
  engine::Vector3 normal;
};

using HitStep = std::function<void(Projectile&, const ProjectileHit&)>;

class Projectile : public engine::MonoBehaviour, public IPoolable {
  FS_OBJECT(Projectile, engine::MonoBehaviour)
  Projectile();

  float speed = 80;
  float lifetime = 3;
  int damage = 10;
  float gravityScale = 0;
  int hitMask = ~(1 << 2);
  engine::Ref<engine::GameObject> owner;
  HitStep onHit;

  static HitStep hitStep;
  // Sends "ApplyDamage" with `damage` (an int) to the hit object; no receiver needed.
  static void DefaultHitStep(Projectile& p, const ProjectileHit& hit);

  void Apply(const ProjectileSettings& s);
  // Sets off along `direction` at `speed` (or `speedOverride` when > 0).
  void Launch(const engine::Vector3& direction, engine::GameObject* shooter, float speedOverride = 0);

  engine::Vector3 velocity() const { return velocity_; }
  float age() const { return age_; }
  // Hit or expired: it does nothing more until launched again.
  bool spent() const { return spent_; }
  // Spends it now: back to the pool, or destroyed.
  void Finish();

  void FixedUpdate() override;
  void OnTakenFromPool() override;

 private:
  void Reset();
  engine::Vector3 velocity_;
  float age_ = 0;
  bool spent_ = false;
  bool launched_ = false;
};

}  // namespace kits::launcher
