// Weapon launcher kit: launchers and the weapon controller that fires them.
//
// A Launcher spawns its projectile template at its muzzle, at most fireRate shots a second
// (extra calls in between are refused, so callers may ask every frame), spread in a cone,
// one round of its magazine per shot. An empty magazine refuses to fire and, with
// autoReload, reloads (reloadTime seconds of scaled time) from the reserve. A
// WeaponController holds several launchers and fires the current one; with a lock-on
// crosshair it aims at the locked target.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/math/random.h"
#include "platform/math/vector3.h"

namespace kits::launcher {

class LockOnCrosshair;

struct LauncherSettings {
  float fireRate = 5;          // shots per second
  float spread = 1.5f;         // degrees: the widest a shot strays from the muzzle's aim
  int projectilesPerShot = 1;  // a shotgun launches several
  int magazineSize = 30;       // rounds per reload
  int reserveAmmo = -1;        // rounds to reload from; -1 is no limit
  float reloadTime = 1.5f;     // s
  bool autoReload = true;      // reload when the magazine runs dry
  bool usePool = true;         // take projectiles from the object pool
};
LauncherSettings DefaultLauncherSettings();

class Launcher : public engine::MonoBehaviour {
  FS_OBJECT(Launcher, engine::MonoBehaviour)
  Launcher();

  engine::TemplateRef projectile = nullptr;
  float fireRate = 5;
  float spread = 1.5f;
  int projectilesPerShot = 1;
  int magazineSize = 30;
  int ammo = 30;            // rounds in the magazine
  int reserveAmmo = -1;
  float reloadTime = 1.5f;
  bool autoReload = true;
  bool usePool = true;
  float projectileSpeed = 0;  // m/s; 0 keeps the projectile's own
  int damage = -1;            // per projectile; -1 keeps the projectile's own
  engine::Ref<engine::Transform> muzzle;   // empty: this object
  engine::Ref<engine::GameObject> owner;   // empty: the root of this object
  // Runs after each shot with the projectiles it launched (effects, sound).
  std::function<void(Launcher&, const std::vector<engine::GameObject*>&)> onLaunch;

  void Apply(const LauncherSettings& s);

  // Fires along the muzzle's aim. False when not ready (cooling down, reloading, empty).
  bool Launch();
  // Fires towards a world point.
  bool LaunchAt(const engine::Vector3& point);
  // Starts a reload. False when one runs, the magazine is full or the reserve is empty.
  bool Reload();

  bool isReloading() const { return reloading_; }
  // 0..1 through the running reload; 1 when none runs.
  float reloadProgress() const;
  bool ready() const;  // would fire now
  int shotsFired() const { return shots_; }
  engine::GameObject* ownerObject() const;

  void Update() override;

 private:
  bool Fire(const engine::Vector3& direction);
  void FinishReload();
  std::int64_t nextShotNs_ = 0;
  std::int64_t reloadEndNs_ = 0;
  bool reloading_ = false;
  bool warnedNoTemplate_ = false;
  bool warnedBadSetting_ = false;
  int shots_ = 0;
  engine::Random random_;
};

class WeaponController : public engine::MonoBehaviour {
  FS_OBJECT(WeaponController, engine::MonoBehaviour)
  // Empty when the controller wakes: the launchers among its children, in order.
  std::vector<engine::Ref<Launcher>> launchers;
  int currentLauncher = 0;
  engine::Ref<LockOnCrosshair> crosshair;
  bool aimAtLockedTarget = true;

  // Fires the current launcher.
  bool Launch();
  bool Reload();
  // False, with a logged error naming the index, when there is no such launcher.
  bool SwitchLauncher(int index);
  void NextLauncher();
  void PreviousLauncher();
  Launcher* current() const;

  void Awake() override;
};

}  // namespace kits::launcher
