// Full-screen ads: interstitial, rewarded and app-open. Each is loaded with a static Load
// whose callback (on the ad service's worker thread) gets the ad or an error, can be shown
// once, and covers the game while it shows: the app is paused on the main thread at the
// next frame, and resumed after the player closes it (AdService::Close).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"

namespace engine {

class AdCore;
struct LoadOutcome;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdKind kind() const { return kind_; }
  const std::string& adUnitId() const { return unitId_; }
  // Not yet shown, not destroyed, not expired.
  bool CanShowAd() const;
  // No event arrives after it; an ad that covers the game stays until it is closed.
  void Destroy();
  bool IsDestroyed() const;
  // The highest rating the request configuration allowed when it was loaded.
  MaxAdContentRating contentRating() const { return contentRating_; }
  bool childDirected() const { return childDirected_; }
  // Loaded from a request with the non-personalised-ads extra.
  bool nonPersonalized() const { return nonPersonalized_; }

  AdEvent<> onOpened;
  AdEvent<> onClosed;
  AdEvent<AdError> onFailedToShow;
  AdEvent<> onImpression;
  AdEvent<> onClicked;
  AdEvent<AdValue> onPaid;

 protected:
  FullScreenAd(std::shared_ptr<AdCore> core, AdKind kind, std::string unitId, const LoadOutcome& outcome);
  void ShowAd(std::function<void(const Reward&)> onReward);

  const Reward& reward() const { return reward_; }

 private:
  friend class AdCore;

  const std::shared_ptr<AdCore> core_;
  const AdKind kind_;
  const std::string unitId_;
  const std::int64_t loadedAtNs_;
  const std::int64_t expireAfterNs_;
  const std::int64_t countdownNs_;
  const Reward reward_;
  const MaxAdContentRating contentRating_;
  const bool childDirected_;
  const bool nonPersonalized_;
  // Guarded by the core's mutex.
  bool shown_ = false;
  bool destroyed_ = false;
};

class InterstitialAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onDone);
  void Show();

  // Made by Load.
  InterstitialAd(std::shared_ptr<AdCore> core, std::string unitId, const LoadOutcome& outcome);
};

class RewardedAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onDone);
  // onUserEarnedReward runs (on the worker) once the ad has played its countdown; never
  // when the player closes it earlier.
  void Show(std::function<void(const Reward&)> onUserEarnedReward);
  Reward GetRewardItem() const { return reward(); }

  // Made by Load.
  RewardedAd(std::shared_ptr<AdCore> core, std::string unitId, const LoadOutcome& outcome);
};

class AppOpenAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback onDone);
  void Show();
  ScreenOrientation orientation() const { return orientation_; }

  // Made by Load.
  AppOpenAd(std::shared_ptr<AdCore> core, std::string unitId, ScreenOrientation orientation,
            const LoadOutcome& outcome);

 private:
  const ScreenOrientation orientation_;
};

}  // namespace engine
