// Daily rewards: what each claimed day of the kit pays, its message and double offer, the
// claimed tile, the stored day, and the double reward paid in coins.
#include "frontend/daily_reward_payout.h"

#include "kits/dailyreward/daily_reward.h"
#include "services/ads_manager_custom.h"
#include "tests/game/frontend/frontend_test_support.h"

namespace fetest {
namespace {

using kits::dailyreward::DailyReward;
using kits::dailyreward::DailyRewardTile;

// Presses daily reward tiles and makes claims against a menu rig, then reads the result from the
// stored balances, the labels and the payout pop-up. The kit and the payout component share one
// host object, so a claim made on the kit is paid by the payout into the rig's menu. Time comes
// from a clock the fixture holds: after a claim a test moves it on by more than a day and runs a
// frame before it claims the next day.
constexpr std::int64_t kDay = 24 * 3600;

class DailyRewards : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // The rig comes before the kit because the kit borrows the menu's reward panel. The base SetUp
    // has to run before both, so that the start they make reads this test's store.
    rig = std::make_unique<MenuRig>();
    GameObject* host = GameObject::Create("DailyReward");
    kit = host->AddComponent<DailyReward>();
    kit->panel = rig->menu->DailyRewardPanel;
    // Entry d - 1 belongs to day d. The list does not name a currency: day 2's 50 is paid as
    // diamonds, and the diamonds of days 6 and 7 are not in it.
    kit->rewardAmounts = {1000, 50, 2000, 100, 2000, 50000, 50000};
    // Tiles are added in day order to an empty panel, because Tile(d) finds day d as child d - 1.
    for (int d = 1; d <= 7; ++d) {
      GameObject* t = GameObject::Create("Day" + std::to_string(d), kit->panel->transform());
      t->AddComponent<engine::Image>();
      t->AddComponent<engine::Button>();
      // The glow has to stay the tile's first child: the claimed check reads child 0 and expects
      // it to be off.
      GameObject::Create("Glow", t->transform());
      t->AddComponent<DailyRewardTile>()->day = d;
    }
    payout = host->AddComponent<DailyRewardPayout>();
    payout->rewardPopUp = Hidden("RewardPopUp");
    payout->rewardText = GameObject::Create("Text", payout->rewardPopUp->transform())->AddComponent<engine::Text>();
    payout->doubleRewardBtn = Hidden("Double");
    e.Frame(kFrame);
  }
  DailyRewardTile* Tile(int d) {
    return kit->panel->transform()->GetChild(d - 1)->gameObject()->GetComponent<DailyRewardTile>();
  }

  engine::ManualWallClock clock{1'700'000'000};
  std::unique_ptr<MenuRig> rig;
  DailyReward* kit = nullptr;
  DailyRewardPayout* payout = nullptr;
};

TEST_F(DailyRewards, EachDayPaysItsRow) {
  struct Row { int coins, diamonds; bool doubleOffer; const char* message; };
  const Row rows[7] = {
      {1000, 0, true, "You are Rewarded by 1000 coins"},
      {0, 50, true, "You are Rewarded by 50 Gems"},
      {2000, 0, true, "You are Rewarded by 2000 coins"},
      {0, 100, false, "You are Rewarded by 100 Gems"},
      {2000, 0, true, "You are Rewarded by 2000 coins"},
      {50000, 200, false, "You are Rewarded by 200 Gems and 50000 Coins"},
      {50000, 300, false, "You are Rewarded by 300 Gems and 50000 Coins"},
  };
  EXPECT_TRUE(kit->panel->activeSelf());  // due on a fresh install: the kit opens it
  for (int d = 1; d <= 7; ++d) {
    SCOPED_TRACE(d);
    // Diamonds need the default 0 because nothing has stored that key before day 2. With the usual
    // -999 the first gain would read as 50 + 999 = 1049.
    const int coins = Pref("CashEarned"), diamonds = Pref("DiamondsEarned", 0);
    // The button starts in the opposite state to the expected one, so the payout has to set it
    // both ways. On day 4 it starts shown and must end hidden.
    payout->doubleRewardBtn->SetActive(!rows[d - 1].doubleOffer);
    Tile(d)->Press();
    EXPECT_EQ(Pref("CashEarned") - coins, rows[d - 1].coins);
    EXPECT_EQ(Pref("DiamondsEarned", 0) - diamonds, rows[d - 1].diamonds);
    EXPECT_EQ(rig->coins[0]->text, std::to_string(Pref("CashEarned")));
    EXPECT_EQ(rig->diamonds[0]->text, std::to_string(Pref("DiamondsEarned", 0)));
    EXPECT_EQ(payout->rewardText->text, rows[d - 1].message);
    EXPECT_TRUE(payout->rewardPopUp->activeSelf());
    EXPECT_EQ(payout->doubleRewardBtn->activeSelf(), rows[d - 1].doubleOffer);
    EXPECT_FALSE(Tile(d)->GetComponent<engine::Button>()->interactable);
    EXPECT_FALSE(Tile(d)->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(Pref("Day"), d);
    Tile(d)->Press();  // a second press pays nothing more
    EXPECT_EQ(Pref("CashEarned") - coins, rows[d - 1].coins);
    // The extra minute puts the clock clearly past the day's end, and the frame lets the kit
    // notice it before the next press.
    clock.Advance(kDay + 60);
    e.Frame(kFrame);
  }
}

TEST_F(DailyRewards, TheDoubleRewardPaysTheListedAmountInCoins) {
  GameObject::Create("Ads")->AddComponent<AdsManagerCustom>();
  kit->Claim();
  clock.Advance(kDay + 1);
  e.Frame(kFrame);
  kit->Claim();  // day 2: 50 diamonds
  const int coins = Pref("CashEarned");
  payout->DoubleReward();  // no video ready: nothing is paid
  EXPECT_EQ(Pref("CashEarned"), coins);
  // Calls the reward callback directly, as a finished video would, since no video can play here.
  payout->OnDoubleRewardEarned();
  EXPECT_EQ(Pref("CashEarned"), coins + 50);  // day 2's listed amount, as coins
  store.DeleteKey("Day");
  payout->OnDoubleRewardEarned();  // no stored day reads as day 1
  EXPECT_EQ(Pref("CashEarned"), coins + 50 + 1000);
}

TEST_F(DailyRewards, WithoutAMenuNothingIsPaid) {
  // The menu must be gone before Claim in the same frame, hence the immediate destroy. The claim
  // itself still counts: day 1 is stored although the balance does not move.
  engine::DestroyImmediate(rig->menu->gameObject());
  const int coins = Pref("CashEarned");
  kit->Claim();
  EXPECT_EQ(Pref("CashEarned"), coins);
  EXPECT_EQ(log.CountContaining("no menu to pay day 1"), 1u);
  EXPECT_EQ(Pref("Day"), 1);
}

}  // namespace
}  // namespace fetest
