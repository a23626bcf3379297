// The overlay shown while a full-screen ad is up. It goes as soon as the ad it stood for
// has closed: on the close itself, so the screen under it takes the very next tap. A return to the app shows it before asking for an app-open ad; when none
// comes it would stay, so it hides itself once 2 s of real time have passed with nothing
// covering the game.
#pragma once

#include <cstdint>

#include "platform/core/mono_behaviour.h"

class AdLoadingOverlay : public engine::MonoBehaviour {
  FS_OBJECT(AdLoadingOverlay, engine::MonoBehaviour)
  float hideAfter = 2;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Sequence HideWhenUncovered();
  std::uint64_t closeListener_ = 0;
};
