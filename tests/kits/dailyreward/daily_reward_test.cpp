// Daily rewards kit: the claim calendar (timer, streak, wrap, clock changes) and the
// panel component (tiles, claim report, opening by itself).
#include <gtest/gtest.h>

#include <vector>

#include "kits/dailyreward/daily_reward.h"
#include "kits/dailyreward/reward_calendar.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

using namespace engine;
using namespace kits::dailyreward;

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;
// Claim times are compared as seconds after kClockEpoch, so a test that plants or checks one
// subtracts that offset first.
constexpr std::int64_t kStart = 1718000000;  // June 2024

// Each test gets a new fixture, so it starts with an empty store and the clock at kStart. The
// calendar, PlayerPrefs and the panel component share state through the active store, which is how
// a claim made by one is seen by the others.
class DailyRewardKit : public ::testing::Test {
 protected:
  void SetUp() override { PrefsStore::SetActive(&store); }
  // The store is a member of the fixture, so it has to be unhooked before it is destroyed, or the
  // active pointer would dangle.
  void TearDown() override { PrefsStore::SetActive(nullptr); }

  PrefsStore store;  // in memory
  ManualWallClock clock{kStart};
  Engine e;
  RewardCalendar calendar;
};

TEST_F(DailyRewardKit, FirstClaimIsDayOneAndIsStoredUnderTheKitsKeys) {
  const RewardStatus s = calendar.Status();
  EXPECT_TRUE(s.due);
  EXPECT_EQ(s.nextDay, 1);
  EXPECT_EQ(calendar.Claim(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("DailyReward_Day"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("DailyReward_LastClaim"), kStart - kClockEpoch);
  EXPECT_FALSE(PlayerPrefs::HasKey("Day"));  // the game's own key is the game's
}

TEST_F(DailyRewardKit, NextClaimIsRefusedFor24HoursThenPaysTheNextDay) {
  ASSERT_EQ(calendar.Claim(), 1);
  // 86399 of the 86400 seconds have passed, the last moment at which a claim must still be
  // refused.
  clock.Advance(kDay - 1);
  std::string why;
  EXPECT_EQ(calendar.Claim(&why), 0);
  EXPECT_EQ(why, "the next reward is due in 1 s");
  EXPECT_EQ(calendar.Status().secondsUntilDue, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("DailyReward_Day"), 1);
  clock.Advance(1);
  EXPECT_EQ(calendar.Claim(), 2);
  // The wait runs from the claim just made, so a second claim at the same moment gives 0.
  EXPECT_EQ(calendar.Claim(), 0);
}

TEST_F(DailyRewardKit, AClockSetBackGrantsNothingAndKeepsTheStreak) {
  ASSERT_EQ(calendar.Claim(), 1);
  clock.Advance(kDay);
  ASSERT_EQ(calendar.Claim(), 2);
  const int storedTime = PlayerPrefs::GetInt("DailyReward_LastClaim");
  // Day 2 was claimed at kStart + 1 day and the clock now reads kStart - 1 day. The next reward is
  // due at kStart + 2 days, hence the three days left to wait.
  clock.Advance(-2 * kDay);
  const RewardStatus s = calendar.Status();
  EXPECT_TRUE(s.clockBehind);
  EXPECT_FALSE(s.due);
  EXPECT_EQ(s.secondsUntilDue, 3 * kDay);
  std::string why;
  EXPECT_EQ(calendar.Claim(&why), 0);
  EXPECT_EQ(why, "the clock reads earlier than the last claim");
  // A refused claim must not rewrite the stored time, or setting the clock back would bring the
  // next reward forward.
  EXPECT_EQ(PlayerPrefs::GetInt("DailyReward_LastClaim"), storedTime);
  clock.Advance(3 * kDay);  // a day after the last claim again
  EXPECT_EQ(calendar.Claim(), 3);
}

TEST_F(DailyRewardKit, DaySevenWrapsToDayOneAndAMissedDayStartsOver) {
  for (int day = 1; day <= 7; ++day) {
    ASSERT_EQ(calendar.Claim(), day);
    // No tile is Claimable straight after a claim: days up to the claimed one are Claimed, the
    // rest wait as Locked.
    for (int d = 1; d <= 7; ++d)
      EXPECT_EQ(calendar.Tile(d, calendar.Status()), d <= day ? TileState::Claimed : TileState::Locked);
    // The gap is 29 hours, past the 24 that make a reward due and short of the 48 that break the
    // streak further down.
    clock.Advance(kDay + 5 * kHour);  // a little later each day: still within the streak
  }
  // A new cycle: nothing shown claimed, day 1 claimable.
  const RewardStatus s = calendar.Status();
  // The wrap shows in Status before anything is claimed, so the tiles can be redrawn for the new
  // cycle at once.
  EXPECT_EQ(s.claimedDays, 0);
  EXPECT_EQ(calendar.Tile(1, s), TileState::Claimable);
  EXPECT_EQ(calendar.Tile(2, s), TileState::Locked);
  EXPECT_EQ(calendar.Claim(), 1);
  clock.Advance(kDay);
  EXPECT_EQ(calendar.Claim(), 2);
  clock.Advance(2 * kDay);  // a whole day missed
  EXPECT_EQ(calendar.Status().claimedDays, 0);
  EXPECT_EQ(calendar.Claim(), 1);
}

TEST_F(DailyRewardKit, AStoredDayThatIsNoDayIsNamedAndTheCycleStartsAgain) {
  // Only the day is bad here; the claim time is valid and one hour old. This shows that the two
  // values are judged separately.
  PlayerPrefs::SetInt("DailyReward_Day", 12);
  PlayerPrefs::SetInt("DailyReward_LastClaim", static_cast<int>(kStart - kClockEpoch - kHour));
  LogCapture log;
  RewardStatus s = calendar.Status();
  // The second read checks that the message is logged once and not on each call.
  s = calendar.Status();
  EXPECT_EQ(log.CountContaining("\"DailyReward_Day\" holds 12, not a day 1..7"), 1u);
  EXPECT_FALSE(s.due);  // the stored time still counts: no early reward
  EXPECT_EQ(PlayerPrefs::GetInt("DailyReward_Day"), 12);  // left as found until a claim
  // The planted claim is now 25 hours old, so a reward is due. A streak cannot go on from 12, and
  // day 1 is paid.
  clock.Advance(kDay);
  EXPECT_EQ(calendar.Claim(), 1);
}

// ---- the component ----------------------------------------------------------------------

class DailyRewardPanel : public DailyRewardKit {
 protected:
  // Builds the menu by hand. The DailyReward sits on the menu and not on the panel, so it can run
  // while the panel is shut and open it. Anything that should already be claimed must be claimed
  // before the first frame after this call.
  DailyReward* Build() {
    GameObject* menu = GameObject::Create("Menu");
    panel = GameObject::Create("DailyRewardPanel", menu->transform());
    panel->SetActive(false);
    for (int d = 1; d <= 7; ++d) {
      GameObject* tile = GameObject::Create("Day" + std::to_string(d), panel->transform());
      tile->AddComponent<Button>();
      DailyRewardTile* t = tile->AddComponent<DailyRewardTile>();
      t->day = d;
      t->claimedMark = GameObject::Create("Tick", tile->transform());
      t->amountText = tile->AddComponent<Text>();
      tiles.push_back(t);
    }
    DailyReward* r = menu->AddComponent<DailyReward>();
    r->panel = panel;
    // The first entry belongs to day 1, so day 3 reads the third entry, 2000.
    r->rewardAmounts = {1000, 50, 2000, 100, 2000, 50000, 50000};
    r->timerText = GameObject::Create("Timer", menu->transform())->AddComponent<Text>();
    r->onClaimed.AddListener([this](int d) { claimed.push_back(d); });
    return r;
  }
  GameObject* panel = nullptr;
  std::vector<DailyRewardTile*> tiles;
  std::vector<int> claimed;
};

TEST_F(DailyRewardPanel, OpensItsPanelWhenARewardIsDueAndReportsTheClaimedDay) {
  DailyReward* r = Build();
  e.Frame(0.02);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(tiles[0]->state(), TileState::Claimable);
  EXPECT_EQ(tiles[1]->state(), TileState::Locked);
  EXPECT_EQ(tiles[0]->amountText->text, "1000");
  EXPECT_EQ(r->RewardAmount(3), 2000);

  // Pressing a Locked tile must not reach the listener, even when the tile is pressed directly
  // instead of through its button.
  tiles[1]->Press();  // not the claimable day
  EXPECT_TRUE(claimed.empty());
  // This press takes the whole route: button, tile, claim, then the listener that fills claimed.
  tiles[0]->GetComponent<Button>()->Press();
  EXPECT_EQ(claimed, (std::vector<int>{1}));
  EXPECT_EQ(tiles[0]->state(), TileState::Claimed);
  EXPECT_TRUE(tiles[0]->claimedMark->activeSelf());
  EXPECT_FALSE(tiles[0]->GetComponent<Button>()->interactable);
  e.Frame(0.02);
  // The frame refreshes the text but does not move the manual clock, so the full 24 hours still
  // show.
  EXPECT_EQ(r->timerText->text, "24:00:00");

  // Shut, it stays shut until the next reward falls due, then opens itself.
  panel->SetActive(false);
  clock.Advance(kDay - 1);
  e.Frame(0.02);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(r->timerText->text, "00:00:01");
  clock.Advance(1);
  e.Frame(0.02);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(tiles[1]->state(), TileState::Claimable);
  EXPECT_EQ(r->timerText->text, "");
}

TEST_F(DailyRewardPanel, StaysShutAtStartWhenNothingIsDue) {
  // The claim goes through the fixture's own calendar. The component built afterwards learns of it
  // from the stored keys.
  ASSERT_EQ(calendar.Claim(), 1);
  clock.Advance(kHour);
  DailyReward* r = Build();
  e.Frame(0.02);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(tiles[0]->state(), TileState::Claimed);
  EXPECT_EQ(r->NextDay(), 2);
  LogCapture log;
  EXPECT_EQ(r->Claim(), 0);
  // One hour of the day has gone: 86400 - 3600 = 82800.
  EXPECT_EQ(log.CountContaining("nothing to claim: the next reward is due in 82800 s"), 1u);
  EXPECT_EQ(r->RewardAmount(8), 0);
  EXPECT_EQ(log.CountContaining("no amount listed for day 8 (the list has 7)"), 1u);
}

}  // namespace
