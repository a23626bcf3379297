/*
 * Steps through three weapon groups in a ring and shows one at a time with its icon. Enabling the
 * panel counts as a step, and both step methods wrap the index into 0 to 2 before ShowCurrent uses
 * it to pick a group.
 */
#include "player/weapon_selection.h"

#include "platform/core/register.h"
#include "player/weapon_hits.h"

FS_REGISTER(WeaponSelection) {
  t.Field("guns", &WeaponSelection::guns);
  t.Field("missiles", &WeaponSelection::missiles);
  t.Field("missileGun", &WeaponSelection::missileGun);
  t.Field("currentWeapon", &WeaponSelection::currentWeapon);
  t.Field("gunImage", &WeaponSelection::gunImage);
  t.Op("NextWeapon", &WeaponSelection::NextWeapon);
  t.Op("PreviousWeapon", &WeaponSelection::PreviousWeapon);
}

namespace {
void ShowAll(const WeaponSelection::ObjList& list, bool on) {
  for (const auto& g : list)
    if (g) g->SetActive(on);
}
}  // namespace

void WeaponSelection::Awake() { player_weapons::InstallWeaponHits(); }

void WeaponSelection::OnEnable() { NextWeapon(); }

void WeaponSelection::NextWeapon() {
  ++currentWeapon;
  // From the initial -1 the first step gives 0; from 2 it gives 3, which wraps to 0.
  if (currentWeapon > 2) currentWeapon = 0;
  ShowCurrent();
}

void WeaponSelection::PreviousWeapon() {
  --currentWeapon;
  if (currentWeapon < 0) currentWeapon = 2;
  ShowCurrent();
}

void WeaponSelection::ShowCurrent() {
  // Everything goes off before the chosen group goes on, so an object listed in two groups still
  // ends up shown.
  ShowAll(guns, false);
  ShowAll(missiles, false);
  ShowAll(missileGun, false);
  const ObjList* groups[] = {&guns, &missiles, &missileGun};
  ShowAll(*groups[currentWeapon], true);
  ShowAll(gunImage, false);
  // With fewer icons than groups, a group without one simply shows no icon.
  if (static_cast<std::size_t>(currentWeapon) < gunImage.size()) {
    if (auto& icon = gunImage[static_cast<std::size_t>(currentWeapon)]) icon->SetActive(true);
  }
}
