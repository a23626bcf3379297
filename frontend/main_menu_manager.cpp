#include "frontend/main_menu_manager.h"

#include "level/progress/progress.h"
#include "platform/core/register.h"

FS_REGISTER(MainMenuManager) {
  t.StaticAsEnum("modeIndex", &MainMenuManager::modeIndex, static_cast<GameMode*>(nullptr));
  t.Static("categoryIndex", &MainMenuManager::categoryIndex);
  t.Static("LevelNum", &MainMenuManager::LevelNum);
  t.Static("instance", &MainMenuManager::instance);
}
