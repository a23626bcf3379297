/*
 * Loads, shows and replaces the game's banners, interstitial, rewarded video and app-open ad from
 * one instance that survives scene loads. init_Ads starts the ad service and, after a delay,
 * LoadAllAds sends the requests, each of which first passes the consent check. Answers and ad
 * events are queued through TesselMainThread, so the fields that hold the ads change on the main
 * loop. The interstitial and rewarded shows set appOpenAdCounter, which OnApplicationPause reads
 * to tell a return from one of those ads from an ordinary return to the app.
 */
#include "services/ads_manager_custom.h"

#include <utility>

#include "platform/ads/ad_service.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "services/tessel_main_thread.h"
#include "services/ump_manager.h"

using engine::AdError;
using engine::AdPosition;
using engine::AdValue;

FS_REGISTER(AdsManagerCustom) {
  t.Static("instance", &AdsManagerCustom::instance);
  t.Static("isChangingScene", &AdsManagerCustom::isChangingScene);
  t.Field("bannerId", &AdsManagerCustom::bannerId);
  t.Field("RectangleBannerId", &AdsManagerCustom::RectangleBannerId);
  t.Field("interId", &AdsManagerCustom::interId);
  t.Field("rewardedId", &AdsManagerCustom::rewardedId);
  t.Field("appOpenId", &AdsManagerCustom::appOpenId);
  // Exposed as an int; a number outside 0 to Center is ignored and the previous position stays.
  t.Property<int>(
      "adPosition", [](AdsManagerCustom& m) { return static_cast<int>(m.adPosition); },
      [](AdsManagerCustom& m, int v) {
        if (v >= 0 && v <= static_cast<int>(AdPosition::Center)) m.adPosition = static_cast<AdPosition>(v);
      });
  t.Field("isTestMode", &AdsManagerCustom::isTestMode);
  t.Field("isChildDirected", &AdsManagerCustom::isChildDirected);
  t.Field("AdloadingPanel", &AdsManagerCustom::AdloadingPanel);
  t.Field("isadInit", &AdsManagerCustom::isadInit);
  t.Field("appOpenAdCounter", &AdsManagerCustom::appOpenAdCounter);
  t.Field("isMRectActive", &AdsManagerCustom::isMRectActive);
  t.Op("init_Ads", &AdsManagerCustom::init_Ads);
  t.Op("LoadAllAds", &AdsManagerCustom::LoadAllAds);
  t.Op("RequestBanner", &AdsManagerCustom::RequestBanner);
  t.Op("ShowBanner", &AdsManagerCustom::ShowBanner);
  t.Op("HideBanner", &AdsManagerCustom::HideBanner);
  t.Op("ShowRectBanner", &AdsManagerCustom::ShowRectBanner);
  t.Op("HideRectBanner", &AdsManagerCustom::HideRectBanner);
  t.Op("LoadAdmobInterstitial", &AdsManagerCustom::LoadAdmobInterstitial);
  t.Op("CreateAndLoadInterstitialAd", &AdsManagerCustom::CreateAndLoadInterstitialAd);
  t.Op("ShowAdmobInterstitial", &AdsManagerCustom::ShowAdmobInterstitial);
  t.Op("LoadAdmobRewardedVideo", &AdsManagerCustom::LoadAdmobRewardedVideo);
  t.Op("isAdmobRewardedVideoAvailable", &AdsManagerCustom::isAdmobRewardedVideoAvailable);
  t.Op("RequestAndLoadAppOpenAd", &AdsManagerCustom::RequestAndLoadAppOpenAd);
  t.Op("ShowAppOpenAd", &AdsManagerCustom::ShowAppOpenAd);
  t.Op("DestroyAppOpenAd", &AdsManagerCustom::DestroyAppOpenAd);
  t.Op("PrintStatus", &AdsManagerCustom::PrintStatus);
}

namespace {
// Statics outlive the manager object, so they need a reset of their own. The comma expression lets
// the registration run as the initialiser of a constant.
[[maybe_unused]] const bool resetRegistered = (engine::RegisterStaticReset([] {
                                                 AdsManagerCustom::instance = nullptr;
                                                 AdsManagerCustom::isChangingScene = false;
                                               }),
                                               true);

// Seconds between init_Ads and the first requests.
constexpr float kLoadAllDelay = 12;

// The consent step could not tell whether the player must be asked: no request leaves.
bool ConsentRefuses(const char* what) {
  if (UMPManager::MayRequestAds()) return false;
  engine::Debug::Log(std::string(what) +
                     " not requested: the consent information could not be updated and no earlier answer is known.");
  return true;
}

// Runs `fn` on the main loop if the manager is still there. Worker-side code only copies
// the reference; it is looked up on the main thread.
template <class F>
void OnMain(engine::Ref<AdsManagerCustom> self, F fn) {
  TesselMainThread::AddJob([self, fn = std::move(fn)]() mutable {
    if (AdsManagerCustom* m = self.Get()) fn(*m);
  });
}
}  // namespace

void AdsManagerCustom::Awake() {
  // A later scene may bring its own copy of the manager. That copy destroys its object and returns
  // before touching the shared instance, so the first manager and its loaded ads remain in use.
  if (instance && instance.Get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  // The service answers through the job queue; without one nothing would ever arrive.
  if (!TesselMainThread::instance) gameObject()->AddComponent<TesselMainThread>();
  // Survives every later scene load with its whole tree.
  engine::DontDestroyOnLoad(transform()->root()->gameObject());
}

void AdsManagerCustom::Start() { adaptiveSize = engine::AdSize::LandscapeAnchoredAdaptive(engine::AdSize::kFullWidth); }

// ---- start-up -------------------------------------------------------------------------

void AdsManagerCustom::init_Ads() {
  // isadInit becomes true as soon as one adapter reports a state other than NotReady; with one
  // adapter ready and another not, it is true. An empty map leaves it false, and
  // OnApplicationPause then shows no banner on return.
  engine::Ref<AdsManagerCustom> self(this);
  engine::AdService::Initialize([self](const engine::AdapterStatusMap& map) {
    // The map is captured by value because the job may run after the service's reference to it has
    // ended.
    OnMain(self, [map](AdsManagerCustom& m) {
      for (const auto& [name, status] : map) {
        if (status.state == engine::AdapterState::NotReady) {
          m.PrintStatus("Adapter: " + name + " not ready.");
        } else {
          m.isadInit = true;
          m.PrintStatus("Adapter: " + name + " is initialized.");
        }
      }
    });
  });
  if (isChildDirected) {
    // Read, changed and written back, so the other settings of the current configuration are kept.
    engine::RequestConfiguration config = engine::AdService::GetRequestConfiguration();
    config.maxAdContentRating = engine::MaxAdContentRating::G;
    engine::AdService::SetRequestConfiguration(config);
  }
  // Real time: the first-start consent stops the time scale, and ads must still load.
  StartSequence([](AdsManagerCustom* m) -> engine::Sequence {
    // The manager comes in as a parameter, which the coroutine keeps in its own frame. A lambda
    // capture would be lost with the temporary lambda at the first wait.
    co_await engine::WaitRealtime(kLoadAllDelay);
    // Runs when the delay is over, whether or not any adapter has reported ready.
    m->LoadAllAds();
  }(this));
}

void AdsManagerCustom::LoadAllAds() {
  // The rectangle banner is not part of this round; its first request comes from ShowRectBanner.
  RequestBanner();
  LoadAdmobInterstitial();
  LoadAdmobRewardedVideo();
  RequestAndLoadAppOpenAd();
}

engine::AdRequest AdsManagerCustom::CreateAdRequest() {
  engine::AdRequest request;
  // Read anew for each request, so a changed consent answer applies from the next load on.
  request.nonPersonalizedAds = UMPManager::NonPersonalizedAds();
  return request;
}

void AdsManagerCustom::PrintStatus(const std::string& message) { engine::Debug::Log(message); }

std::string AdsManagerCustom::PaidText(const std::string& what, const AdValue& value) {
  return what + " (currency: " + value.currencyCode + ", value: " + std::to_string(value.valueMicros);
}

std::string AdsManagerCustom::BannerUnit() const { return isTestMode ? engine::TestAdUnits{}.banner : bannerId; }
// The sample banner unit serves both banners.
std::string AdsManagerCustom::RectangleUnit() const {
  return isTestMode ? engine::TestAdUnits{}.banner : RectangleBannerId;
}
std::string AdsManagerCustom::InterstitialUnit() const {
  return isTestMode ? engine::TestAdUnits{}.interstitial : interId;
}
// Rewarded requests always use the setting, test mode or not.
std::string AdsManagerCustom::RewardedUnit() const { return rewardedId; }
std::string AdsManagerCustom::AppOpenUnit() const { return isTestMode ? engine::TestAdUnits{}.appOpen : appOpenId; }

void AdsManagerCustom::ShowPanel(bool on) {
  if (AdloadingPanel) AdloadingPanel->SetActive(on);
}

// ---- banners --------------------------------------------------------------------------

void AdsManagerCustom::SubscribeBanner(const std::shared_ptr<engine::BannerView>& banner) {
  engine::Ref<AdsManagerCustom> self(this);
  // Events may arrive off the main loop, so a handler only builds its text and queues the
  // printing. It holds a Ref instead of `this`, so an event that arrives after the manager is gone
  // prints nothing.
  auto log = [self](std::string text) { OnMain(self, [text = std::move(text)](AdsManagerCustom& m) { m.PrintStatus(text); }); };
  banner->onLoaded += [log] { log("Banner ad loaded."); };
  banner->onLoadFailed += [log](const AdError& e) { log("Banner ad failed to load with error: " + e.message); };
  banner->onImpression += [log] { log("Banner ad recorded an impression."); };
  banner->onClicked += [log] { log("Banner ad recorded a click."); };
  banner->onOpened += [log] { log("Banner ad opening."); };
  banner->onClosed += [log] { log("Banner ad closed."); };
  banner->onPaid += [log](const AdValue& v) { log(PaidText("Banner ad received a paid event.", v)); };
}

void AdsManagerCustom::RequestBanner() {
  // Checked before the old banner is destroyed, so a refusal leaves a banner that is already up in
  // place.
  if (ConsentRefuses("Banner ad")) return;
  if (bannerView) bannerView->Destroy();
  // A height of 0 means no size has been worked out yet, as when a banner is requested before
  // Start has run.
  if (adaptiveSize.height == 0) adaptiveSize = engine::AdSize::LandscapeAnchoredAdaptive(engine::AdSize::kFullWidth);
  bannerView = engine::BannerView::Create(BannerUnit(), adaptiveSize, adPosition);
  // Handlers go on before LoadAd, so that even an immediate result is logged.
  SubscribeBanner(bannerView);
  // A loaded banner is displayed by the service unless it was hidden.
  bannerView->LoadAd(CreateAdRequest());
}

void AdsManagerCustom::ShowBanner() {
  // An existing view is shown again without a new request; only a missing one is requested.
  if (bannerView) bannerView->Show();
  else RequestBanner();
}

void AdsManagerCustom::HideBanner() {
  // Hidden, not destroyed: the view keeps its ad for the next ShowBanner.
  if (bannerView) bannerView->Hide();
}

// Takes the same steps as RequestBanner but attaches no handlers, so load results of this banner
// are not logged.
void AdsManagerCustom::RequestRect_Banner(AdPosition position) {
  if (ConsentRefuses("Rectangle banner ad")) return;
  if (Rect_Banner) Rect_Banner->Destroy();
  Rect_Banner = engine::BannerView::Create(RectangleUnit(), engine::AdSize::MediumRectangle(), position);
  Rect_Banner->LoadAd(CreateAdRequest());
}

void AdsManagerCustom::ShowRectBanner() {
  // The corner is fixed by the first request; later calls show the same view where it is.
  if (Rect_Banner) Rect_Banner->Show();
  else RequestRect_Banner(AdPosition::BottomLeft);
}

void AdsManagerCustom::HideRectBanner() {
  if (Rect_Banner) Rect_Banner->Hide();
}

// ---- full-screen ads ------------------------------------------------------------------

void AdsManagerCustom::SubscribeFullScreen(engine::FullScreenAd& ad, const std::string& what,
                                           const std::string& openedText,
                                           std::function<void()> onClosed) {
  engine::Ref<AdsManagerCustom> self(this);
  auto log = [self](std::string text) { OnMain(self, [text = std::move(text)](AdsManagerCustom& m) { m.PrintStatus(text); }); };
  ad.onOpened += [log, openedText] { log(openedText); };
  // The one event that does more than log. The callback runs on the main loop, and only if the
  // manager still exists.
  ad.onClosed += [self, onClosed] { OnMain(self, [onClosed](AdsManagerCustom&) { onClosed(); }); };
  ad.onFailedToShow += [log, what](const AdError& e) { log(what + " failed to show with error: " + e.message); };
  ad.onImpression += [log, what] { log(what + " recorded an impression."); };
  ad.onClicked += [log, what] { log(what + " recorded a click."); };
  ad.onPaid += [log, what](const AdValue& v) { log(PaidText(what + " received a paid event.", v)); };
}

void AdsManagerCustom::LoadAdmobInterstitial() {
  // The old ad is let go here, not in CreateAndLoadInterstitialAd, which can therefore be called
  // while an ad is held; OnInterstitialLoaded then does the replacing.
  if (interstitial) {
    interstitial->Destroy();
    interstitial = nullptr;
  }
  CreateAndLoadInterstitialAd(InterstitialUnit());
}

void AdsManagerCustom::CreateAndLoadInterstitialAd(const std::string& adUnitId) {
  if (ConsentRefuses("Interstitial ad")) return;
  engine::Ref<AdsManagerCustom> self(this);
  engine::InterstitialAd::Load(adUnitId, CreateAdRequest(),
                               [self](std::shared_ptr<engine::InterstitialAd> ad, std::optional<AdError> error) {
                                 // Capturing the shared pointer keeps the ad alive until the job
                                 // runs. If the manager has gone by then, nobody would take the ad
                                 // over, so the job destroys it.
                                 TesselMainThread::AddJob([self, ad, error] {
                                   if (AdsManagerCustom* m = self.Get()) m->OnInterstitialLoaded(ad, error);
                                   else if (ad) ad->Destroy();
                                 });
                               });
}

void AdsManagerCustom::OnInterstitialLoaded(std::shared_ptr<engine::InterstitialAd> ad, std::optional<AdError> error) {
  // Both failure exits leave the ad currently held untouched and start no new request.
  if (error) {
    PrintStatus("Interstitial ad failed to load with error: " + error->message);
    return;
  }
  if (!ad) {
    PrintStatus("Interstitial ad failed to load.");
    return;
  }
  PrintStatus("Interstitial ad loaded.");
  // Two loads in flight: the later answer replaces the earlier ad.
  if (interstitial && interstitial != ad) interstitial->Destroy();
  interstitial = ad;
  // The close handler finds the ad through the manager. Capturing the ad's own shared pointer here
  // would make the ad hold itself alive.
  SubscribeFullScreen(*ad, "Interstitial ad", "Interstitial ad opening.", [self = engine::Ref<AdsManagerCustom>(this)] {
    AdsManagerCustom* m = self.Get();
    if (!m) return;
    // The ad just shown can no longer be shown, so its successor is requested. If another load was
    // answered while it was on screen, that newer ad is ready and is kept.
    if (!m->interstitial || !m->interstitial->CanShowAd()) m->LoadAdmobInterstitial();
    m->PrintStatus("Interstitial ad closed.");
  });
}

void AdsManagerCustom::ShowAdmobInterstitial() {
  // Nothing is shown in this case; the new request serves a later call.
  if (!interstitial || !interstitial->CanShowAd()) {
    engine::Debug::Log("AdsManagerCustom: no interstitial ready; a new one is requested");
    LoadAdmobInterstitial();
    return;
  }
  // Set before Show, because showing the ad may pause the app. On the return OnApplicationPause
  // finds 1, puts it back to 0 and skips the app-open ad.
  appOpenAdCounter = 1;
  ShowPanel(true);
  interstitial->Show();
}

void AdsManagerCustom::LoadAdmobRewardedVideo() {
  if (ConsentRefuses("Rewarded ad")) return;
  if (rewardedAd) {
    // A video already shown is let go, not destroyed: a destroyed ad drops its events,
    // and a reward the service delivers after the close must still pay.
    if (rewardedAd != rewardedShown_) rewardedAd->Destroy();
    // From here until the new load is answered, isAdmobRewardedVideoAvailable returns false.
    rewardedAd = nullptr;
  }
  engine::Ref<AdsManagerCustom> self(this);
  engine::RewardedAd::Load(RewardedUnit(), CreateAdRequest(),
                           [self](std::shared_ptr<engine::RewardedAd> ad, std::optional<AdError> error) {
                             TesselMainThread::AddJob([self, ad, error] {
                               if (AdsManagerCustom* m = self.Get()) m->OnRewardedLoaded(ad, error);
                               else if (ad) ad->Destroy();
                             });
                           });
}

void AdsManagerCustom::OnRewardedLoaded(std::shared_ptr<engine::RewardedAd> ad, std::optional<AdError> error) {
  if (error) {
    PrintStatus("Rewarded ad failed to load with error: " + error->message);
    return;
  }
  if (!ad) {
    PrintStatus("Rewarded ad failed to load.");
    return;
  }
  PrintStatus("Rewarded ad loaded.");
  // Of two loads in flight, the later answer wins and the unused earlier ad is destroyed. The
  // video shown last is exempt: if A has been shown and B arrives, A is only replaced here, and
  // rewardedShown_ still holds it so that its reward can come in.
  if (rewardedAd && rewardedAd != ad && rewardedAd != rewardedShown_) rewardedAd->Destroy();
  rewardedAd = ad;
  SubscribeFullScreen(*ad, "Rewarded ad", "Rewarded ad opening.", [self = engine::Ref<AdsManagerCustom>(this)] {
    AdsManagerCustom* m = self.Get();
    if (!m) return;
    // Usually the video just watched is used up and the next one is requested. A newer video that
    // is already loaded is kept.
    if (!m->rewardedAd || !m->rewardedAd->CanShowAd()) m->LoadAdmobRewardedVideo();
    m->PrintStatus("Rewarded ad closed.");
  });
}

bool AdsManagerCustom::isAdmobRewardedVideoAvailable() { return rewardedAd && rewardedAd->CanShowAd(); }

void AdsManagerCustom::ShowRewardedAdmobPriority(std::function<void()> action) {
  if (rewardedAd && rewardedAd->CanShowAd()) {
    showAdmobRewardedVideo(std::move(action));
  } else {
    // Not earned: the action is dropped unrun.
    LoadAdmobRewardedVideo();
  }
}

void AdsManagerCustom::showAdmobRewardedVideo(std::function<void()> action) {
  // Checked here as well, so a direct call without a ready video drops the action and requests a
  // load instead of showing nothing ready.
  if (!rewardedAd || !rewardedAd->CanShowAd()) {
    LoadAdmobRewardedVideo();
    return;
  }
  appOpenAdCounter = 1;
  ShowPanel(true);
  // Copied, not moved: the slot takes the original below, and a moved-from action would leave it
  // nothing to pay.
  successCallBack = action;
  // The slot, not the field, is what pays: a late or repeated reward event finds it
  // already used, and a newer show has a slot of its own.
  auto slot = std::make_shared<RewardSlot>();
  slot->action = std::move(action);
  // Marks the newest show, so that OnRewardEarned can tell its reward from an older one.
  rewardSlot_ = slot;
  // Keeps the shown video alive after rewardedAd moves on, until the next show takes its place.
  rewardedShown_ = rewardedAd;
  engine::Ref<AdsManagerCustom> self(this);
  // The callback shares ownership of its slot, so the action survives even when a newer show
  // replaces rewardSlot_.
  rewardedAd->Show([self, slot](const engine::Reward&) {
    OnMain(self, [slot](AdsManagerCustom& m) { m.OnRewardEarned(slot); });
  });
}

void AdsManagerCustom::OnRewardEarned(const std::shared_ptr<RewardSlot>& slot) {
  if (slot->done) return;
  // Marked used before the action runs, so a second reward event for the same show pays nothing,
  // even if it is already queued.
  slot->done = true;
  std::function<void()> action = std::move(slot->action);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  slot->action = nullptr;
  // Only the newest show clears the shared fields. If A's reward arrives after B has started,
  // rewardSlot_ holds B: A's action still runs and B's stays pending.
  if (rewardSlot_ == slot) {
    rewardSlot_.reset();
    successCallBack = nullptr;
  }
  // Runs last, when the fields are already cleared, so an action that starts another show does not
  // have its new slot wiped on the way out.
  if (action) action();
}

void AdsManagerCustom::RequestAndLoadAppOpenAd() {
  if (ConsentRefuses("App open ad")) return;
  PrintStatus("Requesting App Open ad.");
  // The held ad goes before the new request, so ShowAppOpenAd does nothing until the answer
  // arrives.
  if (openAdd) DestroyAppOpenAd();
  engine::Ref<AdsManagerCustom> self(this);
  engine::AppOpenAd::Load(AppOpenUnit(), engine::ScreenOrientation::LandscapeLeft, CreateAdRequest(),
                          [self](std::shared_ptr<engine::AppOpenAd> ad, std::optional<AdError> error) {
                            TesselMainThread::AddJob([self, ad, error] {
                              if (AdsManagerCustom* m = self.Get()) m->OnAppOpenLoaded(ad, error);
                              else if (ad) ad->Destroy();
                            });
                          });
}

void AdsManagerCustom::OnAppOpenLoaded(std::shared_ptr<engine::AppOpenAd> ad, std::optional<AdError> error) {
  if (error) {
    PrintStatus("App open ad failed to load with error: " + error->message);
    return;
  }
  if (!ad) {
    PrintStatus("App open ad failed to load.");
    return;
  }
  PrintStatus("App Open ad loaded. Please background the app and return.");
  // When loads overlap, the ad answered last replaces the one held.
  if (openAdd && openAdd != ad) openAdd->Destroy();
  openAdd = ad;
  // Used up once shown: it is loaded again only by the next LoadAllAds.
  SubscribeFullScreen(*ad, "App open ad", "App open ad opened.", [self = engine::Ref<AdsManagerCustom>(this)] {
    if (AdsManagerCustom* m = self.Get()) m->PrintStatus("App open ad closed.");
  });
}

void AdsManagerCustom::ShowAppOpenAd() {
  // An ad that is missing or used up is skipped without a new request.
  if (openAdd && openAdd->CanShowAd()) openAdd->Show();
}

void AdsManagerCustom::DestroyAppOpenAd() {
  if (openAdd) openAdd->Destroy();
  // Cleared as well as destroyed, so that later checks see no ad instead of a dead one.
  openAdd = nullptr;
}

// ---- leaving and returning to the app --------------------------------------------------

void AdsManagerCustom::OnApplicationPause(bool paused) {
  // Leaving the app hides the banners and returning brings them back. The overlay is not touched
  // on the way out, because it may be covering the start of a full-screen ad.
  if (paused) {
    if (isadInit) HideBanner();
    if (isMRectActive) HideRectBanner();
    return;
  }
  if (!isadInit) {
    if (isMRectActive) HideRectBanner();
    // The overlay stood for an ad that has now closed; left up, it would swallow the taps
    // meant for the screen under it.
    ShowPanel(false);
    return;
  }
  if (isMRectActive) ShowRectBanner();
  // This can also send a request, since ShowBanner creates the banner when there is none.
  ShowBanner();
  // Takes down the overlay that an interstitial or rewarded show put up, before deciding whether
  // an app-open ad follows.
  ShowPanel(false);
  // Example: an interstitial sets the counter to 1, the return after it resets the counter to 0
  // and stops here, and the next ordinary return finds 0 and goes on to the app-open ad.
  if (appOpenAdCounter != 0) {
    // This return follows the game's own interstitial or rewarded video.
    appOpenAdCounter = 0;
    return;
  }
  // Raised before the attempt, and also when ShowAppOpenAd turns out to have nothing ready.
  ShowPanel(true);
  ShowAppOpenAd();
}
