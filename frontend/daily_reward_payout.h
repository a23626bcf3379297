// What a claimed day of the daily rewards pays, and the offer to double it by a video.
// Sits beside the kit's DailyReward and hears its claims.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"

namespace engine {
class Text;
}
namespace kits::dailyreward {
class DailyReward;
}

class DailyRewardPayout : public engine::MonoBehaviour {
  FS_OBJECT(DailyRewardPayout, engine::MonoBehaviour)
  engine::Ref<kits::dailyreward::DailyReward> dailyReward;  // none: the one on this object
  engine::Ref<engine::GameObject> rewardPopUp;
  engine::Ref<engine::Text> rewardText;          // the pop-up's message
  engine::Ref<engine::GameObject> doubleRewardBtn;

  struct Pay {
    int coins, diamonds;
    bool doubleOffer;
    const char* message;
  };
  // Days 1..7.
  static const Pay kTable[7];

  void Awake() override;

  // The kit reports day `day` (1..7) claimed.
  void OnDayClaimed(int day);
  // The double-reward button: a rewarded video, whose reward is OnDoubleRewardEarned.
  void DoubleReward();
  // Pays the kit's listed amount for the stored "Day" once more, as coins.
  void OnDoubleRewardEarned();

 private:
  kits::dailyreward::DailyReward* Kit() const;
  void MarkClaimed(int day);
};
