// The menu controller. Holds the process-wide selection values that the menu writes and the
// level reads.
#pragma once

#include "platform/core/mono_behaviour.h"

class MainMenuManager : public engine::MonoBehaviour {
  FS_OBJECT(MainMenuManager, engine::MonoBehaviour)
  // The chosen GameMode (its number), level (from 0) and survival category (0-3).
  static inline int modeIndex = 0;
  static inline int categoryIndex = 0;
  static inline int LevelNum = 0;
  static inline engine::Ref<MainMenuManager> instance;
};
