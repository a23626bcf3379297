// The car's weapon panel: three weapon groups, each a set of objects shown together, and
// one icon per group. The choice lives only as long as the level.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"

class WeaponSelection : public engine::MonoBehaviour {
  FS_OBJECT(WeaponSelection, engine::MonoBehaviour)
  using ObjList = std::vector<engine::Ref<engine::GameObject>>;
  ObjList guns;
  ObjList missiles;
  ObjList missileGun;
  int currentWeapon = -1;  // 0 guns, 1 missiles, 2 missile gun
  ObjList gunImage;        // one icon per group

  void Awake() override;
  // Every showing of the panel moves on to the next group; the first selects the guns.
  void OnEnable() override;
  void NextWeapon();
  void PreviousWeapon();

 private:
  void ShowCurrent();
};
