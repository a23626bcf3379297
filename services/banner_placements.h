// Components that place ads on panels through the ad manager; each does nothing when no
// ad manager exists.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"

// Swaps the standard banner for the medium rectangle while its panel is on screen.
class NativeBannerAdSCript : public engine::MonoBehaviour {
  FS_OBJECT(NativeBannerAdSCript, engine::MonoBehaviour)
  void OnEnable() override;
  void OnDisable() override;
};

// Shown on the way out of a scene: the next scene's marker re-shows the banner.
class HandleBannerBeforeSceneChange : public engine::MonoBehaviour {
  FS_OBJECT(HandleBannerBeforeSceneChange, engine::MonoBehaviour)
  void OnEnable() override;
};

class HandleBannerAfterSceneChange : public engine::MonoBehaviour {
  FS_OBJECT(HandleBannerAfterSceneChange, engine::MonoBehaviour)
  void OnEnable() override;
};

// A cross-promotion icon: a tap on the button of its object opens URL.
class IconAd : public engine::MonoBehaviour {
  FS_OBJECT(IconAd, engine::MonoBehaviour)
  std::string URL;

  void Start() override;
  void OpenURL();
};
