// On a collectible in a level: the splash when it is picked up, and its return after a while.
#pragma once

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"

class particleHandler : public engine::MonoBehaviour {
  FS_OBJECT(particleHandler, engine::MonoBehaviour)
  float time_ = 5;  // seconds before a hidden pickup shows again
  bool isCoins = false;
  bool isDiamond = false;
  engine::TemplateRef coinSplashPrefab = nullptr;

  static constexpr float kSplashSeconds = 2;

  void CoinSplash();
  void ShowThisObj();
  // Collected (hidden): it comes back after time_.
  void OnDisable() override;
};
