// The overlay shown while a full-screen ad is up. It goes as soon as the ad it stood for
// has closed. A return to the app shows it before asking for an app-open ad; when none
// comes it would stay, so it hides itself once 2 s of real time have passed with nothing
// covering the game.
#pragma once

#include "platform/core/mono_behaviour.h"

class AdLoadingOverlay : public engine::MonoBehaviour {
  FS_OBJECT(AdLoadingOverlay, engine::MonoBehaviour)
  float hideAfter = 2;

  void OnEnable() override;

 private:
  engine::Sequence HideWhenUncovered();
};
