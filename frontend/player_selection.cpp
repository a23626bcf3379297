#include "frontend/player_selection.h"

#include "platform/core/register.h"

FS_REGISTER(PlayerSelection) {
  t.Static("material_Index", &PlayerSelection::material_Index);
  t.Static("instance", &PlayerSelection::instance);
}

FS_REGISTER(PlayerSelection_New) { t.Static("selectedPlayerIndex", &PlayerSelection_New::selectedPlayerIndex); }
