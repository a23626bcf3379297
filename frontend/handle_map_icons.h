// Switches a group of minimap markers on and off: on whenever its object is shown, off
// when the level controller clears them (an accepted mission hides the other offers).
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"

namespace kits::minimap {
class MinimapMarker;
}

class HandleMapIcons : public engine::MonoBehaviour {
  FS_OBJECT(HandleMapIcons, engine::MonoBehaviour)
  std::vector<engine::Ref<kits::minimap::MinimapMarker>> icon;

  void OnEnable() override;
  void DisableIcons();

 private:
  void SetIcons(bool on);
};
