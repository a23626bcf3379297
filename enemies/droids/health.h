// Droid hit points: the general component, the separately damageable part, and the droid's
// own, which sleeps through damage, wakes on it and leaves debris when it dies.
#pragma once

#include <memory>

#include "enemies/droids/interfaces.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/math/color.h"

namespace engine {
class Animator;
class Image;
class Material;
}  // namespace engine

namespace Varnel::Brawlbots {

class AI;

// The damage flash: the alpha of "_DamageColor" rises to 1 and falls back to 0.
struct DamageFlash {
  static constexpr const char* kProperty = "_DamageColor";
  static engine::Sequence Run(std::shared_ptr<engine::Material> material, float speed);
};

class Health : public engine::MonoBehaviour, public IHealth {
  FS_OBJECT(Health, engine::MonoBehaviour)
  float maxHealth = 100;
  float health = 100;
  float regenerateSpeed = 0;
  bool invincible = false;
  bool dead = false;
  bool useMaterial = false;
  bool componentBased = false;
  float lastDamageTime = 0;
  engine::Ref<engine::Animator> animator;
  std::shared_ptr<engine::Material> material;
  float damageUpdateSpeed = 10;

  static constexpr float kRegenerateDelay = 3;  // s after the last hit
  static constexpr float kRegenerateTick = 1;   // s between gains

  bool Dead() const override { return dead; }
  void SetDead(bool d) override { dead = d; }
  void OnDamage(DamageInfo damage) override;
  void ApplyDamage(DamageInfo damage);
  void OnComponentDamage(DamageInfo damage);
  virtual void OnDeath() {}

  void Awake() override;
  void OnEnable() override;

 protected:
  virtual void OnEnableComponent() {}

 private:
  engine::Sequence Regenerate();
  engine::SequenceRef flash_;
  engine::SequenceRef regeneration_;
};

class ComponentHealth : public engine::MonoBehaviour, public IHealth {
  FS_OBJECT(ComponentHealth, engine::MonoBehaviour)
  float maxHealth = 100;
  float health = 100;
  bool useMaterial = false;
  std::shared_ptr<engine::Material> material;
  float damageUpdateSpeed = 10;

  bool Dead() const override { return dead_; }
  void SetDead(bool d) override { dead_ = d; }
  void OnDamage(DamageInfo damage) override;
  virtual void OnDeath();

  void Awake() override;

 private:
  engine::SequenceRef flash_;
  bool dead_ = false;
};

class DroidHealth : public Health {
  FS_OBJECT(DroidHealth, Health)
  bool isPlayer = false;
  engine::Ref<engine::GameObject> healthcanvs;
  engine::Ref<engine::Image> helathfiller;
  engine::TemplateRef debris = nullptr;
  engine::Ref<AI> _ai;

  void OnDamage(DamageInfo damage) override;
  void OnDeath() override;
  AI* ai();

 private:
  bool debrisLeft_ = false;
};

// Shares one material instance of the first renderer under `root` with every renderer under
// it, so one write changes the whole droid.
std::shared_ptr<engine::Material> ShareMaterialInstance(engine::GameObject* root);

}  // namespace Varnel::Brawlbots
