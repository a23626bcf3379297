/*
 * Works out which day's reward is due from two stored integers and the current time. Status and
 * claims both start from Read, which loads and checks the last claim; StatusAt turns it and a time
 * into a status, Tile maps a status to the look of one day, and ClaimAt writes a new claim only
 * when the status says one is due. No status is cached, so a change in the store shows in the next
 * call. The variants that take a time do the same work without reading the clock.
 */
#include "kits/dailyreward/reward_calendar.h"

#include <limits>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/time/time.h"

namespace kits::dailyreward {

using engine::PlayerPrefs;

RewardCalendar::RewardCalendar(DailyRewardSettings s) : settings_(std::move(s)) {
  // A default-built copy supplies the replacement values used below.
  const DailyRewardSettings d;
  if (settings_.days < 1) {
    engine::Debug::LogError("DailyReward: days must be at least 1, given " + std::to_string(settings_.days) +
                            "; using " + std::to_string(d.days));
    settings_.days = d.days;
  }
  // Both values are replaced together, as one given value beside one default could still break the
  // rule: an interval of 72 h does not fit the default window of 48 h.
  if (settings_.claimIntervalSeconds <= 0 || settings_.streakWindowSeconds < settings_.claimIntervalSeconds) {
    engine::Debug::LogError("DailyReward: the claim interval must be positive and the streak window at least as "
                            "long, given " + std::to_string(settings_.claimIntervalSeconds) + " s and " +
                            std::to_string(settings_.streakWindowSeconds) + " s; using 24 h and 48 h");
    settings_.claimIntervalSeconds = d.claimIntervalSeconds;
    settings_.streakWindowSeconds = d.streakWindowSeconds;
  }
  if (settings_.keyPrefix.empty()) {
    engine::Debug::LogError("DailyReward: an empty key prefix would share keys with the game; using \"" +
                            d.keyPrefix + "\"");
    settings_.keyPrefix = d.keyPrefix;
  }
  // Built last, once the prefix is final.
  dayKey_ = settings_.keyPrefix + "Day";
  lastClaimKey_ = settings_.keyPrefix + "LastClaim";
}

RewardCalendar::Stored RewardCalendar::Read() const {
  Stored s;
  const std::string& dk = dayKey_;
  const std::string& tk = lastClaimKey_;
  // The time key alone decides whether there was a claim; a day stored without it is ignored.
  if (!PlayerPrefs::HasKey(tk)) return s;  // never claimed
  s.claimed = true;
  // kClockEpoch is 64-bit, so the sum is too and cannot overflow an int.
  s.at = kClockEpoch + PlayerPrefs::GetInt(tk, 0);
  s.day = PlayerPrefs::GetInt(dk, 0);
  if (s.day < 1 || s.day > settings_.days) {
    // Kept in the store as found; the cycle goes on from day 1, the timer as stored.
    if (!reportedBadDay_)
      engine::Debug::LogError("DailyReward: \"" + dk + "\" holds " + std::to_string(s.day) + ", not a day 1.." +
                              std::to_string(settings_.days) + "; the next claim pays day 1");
    reportedBadDay_ = true;
    // Day 0 makes StatusAt compute 0 % 7 + 1 = 1, while s.at still times the wait.
    s.day = 0;
  }
  return s;
}

int RewardCalendar::lastClaimedDay() const { return Read().day; }

RewardStatus RewardCalendar::Status() const { return StatusAt(engine::WallClock::NowUnixSeconds()); }

RewardStatus RewardCalendar::StatusAt(std::int64_t now) const {
  RewardStatus r;
  const Stored s = Read();
  if (!s.claimed) {
    // The other defaults already describe a fresh start: day 1 next, none claimed.
    r.due = true;
    return r;
  }
  const std::int64_t since = now - s.at;
  r.clockBehind = since < 0;
  // In a cycle of 7, day 3 leads to 3 % 7 + 1 = 4 and day 7 to 7 % 7 + 1 = 1.
  const int following = s.day % settings_.days + 1;
  // A clock behind the last claim also lands here, as since is negative: 1 h behind gives a wait
  // of 24 + 1 = 25 h.
  if (since < settings_.claimIntervalSeconds) {
    r.nextDay = following;
    r.claimedDays = s.day;
    r.secondsUntilDue = settings_.claimIntervalSeconds - since;
  } else if (since < settings_.streakWindowSeconds) {
    // With the defaults this runs from exactly 24 h after the claim up to, but not including, 48
    // h.
    r.due = true;
    r.nextDay = following;
    r.claimedDays = following == 1 ? 0 : s.day;  // a new cycle shows nothing claimed
  } else {
    r.due = true;  // a day was missed: the cycle starts again
  }
  return r;
}

TileState RewardCalendar::Tile(int day, const RewardStatus& s) const {
  // With two days claimed and day 3 due, days 1 and 2 are Claimed, 3 is Claimable and the rest are
  // Locked.
  if (day >= 1 && day <= s.claimedDays) return TileState::Claimed;
  if (s.due && day == s.nextDay) return TileState::Claimable;
  return TileState::Locked;
}

int RewardCalendar::Claim(std::string* why) { return ClaimAt(engine::WallClock::NowUnixSeconds(), why); }

int RewardCalendar::ClaimAt(std::int64_t now, std::string* why) {
  // The same time is used for the check and the stamp, so the two cannot disagree.
  const RewardStatus s = StatusAt(now);
  if (!s.due) {
    if (why)
      *why = s.clockBehind ? "the clock reads earlier than the last claim"
                           : "the next reward is due in " + std::to_string(s.secondsUntilDue) + " s";
    return 0;
  }
  const std::int64_t stamp = now - kClockEpoch;
  // Tested before either key is written, so a refused claim leaves the store unchanged and the
  // cast below keeps the value.
  if (stamp < std::numeric_limits<int>::min() || stamp > std::numeric_limits<int>::max()) {
    if (why) *why = "the clock reads a date the store cannot hold (unix time " + std::to_string(now) + ")";
    return 0;
  }
  // The two keys describe one claim and belong together: the time starts the next wait, and the
  // day sets where the cycle goes on.
  PlayerPrefs::SetInt(lastClaimKey(), static_cast<int>(stamp));
  PlayerPrefs::SetInt(dayKey(), s.nextDay);
  return s.nextDay;
}

}  // namespace kits::dailyreward
