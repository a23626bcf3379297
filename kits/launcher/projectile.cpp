/*
 * Flies a projectile by hand instead of through a rigidbody. Launch sets the velocity; each
 * FixedUpdate then ages it, applies gravity, casts a ray over the step ahead and either moves it
 * or handles the hit. Hit and expiry both end in Finish, which sets spent_ and stops further steps
 * until Launch or a fresh take from the pool clears it.
 */
#include "kits/launcher/projectile.h"

#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/core/value.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace kits::launcher {

using namespace engine;

HitStep Projectile::hitStep;
namespace {
// The initializer runs only for its side effect: it registers a reset that drops the installed
// handler, so one game's hitStep does not leak into the next.
const bool g_reset = (RegisterStaticReset([] { Projectile::hitStep = nullptr; }), true);
}

ProjectileSettings DefaultProjectileSettings() { return ProjectileSettings{}; }

Projectile::Projectile() { Apply(DefaultProjectileSettings()); }

void Projectile::Apply(const ProjectileSettings& s) {
  speed = s.speed;
  lifetime = s.lifetime;
  damage = s.damage;
  gravityScale = s.gravityScale;
  hitMask = s.hitMask;
}

void Projectile::DefaultHitStep(Projectile& p, const ProjectileHit& hit) {
  if (hit.gameObject) hit.gameObject->SendMessage("ApplyDamage", Value::Int(p.damage), false);
}

// Clears flight state only. Settings, owner and onHit survive reuse from the pool, so whoever
// changes them on a pooled projectile must set them again.
void Projectile::Reset() {
  velocity_ = Vector3::zero;
  age_ = 0;
  spent_ = false;
  launched_ = false;
}

void Projectile::OnTakenFromPool() { Reset(); }

void Projectile::Launch(const Vector3& direction, GameObject* shooter, float speedOverride) {
  Reset();
  // A zero direction has no heading to normalise, so the projectile's own forward stands in.
  Vector3 d = direction.sqrMagnitude() > 0 ? direction.normalized() : transform()->forward();
  velocity_ = d * (speedOverride > 0 ? speedOverride : speed);
  owner = shooter;
  launched_ = true;
  transform()->SetForward(d);
}

void Projectile::Finish() {
  spent_ = true;
  GameObject* g = gameObject();
  if (g->IsBeingDestroyed()) return;
  if (auto* entry = g->GetComponent<PoolEntry>()) {
    // A hit step may have returned the object itself; then it is already idle and must be neither
    // returned twice nor destroyed.
    if (!entry->inPool()) ObjectPool::Return(g);
    return;
  }
  Destroy(g);
}

void Projectile::FixedUpdate() {
  if (spent_) return;
  // One placed without a Launch call sets off along its own forward and keeps its owner.
  if (!launched_) Launch(transform()->forward(), owner.Get());
  const float dt = Time::deltaTime;
  age_ += dt;
  if (age_ >= lifetime) {
    Finish();
    return;
  }
  // Velocity changes before the step is taken from it. At 80 m/s without gravity, a 0.02 s step
  // sweeps 1.6 m.
  velocity_ += Physics::gravity * (gravityScale * dt);
  const Vector3 from = transform()->position();
  const Vector3 step = velocity_ * dt;
  const float len = step.magnitude();
  if (len <= 0) return;

  RaycastHit hits[8];
  int n = Physics::RaycastNonAlloc(Ray(from, step), hits, 8, len, hitMask, QueryTriggerInteraction::Ignore);
  Transform* self = transform();
  Transform* shooter = owner ? owner->transform() : nullptr;
  for (int i = 0; i < n; ++i) {
    Collider* c = hits[i].collider;
    if (!c) continue;
    Transform* t = c->transform();
    if (t->IsChildOf(self) || (shooter && t->IsChildOf(shooter))) continue;
    ProjectileHit hit;
    hit.collider = c;
    hit.gameObject = hits[i].transform() ? hits[i].transform()->gameObject() : c->gameObject();
    hit.point = hits[i].point;
    hit.normal = hits[i].normal;
    transform()->SetPosition(hit.point);
    spent_ = true;  // before the step: whatever it does, this impact is the only one
    // The last choice is a temporary, so the whole expression yields a copy that the reference
    // keeps alive; a handler may replace onHit or hitStep while it runs.
    const HitStep& stepFn = onHit ? onHit : (hitStep ? hitStep : HitStep(&DefaultHitStep));
    stepFn(*this, hit);
    Finish();
    return;
  }
  transform()->SetPosition(from + step);
}

FS_REGISTER(Projectile) {
  t.Namespace("kits.launcher");
  t.Field("speed", &Projectile::speed);
  t.Field("lifetime", &Projectile::lifetime);
  t.Field("damage", &Projectile::damage);
  t.Field("gravityScale", &Projectile::gravityScale);
  t.Field("owner", &Projectile::owner);
  t.Property<bool>("spent", [](Projectile& p) { return p.spent(); }, nullptr);
  t.Op("Finish", &Projectile::Finish);
}

}  // namespace kits::launcher
