/*
 * Loads the three kinds of full-screen ad and puts them over the game. Each Load passes
 * LoadFullScreen a small factory, which builds the ad on the worker from a successful outcome.
 * Showing goes through the shared ShowAd, which checks the ad, records it as the core's cover,
 * requests the pause and sends the events. An ad can be shown once; a refused attempt does not use
 * it up.
 */
#include "platform/ads/full_screen_ad.h"

#include <utility>

#include "platform/ads/ad_core.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// Loads an ad of type T; the callback gets it, or the error, on the worker.
template <class T, class Make>
void LoadFullScreen(AdKind kind, const std::string& unitId, const AdRequest& request, typename T::LoadCallback onDone,
                    Make make) {
  auto core = AdCore::Get();
  if (!core) {
    Debug::LogError(std::string("Loading a ") + AdKindName(kind) + " ad: no engine is running");
    // This error arrives on the caller's thread, before Load returns, unlike the outcomes
    // delivered by PostLoad.
    if (onDone) onDone(nullptr, AdError{AdError::kInternal, "The ad service is not running."});
    return;
  }
  core->PostLoad(kind, unitId, request, [core, unitId, onDone = std::move(onDone), make](LoadOutcome o) {
    // Without a callback nobody could receive the ad, so none is built.
    if (!onDone) return;
    if (o.error) {
      onDone(nullptr, o.error);
      return;
    }
    // The callback gets either an ad and no error, or a null ad and an error.
    onDone(make(core, unitId, o), std::nullopt);
  });
}

}  // namespace

// The outcome's values are copied into the ad, so its expiry, countdown and reward are fixed at
// load time, however long it waits to be shown.
FullScreenAd::FullScreenAd(std::shared_ptr<AdCore> core, AdKind kind, std::string unitId, const LoadOutcome& o)
    : core_(std::move(core)),
      kind_(kind),
      unitId_(std::move(unitId)),
      loadedAtNs_(o.loadedAtNs),
      expireAfterNs_(o.expireAfterNs),
      countdownNs_(o.countdownNs),
      reward_(o.reward),
      contentRating_(o.contentRating),
      childDirected_(o.childDirected),
      nonPersonalized_(o.nonPersonalized) {}

bool FullScreenAd::CanShowAd() const {
  // The answer is only a snapshot: once the lock is released another thread may show or destroy
  // the ad, so ShowAd makes its own check.
  std::lock_guard lock(core_->mutex);
  // Another ad covering the app does not use this one up: it can be shown afterwards.
  return !core_->stopped && !destroyed_ && !shown_ && !core_->ExpiredLocked(*this);
}

void FullScreenAd::Destroy() {
  std::lock_guard lock(core_->mutex);
  // Only marks the ad, which then can't be shown; a cover already on the screen is not removed
  // here.
  destroyed_ = true;
}

bool FullScreenAd::IsDestroyed() const {
  std::lock_guard lock(core_->mutex);
  return destroyed_;
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
  auto self = shared_from_this();
  Outbox out;
  {
    std::lock_guard lock(core_->mutex);
    // The check and the setting of shown_ share one lock, so two simultaneous calls can't both put
    // this ad up.
    std::string why = core_->ShowProblemLocked(*this);
    if (!why.empty()) {
      // A refusal is reported through onFailedToShow, not to the caller. shown_ stays false and
      // onReward is dropped, so a later attempt must pass its callback again.
      out.push_back(core_->Event(self, [why](FullScreenAd& a) {
        a.onFailedToShow.Invoke(AdError{AdError::kShowFailed, why});
      }));
    } else {
      shown_ = true;
      AdCore::Cover c;
      c.kind = kind_;
      c.unitId = unitId_;
      c.ad = self;
      c.rewarded = kind_ == AdKind::Rewarded;
      // Stored as an end time, not a remaining time: a 5 s countdown begun when NowNs reads 12 s
      // ends at 17 s. It is filled in for every kind; the rewarded flag tells which covers grant
      // something.
      c.countdownEndNs = core_->NowNs() + countdownNs_;
      c.onReward = std::move(onReward);
      c.reward = reward_;
      c.contentRating = contentRating_;
      core_->cover = std::move(c);
      // Only queues the pause, because the app is paused on the main thread at the next frame
      // start, while ShowAd returns before that.
      core_->pauseFlips.push_back(true);
      const AdValue paid = core_->PaidValue();
      // The order of these entries is opened, impression, paid. They are gathered under the lock
      // and sent after it, so that handlers can call back into the ad.
      out.push_back(core_->Event(self, [](FullScreenAd& a) { a.onOpened.Invoke(); }));
      out.push_back(core_->Event(self, [](FullScreenAd& a) { a.onImpression.Invoke(); }));
      out.push_back(core_->Event(self, [paid](FullScreenAd& a) { a.onPaid.Invoke(paid); }));
    }
  }
  core_->Send(out);
}

// [kinds] ---------------------------------------------------------------------------

InterstitialAd::InterstitialAd(std::shared_ptr<AdCore> core, std::string unitId, const LoadOutcome& outcome)
    : FullScreenAd(std::move(core), AdKind::Interstitial, std::move(unitId), outcome) {}

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onDone) {
  LoadFullScreen<InterstitialAd>(AdKind::Interstitial, unitId, request, std::move(onDone),
                                 [](std::shared_ptr<AdCore> core, const std::string& id, const LoadOutcome& o) {
                                   // make_shared needs a public constructor; shared ownership is
                                   // required because ShowAd calls shared_from_this.
                                   return std::make_shared<InterstitialAd>(std::move(core), id, o);
                                 });
}

// An interstitial earns nothing, so the cover gets an empty reward callback.
void InterstitialAd::Show() { ShowAd(nullptr); }

RewardedAd::RewardedAd(std::shared_ptr<AdCore> core, std::string unitId, const LoadOutcome& outcome)
    : FullScreenAd(std::move(core), AdKind::Rewarded, std::move(unitId), outcome) {}

void RewardedAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onDone) {
  LoadFullScreen<RewardedAd>(AdKind::Rewarded, unitId, request, std::move(onDone),
                             [](std::shared_ptr<AdCore> core, const std::string& id, const LoadOutcome& o) {
                               return std::make_shared<RewardedAd>(std::move(core), id, o);
                             });
}

// The callback moves into the cover and is not called here; it waits there for the reward to be
// granted.
void RewardedAd::Show(std::function<void(const Reward&)> onUserEarnedReward) { ShowAd(std::move(onUserEarnedReward)); }

AppOpenAd::AppOpenAd(std::shared_ptr<AdCore> core, std::string unitId, ScreenOrientation orientation,
                     const LoadOutcome& outcome)
    : FullScreenAd(std::move(core), AdKind::AppOpen, std::move(unitId), outcome), orientation_(orientation) {}

void AppOpenAd::Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request, LoadCallback onDone) {
  // The orientation travels inside the factory, since neither the request nor LoadFullScreen has a
  // place for it. It is stored in the ad, and ShowAd does not pass it to the cover.
  LoadFullScreen<AppOpenAd>(AdKind::AppOpen, unitId, request, std::move(onDone),
                            [orientation](std::shared_ptr<AdCore> core, const std::string& id, const LoadOutcome& o) {
                              return std::make_shared<AppOpenAd>(std::move(core), id, orientation, o);
                            });
}

void AppOpenAd::Show() { ShowAd(nullptr); }

}  // namespace engine
