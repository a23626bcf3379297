// How the local ad service behaves: fill, answer delays, consent, adapters, and the
// faults real networks show. Set by code or scripts at run time, or read from
// <data folder>/ads.conf (key = value lines; see README.md for the keys).
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_types.h"

namespace engine {

enum class RewardTiming { BeforeClose, AfterClose };

// One consistent copy of the settings.
struct AdSettings {
  bool fillBanner = true;
  bool fillInterstitial = true;
  bool fillRewarded = true;
  bool fillAppOpen = true;
  double loadDelay = 0.5;  // seconds until a load, initialisation or consent answer arrives
  std::vector<std::string> adapters = {"local.test", "local.video"};
  std::string failingAdapter;  // reported not ready; empty: all ready
  bool consentRequired = false;
  std::string consentError;  // the consent update answers with this error; empty: no error
  double rewardCountdown = 5;  // real seconds a rewarded ad plays before it grants
  std::string rewardType = "coins";
  double rewardAmount = 10;
  RewardTiming rewardTiming = RewardTiming::BeforeClose;
  bool duplicateReward = false;  // the reward callback arrives twice
  double expireAfter = 0;        // seconds after loading a full-screen ad expires; 0: never
  bool closedAfterBackground = true;  // false: no closed event once the app went to the background
  std::string paidCurrency = "USD";
  std::int64_t paidValueMicros = 1000;

  bool Fills(AdKind kind) const;
};

class AdServiceConfig {
 public:
  AdSettings Settings() const;
  void Reset();

  void SetFill(AdKind kind, bool fill);
  void SetLoadDelay(double seconds);
  void SetAdapters(std::vector<std::string> names);
  void SetFailingAdapter(std::string name);
  void SetConsentRequired(bool required);
  void SetConsentUpdateError(std::string message);
  void SetRewardCountdown(double seconds);
  void SetReward(std::string type, double amount);
  void SetRewardTiming(RewardTiming timing);
  void SetDuplicateReward(bool duplicate);
  void SetExpireAfter(double seconds);
  void SetClosedEventAfterBackground(bool sent);
  void SetPaidValue(std::string currency, std::int64_t valueMicros);

  // One setting by its file key and text value (what ads.conf and scripts use). Returns
  // why it was refused (the setting keeps its value), or empty when it was set.
  std::string Set(std::string_view key, std::string_view value);

  // Applies <file>; lines that cannot be used are logged as warnings naming the file,
  // the line and what was wrong, and leave their settings as they were. A missing file
  // is not an error. Returns the messages logged.
  std::vector<std::string> LoadFile(const std::filesystem::path& file);

  static constexpr const char* kFileName = "ads.conf";

 private:
  mutable std::mutex mutex_;
  AdSettings s_;
};

}  // namespace engine
