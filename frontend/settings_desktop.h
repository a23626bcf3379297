// Desktop play in a level: Escape (or the gamepad's Start) pauses while the level is being
// played, and the controls table on the pause panel follows the current key bindings.
#pragma once

#include "platform/core/mono_behaviour.h"

namespace engine {
class Text;
}

// On the level controller's object.
class LevelPauseKey : public engine::MonoBehaviour {
  FS_OBJECT(LevelPauseKey, engine::MonoBehaviour)
  // Opens the pause panel through the level controller, unless play is already stopped (a
  // panel, the loading screen, a failure or a refill offer).
  void PauseFromKey();
};

// On a label: shows GameSettings::ControlsText() each time it is shown.
class ControlsLabel : public engine::MonoBehaviour {
  FS_OBJECT(ControlsLabel, engine::MonoBehaviour)
  void OnEnable() override;
};
