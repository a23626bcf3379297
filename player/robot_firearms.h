// The shooter robot's firearms: the weapon panel that cycles three item ids, the equipping
// through the kit's item manager, and the reload button.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"

namespace kits::shooter {
class ItemManager;
class ShooterManager;
}  // namespace kits::shooter

class EquipWeapon : public engine::MonoBehaviour {
  FS_OBJECT(EquipWeapon, engine::MonoBehaviour)
  engine::Ref<kits::shooter::ItemManager> itemManager;  // on the same object
  int testWeaponNum = 0;
  bool useTestWeapon = false;  // always equip testWeaponNum

  static constexpr float kEquipDelay = 1.5f;  // s of scaled time

  void Awake() override;
  void Start() override;
  void Equip(int rand);
  void UnEquipWeapon();
  void equipWeaponOneTime(int num);

 private:
  engine::Sequence EquipAfterDelay(int num);
};

class WeaponSelectorTPS : public engine::MonoBehaviour {
  FS_OBJECT(WeaponSelectorTPS, engine::MonoBehaviour)
  std::vector<int> weaponID;  // three item ids of the shooter kit
  engine::Ref<EquipWeapon> equipWeapon;
  std::vector<engine::Ref<engine::GameObject>> gunImage;
  int currentWeapon = -1;

  void Start() override;
  void NextWeapon();
  void PreviousWeapon();

 private:
  void Select();
  engine::Sequence EquipLater(int id);
};

class ReloadCustom : public engine::MonoBehaviour {
  FS_OBJECT(ReloadCustom, engine::MonoBehaviour)
  engine::Ref<kits::shooter::ShooterManager> player;  // of the level's shooter robot

  void Start() override;
  void ReloadWeaponCustom();
};
