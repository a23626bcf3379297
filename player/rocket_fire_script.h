// The missile launcher's rockets: each press fires the next one, and firing the last one
// plays the reload.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"

namespace engine {
class Animator;
}

class RocketFireScript : public engine::MonoBehaviour {
  FS_OBJECT(RocketFireScript, engine::MonoBehaviour)
  // Rocket objects, each with a weapon-launcher controller among its children.
  std::vector<engine::Ref<engine::GameObject>> Rockets;
  engine::Ref<engine::Animator> MissileAnimator;
  int MissileCount = 0;  // the next rocket to fire

  void Awake() override;
  void FireMissile();
  // Hidden launchers come back with every rocket mounted.
  void OnDisable() override;
};

// On the child of the launcher that plays the reload: each event of the reload animation
// mounts the next rocket again.
class RocketReload : public engine::MonoBehaviour {
  FS_OBJECT(RocketReload, engine::MonoBehaviour)
  int MissileCount = 0;  // the next rocket to show again

  void ActiveRocket();
};
