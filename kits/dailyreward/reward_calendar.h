// Daily rewards kit: the calendar of a seven-day reward cycle, kept in the preferences.
//
// Rules:
//   * The first reward (day 1) is due at once on a fresh install.
//   * After a claim the next one is due claimIntervalSeconds (24 h) later.
//   * Claimed within streakWindowSeconds (48 h) of the last claim, the next day of the
//     cycle is paid; later than that (a whole day missed) the cycle starts again at day 1.
//   * After the last day (7) the cycle starts again at day 1.
//   * A clock that reads earlier than the last claim makes nothing due until it has
//     passed the usual time again; the stored claim is left as it is, so neither extra
//     rewards nor a broken streak come of it.
//
// Stored (integers): <prefix>Day, the day last claimed (1..days), and <prefix>LastClaim,
// the time of that claim in seconds since kClockEpoch (2020-01-01 00:00:00 UTC), which
// fits an int until 2088. Time comes from WallClock.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/value.h"

namespace kits::dailyreward {

inline constexpr std::int64_t kClockEpoch = 1577836800;  // 2020-01-01 00:00:00 UTC, unix seconds

struct DailyRewardSettings {
  int days = 7;                                   // length of the cycle
  std::int64_t claimIntervalSeconds = 24 * 3600;  // from one claim to the next being due
  std::int64_t streakWindowSeconds = 48 * 3600;   // later than this after a claim: back to day 1
  std::string keyPrefix = "DailyReward_";         // preference keys <prefix>Day, <prefix>LastClaim
};

enum class TileState { Locked, Claimable, Claimed };
FS_ENUM(TileState, {"Locked", 0}, {"Claimable", 1}, {"Claimed", 2})

struct RewardStatus {
  bool due = false;                 // a reward can be claimed now
  int nextDay = 1;                  // the day the next claim pays (1..days)
  int claimedDays = 0;              // days of the current cycle shown as claimed
  std::int64_t secondsUntilDue = 0; // 0 when due
  bool clockBehind = false;         // the clock reads earlier than the last claim
};

class RewardCalendar {
 public:
  // Settings that make no sense are reported and replaced by the defaults.
  explicit RewardCalendar(DailyRewardSettings settings = {});

  const DailyRewardSettings& settings() const { return settings_; }
  const std::string& dayKey() const { return dayKey_; }
  const std::string& lastClaimKey() const { return lastClaimKey_; }

  RewardStatus Status() const;
  RewardStatus StatusAt(std::int64_t unixNow) const;
  TileState Tile(int day, const RewardStatus& s) const;

  // Claims the reward due now and stores the claim; returns its day (1..days), or 0
  // with `why` set when none is due.
  int Claim(std::string* why = nullptr);
  int ClaimAt(std::int64_t unixNow, std::string* why = nullptr);

  // The day last claimed (0: never, or a stored value that is not a day).
  int lastClaimedDay() const;

 private:
  struct Stored {
    bool claimed = false;
    int day = 0;
    std::int64_t at = 0;  // unix seconds
  };
  Stored Read() const;

  DailyRewardSettings settings_;
  std::string dayKey_, lastClaimKey_;
  mutable bool reportedBadDay_ = false;  // a bad stored day is named once, not every frame
};

}  // namespace kits::dailyreward
