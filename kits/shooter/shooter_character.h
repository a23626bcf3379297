// Third-person shooter kit: health. ShooterCharacter is the kit's character with a
// floating-point health and a maximum; alone it is the stand-alone character that vehicles
// carry, and the walking, AI and melee characters build on it.
//
// Only the kit's damage (TakeDamage) raises events: onReceiveDamage each time it lowers the
// health, onDead once when it brings the health to 0. Writing the health directly
// (SetHealth, as a health mirror does) never raises them, so mirrors cannot echo.
#pragma once

#include <string>

#include "platform/core/binding.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/value.h"
#include "platform/math/vector3.h"

namespace engine {
class Animator;
}

namespace kits::shooter {

// A blow of the kit's damage. `sender` is who dealt it (may be null); it is valid during
// the call only.
struct KitDamage {
  float value = 0;
  engine::Vector3 hitPosition;
  bool hitReaction = true;   // play a hit reaction (animator trigger "HitReaction")
  int reactionId = 0;        // which reaction (animator int "ReactionID")
  engine::GameObject* sender = nullptr;

  KitDamage() = default;
  explicit KitDamage(float v) : value(v) {}
  KitDamage(float v, engine::Vector3 at, bool reaction, int id, engine::GameObject* from)
      : value(v), hitPosition(at), hitReaction(reaction), reactionId(id), sender(from) {}
};
FS_RECORD(KitDamage)

class ShooterCharacter : public engine::MonoBehaviour {
  FS_OBJECT(ShooterCharacter, engine::MonoBehaviour)
  ShooterCharacter() = default;

  engine::EventT<KitDamage> onReceiveDamage;
  engine::EventT<engine::GameObject*> onDead;  // the character's own object

  float maxHealth() const { return maxHealth_; }
  // Above 0; the health is cut to it if higher. Anything else is refused with a logged error.
  void SetMaxHealth(float m);
  // Full until first set or damaged.
  float currentHealth() const { return healthSet_ ? health_ : maxHealth_; }
  // Clamped to 0..maxHealth; no events. NaN is refused with a logged error.
  void SetHealth(float h);
  void ChangeHealth(float delta) { SetHealth(currentHealth() + delta); }
  void ResetHealth() { SetHealth(maxHealth_); }
  bool isDead() const { return currentHealth() <= 0; }

  // Lowers the health by damage.value (>= 0; a negative or NaN value is refused with a
  // logged error). Ignored once dead.
  void TakeDamage(const KitDamage& damage);
  void TakeDamageAmount(float value) { TakeDamage(KitDamage(value)); }

  // Who dealt the last damage taken, while it exists.
  engine::Ref<engine::GameObject> lastDamageSender;

 protected:
  // Hooks for the kinds of character, after the health has changed.
  virtual void OnDamaged(const KitDamage& damage);
  virtual void OnDeath() {}
  engine::Animator* AnimatorWithController() const;
  // Sets an animator parameter only when the controller has it.
  void SetAnimFloat(const char* name, float v) const;
  void SetAnimBool(const char* name, bool v) const;
  void SetAnimTrigger(const char* name) const;
  std::string Who() const;

 private:
  float maxHealth_ = 100;
  float health_ = 100;
  bool healthSet_ = false;
};

}  // namespace kits::shooter
