/*
 * Fires instant-hit shots and decides where they go. ShooterManager reads input, finds the
 * equipped Firearm and casts from the aim reference to get an aim point; the Firearm then casts
 * its own ray from the muzzle towards that point, deals damage and raises its events. Ammo, the
 * time of the last shot and the reloading flag decide whether a shot is allowed. Reloads run as a
 * timed sequence, and disabling the firearm cancels them.
 */
#include "kits/shooter/firearm.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kits/shooter/items.h"
#include "kits/shooter/shooter_character.h"
#include "platform/audio/sound_cue.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/time/time.h"

namespace kits::shooter {

using namespace engine;

namespace {

bool Within(const Transform* t, const GameObject* root) {
  return root && t && (t == root->transform() || t->IsChildOf(root->transform()));
}

// The nearest hit along a ray that is not part of `skip`.
bool FirstHitOutside(const Vector3& from, const Vector3& dir, float range, int layers, const GameObject* skip,
                     RaycastHit& out) {
  // Written as a negation so that NaN is refused along with zero and negative ranges.
  if (!(range > 0)) return false;
  // One list for every shot, which keeps its capacity: a shot allocates nothing once warm.
  static std::vector<RaycastHit> hits;
  Ray ray;
  ray.origin = from;
  ray.direction = dir;  // as given: the query checks and normalises it
  Physics::RaycastAll(ray, hits, range, layers, QueryTriggerInteraction::Ignore);
  for (const RaycastHit& h : hits) {
    // Both are tested because a collider can sit on a different object than the body the hit
    // reports.
    if (Within(h.transform(), skip) || (h.collider && Within(h.collider->transform(), skip))) continue;
    // Copied out, since the next call refills the shared list.
    out = h;
    return true;
  }
  return false;
}

}  // namespace

// ---- Firearm ------------------------------------------------------------------------

Firearm::Firearm() { Apply(DefaultShooterSettings().firearm); }

// Also fills the clip, so applying settings in mid-game discards the current ammo count.
void Firearm::Apply(const FirearmSettings& s) {
  damage = s.damage;
  fireRate = s.fireRate;
  clipSize = s.clipSize;
  ammo = s.clipSize;
  reserveAmmo = s.reserveAmmo;
  range = s.range;
  reloadTime = s.reloadTime;
  automaticReload = s.automaticReload;
}

GameObject* Firearm::holder() const {
  const ShooterCharacter* c = GetComponentInParent<ShooterCharacter>(true);
  return c ? c->gameObject() : nullptr;
}

Vector3 Firearm::MuzzlePosition() const {
  const Transform* m = muzzle.Get();
  return (m ? m : transform())->position();
}

// A fireRate of zero or less means no cooldown. At 5 shots a second the gap is 0.2 s, or
// 200,000,000 ns; the tolerance accepts a frame that lands a hair early.
bool Firearm::CanShoot() const {
  if (reloading_ || ammo <= 0) return false;
  if (!(fireRate > 0)) return true;
  return Time::timeNs - lastShot_ + Time::kReachTolerance >= static_cast<double>(Time::ToNs(1.0 / fireRate));
}

bool Firearm::ShootForward() {
  const Transform* m = muzzle.Get();
  const Transform* t = m ? m : transform();
  // At least 1 m ahead, so that the aim point stays apart from the muzzle and gives a direction
  // even with a zero range.
  return Shoot(t->position() + t->forward() * std::max(range, 1.0f));
}

bool Firearm::Shoot(const Vector3& aimPoint) {
  if (reloading_) return false;
  // Tested apart from CanShoot, which would also refuse but could not start the reload.
  if (ammo <= 0) {
    if (automaticReload) Reload();
    return false;
  }
  if (!CanShoot()) return false;
  // Cooldown and ammo are settled before any damage or event, so a handler that calls Shoot again
  // meets the updated state.
  lastShot_ = static_cast<double>(Time::timeNs);
  --ammo;

  const Vector3 from = MuzzlePosition();
  Vector3 dir = (aimPoint - from).normalized();
  // A normalised vector has squared length 1, or 0 when the aim point is the muzzle itself; 0.5
  // tells the two apart.
  if (dir.sqrMagnitude() < 0.5f) dir = transform()->forward();
  Vector3 end = from + dir * std::max(range, 0.0f);
  GameObject* me = holder();
  const GameObject* skip = me ? me : gameObject();
  RaycastHit hit;
  // Right against a car or a wall the muzzle pokes into it, and a ray starting inside a
  // collider does not hit it: what lies between the holder's body and its muzzle takes the shot.
  bool struck = false;
  if (me) {
    const Vector3 body = me->transform()->position();
    // The holder's x and z at the muzzle's height, so this first ray runs level. A holder at the
    // origin with its muzzle at (0, 1.4, 0.8) is checked from (0, 1.4, 0) over 0.8 m.
    const Vector3 breech(body.x, from.y, body.z);
    const Vector3 reach = from - breech;
    const float len = reach.magnitude();
    // Below a millimetre there is nothing to check, and dividing by len would be unsound.
    if (len > 1e-3f) struck = FirstHitOutside(breech, reach / len, len, hitLayers, skip, hit);
  }
  if (struck || FirstHitOutside(from, dir, range, hitLayers, skip, hit)) {
    end = hit.point;
    Collider* c = hit.collider;
    ShooterCharacter* victim = c ? c->gameObject()->GetComponentInParent<ShooterCharacter>() : nullptr;
    // The collider may hang outside the character's hierarchy while its body belongs to it, so the
    // body is tried second.
    if (!victim && hit.transform()) victim = hit.transform()->gameObject()->GetComponentInParent<ShooterCharacter>();
    if (victim) victim->TakeDamage(KitDamage(damage, hit.point, true, 0, me ? me : gameObject()));
    // Raised for whatever was struck, character or not, and after the damage has been dealt.
    if (Transform* ht = hit.transform()) onHit.Invoke(ht->gameObject(), damage);
  }
  // Raised on a miss as well; end is then the point at full range.
  onShot.Invoke(from, end);
  if (!shotSound.empty()) engine::PlayCue(me ? me : gameObject(), shotSound, 0.7f);
  if (ammo == 0 && automaticReload) Reload();
  return true;
}

bool Firearm::Reload() {
  if (reloading_ || ammo >= clipSize || reserveAmmo <= 0) return false;
  // Refused while inactive: OnDisable cancels reloads, so none may begin on a firearm that is put
  // away.
  if (!gameObject()->activeInHierarchy()) return false;
  reloading_ = true;
  if (!(reloadTime > 0)) {
    FinishReload();
    return true;
  }
  reload_ = StartSequence(ReloadAfter(reloadTime));
  return true;
}

Sequence Firearm::ReloadAfter(float seconds) {
  // Ammo moves only after the wait, so a cancelled reload costs nothing from the reserve.
  co_await Wait(seconds);
  FinishReload();
}

void Firearm::FinishReload() {
  // Takes what is missing, limited by the reserve: a clip of 30 holding 12 with 10 in reserve
  // gains 10, leaving 22 and 0. An overfull clip gives 0, not a negative amount.
  const int n = std::clamp(clipSize - ammo, 0, std::max(reserveAmmo, 0));
  ammo += n;
  reserveAmmo -= n;
  // Cleared before the event, so an onReloaded handler can shoot straight away.
  reloading_ = false;
  reload_ = {};
  onReloaded.Invoke();
}

void Firearm::OnDisable() {
  // A reload in progress is lost when the firearm is put away.
  if (reloading_) {
    // Stopping the sequence keeps FinishReload from running later; clearing the flag matters as
    // much, because Shoot and Reload both refuse while it is set.
    if (reload_) StopSequence(reload_);
    reload_ = {};
    reloading_ = false;
  }
}

FS_REGISTER(Firearm) {
  t.Namespace("kits.shooter");
  t.Field("damage", &Firearm::damage);
  t.Field("shotSound", &Firearm::shotSound);
  t.Field("fireRate", &Firearm::fireRate);
  t.Field("clipSize", &Firearm::clipSize);
  t.Field("ammo", &Firearm::ammo);
  t.Field("reserveAmmo", &Firearm::reserveAmmo);
  t.Field("range", &Firearm::range);
  t.Field("reloadTime", &Firearm::reloadTime);
  t.Field("automaticReload", &Firearm::automaticReload);
  t.Field("muzzle", &Firearm::muzzle);
  t.Property<bool>("isReloading", [](Firearm& f) { return f.isReloading(); }, nullptr);
  t.Op("Shoot", &Firearm::Shoot);
  t.Op("ShootForward", &Firearm::ShootForward);
  t.Op("Reload", &Firearm::Reload);
}

// ---- ShooterManager -----------------------------------------------------------------

Firearm* ShooterManager::CurrentWeapon() const {
  // With an ItemManager, the first equip area whose object holds a Firearm wins, and finding none
  // means unarmed: the search through children below is only for characters without one.
  const ItemManager* im = itemManager ? itemManager.Get() : GetComponent<ItemManager>();
  if (im) {
    for (int i = 0; i < static_cast<int>(im->equipAreas.size()); ++i) {
      GameObject* go = im->EquippedObject(i);
      if (!go || go->IsBeingDestroyed()) continue;
      if (Firearm* f = go->GetComponentInChildren<Firearm>(true)) return f;
    }
    return nullptr;
  }
  return gameObject()->GetComponentInChildren<Firearm>();
}

bool ShooterManager::ReloadWeapon() {
  Firearm* f = CurrentWeapon();
  return f && f->Reload();
}

// Aiming from the reference and firing from the muzzle makes the shot converge on what the
// reference looks at. Unarmed, it reaches 100 m; if nothing is hit, the point at full reach is
// returned.
Vector3 ShooterManager::AimPoint() const {
  const Firearm* f = CurrentWeapon();
  const float reach = f ? std::max(f->range, 1.0f) : 100.0f;
  const int layers = f ? f->hitLayers : Physics::DefaultRaycastLayers;
  Vector3 from = transform()->position() + Vector3::up * aimHeight;
  Vector3 dir = transform()->forward();
  if (const Transform* a = aimReference.Get()) {
    from = a->position();
    dir = a->forward();
  }
  RaycastHit hit;
  if (FirstHitOutside(from, dir, reach, layers, gameObject(), hit)) return hit.point;
  return from + dir * reach;
}

bool ShooterManager::Shoot() {
  Firearm* f = CurrentWeapon();
  return f && f->Shoot(AimPoint());
}

void ShooterManager::Update() {
  if (!readInput) return;
  if (const ShooterCharacter* me = GetComponent<ShooterCharacter>(); me && me->isDead()) return;
  for (const std::string& b : fireButtons)
    if (!b.empty() && Input::GetButton(b)) {
      Shoot();
      // One request a frame, even with several fire buttons held.
      break;
    }
  // The R key works in addition to the configured button, even when that name is empty.
  if ((!reloadButton.empty() && Input::GetButtonDown(reloadButton)) || Input::GetKeyDown(KeyCode::R)) ReloadWeapon();
}

FS_REGISTER(ShooterManager) {
  t.Namespace("kits.shooter");
  t.Field("itemManager", &ShooterManager::itemManager);
  t.Field("aimReference", &ShooterManager::aimReference);
  t.Field("aimHeight", &ShooterManager::aimHeight);
  t.Field("readInput", &ShooterManager::readInput);
  t.Field("fireButtons", &ShooterManager::fireButtons);
  t.Field("reloadButton", &ShooterManager::reloadButton);
  t.Op("ReloadWeapon", &ShooterManager::ReloadWeapon);
  t.Op("Shoot", &ShooterManager::Shoot);
  t.Op("CurrentWeapon", &ShooterManager::CurrentWeapon);
  t.Op("AimPoint", &ShooterManager::AimPoint);
}

}  // namespace kits::shooter
