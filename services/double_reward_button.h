// The doubled level reward on a result panel: pays the level's score once more in coins.
#pragma once

#include "platform/core/mono_behaviour.h"

namespace engine {
class Text;
}

class DoubleRewardButton : public engine::MonoBehaviour {
  FS_OBJECT(DoubleRewardButton, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> doubleRewardBtn;
  engine::Ref<engine::GameObject> success2xReward;  // optional
  engine::Ref<engine::Text> levelReardText;          // optional

  void GiveDoubleReward();
  void Disable2xPanel();

 private:
  engine::Sequence Disable2xPanelSequence();
};
