/*
 * Swaps the shooter robot's weapon through the shooter kit's item manager and passes reload
 * presses to its shooter manager. A step on the panel moves an index, asks for the held weapon to
 * be removed and, after a delay, hands the id at that index to the equipping component, which
 * drops the old item and adds the new one. The panel steps once when it starts, so a first choice
 * is equipped without a tap.
 */
#include "player/robot_firearms.h"

#include "kits/shooter/firearm.h"
#include "kits/shooter/items.h"
#include "level/main_manager.h"
#include "platform/core/register.h"

FS_REGISTER(EquipWeapon) {
  t.Field("itemManager", &EquipWeapon::itemManager);
  t.Field("testWeaponNum", &EquipWeapon::testWeaponNum);
  t.Field("useTestWeapon", &EquipWeapon::useTestWeapon);
  t.Op("Equip", &EquipWeapon::Equip);
  t.Op("UnEquipWeapon", &EquipWeapon::UnEquipWeapon);
  t.Op("equipWeaponOneTime", &EquipWeapon::equipWeaponOneTime);
}
FS_REGISTER(WeaponSelectorTPS) {
  t.Field("weaponID", &WeaponSelectorTPS::weaponID);
  t.Field("equipWeapon", &WeaponSelectorTPS::equipWeapon);
  t.Field("gunImage", &WeaponSelectorTPS::gunImage);
  t.Field("currentWeapon", &WeaponSelectorTPS::currentWeapon);
  t.Op("NextWeapon", &WeaponSelectorTPS::NextWeapon);
  t.Op("PreviousWeapon", &WeaponSelectorTPS::PreviousWeapon);
}
FS_REGISTER(ReloadCustom) {
  t.Field("player", &ReloadCustom::player);
  t.Op("ReloadWeaponCustom", &ReloadCustom::ReloadWeaponCustom);
}

// ---- equipping ---------------------------------------------------------------------

void EquipWeapon::Awake() { itemManager = GetComponent<kits::shooter::ItemManager>(); }

void EquipWeapon::Start() {
  if (useTestWeapon) equipWeaponOneTime(testWeaponNum);
}

// The test switch overrides the caller here, so delayed and panel requests alike end with
// testWeaponNum while it is on.
void EquipWeapon::Equip(int rand) {
  if (useTestWeapon) rand = testWeaponNum;
  kits::shooter::ItemManager* items = itemManager.Get();
  if (!items) return;
  // Both queued, in this order: the old item goes before the new one is equipped.
  items->LeaveEquippedItem(0, false);
  items->AddItem(kits::shooter::ItemReference(rand, 1, true), false);
}

void EquipWeapon::UnEquipWeapon() {
  if (auto* items = itemManager.Get()) items->LeaveEquippedItem(0, true);
}

void EquipWeapon::equipWeaponOneTime(int num) { StartSequence(EquipAfterDelay(num)); }

engine::Sequence EquipWeapon::EquipAfterDelay(int num) {
  co_await engine::Wait(kEquipDelay);
  Equip(num);
}

// ---- weapon panel ------------------------------------------------------------------

void WeaponSelectorTPS::Start() { NextWeapon(); }

void WeaponSelectorTPS::NextWeapon() {
  ++currentWeapon;
  Select();
}

void WeaponSelectorTPS::PreviousWeapon() {
  --currentWeapon;
  Select();
}

void WeaponSelectorTPS::Select() {
  if (EquipWeapon* equip = equipWeapon.Get()) equip->UnEquipWeapon();
  // Wraps over three choices whatever the lists hold: 2 stepped up gives 3 and becomes 0, 0
  // stepped down gives -1 and becomes 2. This must precede the cast, which would turn -1 into a
  // huge index.
  if (currentWeapon > 2) currentWeapon = 0;
  if (currentWeapon < 0) currentWeapon = 2;
  const auto i = static_cast<std::size_t>(currentWeapon);
  // Each tap equips its own choice when its wait ends; a later tap's choice follows.
  if (i < weaponID.size()) StartSequence(EquipLater(weaponID[i]));
  // The icon changes with the tap, ahead of the delayed weapon. An index past the end of gunImage
  // leaves the icons all off.
  if (!gunImage.empty()) {
    for (auto& icon : gunImage)
      if (icon) icon->SetActive(false);
    if (i < gunImage.size() && gunImage[i]) gunImage[i]->SetActive(true);
  }
}

engine::Sequence WeaponSelectorTPS::EquipLater(int id) {
  co_await engine::Wait(EquipWeapon::kEquipDelay);
  // Looked up again after the wait, because the component may be gone by then.
  if (EquipWeapon* equip = equipWeapon.Get()) equip->Equip(id);
}

// ---- reload ------------------------------------------------------------------------

void ReloadCustom::Start() {
  // The level's robot replaces an assigned player; without a level or a robot the assigned one
  // stays.
  if (MainManager* mm = MainManager::Instance.Get())
    if (engine::GameObject* bot = mm->vBotShooter.Get()) player = bot->GetComponent<kits::shooter::ShooterManager>();
}

void ReloadCustom::ReloadWeaponCustom() {
  if (auto* shooter = player.Get()) shooter->ReloadWeapon();
}
