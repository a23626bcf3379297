/*
 * Adds the level's score to the stored cash once more, shows the doubled total and leaves the
 * confirmation pop-up to RewardManager; Disable2xPanel separately shows a timed success panel and
 * pays nothing.
 */
#include "services/double_reward_button.h"

#include <string>

#include "level/main_manager.h"
#include "level/progress/progress.h"
#include "platform/core/register.h"
#include "platform/ui/text.h"
#include "services/reward_manager.h"

FS_REGISTER(DoubleRewardButton) {
  t.Field("doubleRewardBtn", &DoubleRewardButton::doubleRewardBtn);
  t.Field("success2xReward", &DoubleRewardButton::success2xReward);
  t.Field("levelReardText", &DoubleRewardButton::levelReardText);
  t.Op("GiveDoubleReward", &DoubleRewardButton::GiveDoubleReward);
  t.Op("Disable2xPanel", &DoubleRewardButton::Disable2xPanel);
}

void DoubleRewardButton::GiveDoubleReward() {
  MainManager* level = MainManager::Instance.Get();
  const int points = level ? level->pointsScored : 0;
  ProgressStore::Add(ProgressStore::CashEarned, points, 0);
  if (doubleRewardBtn) doubleRewardBtn->SetActive(false);
  // Only the extra half is added above, while the text shows the total: a score of 120 adds 120
  // and displays 240. With no level both are 0.
  if (engine::Text* t = levelReardText.Get()) t->text = std::to_string(2 * points);
  if (RewardManager* r = RewardManager::instance.Get()) r->SuccessDoubleReward();
}

void DoubleRewardButton::Disable2xPanel() { StartSequence(Disable2xPanelSequence()); }

engine::Sequence DoubleRewardButton::Disable2xPanelSequence() {
  if (success2xReward) success2xReward->SetActive(true);
  if (doubleRewardBtn) doubleRewardBtn->SetActive(false);
  // Real time, so the panel also closes while timeScale is 0.
  co_await engine::WaitRealtime(2.5);
  if (success2xReward) success2xReward->SetActive(false);
}
