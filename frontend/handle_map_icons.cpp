/*
 * Writes one flag to each marker in the list and skips empty slots; OnEnable and DisableIcons
 * differ only in the value they pass.
 */
#include "frontend/handle_map_icons.h"

#include "kits/minimap/minimap.h"
#include "platform/core/register.h"

FS_REGISTER(HandleMapIcons) {
  t.Field("icon", &HandleMapIcons::icon);
  t.Op("DisableIcons", &HandleMapIcons::DisableIcons);
}

void HandleMapIcons::OnEnable() { SetIcons(true); }

void HandleMapIcons::DisableIcons() { SetIcons(false); }

void HandleMapIcons::SetIcons(bool on) {
  for (const auto& m : icon)
    if (m) m->isActive = on;
}
