// Inside the ad service: the state every ad object shares with the service, its worker
// and its main-thread pump. Not for game code; include the public headers instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_config.h"
#include "platform/ads/ad_types.h"
#include "platform/ads/consent.h"
#include "platform/ads/delivery_queue.h"

namespace engine {

class BannerView;
class FullScreenAd;

// What a load came to, fixed when the request was made.
struct LoadOutcome {
  std::optional<AdError> error;
  std::int64_t loadedAtNs = 0;
  std::int64_t expireAfterNs = 0;  // 0: never
  std::int64_t countdownNs = 0;
  Reward reward;
  MaxAdContentRating contentRating = MaxAdContentRating::Unset;
  bool childDirected = false;
  bool nonPersonalized = false;  // as the request asked
};

// Callbacks to post once the core's lock is released: posting may wait for room in the
// queue, and the worker takes the same lock.
using Outbox = std::vector<std::function<void()>>;

class AdCore {
 public:
  AdCore();
  ~AdCore();
  AdCore(const AdCore&) = delete;
  AdCore& operator=(const AdCore&) = delete;

  // The running service's core, from any thread; null when none runs.
  static std::shared_ptr<AdCore> Current();
  // Current(), else starts the current engine's service (the game's first call, on the
  // main thread). Null without an engine.
  static std::shared_ptr<AdCore> Get();
  static void SetCurrent(std::shared_ptr<AdCore> core);

  void Shutdown();
  void Send(Outbox& out);
  // The ad clock: the engine's unscaled time as of the last frame start.
  std::int64_t NowNs() const { return clockNs_.load(std::memory_order_acquire); }

  // Checks the unit, fixes the outcome from the settings of now and posts `done` to
  // run on the worker after the load delay.
  void PostLoad(AdKind kind, const std::string& unitId, const AdRequest& request,
                std::function<void(LoadOutcome)> done);
  // The message a show fails with, or empty. Needs the lock.
  std::string ShowProblemLocked(const FullScreenAd& ad) const;
  bool ExpiredLocked(const FullScreenAd& ad) const;
  // Wraps an event of `ad` so that it is dropped once the ad is destroyed.
  std::function<void()> Event(std::shared_ptr<FullScreenAd> ad, std::function<void(FullScreenAd&)> fire);
  std::function<void()> Event(std::shared_ptr<BannerView> banner, std::function<void(BannerView&)> fire);
  AdValue PaidValue() const;

  void Pump();
  bool Close();
  bool EarnReward();
  bool Click();
  bool ClickBanner(std::uint64_t id);
  bool AnswerConsentForm(bool consent);

  AdServiceConfig config;
  DeliveryQueue queue{"ad service"};

  // What covers the game: a full-screen ad, or the page a banner click opened.
  struct Cover {
    AdKind kind = AdKind::Interstitial;
    std::string unitId;
    std::shared_ptr<FullScreenAd> ad;
    std::shared_ptr<BannerView> banner;
    bool rewarded = false;
    std::int64_t countdownEndNs = 0;
    bool granted = false;
    bool backgrounded = false;  // the app went to the background while it covered
    std::function<void(const Reward&)> onReward;
    Reward reward;
    MaxAdContentRating contentRating = MaxAdContentRating::Unset;
  };

  // Everything below, and the mutable state of every ad object, is guarded by mutex.
  mutable std::mutex mutex;
  bool stopped = false;
  bool initialized = false;
  RequestConfiguration requestConfig;
  std::vector<std::weak_ptr<BannerView>> banners;  // in creation order
  std::uint64_t nextBannerId = 0;
  std::optional<Cover> cover;
  std::vector<bool> pauseFlips;  // for the main thread, in order
  ConsentStatus consentStatus = ConsentStatus::Unknown;
  bool consentFormPending = false;
  bool consentFormShown = false;
  ConsentCallback consentFormDone;

 private:
  void GrantLocked(Outbox& out);
  void RewardLocked(Outbox& out, const Cover& c);

  std::atomic<std::int64_t> clockNs_{0};
};

}  // namespace engine
