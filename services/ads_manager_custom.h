// The process-wide ad manager. This version holds the parts the front end relies on: the
// single instance that survives scene loads, the rewarded-video contract and the
// interstitial request. It is not yet connected to an ad service, so no video is ever
// ready and a reward action never runs.
#pragma once

#include <functional>

#include "platform/core/mono_behaviour.h"

class AdsManagerCustom : public engine::MonoBehaviour {
  FS_OBJECT(AdsManagerCustom, engine::MonoBehaviour)
  static inline engine::Ref<AdsManagerCustom> instance;

  void Awake() override;

  // True exactly when a rewarded video is loaded and may be shown.
  bool isAdmobRewardedVideoAvailable();
  // Shows a rewarded video and runs `successCallBack` once, on the main loop, only when the
  // player earns the reward. With no video ready nothing is shown and the action is dropped.
  void ShowRewardedAdmobPriority(std::function<void()> successCallBack);
  // Shows an interstitial if one is loaded; otherwise nothing.
  void ShowAdmobInterstitial();
};
