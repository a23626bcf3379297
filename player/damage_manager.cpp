/*
 * Takes hits off an object's hit points and carries out its death. Both ApplyDamage overloads pass
 * through Hit, which subtracts, passes the change on to the AI or the player's health mirror, and
 * calls Dead at zero or below. Dead sends OnDead, counts and shows the death by kind, then returns
 * the object to its pool or removes it. isDead is what keeps a death from being counted again.
 */
#include "player/damage_manager.h"

#include <string>

#include "enemies/population/create_ai.h"
#include "kits/launcher/object_pool.h"
#include "kits/shooter/shooter_ai.h"
#include "level/main_manager.h"
#include "platform/audio/sound_cue.h"
#include "platform/core/engine.h"
#include "platform/math/random.h"
#include "player/health_manager.h"

FS_RECORD_DEFINE(DamagePack) {
  r.Ctor<int, engine::GameObject*>();
  // A hit without an owner prints "none" instead of reading through a null reference.
  r.Print([](const DamagePack& p) {
    return "DamagePack(" + std::to_string(p.Damage) + ", " + (p.Owner ? p.Owner->name : std::string("none")) + ")";
  });
}

FS_REGISTER(DamageManager) {
  using D = DamageManager;
  t.Field("HP", &D::HP);
  t.Field("objPool", &D::objPool);
  t.Field("LatestHit", &D::LatestHit);
  t.Field("isEnemy", &D::isEnemy);
  t.Field("isTrafficCar", &D::isTrafficCar);
  t.Field("isPlayer", &D::isPlayer);
  t.Field("enablePolice", &D::enablePolice);
  t.Field("isPolice", &D::isPolice);
  t.Field("deathVFX", &D::deathVFX);
  t.Field("isDead", &D::isDead);
  t.Field("fire", &D::fire);
  // ApplyDamage is overloaded, so each registration needs a cast to choose its version.
  t.Op("ApplyDamage", static_cast<void (D::*)(DamagePack)>(&D::ApplyDamage));
  t.Op("ApplyDamage", static_cast<void (D::*)(int)>(&D::ApplyDamage));
  t.Op("Dead", &D::Dead);
  t.Op("DestroyCarUsingSuperJump", &D::DestroyCarUsingSuperJump);
}

void DamageManager::Awake() {
  objPool = GetComponent<kits::launcher::PoolEntry>();
  deathVFX = nullptr;
  if (MainManager* level = MainManager::Instance.Get()) {
    const auto& list = level->EnemyDeathVFX;
    if (!list.empty())
      deathVFX = list[static_cast<std::size_t>(engine::Random::Global().Range(0, static_cast<int>(list.size())))];
  }
}

void DamageManager::ApplyDamage(DamagePack damage) {
  // Exactly 0 still lets a hit through, so Dead can run more than once.
  if (HP < 0) return;
  LatestHit = damage.Owner;
  Hit(damage.Damage);
}

void DamageManager::ApplyDamage(int damage) {
  if (HP < 0) return;
  Hit(damage);
}

void DamageManager::Hit(int amount) {
  // Subtracted before the mirror is called, because damageReceivedTraffic reads HP from this
  // component. The AI instead gets the change itself, as a negative number.
  HP -= amount;
  if (isEnemy)
    if (auto* ai = GetComponent<kits::shooter::AIShooter>()) ai->ChangeHealth(-static_cast<float>(amount));
  if (isPlayer) {
    if (amount > 0) engine::PlayUiCue("hit", 0.7f);
    if (auto* mirror = GetComponent<HealthManager>()) mirror->damageReceivedTraffic();
  }
  if (HP <= 0) Dead();
}

void DamageManager::Dead() {
  SendMessage("OnDead", engine::Value(), false);
  MainManager* level = MainManager::Instance.Get();
  if (isEnemy) {
    if (!isDead) {
      isDead = true;
      if (level) level->EnemyKilled();
      SpawnDeathEffect();
    }
  } else if (isTrafficCar) {
    if (!isDead) {
      if (CreateAI* spawner = engine::FindObjectOfType<CreateAI>()) spawner->isPolice = enablePolice;
      SpawnDeathEffect();
      isDead = true;
      if (level) level->CarDestroyed();
      // A pooled car goes back to its pool below instead.
      if (!objPool) engine::Destroy(gameObject());
    }
  } else if (isPlayer) {
    isDead = true;
  }

  // The pool comes before the kind: a pooled object is returned whatever its flags say, and the
  // branches below see only objects without a pool entry.
  if (objPool) {
    kits::launcher::ObjectPool::Return(gameObject());
  } else if (isTrafficCar) {
    engine::Destroy(gameObject(), 0.5f);
  } else if (isPlayer) {
    if (fire) fire->SetActive(true);
  } else {
    engine::Destroy(gameObject());
  }
}

// Goes round Dead: there is no OnDead message and no death effect. Setting isDead first keeps the
// car from being counted twice.
void DamageManager::DestroyCarUsingSuperJump() {
  if (isDead) return;
  isDead = true;
  if (MainManager* level = MainManager::Instance.Get()) level->CarDestroyed();
  engine::Destroy(gameObject(), 0.1f);
}

void DamageManager::SpawnDeathEffect() {
  if (!deathVFX) return;
  // The effect appears kEffectLift above the object's origin and is removed after kEffectSeconds.
  const engine::Vector3 at = transform()->position() + engine::Vector3(0, kEffectLift, 0);
  if (engine::GameObject* fx = engine::Instantiate(deathVFX, at, engine::Quaternion::identity))
    engine::Destroy(fx, kEffectSeconds);
}
