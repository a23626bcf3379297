// Clock and time faults: the daily reward under a wall clock that is set back, jumps ahead
// or crosses a daylight-saving change, and a frame that stalls for seconds.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kits/dailyreward/reward_calendar.h"
#include "platform/core/engine.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/time/time.h"

using namespace engine;
using kits::dailyreward::RewardCalendar;

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

class ClockFaults : public ::testing::Test {
 protected:
  void SetUp() override { PrefsStore::SetActive(&store); }
  void TearDown() override { PrefsStore::SetActive(nullptr); }

  PrefsStore store;  // in memory
  Engine e;
};

// A clock history: each step moves the clock, then the player tries to claim.
struct Move {
  std::int64_t by;  // seconds the clock moves before the try
  int pays;         // the day the try must pay, 0: nothing
};

struct History {
  const char* name;
  std::vector<Move> moves;
};

TEST_F(ClockFaults, DailyRewardPaysOncePerDayWhateverTheClockDoes) {
  const std::vector<History> histories = {
      {"set back two days after a claim, then real days pass",
       {{kDay, 2}, {-2 * kDay, 0}, {kDay, 0}, {kDay, 0}, {kDay - 1, 0}, {1, 3}, {kDay, 4}}},
      {"set back two days, then put right again",
       {{kDay, 2}, {-2 * kDay, 0}, {2 * kDay, 0}, {kDay, 3}}},
      // Back at the true time the next claim waits for a day after the forward one.
      {"jumped forward 25 hours, then back to the true time",
       {{25 * kHour, 2}, {-24 * kHour, 0}, {23 * kHour, 0}, {kDay, 0}, {kDay, 3}, {kDay, 4}}},
      {"jumped forward 25 hours twice in a row",
       {{25 * kHour, 2}, {25 * kHour, 3}, {0, 0}, {kHour, 0}}},
      {"many small steps back never pay twice",
       {{kDay, 2}, {-kHour, 0}, {-kHour, 0}, {2 * kHour, 0}, {kDay, 3}}},
  };
  for (const History& h : histories) {
    SCOPED_TRACE(h.name);
    PrefsStore fresh;
    PrefsStore::SetActive(&fresh);
    ManualWallClock clock{1718000000};
    RewardCalendar calendar;
    ASSERT_EQ(calendar.Claim(), 1);
    int stored = PlayerPrefs::GetInt(calendar.lastClaimKey(), 0);
    for (std::size_t i = 0; i < h.moves.size(); ++i) {
      clock.Advance(h.moves[i].by);
      std::string why;
      EXPECT_EQ(calendar.Claim(&why), h.moves[i].pays) << "try " << i << " (" << why << ")";
      // The stored claim never moves back, whatever the clock says.
      const int now = PlayerPrefs::GetInt(calendar.lastClaimKey(), 0);
      EXPECT_GE(now, stored) << "try " << i;
      stored = now;
    }
    PrefsStore::SetActive(&store);
  }
}

// Claims at most once per local calendar day and no streak broken across the daylight-saving
// changes: a player who looks every hour for 12 days from a week before the spring change
// (and again before the autumn one) in a zone with DST.
TEST_F(ClockFaults, DailyRewardAcrossDaylightSavingChanges) {
  const char* old = getenv("TZ");
  const std::string saved = old ? old : "";
  // A rule rather than a zone name: needs no time-zone database.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  for (const std::int64_t start : {std::int64_t{1711267200} /* 2024-03-24 08:00 UTC */,
                                   std::int64_t{1729411200} /* 2024-10-20 08:00 UTC */}) {
    PrefsStore fresh;
    PrefsStore::SetActive(&fresh);
    ManualWallClock clock{start};
    RewardCalendar calendar;
    std::vector<int> localDaysClaimed;
    std::int64_t lastAt = 0;
    int expectDay = 1;
    for (int hour = 0; hour < 12 * 24; ++hour) {
      const int day = calendar.Claim();
      if (day != 0) {
        EXPECT_EQ(day, expectDay) << "hour " << hour << ": the streak broke";
        expectDay = day % 7 + 1;
        if (lastAt) {
          EXPECT_GE(clock.now() - lastAt, kDay);
        }
        lastAt = clock.now();
        time_t t = static_cast<time_t>(clock.now());
        tm local{};
        localtime_r(&t, &local);
        const int yday = local.tm_year * 400 + local.tm_yday;
        for (int d : localDaysClaimed) EXPECT_NE(d, yday) << "two claims on one local day, hour " << hour;
        localDaysClaimed.push_back(yday);
      }
      clock.Advance(kHour);
    }
    EXPECT_EQ(localDaysClaimed.size(), 12u);  // one a day, none lost to the 23- or 25-hour day
  }
  PrefsStore::SetActive(&store);
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Counts fixed steps.
class StepCounter : public MonoBehaviour {
  FS_OBJECT(StepCounter, MonoBehaviour)
 public:
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};
FS_REGISTER(StepCounter) {}

// A stalled process hands the engine one frame of several seconds: the catch-up is capped,
// so the steps stay few and a falling body lands on the ground instead of passing through.
TEST_F(ClockFaults, AStallOfSecondsNeitherTunnelsNorRunsAway) {
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition(Vector3(0, -0.1f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vector3(50, 0.2f, 50));
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->SetPosition(Vector3(0, 20, 0));
  crate->AddComponent<BoxCollider>()->SetSize(Vector3::one);
  crate->AddComponent<Rigidbody>();
  auto* counter = GameObject::Create("Counter")->AddComponent<StepCounter>();
  e.Frame(0.02);

  const int maxSteps = static_cast<int>(Time::maximumDeltaTime / Time::fixedDeltaTime) + 1;
  for (const double stall : {5.0, 30.0, 3600.0}) {
    for (int frame = 0; frame < 12; ++frame) {
      counter->steps = 0;
      const float before = Time::time;
      e.Frame(stall);
      EXPECT_LE(counter->steps, maxSteps) << "a " << stall << " s frame";
      EXPECT_LE(Time::time - before, Time::maximumDeltaTime + 1e-4f);
      // The impact at 20 m/s may press it into the ground for a step; its centre never
      // reaches the ground's top, let alone its underside.
      const float y = crate->transform()->position().y;
      EXPECT_GT(y, 0.0f) << "after a " << stall << " s frame the crate is at " << y;
    }
  }
  // It came to rest on the ground, half its height above it.
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

}  // namespace
