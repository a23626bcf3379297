/*
 * Keeps a character's health in range and carries a blow through to its effects. TakeDamage checks
 * the blow, lowers the health through SetHealth, then runs the hook and the event, and after them
 * the death hook and event if the health is gone. The animator helpers let these hooks run on
 * characters with no animator or with a controller that lacks a parameter.
 */
#include "kits/shooter/shooter_character.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/ui/text.h"

namespace kits::shooter {

using namespace engine;

FS_RECORD_DEFINE(KitDamage) {
  r.Ctor<float>();
  r.Ctor<float, Vector3, bool, int, GameObject*>();
  r.Print([](const KitDamage& d) { return "KitDamage(" + ui::FormatNumber(d.value, 2) + ")"; });
}

std::string ShooterCharacter::Who() const {
  const std::string type = GetType().name;
  return gameObject() ? type + " on '" + gameObject()->Path() + "'" : type;
}

void ShooterCharacter::SetMaxHealth(float m) {
  // Written as !(m > 0) so that NaN, which fails every comparison, is refused too.
  if (!(m > 0) || !std::isfinite(m)) {
    Debug::LogError(Who() + ": maxHealth must be above 0, got " + ui::FormatNumber(m, 2));
    return;
  }
  // Stored first, because SetHealth clamps to it: health 80 under a new maximum of 50 becomes 50,
  // and stays 50 if the maximum rises again.
  maxHealth_ = m;
  // Untouched health stays full; health already set keeps its value up to the new top.
  if (healthSet_) SetHealth(health_);
}

void ShooterCharacter::SetHealth(float h) {
  // std::clamp would let NaN through. Infinities are accepted and end at the maximum or at 0.
  if (std::isnan(h)) {
    Debug::LogError(Who() + ": health must be a number, got nan");
    return;
  }
  health_ = std::clamp(h, 0.0f, maxHealth_);
  healthSet_ = true;
}

void ShooterCharacter::TakeDamage(const KitDamage& d) {
  if (!(d.value >= 0)) {
    Debug::LogError(Who() + ": damage must be 0 or more, got " + ui::FormatNumber(d.value, 2));
    return;
  }
  // A blow of 0 leaves even lastDamageSender as it was.
  if (isDead() || d.value == 0) return;
  // Set before the hooks and events so that they can read it.
  lastDamageSender = d.sender;
  SetHealth(currentHealth() - d.value);
  OnDamaged(d);
  onReceiveDamage.Invoke(d);
  // Checked after the hook and the listeners, so one that restores health here averts the death.
  if (isDead()) {
    OnDeath();
    onDead.Invoke(gameObject());
  }
}

void ShooterCharacter::OnDamaged(const KitDamage& d) {
  // A killing blow plays no hit reaction.
  if (!d.hitReaction || isDead()) return;
  // The id goes in before the trigger, so the reaction it starts can already be chosen by it.
  if (Animator* a = AnimatorWithController(); a && a->HasParameter("ReactionID")) a->SetInteger("ReactionID", d.reactionId);
  SetAnimTrigger("HitReaction");
}

// The object's own animator wins over those of its children, even if it has no controller; the
// result is then null. Looked up on each call, so a swapped model is picked up.
Animator* ShooterCharacter::AnimatorWithController() const {
  Animator* a = GetComponent<Animator>();
  if (!a) a = gameObject()->GetComponentInChildren<Animator>();
  return a && a->controller() ? a : nullptr;
}

void ShooterCharacter::SetAnimFloat(const char* name, float v) const {
  if (Animator* a = AnimatorWithController(); a && a->HasParameter(name)) a->SetFloat(name, v);
}
void ShooterCharacter::SetAnimBool(const char* name, bool v) const {
  if (Animator* a = AnimatorWithController(); a && a->HasParameter(name)) a->SetBool(name, v);
}
void ShooterCharacter::SetAnimTrigger(const char* name) const {
  if (Animator* a = AnimatorWithController(); a && a->HasParameter(name)) a->SetTrigger(name);
}

FS_REGISTER(ShooterCharacter) {
  t.Namespace("kits.shooter");
  // Writes pass through SetHealth and so get the same clamping and NaN check.
  t.Property<float>("currentHealth", [](ShooterCharacter& c) { return c.currentHealth(); },
                    [](ShooterCharacter& c, float h) { c.SetHealth(h); });
  t.Property<float>("maxHealth", [](ShooterCharacter& c) { return c.maxHealth(); },
                    [](ShooterCharacter& c, float m) { c.SetMaxHealth(m); });
  t.Property<bool>("isDead", [](ShooterCharacter& c) { return c.isDead(); }, nullptr);
  t.Field("lastDamageSender", &ShooterCharacter::lastDamageSender);
  t.Op("TakeDamage", &ShooterCharacter::TakeDamage);
  t.Op("TakeDamageAmount", &ShooterCharacter::TakeDamageAmount);
  t.Op("SetHealth", &ShooterCharacter::SetHealth);
  t.Op("ChangeHealth", &ShooterCharacter::ChangeHealth);
  t.Op("ResetHealth", &ShooterCharacter::ResetHealth);
}

}  // namespace kits::shooter
