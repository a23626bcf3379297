/*
 * Flies the droids' shots and applies their blasts. Showing a shot runs OnEnable, which resets its
 * flight state because the same object is launched many times; Update then moves it, tests for
 * hits and checks its lifetime and distance. A shot ends through Explode, which places the
 * explosion and starts the wait for the trail; hiding the shot afterwards makes it idle for its
 * pool. The homing shot replaces Move and adds launch state of its own, while an explosion does
 * its whole work in OnEnable. Both kinds query physics through one shared buffer, sized for the
 * larger limit, the explosion's 64.
 */
#include "enemies/droids/projectiles.h"

#include "enemies/droids/effect_pool.h"
#include "enemies/droids/player_forms.h"
#include "enemies/droids/weapons.h"
#include "platform/core/register.h"
#include "platform/math/quaternion.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/time/time.h"
#include "player/damage_manager.h"
#include "player/health_manager.h"

namespace Varnel::Brawlbots {

using engine::Collider;
using engine::GameObject;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

namespace {
// Overlap results are copied into the caller's handles before anything reacts to them.
Collider* g_overlap[Explosion::kMaxHits];
}  // namespace

// ---- Projectile -------------------------------------------------------------------------

FS_REGISTER(Projectile) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("speed", &Projectile::speed);
  t.Field("lifeTime", &Projectile::lifeTime);
  t.Field("dist", &Projectile::dist);
  t.Field("damageAmount", &Projectile::damageAmount);
  t.Field("forceAmount", &Projectile::forceAmount);
  t.Field("radius", &Projectile::radius);
  t.Field("ignoreLayers", &Projectile::ignoreLayers);
  t.Field("explosionPrefab", &Projectile::explosionPrefab);
  t.Field("particleEffect", &Projectile::particleEffect);
  t.Field("spawnTime", &Projectile::spawnTime);
  t.Field("tr", &Projectile::tr);
  t.Field("rn", &Projectile::rn);
  t.Field("lifeDistance", &Projectile::lifeDistance);
  t.Field("collided", &Projectile::collided);
  t.Field("hit", &Projectile::hit);
  t.Op("Move", &Projectile::Move);
  t.Op("HandleCollision", &Projectile::HandleCollision);
  t.Op("Explode", &Projectile::Explode);
}

// Must undo whatever the previous flight left behind: Explode switched off the renderer and the
// particle loops and set both end flags. A field that changes in flight and is not reset here
// carries over into the next launch.
void Projectile::OnEnable() {
  tr = transform();
  rn = GetComponent<engine::Renderer>();
  hit = nullptr;
  spawnTime = Time::time;
  lifeDistance = 0;
  collided = false;
  exploding_ = false;
  // Reserved at the first launch only; later flights refill the same storage.
  if (hits.capacity() == 0) hits.reserve(kMaxHits);
  if (engine::Renderer* r = rn.Get()) r->SetEnabled(true);
  if (GameObject* pe = particleEffect.Get()) {
    pe->SetActive(true);
    if (!particlesCached_) {
      particlesCached_ = true;
      for (engine::ParticleSystem* p : pe->GetComponentsInChildren<engine::ParticleSystem>(true)) particles.emplace_back(p);
    }
    // Explode turned looping off so that the trail could die out, so a relaunch has to turn it on
    // again.
    for (auto& r : particles)
      if (engine::ParticleSystem* p = r.Get()) p->main.loop = true;
  }
}

// Once collided is set the shot stands still, and only the WaitForTrail sequence is still at work.
// The limits are tested last, so a hit found in this frame takes precedence over running out of
// time. At a steady 10 m/s the default 0.5 s lifetime ends a flight after about 5 m, long before
// the distance limit of 10000.
void Projectile::Update() {
  if (collided) return;
  Move();
  HandleCollision();
  if (!collided && (Time::time > spawnTime + lifeTime || lifeDistance > dist)) Explode();
}

void Projectile::Move() { MoveStraight(); }

// A step is speed times frame time: at 10 m/s and 0.02 s it is 0.2 m, added to lifeDistance as
// well, which the arming test reads.
void Projectile::MoveStraight() {
  engine::Transform* t = transform();
  const float step = speed * Time::deltaTime;
  t->SetPosition(t->position() + t->forward() * step);
  lifeDistance += step;
  Explode();
}

// Tests a sphere around the shot's present position, not the path it covered. Until lifeDistance
// reaches kArmingDistance nothing is tested, so colliders around the muzzle do not set it off.
void Projectile::HandleCollision() {
  if (lifeDistance < kArmingDistance) return;
  // An explosion already under way (a straight shot goes off in its first step) stays one.
  collided = exploding_;
  // ignoreLayers names the layers to skip, hence the inversion; 0 tests against all layers.
  const int n = engine::Physics::OverlapSphereNonAlloc(transform()->position(), radius, g_overlap, kMaxHits,
                                                       ~ignoreLayers);
  hits.clear();
  for (int i = 0; i < n; ++i) hits.emplace_back(g_overlap[i]);
  bool any = false;
  for (auto& r : hits) {
    Collider* c = r.Get();
    if (!c || c->isTrigger()) continue;
    // With several solid colliders in reach the last one stays in hit, though each one tagged
    // Player is hurt. It has to be set before Explode, which attaches the explosion to it.
    hit = c;
    any = true;
    if (c->CompareTag("Player")) HurtPlayer(c->gameObject());
  }
  if (any) {
    collided = true;
    Explode();
  }
}

void Projectile::HurtPlayer(GameObject* g) {
  // Three lookups, each hurting what it finds: a component found twice is hurt twice.
  if (DamageManager* dm = g->GetComponentInParent<DamageManager>()) dm->ApplyDamage(damageAmount);
  if (DamageManager* dm = g->GetComponentInChildren<DamageManager>()) dm->ApplyDamage(damageAmount);
  if (DamageManager* dm = g->GetComponent<DamageManager>()) dm->ApplyDamage(damageAmount);
  if (HealthManager* hm = g->GetComponent<HealthManager>()) hm->damageReceivedTraffic();
}

// Can be reached from Move, HandleCollision and the limits in Update, even within one frame, so
// exploding_ lets only the first call through until OnEnable clears it.
void Projectile::Explode() {
  collided = true;
  if (exploding_) return;  // once per launch
  exploding_ = true;
  if (engine::Renderer* r = rn.Get()) r->SetEnabled(false);
  for (auto& r : particles)
    if (engine::ParticleSystem* p = r.Get()) p->main.loop = false;

  engine::Transform* t = transform();
  engine::RaycastHit h;
  raycast = RayHit{};
  Vector3 at = t->position();
  Quaternion facing = t->rotation();
  // Looks ahead by the shot's own radius for the surface it is about to touch. On a hit the
  // explosion sits on that surface, facing along its normal; otherwise it takes the shot's own
  // position and rotation.
  if (engine::Physics::Raycast(at, t->forward(), h, radius, ~ignoreLayers)) {
    raycast.point = h.point;
    raycast.normal = h.normal;
    raycast.distance = h.distance;
    raycast.collider = h.collider;
    at = h.point;
    facing = Quaternion::LookRotation(h.normal);
  }
  if (explosionPrefab) {
    // Pooled: a shot's explosion is shown again by a later shot once it has died out.
    GameObject* boom = EffectPool::Spawn(explosionPrefab, at, facing);
    if (Collider* c = hit.Get(); boom && c) boom->transform()->SetParent(c->transform());  // rides on what it hit
  }
  // Has to be started while the object is still active, and the shot is hidden only at its end.
  // Hiding it here would cut off the trail beneath it.
  StartSequence(WaitForTrail());
}

engine::Sequence Projectile::WaitForTrail() {
  // The trail hides itself once its last particle has died; then the shot is done.
  for (;;) {
    GameObject* pe = particleEffect.Get();
    if (!pe || !pe->activeInHierarchy()) break;
    co_await engine::NextFrame();
  }
  // An inactive shot is what SmallObjectPool::Get looks for, so this line gives it back.
  gameObject()->SetActive(false);
}

// ---- ProjectileTargetable ---------------------------------------------------------------

FS_REGISTER(ProjectileTargetable) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("acceleration", &ProjectileTargetable::acceleration);
  t.Field("seekPrecision", &ProjectileTargetable::seekPrecision);
  t.Field("noise", &ProjectileTargetable::noise);
  t.Field("effectRadius", &ProjectileTargetable::effectRadius);
  t.Field("effectDamage", &ProjectileTargetable::effectDamage);
  t.Field("effectForce", &ProjectileTargetable::effectForce);
  t.Field("dir", &ProjectileTargetable::dir);
  t.Field("targetObject", &ProjectileTargetable::targetObject);
  t.Field("targetCollider", &ProjectileTargetable::targetCollider);
  t.Field("currentSpeed", &ProjectileTargetable::currentSpeed);
}

// The base reset runs first. dir is read from the transform, so the shot must be placed and turned
// before it is shown.
void ProjectileTargetable::OnEnable() {
  Projectile::OnEnable();
  dir = transform()->forward();
  currentSpeed = 0;
  // The target is fixed for the whole flight; a form change later does not retarget it.
  GameObject* form = nullptr;
  // When no form is named, targetObject keeps what it held, from the scene or from the previous
  // flight.
  if (CurrentPlayerForm(form)) targetObject = form;
  if (GameObject* g = targetObject.Get()) targetCollider = g->GetComponent<Collider>();
}

// Steers by turning dir a little towards the target each frame, then moves along dir, so the shot
// flies in curves. Without a target it behaves as a straight shot.
void ProjectileTargetable::Move() {
  GameObject* target = targetObject.Get();
  if (!target) {
    MoveStraight();
    return;
  }
  engine::Transform* t = transform();
  const float dt = Time::deltaTime;
  const Collider* col = targetCollider.Get();
  const Vector3 centre = col ? col->bounds().center : target->transform()->position();
  // PingPong runs between 0 and 1, so the aim point sways sideways by at most half of noise to
  // either side.
  const Vector3 aim = centre + t->right() * noise * (engine::Mathf::PingPong(Time::time, 1) - 0.5f);
  const Vector3 position = t->position();
  Vector3 to = aim - position;
  const float L = to.magnitude();
  // Practically on the aim point there is no direction to normalise, so the old one is kept and
  // the division by zero avoided.
  to = L > 1e-5f ? to / L : dir;
  // Added to a unit vector, this tips a level approach of (0, 0, 1) to (0, -0.25, 1), about 14
  // degrees downwards.
  if (L < kDiveDistance) to += Vector3::down * kDive;
  // Turning is half as quick while the target lies behind. With seekPrecision 1.3 and a 0.02 s
  // frame, dir covers 0.052 of the remaining angle for a target ahead and 0.026 for one behind.
  const float k = Vector3::Angle(t->forward(), to) > 90 ? 1.0f : 2.0f;
  dir = Vector3::Slerp(dir, to, k * dt * seekPrecision);
  t->SetRotation(Quaternion::LookRotation(dir));
  // Closes a share of the gap to speed each frame: with speed 10, acceleration 1 and 0.02 s frames
  // it goes 0, 0.2, 0.396, so the gain shrinks as speed is approached.
  currentSpeed = engine::Mathf::Lerp(currentSpeed, speed, dt * acceleration);
  t->SetPosition(position + dir * currentSpeed * dt);
  lifeDistance += currentSpeed * dt;
}

// ---- Explosion --------------------------------------------------------------------------

FS_REGISTER(Explosion) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("effectRadius", &Explosion::effectRadius);
  t.Field("effectDamage", &Explosion::effectDamage);
  t.Field("effectForce", &Explosion::effectForce);
  t.Field("effectLayers", &Explosion::effectLayers);
  t.Field("targetHealth", &Explosion::targetHealth);
  t.Field("targetRigidbody", &Explosion::targetRigidbody);
}

// The blast is worked out once, at the position the object has when it is enabled, so it must be
// placed before it is shown.
void Explosion::OnEnable() {
  // Shown again from a pool, it starts as a fresh one: nothing hit yet.
  targetHealth = nullptr;
  targetRigidbody = nullptr;
  const Vector3 centre = transform()->position();
  const int n = engine::Physics::OverlapSphereNonAlloc(centre, effectRadius, g_overlap, kMaxHits, effectLayers);
  if (hits.capacity() == 0) hits.reserve(kMaxHits);
  hits.clear();
  for (int i = 0; i < n; ++i) hits.emplace_back(g_overlap[i]);
  const Vector3 from = -transform()->forward();
  for (auto& r : hits) {
    Collider* c = r.Get();
    if (!c || c->isTrigger()) continue;
    GameObject* g = c->gameObject();
    const Vector3 d = g->transform()->position() - centre;
    // 1 at the centre, falling linearly in squared distance to 0 at the radius.
    const float f = engine::Mathf::InverseLerp(effectRadius * effectRadius, 0, d.sqrMagnitude());
    // With radius 5, an object 3 m away gives f = (25 - 9) / 25 = 0.64, so an effectDamage of 5
    // arrives as 3.2. Distance is measured to the object's origin, not to the nearest point of its
    // collider.
    if (IHealth* h = g->GetComponent<IHealth>()) {
      targetHealth = h;
      h->OnDamage(DamageInfo(DamageType::Explosion, f * effectDamage, from));
    }
    if (engine::Rigidbody* rb = g->GetComponent<engine::Rigidbody>()) {
      targetRigidbody = rb;
      // The push is level, as y is left at 0. Because d is not normalised, the impulse is zero at
      // the centre as well as at the radius; for a level offset it peaks at about 0.58 of the
      // radius.
      rb->AddForce(Vector3(effectForce * f * d.x, 0, effectForce * f * d.z), engine::ForceMode::Impulse);
    }
  }
}

}  // namespace Varnel::Brawlbots
