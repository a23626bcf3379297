// Rewarded videos for coins and diamonds offered by the menu, and their pop-ups. One
// instance for the whole run.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"

class RewardManager : public engine::MonoBehaviour {
  FS_OBJECT(RewardManager, engine::MonoBehaviour)
  static inline engine::Ref<RewardManager> instance;

  engine::Ref<engine::GameObject> WatchVideoPannel;
  engine::Ref<engine::GameObject> successCoins;
  engine::Ref<engine::GameObject> successDiamonds;
  engine::Ref<engine::GameObject> videoUnavailable;
  std::string coinsPref = "CashEarned";
  std::string diamondsPref = "DiamondsEarned";

  void Awake() override;

  void ShowRewardedVideoCoins();
  void ShowRewardedVideoDiamonds();
  // The reward actions: run by the ad manager only when the reward is earned.
  void onSuccessRewardedVideoCoins();
  void onSuccessRewardedVideoDiamonds();

  static constexpr int kCoinsPerVideo = 500;
  static constexpr int kDiamondsPerVideo = 50;

 private:
  void ShowRewarded(void (RewardManager::*onEarned)());
  engine::Sequence PopUp(engine::Ref<engine::GameObject> popUp);
};
