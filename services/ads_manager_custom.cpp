#include "services/ads_manager_custom.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"

FS_REGISTER(AdsManagerCustom) {
  t.Static("instance", &AdsManagerCustom::instance);
  t.Op("isAdmobRewardedVideoAvailable", &AdsManagerCustom::isAdmobRewardedVideoAvailable);
  t.Op("ShowAdmobInterstitial", &AdsManagerCustom::ShowAdmobInterstitial);
}

namespace {
[[maybe_unused]] const bool resetRegistered =
    (engine::RegisterStaticReset([] { AdsManagerCustom::instance = nullptr; }), true);
}

void AdsManagerCustom::Awake() {
  if (instance && instance.Get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  // Survives every later scene load with its whole tree.
  engine::DontDestroyOnLoad(transform()->root()->gameObject());
}

bool AdsManagerCustom::isAdmobRewardedVideoAvailable() {
  // No ad service is connected yet, so no video is ever loaded.
  return false;
}

void AdsManagerCustom::ShowRewardedAdmobPriority(std::function<void()> successCallBack) {
  // With no video ready the action is dropped unrun: the reward was not earned.
  successCallBack = nullptr;
  engine::Debug::Log("AdsManagerCustom: no rewarded video ready; nothing shown");
}

void AdsManagerCustom::ShowAdmobInterstitial() {
  engine::Debug::Log("AdsManagerCustom: no interstitial ready; nothing shown");
}
