// Daily rewards kit: the reward panel's logic and its claim tiles.
//
// DailyReward sits on an object that is shown when the scene starts (not on the panel,
// which it opens itself when a reward is due). It keeps the tiles and the optional
// timer label and claim button in step with the calendar, and reports each claimed day
// through onClaimed; what a day pays is the game's business (rewardAmounts lists the
// amounts the scene sets, for whoever asks).
#pragma once

#include <string>
#include <vector>

#include "kits/dailyreward/reward_calendar.h"
#include "platform/core/binding.h"
#include "platform/core/mono_behaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace kits::dailyreward {

class DailyReward;

// One day of the cycle. Its button (if the object has one) claims that day when it is
// the claimable one; the marks are shown in their state only.
class DailyRewardTile : public engine::MonoBehaviour {
  FS_OBJECT(DailyRewardTile, engine::MonoBehaviour)
  int day = 1;  // 1..days
  engine::Ref<engine::GameObject> lockedMark;
  engine::Ref<engine::GameObject> claimableMark;
  engine::Ref<engine::GameObject> claimedMark;
  engine::Ref<engine::Text> amountText;  // shows the day's amount, when set

  TileState state() const { return state_; }
  void SetState(TileState s);
  void SetAmount(int amount);
  // Claims this day through the DailyReward that owns the tile.
  void Press();

  void Awake() override;

 private:
  friend class DailyReward;
  engine::Ref<DailyReward> owner_;
  TileState state_ = TileState::Locked;
};

class DailyReward : public engine::MonoBehaviour {
  FS_OBJECT(DailyReward, engine::MonoBehaviour)
  std::vector<int> rewardAmounts;                // one per day, set by the scene
  engine::Ref<engine::GameObject> panel;         // the reward panel, opened when a reward is due
  bool openPanelWhenDue = true;                  // at start, and when one falls due while running
  std::vector<engine::Ref<DailyRewardTile>> tiles;  // empty: the tiles under this object and the panel
  engine::Ref<engine::Text> timerText;           // "hh:mm:ss" until the next reward; empty when due
  engine::Ref<engine::Button> claimButton;       // claims what is due; pressable only then

  // The day claimed (1..days). Runs after the claim is stored.
  engine::EventT<int> onClaimed;

  // Replaces the calendar's settings (before Start; the keys follow the prefix).
  void Configure(const DailyRewardSettings& s) { calendar_ = RewardCalendar(s); }
  const RewardCalendar& calendar() const { return calendar_; }

  // Claims what is due; returns the day, or 0 (with a logged reason) when nothing is.
  int Claim();
  // Claims `day` only if it is the claimable one.
  int ClaimDay(int day);

  bool IsDue() const { return calendar_.Status().due; }
  int NextDay() const { return calendar_.Status().nextDay; }
  int SecondsUntilNext() const;
  int lastClaimedDay() const { return calendar_.lastClaimedDay(); }
  // The amount the scene lists for `day` (1..days); 0, with a logged error, if none.
  int RewardAmount(int day) const;
  TileState TileStateOf(int day) const;

  void OpenPanel();
  // Brings the tiles, label and button up to date now.
  void Refresh();

  void Start() override;
  void Update() override;

 private:
  void GatherTiles();
  void Show(const RewardStatus& s);

  RewardCalendar calendar_;
  bool shownOnce_ = false;
  bool wasDue_ = false;
  RewardStatus shown_;
  std::vector<engine::Ref<DailyRewardTile>> found_;
};

// "hh:mm:ss" (hours may exceed 24).
std::string FormatCountdown(std::int64_t seconds);

}  // namespace kits::dailyreward
