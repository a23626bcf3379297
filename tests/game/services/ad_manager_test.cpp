// The ad manager: start-up, loading, showing, the app-open rule and the rewarded-video
// contract, with the local ad service driven step by step.
#include <thread>

#include "platform/ads/consent.h"
#include "services/ump_manager.h"
#include "tests/game/services/services_test_support.h"

namespace svctest {
namespace {

using engine::AdKind;
using engine::AdPosition;
using engine::RewardTiming;

// Drives AdsManagerCustom against a local ad service whose answers the test controls. A typical
// case builds the manager with MakeAds, starts a load, lets the answers arrive with Settle, shows
// the ad, gives it a frame, and ends it with AdService::Close or EarnReward. Checks read the
// manager's public fields, the log and what the service has on screen. Settings in
// AdService::Config come before the load they are meant to affect. RewardContract repeats the
// rewarded path once per delivery fault, while Consent starts from UMPManager and checks which
// requests each answer allows.
class AdManager : public ServicesTest {};

TEST_F(AdManager, LoadAllAdsRunsTwelveSecondsAfterInitAds) {
  AdsManagerCustom* ads = MakeAds();
  ads->init_Ads();
  Settle();
  EXPECT_TRUE(ads->isadInit);
  EXPECT_GE(IndexOf("Adapter: local.test is initialized."), 0);
  // Together with the 0.4 below this brackets the delay: nothing may exist at 11.8 seconds, and
  // all four ads must exist by 12.2.
  Run(11.8);
  Settle();
  EXPECT_EQ(IndexOf("Requesting App Open ad."), -1);
  EXPECT_FALSE(ads->bannerView);
  EXPECT_FALSE(ads->interstitial || ads->rewardedAd || ads->openAdd);
  Run(0.4);
  Settle();
  ASSERT_TRUE(ads->bannerView && ads->interstitial && ads->rewardedAd && ads->openAdd);
  // Requested in this order, answered in this order.
  const int banner = IndexOf("Banner ad loaded.");
  // Each search starts from the previous hit, which is what proves order. A missing line gives -1
  // and fails the chained comparison below, so it cannot pass as an early match.
  const int inter = IndexOf("Interstitial ad loaded.", banner);
  const int rewarded = IndexOf("Rewarded ad loaded.", inter);
  const int appOpen = IndexOf("App Open ad loaded. Please background the app and return.", rewarded);
  EXPECT_TRUE(banner >= 0 && inter > banner && rewarded > inter && appOpen > rewarded);
  EXPECT_EQ(ads->bannerView->position(), AdPosition::Bottom);
  EXPECT_EQ(ads->bannerView->size(), engine::AdSize::LandscapeAnchoredAdaptive(engine::AdSize::kFullWidth));
  ASSERT_EQ(AdService::Presentation().banners.size(), 1u);  // shown by the service once loaded
  // Another 20 seconds leaves room for a second twelve-second round, so a count still at one shows
  // that the load does not repeat.
  Run(20);
  Settle();
  EXPECT_EQ(log.CountContaining("Requesting App Open ad."), 1u);  // once per init_Ads
}

TEST_F(AdManager, AdaptersNotReadyLeaveAdsUninitialisedButStillLoad) {
  AdService::Config().SetAdapters({"net.one"});
  AdService::Config().SetFailingAdapter("net.one");
  AdsManagerCustom* ads = MakeAds();
  // Must be set before init_Ads: the G rating is expected in the service-wide configuration as
  // soon as start-up settles, and again on the interstitial loaded twelve seconds later.
  ads->isChildDirected = true;
  ads->init_Ads();
  Settle();
  // The only adapter fails, so the flag stays false, yet the delayed load below still has to run.
  EXPECT_FALSE(ads->isadInit);
  EXPECT_GE(IndexOf("Adapter: net.one not ready."), 0);
  EXPECT_EQ(AdService::GetRequestConfiguration().maxAdContentRating, engine::MaxAdContentRating::G);
  Run(12.1);
  Settle();
  ASSERT_TRUE(ads->interstitial);
  EXPECT_EQ(ads->interstitial->contentRating(), engine::MaxAdContentRating::G);
  // A return to the app re-shows nothing and asks for no app-open ad.
  ads->HideBanner();
  // The banner was hidden by hand just before. With isadInit false the return must leave it
  // hidden, whereas an initialised manager brings its banner back on resume.
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  e.Frame(kFrame);
  EXPECT_TRUE(ads->bannerView->IsHidden());
  EXPECT_FALSE(Covered());
}

TEST_F(AdManager, TwoLevelStartsWithNoInterstitialReady) {
  AdsManagerCustom* ads = MakeAds();
  ads->ShowAdmobInterstitial();  // nothing loaded: a load starts, nothing shows
  e.Frame(kFrame);
  EXPECT_FALSE(Covered());
  EXPECT_FALSE(Shown(ads->AdloadingPanel));
  // The counter marks the next return to the app as the game's own doing. If it rose here with no
  // ad shown, a later plain return would wrongly lose its app-open ad.
  EXPECT_EQ(ads->appOpenAdCounter, 0);
  Settle();
  ASSERT_GE(IndexOf("Interstitial ad loaded."), 0);
  ASSERT_TRUE(ads->interstitial);
  ads->ShowAdmobInterstitial();
  // The overlay and the counter change inside the call itself, while the ad is only expected on
  // screen after the next frame.
  EXPECT_TRUE(Shown(ads->AdloadingPanel));
  EXPECT_EQ(ads->appOpenAdCounter, 1);
  e.Frame(kFrame);
  ASSERT_TRUE(Covered());
  EXPECT_EQ(CoverKind(), AdKind::Interstitial);
  EXPECT_EQ(AdService::Presentation().fullScreen->unitId, "unit-inter");
}

TEST_F(AdManager, TheOverlayGoesOnTheCloseItselfAndTheCallbacksStillComeLater) {
  AdsManagerCustom* ads = MakeAds();
  ads->init_Ads();
  Settle();
  ads->LoadAdmobInterstitial();
  Settle();
  ASSERT_TRUE(ads->interstitial);
  ads->ShowAdmobInterstitial();
  e.Frame(kFrame);
  ASSERT_TRUE(Covered());
  ASSERT_TRUE(Shown(ads->AdloadingPanel));
  // No frame runs between this close and the next check, so the overlay has to be taken down by
  // the close itself and not by a later callback.
  ASSERT_TRUE(AdService::Close());
  EXPECT_FALSE(Shown(ads->AdloadingPanel)) << "the screen under it takes the next tap";
  // The manager's own answers keep their way: the resume and the closed event come later.
  EXPECT_EQ(ads->appOpenAdCounter, 1);
  EXPECT_EQ(IndexOf("Interstitial ad closed."), -1);
  Run(0.1);
  Settle();
  // The resume uses up the mark left by the show call, taking the counter from 1 back to 0.
  EXPECT_EQ(ads->appOpenAdCounter, 0);
  EXPECT_GE(IndexOf("Interstitial ad closed."), 0);
  EXPECT_FALSE(Shown(ads->AdloadingPanel));
  // Shown again for the next ad, it waits for that ad's close.
  ASSERT_TRUE(ads->interstitial && ads->interstitial->CanShowAd());
  // This shows the replacement that was loaded after the first close. It guards against an overlay
  // that, once hidden early, would no longer appear or would not wait for the second ad's close.
  ads->ShowAdmobInterstitial();
  Run(0.1);
  ASSERT_TRUE(Covered());
  EXPECT_TRUE(Shown(ads->AdloadingPanel));
  ASSERT_TRUE(AdService::Close());
  EXPECT_FALSE(Shown(ads->AdloadingPanel));
}

TEST_F(AdManager, AFailedInterstitialLoadIsLoggedWithTheServicesMessage) {
  // Turning fill off makes the service answer the load with its "No fill." error, and the manager
  // must then hold no interstitial at all.
  AdService::Config().SetFill(AdKind::Interstitial, false);
  AdsManagerCustom* ads = MakeAds();
  ads->LoadAdmobInterstitial();
  Settle();
  EXPECT_GE(IndexOf("Interstitial ad failed to load with error: No fill."), 0);
  EXPECT_FALSE(ads->interstitial);
}

TEST_F(AdManager, AppOpenAdOnlyOnAPlainReturnAndAtMostOncePerRun) {
  AdsManagerCustom* ads = MakeAds();
  ads->init_Ads();
  Settle();
  // Called directly so that the case need not wait for the load that init_Ads scheduled. The
  // request count at the end depends on this being the only load round.
  ads->LoadAllAds();
  Settle();
  ASSERT_TRUE(ads->openAdd && ads->interstitial);

  ads->ShowAdmobInterstitial();
  Run(0.1);  // the ad covers the game: pause
  EXPECT_TRUE(ads->bannerView->IsHidden());
  ASSERT_TRUE(AdService::Close());
  Run(0.1);  // resume
  // The show raised the counter to 1 and this resume brought it back to 0. That skips the app-open
  // ad for this one return only, so the plain trip further down is free to show it.
  EXPECT_EQ(ads->appOpenAdCounter, 0);
  EXPECT_FALSE(Covered()) << "the return after the game's own interstitial shows no app-open ad";
  EXPECT_FALSE(Shown(ads->AdloadingPanel));
  EXPECT_FALSE(ads->bannerView->IsHidden());
  Settle();
  EXPECT_GE(IndexOf("Interstitial ad closed."), 0);
  EXPECT_TRUE(ads->interstitial && ads->interstitial->CanShowAd()) << "a new one was loaded";

  engine::Application::SetPaused(true);  // a plain trip out of the app
  engine::Application::SetPaused(false);
  // The overlay is up as soon as the resume call returns, before any frame has run, and so hides
  // the game until the app-open ad covers it.
  EXPECT_TRUE(Shown(ads->AdloadingPanel));
  e.Frame(kFrame);
  ASSERT_TRUE(Covered());
  EXPECT_EQ(CoverKind(), AdKind::AppOpen);
  ASSERT_TRUE(AdService::Close());
  Run(0.1);
  Settle();
  EXPECT_GE(IndexOf("App open ad closed."), 0);
  EXPECT_FALSE(Covered()) << "the app-open ad is used up";

  // The app-open ad is already spent, but the return still raises the overlay. With no ad there
  // will be no close to take it down, so a timer has to: it is still up after 0.1 seconds and gone
  // by 2.2.
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  Run(0.1);
  EXPECT_FALSE(Covered());
  EXPECT_TRUE(Shown(ads->AdloadingPanel));
  Run(2.1);  // nothing came: the overlay hides itself
  EXPECT_FALSE(Shown(ads->AdloadingPanel));
  // The Run calls here add up to 2.5 seconds, well short of the twelve-second load, so the one
  // request is from the direct LoadAllAds call. Neither the app-open close nor the later return
  // may ask for another.
  EXPECT_EQ(log.CountContaining("Requesting App Open ad."), 1u);
}

TEST_F(AdManager, ARewardedVideoClosedEarlyNeverPaysAndTheNextCallShowsANewVideo) {
  AdsManagerCustom* ads = MakeAds();
  ads->LoadAdmobRewardedVideo();
  Settle();
  ASSERT_TRUE(ads->isAdmobRewardedVideoAvailable());
  // Keeping the old handle lets the test tell the replacement from the closed ad, and confirm
  // later that the old one can no longer be shown.
  auto first = ads->rewardedAd;
  int paid = 0;
  ads->ShowRewardedAdmobPriority([&] { ++paid; });
  EXPECT_EQ(ads->appOpenAdCounter, 1);
  EXPECT_TRUE(Shown(ads->AdloadingPanel));
  e.Frame(kFrame);
  ASSERT_TRUE(Covered());
  ASSERT_TRUE(AdService::Close());  // before the countdown ends
  Run(0.1);
  Settle();
  // Ten more seconds give a late reward time to turn up, so a zero count means never paid and not
  // merely not yet paid.
  Run(10);
  Settle();
  EXPECT_EQ(paid, 0);
  EXPECT_GE(IndexOf("Rewarded ad closed."), 0);
  ASSERT_TRUE(ads->isAdmobRewardedVideoAvailable());
  EXPECT_NE(ads->rewardedAd, first);

  // This action raises the same counter as the first one. A total of exactly 1 after the reward
  // therefore also proves that the abandoned action did not run along with it.
  ads->ShowRewardedAdmobPriority([&] { ++paid; });
  e.Frame(kFrame);
  ASSERT_TRUE(Covered());
  EXPECT_FALSE(first->CanShowAd());
  ASSERT_TRUE(AdService::EarnReward());
  Settle();
  EXPECT_EQ(paid, 1);
  // The stored action is cleared once it has run, so the close that follows finds nothing left to
  // pay.
  EXPECT_FALSE(ads->successCallBack);
  AdService::Close();
  Run(0.1);
  Settle();
  EXPECT_EQ(paid, 1);
}

TEST_F(AdManager, WithNoVideoReadyTheActionIsDroppedAndAVideoRequested) {
  AdsManagerCustom* ads = MakeAds();
  EXPECT_FALSE(ads->isAdmobRewardedVideoAvailable());
  int paid = 0;
  ads->ShowRewardedAdmobPriority([&] { ++paid; });
  e.Frame(kFrame);
  EXPECT_FALSE(Covered());
  // Nothing was shown, so the next return to the app must not be treated as coming from an ad.
  EXPECT_EQ(ads->appOpenAdCounter, 0);
  Settle();
  EXPECT_TRUE(ads->isAdmobRewardedVideoAvailable());
  // The video has arrived by now, but the action passed in earlier was dropped and not queued, so
  // its arrival pays nothing.
  EXPECT_EQ(paid, 0);
}

// One way for the service to deliver a reward. The timing and the two flags after it go into
// AdService::Config before the load; closeFirst instead changes what the test body does.
struct Misbehaviour {
  const char* name;
  RewardTiming timing;
  bool duplicate;
  // False only in the NoClosedEvent row, where the reward must still be paid once without relying
  // on that event.
  bool closedAfterBackground;
  bool closeFirst;  // the player closes once the reward was granted, before it arrives
};

class RewardContract : public AdManager, public testing::WithParamInterface<Misbehaviour> {};

TEST_P(RewardContract, TheActionRunsOnceOnTheMainThreadWhenEarned) {
  const Misbehaviour& m = GetParam();
  AdService::Config().SetRewardTiming(m.timing);
  AdService::Config().SetDuplicateReward(m.duplicate);
  AdService::Config().SetClosedEventAfterBackground(m.closedAfterBackground);
  AdsManagerCustom* ads = MakeAds();
  ads->LoadAdmobRewardedVideo();
  Settle();
  const auto mainThread = std::this_thread::get_id();
  int paid = 0;
  bool onMain = true;
  ads->ShowRewardedAdmobPriority([&] {
    ++paid;
    // The result is accumulated, so a single run on the wrong thread keeps it false even if a
    // later run is on the right one.
    onMain = onMain && std::this_thread::get_id() == mainThread;
  });
  Run(0.1);
  ASSERT_TRUE(Covered());
  ASSERT_TRUE(AdService::EarnReward());
  // Closing before Settle puts the close ahead of the reward's arrival. The later Close then has
  // nothing to do in these rows, which is why its result is not checked.
  if (m.closeFirst) AdService::Close();
  Settle();
  AdService::Close();
  Run(0.2);
  Settle();
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(onMain);
  // A second video pays its own action once, whatever the first left behind.
  if (!ads->isAdmobRewardedVideoAvailable()) ads->LoadAdmobRewardedVideo();
  Settle();
  // A separate counter tells the two faults apart: a leftover first action would push paid to 2,
  // and a lost second one would leave this at 0.
  int second = 0;
  ads->ShowRewardedAdmobPriority([&] { ++second; });
  Run(0.1);
  // The reward and the close are issued back to back, with no Settle between them, so both answers
  // are outstanding together.
  AdService::EarnReward();
  AdService::Close();
  Run(0.2);
  Settle();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(second, 1);
}

// The lambda turns each row's name into the test name, so names must be unique and alphanumeric.
// Both AfterClose rows also set closeFirst, since their reward is only delivered once the video is
// closed.
INSTANTIATE_TEST_SUITE_P(
    Service, RewardContract,
    testing::Values(Misbehaviour{"RewardBeforeClose", RewardTiming::BeforeClose, false, true, false},
                    Misbehaviour{"RewardAfterClose", RewardTiming::AfterClose, false, true, true},
                    Misbehaviour{"DuplicatedReward", RewardTiming::BeforeClose, true, true, false},
                    Misbehaviour{"DuplicatedAfterClose", RewardTiming::AfterClose, true, true, true},
                    Misbehaviour{"NoClosedEvent", RewardTiming::BeforeClose, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManager, AnExpiredVideoIsNotShownAndItsActionNeverRuns) {
  AdService::Config().SetExpireAfter(1);
  AdsManagerCustom* ads = MakeAds();
  ads->LoadAdmobRewardedVideo();
  Settle();
  ASSERT_TRUE(ads->isAdmobRewardedVideoAvailable());
  // Passes the one-second lifetime set above, so the loaded video goes from available to
  // unavailable without being shown.
  Run(1.5);
  EXPECT_FALSE(ads->isAdmobRewardedVideoAvailable());
  int paid = 0;
  ads->ShowRewardedAdmobPriority([&] { ++paid; });
  e.Frame(kFrame);
  EXPECT_FALSE(Covered());
  // There is no video on screen to earn from, so the service refuses.
  EXPECT_FALSE(AdService::EarnReward());
  Settle();
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(ads->isAdmobRewardedVideoAvailable()) << "a fresh video was requested";
}

TEST_F(AdManager, TestModeUsesSampleUnitsExceptForRewardedVideos) {
  AdsManagerCustom* ads = MakeAds();
  ads->isTestMode = true;
  ads->LoadAllAds();
  ads->ShowRectBanner();
  Settle();
  const engine::TestAdUnits sample;
  ASSERT_TRUE(ads->bannerView && ads->Rect_Banner && ads->interstitial && ads->rewardedAd && ads->openAdd);
  EXPECT_EQ(ads->bannerView->adUnitId(), sample.banner);
  EXPECT_EQ(ads->Rect_Banner->adUnitId(), sample.banner);
  EXPECT_EQ(ads->interstitial->adUnitId(), sample.interstitial);
  EXPECT_EQ(ads->openAdd->adUnitId(), sample.appOpen);
  EXPECT_EQ(ads->openAdd->orientation(), engine::ScreenOrientation::LandscapeLeft);
  // Rewarded videos keep their configured unit in test mode, unlike the four formats checked
  // above.
  EXPECT_EQ(ads->rewardedAd->adUnitId(), "unit-rewarded");
}

TEST_F(AdManager, ShowRectBannerFirstCreatesItAtBottomLeftThenOnlyShowsIt) {
  AdsManagerCustom* ads = MakeAds();
  EXPECT_FALSE(ads->Rect_Banner);
  ads->ShowRectBanner();
  ASSERT_TRUE(ads->Rect_Banner);
  auto rect = ads->Rect_Banner;
  EXPECT_EQ(rect->position(), AdPosition::BottomLeft);
  EXPECT_EQ(rect->size(), engine::AdSize::MediumRectangle());
  EXPECT_EQ(rect->adUnitId(), "unit-rect");
  ads->HideRectBanner();
  EXPECT_TRUE(rect->IsHidden());
  ads->ShowRectBanner();
  // Comparing handles proves that the second show reuses the hidden banner and does not create and
  // request a new one.
  EXPECT_EQ(ads->Rect_Banner, rect);
  EXPECT_FALSE(rect->IsHidden());
  // The standard banner likewise: created by the first show, then only shown and hidden.
  ads->ShowBanner();
  auto banner = ads->bannerView;
  ASSERT_TRUE(banner);
  ads->HideBanner();
  ads->ShowBanner();
  EXPECT_EQ(ads->bannerView, banner);
  EXPECT_FALSE(banner->IsHidden());
}

TEST_F(AdManager, TheMediumRectangleFollowsTheAppOutAndBack) {
  AdsManagerCustom* ads = MakeAds();
  // init_Ads is not called in this case, so the flag is set by hand to put the manager in its
  // initialised state before the trip out of the app.
  ads->isadInit = true;
  ads->ShowRectBanner();
  ads->isMRectActive = true;
  Settle();
  engine::Application::SetPaused(true);
  EXPECT_TRUE(ads->Rect_Banner->IsHidden());
  ads->appOpenAdCounter = 1;  // no app-open ad on this return
  engine::Application::SetPaused(false);
  EXPECT_FALSE(ads->Rect_Banner->IsHidden());
  EXPECT_EQ(ads->appOpenAdCounter, 0);
}

TEST_F(AdManager, PaidEventsAreLoggedWithoutAClosingParenthesis) {
  EXPECT_EQ(AdsManagerCustom::PaidText("Banner ad received a paid event.", {"USD", 1000}),
            "Banner ad received a paid event. (currency: USD, value: 1000");
  // 9000000000 is above the 32-bit limit of 4294967295, so the value must stay 64-bit all the way
  // into the text.
  EXPECT_EQ(AdsManagerCustom::PaidText("Rewarded ad received a paid event.", {"EUR", 9000000000LL}),
            "Rewarded ad received a paid event. (currency: EUR, value: 9000000000");
  AdService::Config().SetPaidValue("EUR", 2500);
  AdsManagerCustom* ads = MakeAds();
  ads->ShowBanner();
  Settle();
  // The first Settle brings the loaded banner, this frame puts it on display, and the second
  // Settle delivers the impression and paid events that follow from that.
  e.Frame(kFrame);
  Settle();
  EXPECT_GE(IndexOf("Banner ad recorded an impression."), 0);
  EXPECT_GE(IndexOf("Banner ad received a paid event. (currency: EUR, value: 2500"), 0);
  ads->LoadAdmobInterstitial();
  Settle();
  ads->ShowAdmobInterstitial();
  Run(0.1);
  Settle();
  EXPECT_GE(IndexOf("Interstitial ad opening."), 0);
  EXPECT_GE(IndexOf("Interstitial ad recorded an impression."), 0);
  EXPECT_GE(IndexOf("Interstitial ad received a paid event. (currency: EUR, value: 2500"), 0);
}

TEST_F(AdManager, ASecondManagerRemovesItsObject) {
  AdsManagerCustom* first = MakeAds();
  // A Ref reads as empty once its object is destroyed, which makes the last check possible; a raw
  // pointer would be left dangling.
  engine::Ref<GameObject> later = GameObject::Create("LaterAds");
  later->AddComponent<AdsManagerCustom>();
  e.Frame(kFrame);
  EXPECT_EQ(AdsManagerCustom::instance.Get(), first);
  EXPECT_FALSE(later);
}

// ---- consent ----------------------------------------------------------------------------

struct ConsentCase {
  const char* name;
  bool required;
  const char* updateError;
  int remembered;  // the answer of an earlier run: -1 none, 0 refused, 1 consented
  int answer;      // -1 none, 0 refused, 1 consented
  // Whether start-up and the twelve-second load happen at all. Rows with false go on to check what
  // explicit show calls may still load.
  bool initialised;
  int nonPersonalized;  // what every request carries: 0 personalised, 1 not, -1 nothing may load
};

class Consent : public AdManager, public testing::WithParamInterface<ConsentCase> {
 protected:
  // Every ad the manager holds was asked for as the consent allows.
  void ExpectRequests(AdsManagerCustom* ads, bool fullScreen, bool appOpen) {
    // Both 0 and -1 give false here, but rows with -1 return before this helper is called.
    const bool npa = GetParam().nonPersonalized == 1;
    if (fullScreen) {
      // A failed ASSERT in a helper leaves only the helper, so the calling test carries on after
      // it.
      ASSERT_TRUE(ads->interstitial && ads->rewardedAd);
      EXPECT_EQ(ads->interstitial->nonPersonalized(), npa);
      EXPECT_EQ(ads->rewardedAd->nonPersonalized(), npa);
    }
    if (appOpen) {
      ASSERT_TRUE(ads->openAdd);
      EXPECT_EQ(ads->openAdd->nonPersonalized(), npa);
    }
    ASSERT_TRUE(ads->bannerView);
    EXPECT_EQ(ads->bannerView->NonPersonalized(), npa);
  }
};

TEST_P(Consent, OnlyAllowedAdsInitialiseAndRequestsFollowTheAnswer) {
  const ConsentCase& c = GetParam();
  // Writes the earlier answer as 1 for consented and 2 for refused, and leaves the key unset for
  // -1. It has to be in the store before UMPManager starts.
  if (c.remembered >= 0) store.SetInt(engine::ConsentInformation::kChoiceKey, c.remembered == 1 ? 1 : 2);
  AdService::Config().SetConsentRequired(c.required);
  AdService::Config().SetConsentUpdateError(c.updateError);
  AdsManagerCustom* ads = MakeAds(false);
  ads->gameObject()->AddComponent<UMPManager>();
  e.Frame(kFrame);
  Settle();
  if (c.answer >= 0) {
    ASSERT_TRUE(AdService::AnswerConsentForm(c.answer == 1));
    Settle();
  }
  EXPECT_EQ(UMPManager::consentUpdateFailed, *c.updateError != 0);
  // Goes past the twelve-second delay, so an app-open request missing from the log means the load
  // was never scheduled, not that it is still to come.
  Run(12.5);
  Settle();
  EXPECT_EQ(ads->isadInit, c.initialised);
  EXPECT_EQ(AdService::IsInitialized(), c.initialised);
  EXPECT_EQ(IndexOf("Requesting App Open ad.") >= 0, c.initialised);
  if (*c.updateError) {
    EXPECT_GE(IndexOf(c.updateError), 0);
  }
  if (c.initialised) {
    ExpectRequests(ads, true, true);
    return;
  }
  EXPECT_FALSE(ads->interstitial || ads->rewardedAd || ads->bannerView);
  // Show calls only start loads.
  int paid = 0;
  // The three show calls ask for an interstitial, a rewarded video and a banner. None is loaded,
  // so each can only try to request one.
  ads->ShowAdmobInterstitial();
  ads->ShowRewardedAdmobPriority([&] { ++paid; });
  ads->ShowBanner();
  e.Frame(kFrame);
  EXPECT_FALSE(Covered());
  Settle();
  EXPECT_EQ(paid, 0);
  if (c.nonPersonalized < 0) {
    // Whether the player must be asked is not known, or they were asked and have not
    // answered: nothing loads.
    EXPECT_FALSE(ads->interstitial || ads->rewardedAd);
    if (*c.updateError) {
      EXPECT_FALSE(ads->bannerView);
      // One refusal is expected for each of the three show calls above.
      EXPECT_GE(log.CountContaining("not requested: the consent information could not be updated"), 3u);
    } else {
      EXPECT_GE(log.CountContaining("Ads cannot be requested until the consent form is answered."), 2u);
    }
    return;
  }
  // None of the show calls asks for an app-open ad, so that check is left out.
  ExpectRequests(ads, true, false);
}

// Start-up and permission to load are separate outcomes. UpdateErrorAfterConsent never
// initialises, yet its show calls load personalised ads from the stored answer.
// RefusedEarlierNotRequiredNow initialises, but the old refusal still makes its requests
// non-personalised.
INSTANTIATE_TEST_SUITE_P(
    Cases, Consent,
    testing::Values(ConsentCase{"NotRequired", false, "", -1, -1, true, 0},
                    ConsentCase{"Consented", true, "", -1, 1, true, 0},
                    ConsentCase{"ConsentedEarlier", true, "", 1, -1, true, 0},
                    // A refusal allows ads that use no personal data.
                    ConsentCase{"Refused", true, "", -1, 0, true, 1},
                    ConsentCase{"RefusedEarlierNotRequiredNow", false, "", 0, -1, true, 1},
                    ConsentCase{"FormNotAnswered", true, "", -1, -1, false, -1},
                    // A failed update starts nothing; what loads follows the last answer.
                    ConsentCase{"UpdateError", false, "Consent service unreachable.", -1, -1, false, -1},
                    ConsentCase{"UpdateErrorAfterConsent", true, "Consent service unreachable.", 1, -1, false, 0},
                    ConsentCase{"UpdateErrorAfterRefusal", true, "Consent service unreachable.", 0, -1, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace svctest
