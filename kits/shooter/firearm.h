// Third-person shooter kit: firearms and the shooter manager. A firearm (on an equipped
// item's object) shoots by ray cast: the first thing along the shot that is not its holder
// takes `damage` as kit damage if it is a kit character (with the muzzle pushed into
// something that stands against the holder, that thing). It holds a magazine and a reserve;
// a reload takes reloadTime and moves rounds from the reserve into the magazine.
//
// The shooter manager on a character finds the firearm it holds (through its item
// manager), fires it at what the aim reference looks at while the fire button is held, and
// reloads it on the reload button or when asked.
#pragma once

#include <string>
#include <vector>

#include "kits/shooter/shooter_settings.h"
#include "platform/core/binding.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace kits::shooter {

class ItemManager;

class Firearm : public engine::MonoBehaviour {
  FS_OBJECT(Firearm, engine::MonoBehaviour)
  Firearm();

  float damage = 20;
  float fireRate = 8;
  int clipSize = 30;
  int ammo = 30;          // rounds in the magazine
  int reserveAmmo = 90;
  float range = 100;
  float reloadTime = 1.2f;
  bool automaticReload = true;
  int hitLayers = engine::Physics::DefaultRaycastLayers;
  engine::Ref<engine::Transform> muzzle;  // where shots start; empty: the firearm's object
  std::string shotSound = "gunshot";      // the registered clip each shot plays; empty: none

  engine::EventT<engine::Vector3, engine::Vector3> onShot;  // from, to (where it hit or ended)
  engine::EventT<engine::GameObject*, float> onHit;         // what was hit, the damage
  engine::Event onReloaded;

  void Apply(const FirearmSettings& s);  // also fills the magazine
  // Fires once towards `aimPoint`. False when it cannot now: reloading, an empty magazine
  // (which starts a reload with automaticReload) or too soon after the last shot.
  bool Shoot(const engine::Vector3& aimPoint);
  // Fires along the muzzle's forward.
  bool ShootForward();
  // Starts a reload. False when the magazine is full, the reserve is empty or it is
  // already reloading.
  bool Reload();
  bool isReloading() const { return reloading_; }
  bool CanShoot() const;
  engine::Vector3 MuzzlePosition() const;
  // The character holding it (shots never hit it), if any.
  engine::GameObject* holder() const;

  void OnDisable() override;

 private:
  engine::Sequence ReloadAfter(float seconds);
  void FinishReload();
  double lastShot_ = -1e18;  // scaled time of the last shot, ns
  bool reloading_ = false;
  engine::SequenceRef reload_;
};

class ShooterManager : public engine::MonoBehaviour {
  FS_OBJECT(ShooterManager, engine::MonoBehaviour)

  engine::Ref<ItemManager> itemManager;     // empty: the one on this object
  engine::Ref<engine::Transform> aimReference;  // what the character aims with (its camera); empty: its facing
  float aimHeight = 1.4f;  // m above the origin: where the facing aim starts
  bool readInput = true;
  // Held to fire (any of them), pressed to reload. The R key reloads too.
  std::vector<std::string> fireButtons{"Fire", "Fire1"};
  std::string reloadButton = "Reload";

  // The firearm of the first equip area that holds one (else one under this object).
  Firearm* CurrentWeapon() const;
  // Reloads the current firearm; false without one or when it cannot reload now.
  bool ReloadWeapon();
  // Fires the current firearm at the aim point; false when nothing was fired.
  bool Shoot();
  // Where the character aims: what the aim reference's centre ray meets, else far along it.
  engine::Vector3 AimPoint() const;

  void Update() override;
};

}  // namespace kits::shooter
