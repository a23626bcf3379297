// The level controller: one per level scene, reached through MainManager::Instance.
#pragma once

#include "level/progress/progress.h"
#include "platform/core/mono_behaviour.h"

class MainManager : public engine::MonoBehaviour {
  FS_OBJECT(MainManager, engine::MonoBehaviour)
  // The controller of the level scene that is running.
  static inline engine::Ref<MainManager> Instance;

  playerstate currentState = playerstate::robot;
  int pointsScored = 0;
};
