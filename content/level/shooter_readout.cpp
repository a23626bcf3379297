/*
 * Polls the gun in hand on each update and uses -1 for both counts when there is none, so that
 * losing the gun also registers as a change and blanks the text.
 */
#include "content/level/shooter_readout.h"

#include <string>

#include "kits/shooter/firearm.h"
#include "platform/core/register.h"
#include "platform/ui/text.h"

FS_REGISTER(ShooterReadout) {
  t.Field("shooter", &ShooterReadout::shooter);
  t.Field("ammoText", &ShooterReadout::ammoText);
}

void ShooterReadout::Update() {
  engine::Text* text = ammoText.Get();
  if (!text) return;
  kits::shooter::Firearm* gun = shooter ? shooter->CurrentWeapon() : nullptr;
  const int ammo = gun ? gun->ammo : -1, reserve = gun ? gun->reserveAmmo : -1;
  if (ammo == shownAmmo_ && reserve == shownReserve_) return;
  shownAmmo_ = ammo;
  shownReserve_ = reserve;
  text->text = gun ? std::to_string(ammo) + " / " + std::to_string(reserve) : std::string();
}
