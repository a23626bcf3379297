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
  engine::Ref<engine::GameObject> successDoubleReward;
  engine::Ref<engine::GameObject> successHealthReward;
  std::string coinsPref = "CashEarned";
  std::string diamondsPref = "DiamondsEarned";
  // Which offer playVideo plays next: true, diamonds; false, coins.
  bool isplayingRewardedvideo = true;

  void Awake() override;

  void WatchvideoYes();
  void WatchvideoNo();
  // The alternating video button: diamonds first, then coins, and so on.
  void playVideo();
  void playvideoCoin();
  // Loading is the ad manager's business; kept for the scenes' bindings.
  void LoadRewardedVideo();

  void ShowRewardedVideoCoins();
  void ShowRewardedVideoDiamonds();
  // The reward actions: run by the ad manager only when the reward is earned.
  void onSuccessRewardedVideoCoins();
  void onSuccessRewardedVideoDiamonds();
  // The level's pop-ups: the doubled reward, and the health refill (which also resumes
  // play when it closes).
  void SuccessDoubleReward();
  void ShowSuccessHealthPopUp();

  static constexpr int kCoinsPerVideo = 500;
  static constexpr int kDiamondsPerVideo = 50;

 private:
  void ShowRewarded(void (RewardManager::*onEarned)());
  engine::Sequence PopUp(engine::Ref<engine::GameObject> popUp);
  engine::Sequence HealthPopUp();
};
