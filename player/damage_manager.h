// Hit points of everything that can be destroyed: the player's forms, enemies, traffic and
// police cars. A death is counted once; pooled objects go back to their pool.
#pragma once

#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/core/template.h"

namespace kits::launcher {
class PoolEntry;
}

// One hit: how much, and who dealt it.
struct DamagePack {
  int Damage = 0;
  engine::Ref<engine::GameObject> Owner;

  DamagePack() = default;
  DamagePack(int damage, engine::GameObject* owner) : Damage(damage), Owner(owner) {}
};
FS_RECORD(DamagePack)

class DamageManager : public engine::MonoBehaviour {
  FS_OBJECT(DamageManager, engine::MonoBehaviour)
  int HP = 100;
  engine::Ref<kits::launcher::PoolEntry> objPool;  // set when created; absent when not pooled
  engine::Ref<engine::GameObject> LatestHit;       // who dealt the last damage pack
  bool isEnemy = false;       // its death counts as a kill
  bool isTrafficCar = false;  // its death counts as a destroyed car
  bool isPlayer = false;      // one of the player's forms (its object also has a HealthManager)
  bool enablePolice = false;  // destroying this car switches police creation to this value
  bool isPolice = false;
  engine::TemplateRef deathVFX = nullptr;  // chosen when created
  bool isDead = false;
  engine::Ref<engine::GameObject> fire;    // shown when a player form dies

  static constexpr float kEffectLift = 1.5f;
  static constexpr float kEffectSeconds = 2;

  void Awake() override;

  void ApplyDamage(DamagePack damage);
  void ApplyDamage(int damage);
  void Dead();
  void DestroyCarUsingSuperJump();

 private:
  void Hit(int amount);
  void SpawnDeathEffect();
};
