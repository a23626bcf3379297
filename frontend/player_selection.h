// Robot selection screens. Hold the chosen robot for the level.
#pragma once

#include "platform/core/mono_behaviour.h"

class PlayerSelection : public engine::MonoBehaviour {
  FS_OBJECT(PlayerSelection, engine::MonoBehaviour)
  // The selected robot, 0-5: its skin and its per-robot form objects in the level.
  static inline int material_Index = 0;
  static inline engine::Ref<PlayerSelection> instance;
};

class PlayerSelection_New : public engine::MonoBehaviour {
  FS_OBJECT(PlayerSelection_New, engine::MonoBehaviour)
  static inline int selectedPlayerIndex = 0;
};
