/*
 * Turns a claimed day into coins or gems on the menu's balances, a pop-up message and a stored day
 * number. Awake subscribes to the kit's claim event, and OnDayClaimed pays from a fixed table,
 * then has MarkClaimed close the day's tiles. The stored day links a claim to the video offer:
 * OnDoubleRewardEarned reads it back to ask the kit for an amount.
 */
#include "frontend/daily_reward_payout.h"

#include "frontend/main_menu_manager.h"
#include "kits/dailyreward/daily_reward.h"
#include "level/progress/progress.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/ads_manager_custom.h"

FS_REGISTER(DailyRewardPayout) {
  t.Field("dailyReward", &DailyRewardPayout::dailyReward);
  t.Field("rewardPopUp", &DailyRewardPayout::rewardPopUp);
  t.Field("rewardText", &DailyRewardPayout::rewardText);
  t.Field("doubleRewardBtn", &DailyRewardPayout::doubleRewardBtn);
  t.Op("OnDayClaimed", &DailyRewardPayout::OnDayClaimed);
  t.Op("DoubleReward", &DailyRewardPayout::DoubleReward);
  t.Op("OnDoubleRewardEarned", &DailyRewardPayout::OnDoubleRewardEarned);
}

// Row d - 1 belongs to day d. The messages repeat the amounts as fixed text, so a changed amount
// needs its message changed too.
const DailyRewardPayout::Pay DailyRewardPayout::kTable[7] = {
    {1000, 0, true, "You are Rewarded by 1000 coins"},
    {0, 50, true, "You are Rewarded by 50 Gems"},
    {2000, 0, true, "You are Rewarded by 2000 coins"},
    {0, 100, false, "You are Rewarded by 100 Gems"},
    {2000, 0, true, "You are Rewarded by 2000 coins"},
    {50000, 200, false, "You are Rewarded by 200 Gems and 50000 Coins"},
    {50000, 300, false, "You are Rewarded by 300 Gems and 50000 Coins"},
};

kits::dailyreward::DailyReward* DailyRewardPayout::Kit() const {
  if (auto* k = dailyReward.Get()) return k;
  return GetComponent<kits::dailyreward::DailyReward>();
}

void DailyRewardPayout::Awake() {
  kits::dailyreward::DailyReward* kit = Kit();
  if (!kit) {
    engine::Debug::LogError("DailyRewardPayout on \"" + name() + "\": no DailyReward to hear");
    return;
  }
  // The listener captures a Ref, not `this`, and checks it at each claim, so an event that arrives
  // after this component is gone does nothing.
  engine::Ref<DailyRewardPayout> self(this);
  kit->onClaimed.AddListener([self](int day) {
    if (DailyRewardPayout* p = self.Get()) p->OnDayClaimed(day);
  });
}

void DailyRewardPayout::OnDayClaimed(int day) {
  // Guards the table index: day 1 reads row 0 and day 7 reads row 6.
  if (day < 1 || day > 7) {
    engine::Debug::LogError("DailyRewardPayout: day " + std::to_string(day) + " pays nothing");
    return;
  }
  const Pay& pay = kTable[day - 1];
  if (MainMenuManager* menu = MainMenuManager::instance.Get()) {
    // A zero amount is skipped, and a day may pay both currencies: day 6 adds 200 gems and 50000
    // coins.
    if (pay.diamonds) menu->RewardStars(pay.diamonds);
    if (pay.coins) menu->RewardCoins(pay.coins);
  } else {
    engine::Debug::LogWarning("DailyRewardPayout: no menu to pay day " + std::to_string(day));
  }
  if (auto* t = rewardText.Get()) t->text = pay.message;
  if (auto* p = rewardPopUp.Get()) p->SetActive(true);
  if (auto* b = doubleRewardBtn.Get()) b->SetActive(pay.doubleOffer);
  MarkClaimed(day);
  ProgressStore::Set(ProgressStore::Day, day);
}

void DailyRewardPayout::MarkClaimed(int day) {
  kits::dailyreward::DailyReward* kit = Kit();
  if (!kit) return;
  std::vector<kits::dailyreward::DailyRewardTile*> tiles;
  for (const auto& t : kit->tiles)
    if (t) tiles.push_back(t.Get());
  // The search through children is only a fallback for a kit whose own list holds no live tile.
  if (tiles.empty()) {
    kit->gameObject()->GetComponentsInChildren(tiles, true);
    if (kit->panel) kit->panel->GetComponentsInChildren(tiles, true);
  }
  for (auto* t : tiles) {
    // The loop does not stop at the first match, so several tiles with the same day are all
    // closed.
    if (t->day != day) continue;
    if (auto* b = t->GetComponent<engine::Button>()) b->SetInteractable(false);
    if (t->transform()->childCount() > 0) t->transform()->GetChild(0)->gameObject()->SetActive(false);
  }
}

void DailyRewardPayout::DoubleReward() {
  // No readiness test here: with no video nothing is shown and nothing is paid.
  AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
  if (!ads) return;
  engine::Ref<DailyRewardPayout> self(this);
  ads->ShowRewardedAdmobPriority([self] {
    if (DailyRewardPayout* p = self.Get()) p->OnDoubleRewardEarned();
  });
}

void DailyRewardPayout::OnDoubleRewardEarned() {
  MainMenuManager* menu = MainMenuManager::instance.Get();
  kits::dailyreward::DailyReward* kit = Kit();
  if (!menu || !kit) return;
  // With no day stored yet, the amount asked for is that of day 1.
  menu->RewardCoins(kit->RewardAmount(ProgressStore::Get(ProgressStore::Day, 1)));
}
