/*
 * Takes damage off hit points, shows each hit and turns the last one into a death. A direct hit
 * enters through OnDamage; on a droid made of parts, the part takes it and sends OnComponentDamage
 * upwards, and both ways meet in Health::ApplyDamage. Health uses its enabled flag as the
 * regeneration switch: a hit turns it on, full health or death turns it off. DroidHealth puts a
 * test of the brain in front of this and a wreck behind it.
 */
#include "enemies/droids/health.h"

#include "enemies/droids/ai.h"
#include "enemies/droids/droid_destroyer.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"

namespace Varnel::Brawlbots {

using engine::Time;

// Inactive renderers are included, so one shown later already has the shared material. Returns
// null when there is no renderer or the first has no material; the damage code tests for that
// before it flashes.
std::shared_ptr<engine::Material> ShareMaterialInstance(engine::GameObject* root) {
  std::vector<engine::Renderer*> renderers = root->GetComponentsInChildren<engine::Renderer>(true);
  if (renderers.empty()) return nullptr;
  const auto& own = renderers.front()->materials();
  if (own.empty() || !own.front()) return nullptr;
  // Held by its own pointer, because the loop below also sets the first renderer's material, and
  // own refers into that renderer's list.
  std::shared_ptr<engine::Material> m = own.front();
  for (engine::Renderer* r : renderers) r->SetSharedMaterial(m);
  return m;
}

engine::Sequence DamageFlash::Run(std::shared_ptr<engine::Material> material, float speed) {
  engine::Color c = material->GetColor(kProperty);
  // Starts from the present alpha, so a hit during a flash brightens it from where it stands. From
  // 0 at speed 10 the rise takes about 0.1 s and the fall, at half speed, 0.2 s. The material must
  // not be null and the speed must be positive.
  float t = c.a;
  while (t < 1) {
    t += speed * Time::deltaTime;
    c.a = t;
    material->SetColor(kProperty, c);
    co_await engine::NextFrame();
  }
  while (t > 0) {
    t -= speed * 0.5f * Time::deltaTime;
    c.a = t;
    material->SetColor(kProperty, c);
    co_await engine::NextFrame();
  }
}

// ---- Health -----------------------------------------------------------------------------

FS_REGISTER(Health) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("maxHealth", &Health::maxHealth);
  t.Field("health", &Health::health);
  t.Field("regenerateSpeed", &Health::regenerateSpeed);
  t.Field("invincible", &Health::invincible);
  t.Field("dead", &Health::dead);
  t.Field("useMaterial", &Health::useMaterial);
  t.Field("componentBased", &Health::componentBased);
  t.Field("lastDamageTime", &Health::lastDamageTime);
  t.Field("animator", &Health::animator);
  t.Field("damageUpdateSpeed", &Health::damageUpdateSpeed);
  t.Property<bool>("Dead", [](Health& h) { return h.Dead(); }, [](Health& h, bool d) { h.SetDead(d); });
  t.Op("OnDamage", &Health::OnDamage);
  t.Op("ApplyDamage", &Health::ApplyDamage);
  t.Op("OnComponentDamage", &Health::OnComponentDamage);
}

void Health::Awake() {
  animator = GetComponent<engine::Animator>();
  SetEnabled(false);  // enabled only while regenerating
  if (useMaterial) material = ShareMaterialInstance(gameObject());
  // Decided once, at wake-up, overriding whatever the field held. When true, OnDamage ignores
  // direct hits and damage arrives through the parts.
  componentBased = GetComponentInChildren<ComponentHealth>(true) != nullptr;
}

void Health::OnEnable() {
  // One regeneration at a time, also when re-enabled inside the previous one's wait.
  StopSequence(regeneration_);
  regeneration_ = StartSequence(Regenerate());
  OnEnableComponent();
}

engine::Sequence Health::Regenerate() {
  if (regenerateSpeed <= 0) co_return;
  for (;;) {
    if (!enabled()) co_return;
    // Checked once per tick, so the first gain comes between 3 and about 4 s after the last hit.
    // With regenerateSpeed 10 and maxHealth 100, a health of 85 goes to 95, then to 105, which is
    // cut to 100 a frame later and ends the regeneration.
    if (Time::time - lastDamageTime > kRegenerateDelay) {
      health += regenerateSpeed;
      co_await engine::NextFrame();
      if (health >= maxHealth) {
        health = maxHealth;
        SetEnabled(false);
      }
    }
    co_await engine::Wait(kRegenerateTick);
  }
}

void Health::OnDamage(DamageInfo damage) {
  if (invincible || dead || damage.amount <= 0 || componentBased) return;
  ApplyDamage(damage);
}

// Goes straight to ApplyDamage, since OnDamage would turn the hit away on a droid made of parts.
void Health::OnComponentDamage(DamageInfo damage) { ApplyDamage(damage); }

void Health::ApplyDamage(DamageInfo damage) {
  health -= damage.amount;
  lastDamageTime = Time::time;
  if (engine::Animator* a = animator.Get()) {
    // In the droid's own axes, with local z written as the animator's Y: a direction along the
    // droid's forward gives 0, 1.
    const engine::Vector3 l = transform()->InverseTransformDirection(damage.direction);
    a->SetFloat("damageDirX", l.x);
    a->SetFloat("damageDirY", l.z);
    a->SetTrigger("damage");
  }
  // The old flash must stop first, or two sequences would write the same alpha.
  StopSequence(flash_);
  flash_ = {};
  if (useMaterial && material) flash_ = StartSequence(DamageFlash::Run(material, damageUpdateSpeed));
  // Enabling starts Regenerate through OnEnable. While already enabled, the running one simply
  // sees the newer lastDamageTime and waits longer.
  if (regenerateSpeed > 0) SetEnabled(true);
  if (health > 0) return;
  health = 0;
  dead = true;
  SetEnabled(false);
  OnDeath();
}

// ---- ComponentHealth --------------------------------------------------------------------

FS_REGISTER(ComponentHealth) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("maxHealth", &ComponentHealth::maxHealth);
  t.Field("health", &ComponentHealth::health);
  t.Field("useMaterial", &ComponentHealth::useMaterial);
  t.Field("damageUpdateSpeed", &ComponentHealth::damageUpdateSpeed);
  t.Property<bool>("Dead", [](ComponentHealth& h) { return h.Dead(); },
                   [](ComponentHealth& h, bool d) { h.SetDead(d); });
  t.Op("OnDamage", &ComponentHealth::OnDamage);
}

void ComponentHealth::Awake() {
  if (useMaterial) material = ShareMaterialInstance(gameObject());
}

void ComponentHealth::OnDamage(DamageInfo damage) {
  if (damage.amount <= 0) return;
  health -= damage.amount;
  StopSequence(flash_);
  flash_ = {};
  if (useMaterial && material) flash_ = StartSequence(DamageFlash::Run(material, damageUpdateSpeed));
  if (health <= 0) {
    // No dead test: a destroyed part repeats its death with every later hit.
    health = 0;
    dead_ = true;
    SetEnabled(false);
    // The death goes up before the damage below. If this was the last part, DroidPartsDeath kills
    // the droid here, and the damage message may still reach it afterwards; debrisLeft_ then
    // prevents a second wreck.
    OnDeath();
  }
  // Explosions wear parts down without reaching the droid's own hit points.
  if (damage.type != DamageType::Explosion)
    gameObject()->SendMessageUpwards("OnComponentDamage", engine::ValueTraits<DamageInfo>::To(damage), false);
}

void ComponentHealth::OnDeath() { gameObject()->SendMessageUpwards("OnComponentDeath"); }

// ---- DroidHealth ------------------------------------------------------------------------

FS_REGISTER(DroidHealth) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("isPlayer", &DroidHealth::isPlayer);
  t.Field("healthcanvs", &DroidHealth::healthcanvs);
  t.Field("helathfiller", &DroidHealth::helathfiller);
  t.Field("debris", &DroidHealth::debris);
  t.Field("_ai", &DroidHealth::_ai);
  t.Op("OnDamage", &DroidHealth::OnDamage);
  t.Op("OnDeath", &DroidHealth::OnDeath);
}

AI* DroidHealth::ai() {
  if (AI* a = _ai.Get()) return a;
  _ai = GetComponentInChildren<AI>(true);
  return _ai.Get();
}

void DroidHealth::OnDamage(DamageInfo damage) {
  if (isPlayer) return;
  AI* a = ai();
  if (!a || !a->IsReady()) return;  // asleep or waking: cannot be hurt
  Health::OnDamage(damage);
  // Health as a share of the whole, 30 of 120 filling 0.25; a maxHealth of 0 gives an empty bar
  // instead of a division by zero.
  if (engine::Image* bar = helathfiller.Get()) bar->SetFillAmount(maxHealth > 0 ? health / maxHealth : 0);
  // Also runs when Health turned the hit away, so an invincible droid still notices it.
  if (!dead) a->OnSpotted();
}

void DroidHealth::OnDeath() {
  // One wreck per droid, however many hits land in its last frame.
  if (debrisLeft_) return;
  debrisLeft_ = true;
  engine::Transform* tr = transform();
  if (debris) {
    engine::GameObject* wreck = engine::Instantiate(debris, tr->position(), tr->rotation());
    if (DroidDestroyer* d = wreck ? wreck->GetComponent<DroidDestroyer>() : nullptr) d->SetTarget(tr);
  }
  // Comes last because SetTarget reads the droid's pose and velocity. Without debris the droid
  // just disappears.
  engine::Destroy(gameObject());
}

}  // namespace Varnel::Brawlbots
