#include "level/main_manager.h"

#include "platform/core/register.h"

FS_REGISTER(MainManager) {
  t.Order(-100);  // wakes before everything that reads it
  t.Static("Instance", &MainManager::Instance);
  t.Field("currentState", &MainManager::currentState);
  t.Field("pointsScored", &MainManager::pointsScored);
}
