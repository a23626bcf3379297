// The ad service's settings: ads.conf lines applied, bad lines named with what was wrong
// while their settings keep their values, and the settings taking effect.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ads/ad_config.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/core/log.h"
#include "tests/platform/ads/ad_test_support.h"

using namespace engine;

namespace {
using ads_test::AdFixture;
using ads_test::TempDir;

// Feeds settings to AdServiceConfig as a file, as single key and value pairs and through the
// service's data folder, then reads them back with Settings(). Write puts the given text on disk
// unchanged, replacing what the file held; binary mode keeps the line ends as written. Refused
// values are checked by comparing the settings with the defaults or with a copy taken earlier. The
// last test goes on to load an ad, so that a setting from the file is seen to change what the
// service answers.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

TEST(AdConfigFile, GoodLinesApplyAndBadOnesAreNamedAndKeepTheirValue) {
  TempDir dir;
  const auto file = dir.path() / AdServiceConfig::kFileName;
  // Good and bad lines are mixed so that a bad one is shown not to stop the reading: consent_error
  // on the last line still applies after six complaints.
  Write(file,
        "# the test network\n"
        "\n"
        "fill.rewarded = false\n"
        "load_delay=1.5\n"
        "adapters = alpha, beta\n"
        "failing_adapter = beta\n"
        "reward_timing = after_close\n"
        "reward_countdown = soon\n"
        "fill.banner = maybe\n"
        "paid_currency = dollars\n"
        "colour = blue\n"
        "just words\n"
        "expire_after = -3\n"
        "consent_error = Server said no.\n");
  AdServiceConfig c;
  LogCapture log;
  const auto messages = c.LoadFile(file);
  const std::vector<std::string> want = {
      "ads.conf:8: reward_countdown: expected seconds from 0 to 3600, got \"soon\"; the setting keeps its value",
      "ads.conf:9: fill.banner: expected true or false, got \"maybe\"; the setting keeps its value",
      "ads.conf:10: paid_currency: expected a three-letter currency code like USD, got \"dollars\"; the setting keeps its value",
      "ads.conf:11: unknown key \"colour\"; the setting keeps its value",
      "ads.conf:12: expected key = value, got \"just words\"; line ignored",
      "ads.conf:13: expire_after: expected seconds from 0 to 3600, got \"-3\"; the setting keeps its value",
  };
  EXPECT_EQ(messages, want);
  for (const auto& m : want) EXPECT_TRUE(log.Contains(m)) << m;

  const AdSettings s = c.Settings();
  // A default-constructed AdSettings gives the values that the refused lines must have left in
  // place.
  const AdSettings d;
  EXPECT_FALSE(s.fillRewarded);
  EXPECT_EQ(s.loadDelay, 1.5);
  EXPECT_EQ(s.adapters, (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(s.failingAdapter, "beta");
  EXPECT_EQ(s.rewardTiming, RewardTiming::AfterClose);
  EXPECT_EQ(s.consentError, "Server said no.");
  EXPECT_EQ(s.rewardCountdown, d.rewardCountdown);
  EXPECT_EQ(s.fillBanner, d.fillBanner);
  EXPECT_EQ(s.paidCurrency, d.paidCurrency);
  EXPECT_EQ(s.expireAfter, d.expireAfter);
}

TEST(AdConfigFile, SetRefusesValuesOutsideWhatEachKeyTakes) {
  // Covers a number just over the limit, a value that is not a number, a negative or fractional
  // amount, a list with one bad name, a list of blanks, an empty string and a control character.
  const std::pair<const char*, const char*> refused[] = {
      {"load_delay", "3601"},          {"load_delay", "nan"},        {"reward_amount", "-1"},
      {"paid_value_micros", "1.5"},    {"adapters", "good, b@d"},    {"adapters", " , "},
      {"reward_type", ""},             {"consent_error", "a\x01z"},  {"reward_timing", "later"},
      {"failing_adapter", "no spaces"}, {"duplicate_reward", "2"},
  };
  AdServiceConfig c;
  const AdSettings before = c.Settings();
  // Set returns an empty string when it accepts a value and the reason when it refuses, so a
  // non-empty result is expected here.
  for (const auto& [key, value] : refused) EXPECT_NE(c.Set(key, value), "") << key << " = " << value;
  const AdSettings after = c.Settings();
  EXPECT_EQ(after.loadDelay, before.loadDelay);
  EXPECT_EQ(after.adapters, before.adapters);
  EXPECT_EQ(after.rewardAmount, before.rewardAmount);
  EXPECT_EQ(after.consentError, before.consentError);
  EXPECT_EQ(after.duplicateReward, before.duplicateReward);
}

TEST(AdConfigFile, AMissingFileIsNoErrorAndKeepsTheDefaults) {
  TempDir dir;
  AdServiceConfig c;
  EXPECT_TRUE(c.LoadFile(dir.path() / "ads.conf").empty());
  EXPECT_EQ(c.Settings().loadDelay, AdSettings{}.loadDelay);
}

class AdConfigService : public AdFixture {};

TEST_F(AdConfigService, SetDataDirStartsFromDefaultsAndAppliesTheFolder) {
  TempDir dir;
  Write(dir.path() / "ads.conf", "fill.interstitial = no\n");
  // Changed first so that the check below can tell a reset to defaults from a file that merely
  // leaves this key out.
  config().SetDuplicateReward(true);
  AdService::SetDataDir(dir.path());
  EXPECT_FALSE(config().Settings().duplicateReward);
  EXPECT_FALSE(config().Settings().fillInterstitial);

  std::optional<AdError> error;
  InterstitialAd::Load("test-interstitial", AdRequest{},
                       [&](std::shared_ptr<InterstitialAd>, std::optional<AdError> e) { error = e; });
  // The callback writes to the local error, so it has to run before the test reads that variable
  // or returns.
  Drain();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "No fill.");
}

}  // namespace
