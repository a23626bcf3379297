/*
 * Fires projectiles from a template under a fire rate, a magazine and a reserve, and lets a
 * controller choose among several launchers. Launch and LaunchAt only work out a direction; Fire
 * makes the checks, spawns the projectiles, takes the round and may start a reload. Waiting times
 * are stored as end stamps and compared with Time::timeNs. Reload only opens the wait: the rounds
 * move in FinishReload, called by Update or by a Fire that comes first after the end.
 */
#include "kits/launcher/launcher.h"

#include <algorithm>
#include <cmath>

#include "kits/launcher/crosshair.h"
#include "kits/launcher/object_pool.h"
#include "kits/launcher/projectile.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/time/time.h"

namespace kits::launcher {

using namespace engine;

LauncherSettings DefaultLauncherSettings() { return LauncherSettings{}; }

Launcher::Launcher() { Apply(DefaultLauncherSettings()); }

// Also refills the magazine and resets the reserve, so calling it in play discards the current
// ammo counts.
void Launcher::Apply(const LauncherSettings& s) {
  fireRate = s.fireRate;
  spread = s.spread;
  projectilesPerShot = s.projectilesPerShot;
  magazineSize = s.magazineSize;
  ammo = s.magazineSize;
  reserveAmmo = s.reserveAmmo;
  reloadTime = s.reloadTime;
  autoReload = s.autoReload;
  usePool = s.usePool;
}

GameObject* Launcher::ownerObject() const {
  if (GameObject* o = owner.Get()) return o;
  return transform()->root()->gameObject();
}

// A reload whose time is up still counts as running until Update or Fire finishes it.
bool Launcher::ready() const {
  return !reloading_ && ammo > 0 && projectile && Time::Reached(Time::timeNs, nextShotNs_);
}

float Launcher::reloadProgress() const {
  // Returning early here also keeps a zero reloadTime out of the division below. With a 2 s reload
  // and 0.5 s left, the result is 0.75.
  if (!reloading_ || reloadTime <= 0) return 1;
  std::int64_t total = Time::ToNs(reloadTime);
  std::int64_t left = std::max<std::int64_t>(0, reloadEndNs_ - Time::timeNs);
  return Mathf::Clamp01(1.0f - static_cast<float>(left) / static_cast<float>(total));
}

bool Launcher::Launch() {
  Transform* m = muzzle ? muzzle.Get() : transform();
  return Fire(m->forward());
}

bool Launcher::LaunchAt(const Vector3& point) {
  Transform* m = muzzle ? muzzle.Get() : transform();
  Vector3 d = point - m->position();
  // A point within 0.1 mm of the muzzle gives no usable direction, so the muzzle's forward is
  // used.
  return Fire(d.sqrMagnitude() > 1e-8f ? d : m->forward());
}

// Returns true only when a round was spent. The checks run before any state of the shot changes,
// so a refused call costs no ammo and doesn't push back the next shot.
bool Launcher::Fire(const Vector3& direction) {
  if (reloading_) {
    // Finishing here lets a shot go off in the same frame the reload ends, even if this launcher's
    // Update hasn't run yet.
    if (Time::Reached(Time::timeNs, reloadEndNs_)) FinishReload();
    else return false;
  }
  if (!projectile) {
    // Logged once per launcher, as a held trigger would otherwise repeat the message at each
    // attempt.
    if (!warnedNoTemplate_) Debug::LogError("Launcher '" + name() + "': no projectile template set");
    warnedNoTemplate_ = true;
    return false;
  }
  // fireRate is a divisor below, so 0 has to be refused before the next shot time is worked out.
  if (fireRate <= 0 || magazineSize <= 0) {
    if (!warnedBadSetting_)
      Debug::LogError("Launcher '" + name() + "': " + (fireRate <= 0 ? "fireRate" : "magazineSize") +
                      " must be above 0");
    warnedBadSetting_ = true;
    return false;
  }
  if (ammo <= 0) {
    if (autoReload) Reload();
    return false;
  }
  if (!Time::Reached(Time::timeNs, nextShotNs_)) return false;
  // Counted from now, not from the previous due time, so a pause doesn't save up shots. A fireRate
  // of 10 gives a gap of 0.1 s.
  nextShotNs_ = Time::timeNs + Time::ToNs(1.0 / fireRate);

  Transform* m = muzzle ? muzzle.Get() : transform();
  const Vector3 aim = direction.normalized();
  GameObject* shooter = ownerObject();
  std::vector<GameObject*> launched;
  for (int i = 0; i < std::max(1, projectilesPerShot); ++i) {
    Vector3 d = aim;
    if (spread > 0) {
      // Uniform over the cone's disc: a random turn away from the aim by up to `spread`.
      Vector3 side = Vector3::Cross(aim, std::fabs(aim.y) < 0.99f ? Vector3::up : Vector3::right).normalized();
      // The square root evens out the spread over the disc, since half the radius covers a quarter
      // of the area: with spread 4, a random value of 0.25 gives 2°. Without it, shots would bunch
      // around the centre.
      float off = spread * Mathf::Sqrt(random_.value());
      float roll = random_.Range(0.0f, 360.0f);
      d = Quaternion::AngleAxis(roll, aim) * (Quaternion::AngleAxis(off, side) * aim);
    }
    const Quaternion rot = Quaternion::LookRotation(d);
    GameObject* g = usePool ? ObjectPool::Get(projectile, m->position(), rot)
                            : Instantiate(projectile, m->position(), rot);
    if (!g) continue;
    if (auto* p = g->GetComponent<Projectile>()) {
      // A negative damage leaves the projectile's own value in place. It is set before Launch so
      // the projectile starts with it.
      if (damage >= 0) p->damage = damage;
      p->Launch(d, shooter, projectileSpeed);
    }
    launched.push_back(g);
  }
  // One round per shot, however many projectiles it spawned.
  --ammo;
  ++shots_;
  // Called after the count drops but before the automatic reload, so a handler that adds ammo can
  // prevent that reload.
  if (onLaunch) onLaunch(*this, launched);
  if (ammo <= 0 && autoReload) Reload();
  return true;
}

bool Launcher::Reload() {
  // Only a reserve of exactly 0 refuses; a negative one means unlimited.
  if (reloading_ || ammo >= magazineSize || reserveAmmo == 0) return false;
  reloading_ = true;
  reloadEndNs_ = Time::timeNs + Time::ToNs(std::max(0.0f, reloadTime));
  return true;
}

void Launcher::FinishReload() {
  reloading_ = false;
  // With a magazine of 30, 10 rounds left and 12 in reserve, 20 are wanted but 12 move, giving 22
  // and 0. An unlimited reserve fills the magazine and stays unchanged.
  int want = magazineSize - ammo;
  if (reserveAmmo >= 0) {
    want = std::min(want, reserveAmmo);
    reserveAmmo -= want;
  }
  ammo += want;
}

void Launcher::Update() {
  if (reloading_ && Time::Reached(Time::timeNs, reloadEndNs_)) FinishReload();
}

FS_REGISTER(Launcher) {
  t.Namespace("kits.launcher");
  t.Field("projectile", &Launcher::projectile);
  t.Field("fireRate", &Launcher::fireRate);
  t.Field("spread", &Launcher::spread);
  t.Field("projectilesPerShot", &Launcher::projectilesPerShot);
  t.Field("magazineSize", &Launcher::magazineSize);
  t.Field("ammo", &Launcher::ammo);
  t.Field("reserveAmmo", &Launcher::reserveAmmo);
  t.Field("reloadTime", &Launcher::reloadTime);
  t.Field("autoReload", &Launcher::autoReload);
  t.Field("usePool", &Launcher::usePool);
  t.Field("projectileSpeed", &Launcher::projectileSpeed);
  t.Field("damage", &Launcher::damage);
  t.Field("muzzle", &Launcher::muzzle);
  t.Field("owner", &Launcher::owner);
  t.Property<bool>("isReloading", [](Launcher& l) { return l.isReloading(); }, nullptr);
  t.Property<float>("reloadProgress", [](Launcher& l) { return l.reloadProgress(); }, nullptr);
  t.Op("Launch", &Launcher::Launch);
  t.Op("LaunchAt", &Launcher::LaunchAt);
  t.Op("Reload", &Launcher::Reload);
}

// ---- WeaponController ----------------------------------------------------------------

void WeaponController::Awake() {
  // A list filled beforehand is kept, along with its order, which the indices refer to.
  if (launchers.empty())
    for (Launcher* l : GetComponentsInChildren<Launcher>(true)) launchers.push_back(l);
}

// currentLauncher is an open field that may hold any number, so an index outside the list yields
// null, and Launch and Reload then return false.
Launcher* WeaponController::current() const {
  if (currentLauncher < 0 || currentLauncher >= static_cast<int>(launchers.size())) return nullptr;
  return launchers[static_cast<std::size_t>(currentLauncher)].Get();
}

bool WeaponController::Launch() {
  Launcher* l = current();
  if (!l) return false;
  if (aimAtLockedTarget && crosshair) {
    // Aims at the middle of the target's colliders, the same point the marker is placed over.
    // Without a lock, the shot goes straight ahead.
    if (Transform* t = crosshair->target()) return l->LaunchAt(crosshair->AimPoint(t));
  }
  return l->Launch();
}

bool WeaponController::Reload() {
  Launcher* l = current();
  return l && l->Reload();
}

// A bad index is logged and the current choice stays. Switching doesn't touch the launcher left
// behind, whose reload can go on.
bool WeaponController::SwitchLauncher(int index) {
  if (index < 0 || index >= static_cast<int>(launchers.size())) {
    Debug::LogError("WeaponController '" + name() + "'.SwitchLauncher: no launcher " + std::to_string(index) +
                    " (there are " + std::to_string(launchers.size()) + ")");
    return false;
  }
  currentLauncher = index;
  return true;
}

void WeaponController::NextLauncher() {
  if (!launchers.empty()) currentLauncher = (currentLauncher + 1) % static_cast<int>(launchers.size());
}

void WeaponController::PreviousLauncher() {
  int n = static_cast<int>(launchers.size());
  // Adding n keeps the left side of % from going negative, which in C++ would give a negative
  // index: from 0 of 3, (0 - 1 + 3) % 3 is 2.
  if (n) currentLauncher = (currentLauncher - 1 + n) % n;
}

FS_REGISTER(WeaponController) {
  t.Namespace("kits.launcher");
  t.Field("launchers", &WeaponController::launchers);
  t.Field("currentLauncher", &WeaponController::currentLauncher);
  t.Field("crosshair", &WeaponController::crosshair);
  t.Field("aimAtLockedTarget", &WeaponController::aimAtLockedTarget);
  t.Property<Launcher*>("current", [](WeaponController& w) { return w.current(); }, nullptr);
  t.Op("Launch", &WeaponController::Launch);
  t.Op("Reload", &WeaponController::Reload);
  t.Op("SwitchLauncher", &WeaponController::SwitchLauncher);
  t.Op("NextLauncher", &WeaponController::NextLauncher);
  t.Op("PreviousLauncher", &WeaponController::PreviousLauncher);
}

}  // namespace kits::launcher
