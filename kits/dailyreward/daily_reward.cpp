/*
 * Puts the reward calendar on screen and passes claims to it. Start, through Refresh, and Update
 * take a status from the calendar and give it to Show, which sets the tiles, timer and claim
 * button. A tile press goes through ClaimDay, which checks the day, to Claim, which stores the
 * claim, redraws and then fires onClaimed; the claim button calls Claim directly. shown_ holds the
 * status last drawn, and wasDue_ the due state last seen, so the panel opens once when a reward
 * falls due and not every frame.
 */
#include "kits/dailyreward/daily_reward.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kits::dailyreward {

using engine::Debug;
using engine::Ref;

std::string FormatCountdown(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // Minutes and seconds wrap at 60 but hours do not: 90061 s gives 25, 1501 % 60 = 1 and 1, shown
  // as "25:01:01".
  const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + engine::ui::FormatNumber(v); };
  return two(h) + ":" + two(m) + ":" + two(s);
}

// ---- DailyRewardTile ------------------------------------------------------------------

void DailyRewardTile::Awake() {
  if (auto* b = GetComponent<engine::Button>()) {
    // The listener keeps a Ref instead of a raw pointer, so a click that comes after the tile is
    // gone finds null and does nothing.
    Ref<DailyRewardTile> self(this);
    b->onClick.AddListener([self] {
      if (DailyRewardTile* t = self.Get()) t->Press();
    });
  }
}

void DailyRewardTile::SetState(TileState s) {
  state_ = s;
  if (auto* g = lockedMark.Get()) g->SetActive(s == TileState::Locked);
  if (auto* g = claimableMark.Get()) g->SetActive(s == TileState::Claimable);
  if (auto* g = claimedMark.Get()) g->SetActive(s == TileState::Claimed);
  // This stops clicks on other days, but Press can also be called from code, so ClaimDay checks
  // the day again.
  if (auto* b = GetComponent<engine::Button>()) b->SetInteractable(s == TileState::Claimable);
}

void DailyRewardTile::SetAmount(int amount) {
  if (auto* t = amountText.Get()) t->text = engine::ui::FormatNumber(amount);
}

void DailyRewardTile::Press() {
  DailyReward* r = owner_.Get();
  // owner_ is empty until GatherTiles has seen the tile; until then the owner is looked for among
  // the parents. A tile in a panel outside the DailyReward's object depends on owner_.
  if (!r) r = GetComponentInParent<DailyReward>(true);
  if (!r) {
    Debug::LogError("DailyRewardTile \"" + name() + "\": no DailyReward owns this tile");
    return;
  }
  r->ClaimDay(day);
}

FS_REGISTER(DailyRewardTile) {
  t.Namespace("kits.dailyreward");
  t.Field("day", &DailyRewardTile::day);
  t.Field("lockedMark", &DailyRewardTile::lockedMark);
  t.Field("claimableMark", &DailyRewardTile::claimableMark);
  t.Field("claimedMark", &DailyRewardTile::claimedMark);
  t.Field("amountText", &DailyRewardTile::amountText);
  t.Op("state", &DailyRewardTile::state);
  t.Op("Press", &DailyRewardTile::Press);
}

// ---- DailyReward ----------------------------------------------------------------------

void DailyReward::GatherTiles() {
  // Emptied first, so each Refresh rebuilds the list from what exists now.
  found_.clear();
  auto add = [&](DailyRewardTile* t) {
    // The two searches below can meet the same tile when the panel lies under this object; this
    // keeps it once.
    if (!t || std::find(found_.begin(), found_.end(), t) != found_.end()) return;
    // A tile with a bad day is still added after the error, and calendar_.Tile gives Locked for
    // it, so its marks are set like the others'.
    if (t->day < 1 || t->day > calendar_.settings().days)
      Debug::LogError("DailyRewardTile \"" + t->name() + "\": day " + std::to_string(t->day) +
                      " is not a day 1.." + std::to_string(calendar_.settings().days) + "; it stays locked");
    t->owner_ = this;
    found_.push_back(t);
  };
  // A list with entries replaces the search altogether, even if some of its references are null.
  if (!tiles.empty()) {
    for (const auto& t : tiles) add(t.Get());
    return;
  }
  for (DailyRewardTile* t : GetComponentsInChildren<DailyRewardTile>(true)) add(t);
  if (engine::GameObject* p = panel.Get())
    for (DailyRewardTile* t : p->GetComponentsInChildren<DailyRewardTile>(true)) add(t);
}

void DailyReward::Show(const RewardStatus& s) {
  // Kept for Update, which compares the next status with it to decide whether to draw again.
  shown_ = s;
  shownOnce_ = true;
  for (const auto& ref : found_) {
    DailyRewardTile* t = ref.Get();
    // A tile may have been destroyed since it was gathered.
    if (!t) continue;
    t->SetState(calendar_.Tile(t->day, s));
    // Days count from 1 and the list from 0, so day 3 reads index 2. A day past the end of the
    // list keeps the text it has.
    if (t->day >= 1 && t->day <= static_cast<int>(rewardAmounts.size()))
      t->SetAmount(rewardAmounts[static_cast<std::size_t>(t->day - 1)]);
  }
  if (auto* label = timerText.Get()) label->text = s.due ? std::string() : FormatCountdown(s.secondsUntilDue);
  if (auto* b = claimButton.Get()) b->SetInteractable(s.due);
}

void DailyReward::Refresh() {
  // Update does not gather, so tiles added while running are picked up only by a call to Refresh.
  GatherTiles();
  Show(calendar_.Status());
}

void DailyReward::Start() {
  if (engine::Button* b = claimButton.Get()) {
    Ref<DailyReward> self(this);
    b->onClick.AddListener([self] {
      if (DailyReward* r = self.Get()) r->Claim();
    });
  }
  Refresh();
  // Set before the first Update, so a reward already due at the start opens the panel here and not
  // a second time there.
  wasDue_ = shown_.due;
  if (shown_.due && openPanelWhenDue && panel) OpenPanel();
}

void DailyReward::Update() {
  const RewardStatus s = calendar_.Status();
  // The status is read every frame but drawn only when a shown value changes, which during a
  // countdown is about once a second.
  if (!shownOnce_ || s.due != shown_.due || s.nextDay != shown_.nextDay || s.claimedDays != shown_.claimedDays ||
      s.secondsUntilDue != shown_.secondsUntilDue)
    Show(s);
  // Acts on the step from not due to due, so a panel closed without claiming stays closed while
  // the same reward waits.
  if (s.due && !wasDue_ && openPanelWhenDue && panel) OpenPanel();
  wasDue_ = s.due;
}

int DailyReward::Claim() {
  std::string why;
  const int day = calendar_.Claim(&why);
  // Days start at 1, which leaves 0 free to mean that the claim was refused.
  if (day == 0) {
    Debug::LogWarning("DailyReward: nothing to claim: " + why);
    return 0;
  }
  // Read again because the claim has just changed the store. Screen and wasDue_ are brought up to
  // date before onClaimed, so its listeners find the new state in place.
  const RewardStatus s = calendar_.Status();
  Show(s);
  wasDue_ = s.due;
  onClaimed.Invoke(day);
  return day;
}

int DailyReward::ClaimDay(int day) {
  const RewardStatus s = calendar_.Status();
  // With day 3 due, asking for day 4 logs the reason, returns 0 and stores nothing.
  if (!s.due || day != s.nextDay) {
    Debug::LogWarning("DailyReward: day " + std::to_string(day) + " cannot be claimed now (" +
                      (s.due ? "day " + std::to_string(s.nextDay) + " is due" : std::string("nothing is due")) + ")");
    return 0;
  }
  return Claim();
}

int DailyReward::SecondsUntilNext() const {
  const std::int64_t s = calendar_.Status().secondsUntilDue;
  // Limited before the cast, since a clock set far back can make the wait longer than an int
  // holds.
  return static_cast<int>(std::min<std::int64_t>(s, std::numeric_limits<int>::max()));
}

int DailyReward::RewardAmount(int day) const {
  if (day < 1 || day > static_cast<int>(rewardAmounts.size())) {
    Debug::LogError("DailyReward: no amount listed for day " + std::to_string(day) + " (the list has " +
                    std::to_string(rewardAmounts.size()) + ")");
    return 0;
  }
  return rewardAmounts[static_cast<std::size_t>(day - 1)];
}

// Uses a fresh status, so the answer can be ahead of the drawn tile until the next Update.
TileState DailyReward::TileStateOf(int day) const { return calendar_.Tile(day, calendar_.Status()); }

void DailyReward::OpenPanel() {
  engine::GameObject* p = panel.Get();
  if (!p) {
    // Start and Update test panel before calling, so this error is met by direct callers.
    Debug::LogError("DailyReward on \"" + name() + "\": no panel set to open");
    return;
  }
  p->SetActive(true);
}

FS_REGISTER(DailyReward) {
  t.Namespace("kits.dailyreward");
  t.Field("rewardAmounts", &DailyReward::rewardAmounts);
  t.Field("panel", &DailyReward::panel);
  t.Field("openPanelWhenDue", &DailyReward::openPanelWhenDue);
  t.Field("tiles", &DailyReward::tiles);
  t.Field("timerText", &DailyReward::timerText);
  t.Field("claimButton", &DailyReward::claimButton);
  t.Op("Claim", &DailyReward::Claim);
  t.Op("ClaimDay", &DailyReward::ClaimDay);
  t.Op("IsDue", &DailyReward::IsDue);
  t.Op("NextDay", &DailyReward::NextDay);
  t.Op("SecondsUntilNext", &DailyReward::SecondsUntilNext);
  t.Op("lastClaimedDay", &DailyReward::lastClaimedDay);
  t.Op("RewardAmount", &DailyReward::RewardAmount);
  t.Op("TileStateOf", &DailyReward::TileStateOf);
  t.Op("OpenPanel", &DailyReward::OpenPanel);
  t.Op("Refresh", &DailyReward::Refresh);
}

}  // namespace kits::dailyreward
