/*
 * Fires the droids' weapons and supplies their shots from pools built in advance. Fire checks the
 * cooldown and the firing flag, sets both and starts FireSequence, which must clear _isFiring at
 * its end or the weapon stays blocked. The projectile weapon takes a hidden shot from its pool,
 * places it and then shows it, and showing is what launches it. A pool knows its idle instances
 * only by their being inactive, so a shot returns simply by hiding itself. Idle instances of all
 * pools sit under one shared container object.
 */
#include "enemies/droids/weapons.h"

#include "enemies/droids/sight.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/time/time.h"

namespace Varnel::Brawlbots {

using engine::GameObject;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

// ---- SmallObjectPool --------------------------------------------------------------------

namespace {
engine::Ref<GameObject>& SharedContainer() {
  static engine::Ref<GameObject> container;
  return container;
}
}  // namespace

// Made on first use, and again whenever the handle has become empty because the object is gone.
GameObject* SmallObjectPool::Container() {
  engine::Ref<GameObject>& c = SharedContainer();
  if (!c) c = GameObject::Create(kContainerName);
  return c.Get();
}

SmallObjectPool::SmallObjectPool(engine::TemplateRef prefab, int poolSize) {
  GameObject* container = Container();
  name = prefab ? prefab->name : std::string();
  if (!prefab || poolSize <= 0) return;
  pool.reserve(static_cast<std::size_t>(poolSize));
  engine::Engine* e = engine::Engine::Current();
  // One construction scope: the instances are hidden before anything of theirs wakes.
  if (e) e->BeginConstruction();
  for (int i = 0; i < poolSize; ++i) {
    GameObject* g = engine::Instantiate(prefab, container->transform());
    // A failed instance is left out, so the pool can hold fewer than poolSize; Get goes by the
    // real count.
    if (!g) continue;
    g->SetActive(false);
    g->name = name + std::to_string(i);
    pool.emplace_back(g);
  }
  if (e) e->EndConstruction();
}

// Searches round robin from cacheIndex for an inactive instance. With three slots, index 1 and
// slot 1 in flight, it returns slot 2 and leaves the index at 0. What it returns is still hidden:
// the caller places it and then activates it. The result can be null, for an empty pool or a slot
// whose object is gone.
GameObject* SmallObjectPool::Get() {
  const int size = static_cast<int>(pool.size());
  if (size == 0) return nullptr;
  GameObject* obj = nullptr;
  for (int i = 0; i < size; ++i) {
    obj = pool[static_cast<std::size_t>(cacheIndex)].Get();
    if (obj && !obj->activeSelf()) break;
    cacheIndex = (cacheIndex + 1) % size;
  }
  // Reached with an active object only after a full lap without an idle one; obj is then the last
  // slot looked at. Hiding it first ends its flight, so that showing it again runs OnEnable.
  if (obj && obj->activeSelf()) {
    engine::Debug::LogWarning("Spawn of " + name + " exceeds cache size of " + std::to_string(size) +
                              "! Reusing already active object.");
    Destroy(obj);
  }
  cacheIndex = (cacheIndex + 1) % size;
  return obj;
}

// Frees nothing: the instance is moved back under the container, hidden, and stays in the pool's
// list for reuse.
void SmallObjectPool::Destroy(GameObject* instance) {
  if (!instance) return;
  GameObject* container = Container();
  if (instance->transform()->parent() != container->transform()) instance->transform()->SetParent(container->transform());
  instance->SetActive(false);
}

// ---- WeaponAI ---------------------------------------------------------------------------

FS_REGISTER(WeaponAI) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("weaponTransform", &WeaponAI::weaponTransform);
  t.Field("cooldown", &WeaponAI::cooldown);
  t.Field("seek", &WeaponAI::seek);
  t.Field("seekSpeed", &WeaponAI::seekSpeed);
  t.Field("seekMaxAngle", &WeaponAI::seekMaxAngle);
  t.Field("_animator", &WeaponAI::_animator);
  t.Field("_rangeMax", &WeaponAI::_rangeMax);
  t.Field("_rangeMin", &WeaponAI::_rangeMin);
  t.Field("_fov", &WeaponAI::_fov);
  t.Field("_isFiring", &WeaponAI::_isFiring);
  t.Field("_lastFireTime", &WeaponAI::_lastFireTime);
  t.Property<float>("fov", [](WeaponAI& w) { return w.fov(); }, nullptr);
  t.Property<float>("rangeMin", [](WeaponAI& w) { return w.rangeMin(); }, nullptr);
  t.Property<float>("rangeMax", [](WeaponAI& w) { return w.rangeMax(); }, nullptr);
  t.Op("CanFire", &WeaponAI::CanFire);
  t.Op("IsInRange", &WeaponAI::IsInRange);
  t.Op("IsCoolingDown", &WeaponAI::IsCoolingDown);
  t.Op("Fire", &WeaponAI::Fire);
  t.Op("Seek", &WeaponAI::Seek);
}

void WeaponAI::Awake() {
  if (!weaponTransform) weaponTransform = transform();
  // Makes the weapon ready at once: with a cooldown of 2, IsCoolingDown compares the time with -2
  // + 2 = 0.
  _lastFireTime = -cooldown;
  OnAwake();
}

void WeaponAI::OnDisable() {
  // Hiding stops the firing sequence; a weapon left "firing" would never fire again.
  _isFiring = false;
}

engine::Transform* WeaponAI::Muzzle() {
  engine::Transform* t = weaponTransform.Get();
  return t ? t : transform();
}

bool WeaponAI::CanFire() { return !_isFiring; }

bool WeaponAI::IsCoolingDown() const { return Time::time < _lastFireTime + cooldown; }

// Keeps the last answer, so repeated calls for one target cost no search. It looks again when the
// target changes or the collider is gone; the target's own collider is preferred to one among its
// children.
engine::Collider* WeaponAI::TargetCollider(engine::Transform* target) {
  if (!target) return nullptr;
  if (lastTarget_.Get() != target || !lastTargetCollider_) {
    lastTarget_ = target;
    GameObject* g = target->gameObject();
    engine::Collider* c = g->GetComponent<engine::Collider>();
    if (!c) c = g->GetComponentInChildren<engine::Collider>();
    lastTargetCollider_ = c;
  }
  return lastTargetCollider_.Get();
}

bool WeaponAI::IsInRange(engine::Transform* target) {
  engine::Collider* c = TargetCollider(target);
  if (!c) return false;
  return Sight::IsVisible(c->bounds(), Muzzle(), fov(), rangeMin(), rangeMax());
}

// The cooldown counts from this moment, not from the end of the sequence. It is tested here
// separately because the base CanFire looks only at the firing flag.
void WeaponAI::Fire() {
  if (IsCoolingDown() || !CanFire()) return;
  _isFiring = true;
  _lastFireTime = Time::time;
  if (engine::Animator* a = _animator.Get()) a->SetTrigger("fire");
  StartSequence(FireSequence());
}

void WeaponAI::Seek(engine::Transform* target) {
  if (!seek) return;
  engine::Collider* c = TargetCollider(target);
  if (!c) return;
  engine::Transform* w = Muzzle();
  const Vector3 e = Quaternion::LookRotation(c->bounds().center - w->position()).eulerAngles();
  float pitch = e.x;
  // Euler angles run from 0 to 360, so a pitch of -60 reads as 300 and each half needs its own
  // clamp. With seekMaxAngle 30, 50 becomes 30 and 300 becomes 330, which is -30.
  if (pitch <= 180) pitch = engine::Mathf::Clamp(pitch, 0.0f, seekMaxAngle);
  else pitch = engine::Mathf::Clamp(pitch, 360 - seekMaxAngle, 360.0f);
  // Only the pitch is applied; yaw and roll are set to zero, so sideways aim has to come from the
  // weapon's parent.
  w->SetLocalRotation(Quaternion::Euler(pitch, 0, 0));
}

// A bare weapon has nothing to launch and counts as firing for a single frame.
engine::Sequence WeaponAI::FireSequence() {
  co_await engine::NextFrame();
  _isFiring = false;
}

// ---- ProjectileWeaponAI -----------------------------------------------------------------

FS_REGISTER(ProjectileWeaponAI) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("projectilePrefab", &ProjectileWeaponAI::projectilePrefab);
  t.Field("spawnPositions", &ProjectileWeaponAI::spawnPositions);
  t.Field("muzzle", &ProjectileWeaponAI::muzzle);
  t.Field("projectileDelay", &ProjectileWeaponAI::projectileDelay);
  t.Field("_next", &ProjectileWeaponAI::_next);
}

void ProjectileWeaponAI::OnAwake() {
  projectiles = std::make_unique<SmallObjectPool>(projectilePrefab, kPoolSize);
  audio_ = GetComponentInChildren<engine::AudioSource>(true);
}

bool ProjectileWeaponAI::CanFire() { return !_isFiring && !IsCoolingDown(); }

// Wraps _next before use, since it is also a registered field and may not fit the list: 5 with
// three positions becomes 2. An empty slot falls back to the muzzle.
engine::Transform* ProjectileWeaponAI::LaunchPoint() {
  if (spawnPositions.empty()) return Muzzle();
  _next %= static_cast<int>(spawnPositions.size());
  engine::Transform* p = spawnPositions[static_cast<std::size_t>(_next)].Get();
  return p ? p : Muzzle();
}

// Shows the flash, waits projectileDelay, then plays the sound and launches. The launch point is
// read again after the wait because the weapon may have moved meanwhile.
engine::Sequence ProjectileWeaponAI::FireSequence() {
  if (GameObject* flash = muzzle.Get()) {
    engine::Transform* at = LaunchPoint();
    flash->transform()->SetPositionAndRotation(at->position(), at->rotation());
    flash->SetActive(true);
  }
  co_await engine::Wait(projectileDelay);
  if (engine::AudioSource* a = audio_.Get(); a && fireSound) a->PlayOneShot(fireSound);
  GameObject* p = projectiles ? projectiles->Get() : nullptr;
  if (p) {
    engine::Transform* at = LaunchPoint();
    // The position comes from the launch point but the direction from the muzzle. Both must be set
    // before the shot is activated, as a homing shot reads its forward axis in OnEnable.
    p->transform()->SetPositionAndRotation(at->position(), Muzzle()->rotation());
  }
  // Advanced only after flash and shot have both used the same position, and also when the pool
  // gave no shot.
  if (!spawnPositions.empty()) _next = (_next + 1) % static_cast<int>(spawnPositions.size());
  if (p) p->SetActive(true);  // showing it launches it
  _isFiring = false;
}

void ProjectileWeaponAI::OnDestroy() {
  // The pool's idle instances go with their weapon; one still flying ends in the container.
  if (!projectiles) return;
  // Idle instances hang under the shared container, not under the weapon, so they would otherwise
  // outlive it.
  for (auto& r : projectiles->pool)
    if (GameObject* g = r.Get(); g && !g->activeSelf()) engine::Destroy(g);
}

}  // namespace Varnel::Brawlbots
