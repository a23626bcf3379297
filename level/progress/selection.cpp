#include "level/progress/selection.h"

#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"

namespace selection {

void ResetAll() {
  MainMenuManager::modeIndex = 0;
  MainMenuManager::categoryIndex = 0;
  MainMenuManager::LevelNum = 0;
  MainMenuManager::instance = nullptr;
  PlayerSelection::material_Index = 0;
  PlayerSelection::instance = nullptr;
  PlayerSelection_New::selectedPlayerIndex = 0;
  MainManager::Instance = nullptr;
}

// Every fresh engine (a new run, a test) starts from the start values.
[[maybe_unused]] static const bool registered = (engine::RegisterStaticReset(&ResetAll), true);

}  // namespace selection
