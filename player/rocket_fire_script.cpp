/*
 * Fires a launcher's rockets one per press and mounts them again during the reload. A press
 * launches from the rocket at the counter, hides that rocket and moves on; the last one triggers
 * the reload animation and sends the counter back to 0. The reload side keeps a counter of its own
 * and shows one rocket per call, in the same order.
 */
#include "player/rocket_fire_script.h"

#include "frontend/main_menu_manager.h"
#include "kits/launcher/launcher.h"
#include "level/progress/progress.h"
#include "platform/animation/animator.h"
#include "platform/audio/sound_cue.h"
#include "platform/core/register.h"
#include "player/weapon_hits.h"

FS_REGISTER(RocketFireScript) {
  t.Field("Rockets", &RocketFireScript::Rockets);
  t.Field("MissileAnimator", &RocketFireScript::MissileAnimator);
  t.Field("MissileCount", &RocketFireScript::MissileCount);
  t.Op("FireMissile", &RocketFireScript::FireMissile);
}

FS_REGISTER(RocketReload) {
  t.Field("MissileCount", &RocketReload::MissileCount);
  t.Op("ActiveRocket", &RocketReload::ActiveRocket);
}

void RocketFireScript::Awake() { player_weapons::InstallWeaponHits(); }

void RocketFireScript::OnDisable() {
  for (auto& rocket : Rockets)
    if (rocket) rocket->SetActive(true);
  if (engine::Animator* anim = MissileAnimator.Get()) anim->SetTrigger("reset");
}

void RocketReload::ActiveRocket() {
  auto* launcher = GetComponentInParent<RocketFireScript>(true);
  if (!launcher) return;
  const int count = static_cast<int>(launcher->Rockets.size());
  // With three rockets, successive calls show 0, 1 and 2, then the counter wraps to 0 for the next
  // reload. An empty slot is passed over but still counted.
  if (MissileCount >= 0 && MissileCount < count)
    if (auto& rocket = launcher->Rockets[static_cast<std::size_t>(MissileCount)]) rocket->SetActive(true);
  ++MissileCount;
  if (MissileCount >= count) MissileCount = 0;
}

void RocketFireScript::FireMissile() {
  engine::Animator* anim = MissileAnimator.Get();
  // Outside rocket-launcher play the first press raises the launcher; presses while it is
  // raised fire.
  if (MainMenuManager::modeIndex != static_cast<int>(GameMode::RocketLauncher) && anim &&
      !anim->GetCurrentAnimatorStateInfo(0).IsName("MissileLaunchAnimation")) {
    anim->SetTrigger("launch");
    return;
  }
  const int count = static_cast<int>(Rockets.size());
  if (MissileCount < 0 || MissileCount >= count) return;
  if (engine::GameObject* rocket = Rockets[static_cast<std::size_t>(MissileCount)].Get()) {
    // Launched before the rocket is hidden, because the controller sits in the rocket's own
    // hierarchy.
    if (auto* launcher = rocket->GetComponentInChildren<kits::launcher::WeaponController>(true)) launcher->Launch();
    rocket->SetActive(false);
    engine::PlayCue(gameObject(), "rocket");
  }
  ++MissileCount;
  // Reload triggers exist for one, two or three rockets; with another number the counter still
  // returns to 0, without an animation.
  if (MissileCount == count) {
    if (anim) {
      if (count == 3) anim->SetTrigger("reload3");
      else if (count == 2) anim->SetTrigger("reload2");
      else if (count == 1) anim->SetTrigger("reload1");
    }
    MissileCount = 0;
  }
}
