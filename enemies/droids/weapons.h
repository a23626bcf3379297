// Droid weapons: the cooldown and range test shared by all of them, and the projectile
// launcher with its fixed pool of projectiles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "enemies/droids/interfaces.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Collider;
class Transform;
}  // namespace engine

namespace Varnel::Brawlbots {

// Instances of one template made once and handed out again and again. Every pool keeps its
// hidden instances under one shared container object.
class SmallObjectPool {
 public:
  static constexpr const char* kContainerName = "_SmallObjectPoolContainer_";

  SmallObjectPool(engine::TemplateRef prefab, int poolSize);

  // The next hidden instance (still hidden); when every one is in use, the oldest in turn
  // is taken back.
  engine::GameObject* Get();
  // Back under the container, hidden.
  static void Destroy(engine::GameObject* instance);
  static engine::GameObject* Container();

  std::vector<engine::Ref<engine::GameObject>> pool;
  int cacheIndex = 0;
  std::string name;
};

class WeaponAI : public engine::MonoBehaviour, public IWeapon {
  FS_OBJECT(WeaponAI, engine::MonoBehaviour)
  engine::Ref<engine::Transform> weaponTransform;  // own transform unless set
  float cooldown = 2;
  bool seek = false;
  float seekSpeed = 0;
  float seekMaxAngle = 0;
  engine::Ref<engine::Animator> _animator;
  float _rangeMax = 1000;
  float _rangeMin = 1;
  float _fov = 180;
  bool _isFiring = false;
  float _lastFireTime = 0;

  float fov() const override { return _fov; }
  float rangeMin() const override { return _rangeMin; }
  float rangeMax() const override { return _rangeMax; }
  bool CanFire() override;
  bool IsInRange(engine::Transform* target) override;
  void Fire() override;
  void Seek(engine::Transform* target) override;
  bool IsCoolingDown() const;

  void Awake() override;
  void OnDisable() override;

 protected:
  virtual void OnAwake() {}
  virtual engine::Sequence FireSequence();
  engine::Transform* Muzzle();

 private:
  // The target's collider, looked up again only when the target changes.
  engine::Collider* TargetCollider(engine::Transform* target);
  engine::Ref<engine::Transform> lastTarget_;
  engine::Ref<engine::Collider> lastTargetCollider_;
};

class ProjectileWeaponAI : public WeaponAI {
  FS_OBJECT(ProjectileWeaponAI, WeaponAI)
  engine::TemplateRef projectilePrefab = nullptr;
  std::unique_ptr<SmallObjectPool> projectiles;
  std::vector<engine::Ref<engine::Transform>> spawnPositions;
  engine::Ref<engine::GameObject> muzzle;
  float projectileDelay = 0.3f;
  std::shared_ptr<engine::AudioClip> fireSound;
  int _next = 0;

  static constexpr int kPoolSize = 10;

  bool CanFire() override;
  void OnDestroy() override;

 protected:
  void OnAwake() override;
  engine::Sequence FireSequence() override;

 private:
  engine::Transform* LaunchPoint();
  engine::Ref<engine::AudioSource> audio_;
};

}  // namespace Varnel::Brawlbots
