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

// On the level controller's object: tells the input system while the level is being played
// (a gamepad's d-pad fires powers then), lets the mouse be captured for looking meanwhile,
// and follows the look sensitivity (SensitivityHandler::rotationVal, 4 the
// normal speed). Not while play is stopped or slowed, a panel or dialog is in front, an ad
// covers the game or the app is paused; hidden or gone (the menu), it lets go.
class MouseLook : public engine::MonoBehaviour {
  FS_OBJECT(MouseLook, engine::MonoBehaviour)
  // Whether a level is being played with nothing in front of it now.
  static bool Playing();

  void Update() override;
  void OnDisable() override;
};

// On a label: shows GameSettings::ControlsText() each time it is shown.
class ControlsLabel : public engine::MonoBehaviour {
  FS_OBJECT(ControlsLabel, engine::MonoBehaviour)
  void OnEnable() override;
};
