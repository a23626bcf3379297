// The ad service's start-up and its full-screen ads: the adapter status map, fill and
// no fill, delivery on the worker, covering the game (pause and resume on the main
// thread), the rewarded countdown and the network faults the service can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/ui/screen.h"
#include "tests/platform/ads/ad_test_support.h"

using namespace engine;

namespace adstest {
// Records each OnApplicationPause and whether it came on the main thread.
class AdPauseProbe : public MonoBehaviour {
  FS_OBJECT(AdPauseProbe, MonoBehaviour)
  std::vector<bool> seen;
  // Kept as a flag instead of being asserted in the callback, so the test can check it once after
  // several pauses and resumes.
  bool offMainThread = false;
  // Taken when the probe is constructed, so the probe has to be created on the main thread, as
  // Probe() does when a test calls it.
  std::thread::id mainThread = std::this_thread::get_id();
  void OnApplicationPause(bool p) override {
    seen.push_back(p);
    if (std::this_thread::get_id() != mainThread) offMainThread = true;
  }
};
FS_REGISTER(AdPauseProbe) {}
}  // namespace adstest

namespace {
using adstest::AdPauseProbe;
using ads_test::AdFixture;
using ads_test::Recorder;

const TestAdUnits kUnits;

// Loads one ad of `kind`; the result lands in ad / error.
struct LoadResult {
  // Holds whichever kind was loaded through the common base; the helpers that know the kind cast
  // it back.
  std::shared_ptr<FullScreenAd> ad;
  std::optional<AdError> error;
  std::atomic<bool> arrived{false};  // read before a drain too
};

// Starts the load and returns without waiting. The callback shares ownership of the result, so an
// answer that comes after the caller has dropped it still has somewhere to go.
std::shared_ptr<LoadResult> StartLoad(AdKind kind, const std::string& unit) {
  auto r = std::make_shared<LoadResult>();
  // The ad parameter is generic because the three Load calls pass pointers to different ad types;
  // the assignment converts them to the base. The arrived flag is set last, so a reader that sees
  // it true also sees the ad and the error.
  auto done = [r](auto ad, std::optional<AdError> e) {
    r->ad = ad;
    r->error = e;
    r->arrived = true;
  };
  switch (kind) {
    case AdKind::Interstitial: InterstitialAd::Load(unit, AdRequest{}, done); break;
    case AdKind::Rewarded: RewardedAd::Load(unit, AdRequest{}, done); break;
    case AdKind::AppOpen: AppOpenAd::Load(unit, ScreenOrientation::LandscapeLeft, AdRequest{}, done); break;
    // A banner request fails the test and starts no load, so the returned result stays empty.
    case AdKind::Banner: ADD_FAILURE() << "banners load through BannerView"; break;
  }
  return r;
}

class FullScreenTest : public AdFixture {
 protected:
  // Every event of `ad` goes to rec.
  void Watch(FullScreenAd& ad) {
    ad.onOpened += [this] { rec.Add("opened"); };
    ad.onClosed += [this] { rec.Add("closed"); };
    ad.onImpression += [this] { rec.Add("impression"); };
    ad.onClicked += [this] { rec.Add("clicked"); };
    ad.onFailedToShow += [this](const AdError& e) { rec.Add("failed: " + e.message); };
    ad.onPaid += [this](const AdValue& v) { rec.Add("paid " + v.currencyCode + " " + std::to_string(v.valueMicros)); };
  }
  // Loads, drains and subscribes to the events before handing the ad back, so nothing raised by a
  // later show is missed. Returns null when there was no fill.
  std::shared_ptr<RewardedAd> LoadRewarded() {
    auto r = StartLoad(AdKind::Rewarded, kUnits.rewarded);
    Drain();
    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value; the
    // tests assert on the returned pointer themselves.
    EXPECT_TRUE(r->ad) << (r->error ? r->error->message : "no answer");
    // The static cast relies on StartLoad having been given the Rewarded kind. A null pointer
    // stays null through it.
    auto ad = std::static_pointer_cast<RewardedAd>(r->ad);
    if (ad) Watch(*ad);
    return ad;
  }
  std::shared_ptr<InterstitialAd> LoadInterstitial() {
    auto r = StartLoad(AdKind::Interstitial, kUnits.interstitial);
    Drain();
    EXPECT_TRUE(r->ad) << (r->error ? r->error->message : "no answer");
    auto ad = std::static_pointer_cast<InterstitialAd>(r->ad);
    if (ad) Watch(*ad);
    return ad;
  }
  // The amount is cut to an integer so that the recorded text is short and exact, as in "reward
  // coins 10".
  void ShowRewarded(RewardedAd& ad) {
    ad.Show([this](const Reward& r) { rec.Add("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount))); });
  }
  // Creates the probe on first use, so tests that don't look at pauses have no extra object, and
  // later calls in the same test return the same one.
  AdPauseProbe* Probe() {
    if (!probe_) probe_ = GameObject::Create("probe")->AddComponent<AdPauseProbe>();
    return probe_;
  }

 private:
  AdPauseProbe* probe_ = nullptr;
};

// [start-up] --------------------------------------------------------------------------

TEST_F(FullScreenTest, InitialisationReportsEveryAdapterAndTheFailingOneNotReady) {
  struct Case {
    std::string failing;
    std::map<std::string, AdapterState> want;
  };
  // The third case names a failing adapter that is not in the configured list: it is added to the
  // map as not ready, next to the two ready ones.
  const Case cases[] = {
      {"", {{"core", AdapterState::Ready}, {"video", AdapterState::Ready}}},
      {"video", {{"core", AdapterState::Ready}, {"video", AdapterState::NotReady}}},
      {"mediation", {{"core", AdapterState::Ready}, {"video", AdapterState::Ready}, {"mediation", AdapterState::NotReady}}},
  };
  for (const auto& c : cases) {
    config().SetAdapters({"core", "video"});
    config().SetFailingAdapter(c.failing);
    std::map<std::string, AdapterState> got;
    // Runs on the worker and fills the local map by reference, so the drain below must come before
    // the map is read or goes out of scope.
    AdService::Initialize([&](const AdapterStatusMap& m) {
      rec.Add("init");
      for (const auto& [name, status] : m) got[name] = status.state;
    });
    Drain();
    EXPECT_EQ(got, c.want) << "failing adapter \"" << c.failing << "\"";
  }
  // Three cases with one callback each; a repeated initialisation answers again rather than
  // staying silent.
  EXPECT_EQ(rec.events().size(), 3u);
  EXPECT_FALSE(rec.anyOnMainThread());
  EXPECT_TRUE(AdService::IsInitialized());
}

TEST_F(FullScreenTest, AnswersArriveAfterTheLoadDelayOnTheWorker) {
  config().SetLoadDelay(60);
  auto r = StartLoad(AdKind::Interstitial, kUnits.interstitial);
  // Gives the worker real time, and the frame gives the engine a tick, so an answer that ignored
  // the delay would have a chance to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Frame();
  EXPECT_FALSE(r->arrived) << "a minute has not passed";
  Drain();  // cuts the delay short
  EXPECT_TRUE(r->arrived);
  EXPECT_TRUE(r->ad);
}

// [loading] ---------------------------------------------------------------------------

TEST_F(FullScreenTest, EachKindFillsOrAnswersNoFillAsConfigured) {
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen}) {
    for (bool fill : {true, false}) {
      // Set before the load because the answer depends on it. Both outcomes are tried for one kind
      // before moving on to the next.
      config().SetFill(kind, fill);
      auto r = StartLoad(kind, "unit-" + std::string(AdKindName(kind)));
      Drain();
      SCOPED_TRACE(std::string(AdKindName(kind)) + (fill ? " fill" : " no fill"));
      // Checked ahead of the rest, since without an answer both pointer and error would be empty
      // and the later checks would mislead.
      ASSERT_TRUE(r->arrived);
      if (fill) {
        ASSERT_TRUE(r->ad);
        EXPECT_FALSE(r->error);
        EXPECT_EQ(r->ad->kind(), kind);
        EXPECT_EQ(r->ad->adUnitId(), "unit-" + std::string(AdKindName(kind)));
        EXPECT_TRUE(r->ad->CanShowAd());
      } else {
        EXPECT_FALSE(r->ad);
        ASSERT_TRUE(r->error);
        EXPECT_EQ(r->error->code, AdError::kNoFill);
        EXPECT_EQ(r->error->message, "No fill.");
      }
    }
  }
}

TEST_F(FullScreenTest, ABadUnitIdFailsTheLoadWithTheReason) {
  // The last id has 129 characters, one more than the limit. The message names the reason, and the
  // code is kInvalidRequest rather than the no-fill code.
  const std::pair<std::string, std::string> cases[] = {
      {"", "The ad unit id is empty."},
      {"two words", "The ad unit id has a space, control or non-ASCII character."},
      {"line\nbreak", "The ad unit id has a space, control or non-ASCII character."},
      {std::string(129, 'u'), "The ad unit id is longer than 128 characters."},
  };
  for (const auto& [unit, why] : cases) {
    auto r = StartLoad(AdKind::Interstitial, unit);
    Drain();
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->code, AdError::kInvalidRequest);
    EXPECT_EQ(r->error->message, why);
    EXPECT_FALSE(r->ad);
  }
}

TEST_F(FullScreenTest, AnAdCarriesTheRequestConfigurationItWasLoadedUnder) {
  AdService::SetRequestConfiguration({MaxAdContentRating::G, TagForChildDirectedTreatment::True});
  auto ad = LoadInterstitial();
  // Replaces the configuration after the load, so the checks below can pass only if the ad kept
  // the values it was loaded under.
  AdService::SetRequestConfiguration({});
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->contentRating(), MaxAdContentRating::G);
  EXPECT_TRUE(ad->childDirected());
  ad->Show();
  EXPECT_EQ(AdService::Presentation().fullScreen->contentRating, MaxAdContentRating::G);
}

// [covering the game] -----------------------------------------------------------------

TEST_F(FullScreenTest, ShowingPausesTheAppOnTheMainThreadAndClosingResumesIt) {
  AdPauseProbe* probe = Probe();
  // Runs a frame before the ad is shown, so the probe is already live and any pause it records
  // comes from the ad.
  Frame();
  auto ad = LoadInterstitial();
  ASSERT_TRUE(ad);
  ad->Show();
  EXPECT_TRUE(AdService::IsCovered());
  auto p = AdService::Presentation();
  ASSERT_TRUE(p.fullScreen);
  EXPECT_EQ(p.fullScreen->kind, AdKind::Interstitial);
  EXPECT_EQ(p.fullScreen->unitId, kUnits.interstitial);
  // A full-screen ad is placed from the bottom-left corner over the whole width and height of the
  // screen.
  EXPECT_EQ(p.fullScreen->rect, (AdRect{0, 0, Screen::width, Screen::height}));
  EXPECT_TRUE(probe->seen.empty()) << "the pause waits for the main loop";
  Frame();
  EXPECT_EQ(probe->seen, (std::vector<bool>{true}));
  EXPECT_FALSE(ad->CanShowAd()) << "an ad is shown once";

  EXPECT_TRUE(AdService::Close());
  EXPECT_FALSE(AdService::IsCovered());
  // The frame carries the resume to the probe on the main thread, and the drain lets the worker
  // deliver the ad's events. Both are needed before the checks below.
  Frame();
  Drain();
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(probe->offMainThread);
  // Opened comes first, then the impression and its paid value, and closed last; the resume seen
  // by the probe is separate from this list.
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"opened", "impression", "paid USD 1000", "closed"}));
  EXPECT_FALSE(rec.anyOnMainThread());
  EXPECT_FALSE(AdService::Close()) << "nothing left to close";
}

TEST_F(FullScreenTest, AShowThatCannotHappenRaisesFailedToShow) {
  auto first = LoadInterstitial();
  auto second = LoadRewarded();
  ASSERT_TRUE(first && second);
  first->Show();
  // The first ad still covers the app, so this show is refused, and the refusal is reported on the
  // second ad's own event.
  ShowRewarded(*second);
  Drain();
  EXPECT_EQ(rec.events().back(), "failed: Another ad is already covering the app.");
  EXPECT_TRUE(second->CanShowAd()) << "a refused show does not use the ad up";
  AdService::Close();
  // Closing freed the screen, so the reason is now the ad itself: an interstitial that has been
  // shown cannot be shown again.
  first->Show();
  Drain();
  EXPECT_EQ(rec.events().back(), "failed: The ad has already been shown.");
  EXPECT_FALSE(AdService::IsCovered());
}

TEST_F(FullScreenTest, ClickOnTheCoveringAdIsReported) {
  auto ad = LoadInterstitial();
  ASSERT_TRUE(ad);
  // With no ad covering the app there is nothing to click, and the call returns false.
  EXPECT_FALSE(AdService::Click());
  ad->Show();
  EXPECT_TRUE(AdService::Click());
  Drain();
  EXPECT_EQ(rec.events().back(), "clicked");
}

TEST_F(FullScreenTest, ADestroyedAdRaisesNothingMore) {
  auto ad = LoadInterstitial();
  ASSERT_TRUE(ad);
  ad->Destroy();
  EXPECT_FALSE(ad->CanShowAd());
  // Showing a destroyed ad is silent: unlike a used or expired ad it does not even raise the
  // failed event, and the app is not covered.
  ad->Show();
  Drain();
  EXPECT_TRUE(rec.events().empty());
  EXPECT_FALSE(AdService::IsCovered());
}

// [rewarded] --------------------------------------------------------------------------

TEST_F(FullScreenTest, RewardIsGrantedOnlyOnceTheCountdownHasRun) {
  config().SetRewardCountdown(5);
  config().SetReward("gems", 25);
  auto ad = LoadRewarded();
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->GetRewardItem().type, "gems");
  ShowRewarded(*ad);
  // Steps one second at a time, so the remaining time should read 4, 3, 2 and 1 with no reward
  // yet.
  for (int s = 1; s <= 4; ++s) {
    Frame(1.0);
    Drain();
    auto p = AdService::Presentation();
    ASSERT_TRUE(p.fullScreen);
    EXPECT_TRUE(p.fullScreen->rewarded);
    EXPECT_FALSE(p.fullScreen->rewardGranted) << "after " << s << " s";
    EXPECT_NEAR(p.fullScreen->countdownRemaining, 5.0f - s, 1e-3);
  }
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"opened", "impression", "paid USD 1000"}));
  // The fifth second brings the total to the configured 5, which is where the reward is granted,
  // while the ad is still open.
  Frame(1.0);
  Drain();
  auto p = AdService::Presentation();
  EXPECT_TRUE(p.fullScreen->rewardGranted);
  EXPECT_EQ(p.fullScreen->countdownRemaining, 0.0f);
  EXPECT_EQ(rec.events().back(), "reward gems 25");
  AdService::Close();
  Drain();
  EXPECT_EQ(rec.events().back(), "closed");
}

TEST_F(FullScreenTest, ClosedBeforeTheCountdownEndsNoRewardEverArrives) {
  auto ad = LoadRewarded();
  ASSERT_TRUE(ad);
  ShowRewarded(*ad);
  // Stops 0.1 s short of the 5 s after which the default countdown pays out.
  Frame(4.9);
  AdService::Close();
  // Lets far more time pass than the countdown had left, to show that it does not go on running
  // after the close.
  for (int i = 0; i < 5; ++i) Frame(1.0);
  EXPECT_FALSE(AdService::EarnReward()) << "nothing is playing any more";
  Drain();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"opened", "impression", "paid USD 1000", "closed"}));
}

TEST_F(FullScreenTest, EarnRunsTheCountdownToItsEndAtOnce) {
  auto ad = LoadRewarded();
  ASSERT_TRUE(ad);
  ShowRewarded(*ad);
  // No frame has run since the show, so the reward comes from this call and not from elapsed time.
  // A second call finds it already granted and returns false.
  EXPECT_TRUE(AdService::EarnReward());
  EXPECT_FALSE(AdService::EarnReward()) << "granted once";
  EXPECT_TRUE(AdService::Presentation().fullScreen->rewardGranted);
  Drain();
  EXPECT_EQ(rec.events().back(), "reward coins 10");
}

TEST_F(FullScreenTest, RewardTimingAndDuplicationFollowTheConfiguredFault) {
  // The tail lists what follows the three opening events, since timing and duplication change
  // nothing before that point.
  struct Case {
    RewardTiming timing;
    bool duplicate;
    std::vector<std::string> tail;  // after opened, impression, paid
  };
  const Case cases[] = {
      {RewardTiming::BeforeClose, false, {"reward coins 10", "closed"}},
      {RewardTiming::AfterClose, false, {"closed", "reward coins 10"}},
      {RewardTiming::BeforeClose, true, {"reward coins 10", "reward coins 10", "closed"}},
      {RewardTiming::AfterClose, true, {"closed", "reward coins 10", "reward coins 10"}},
  };
  for (const auto& c : cases) {
    config().SetRewardTiming(c.timing);
    config().SetDuplicateReward(c.duplicate);
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    // The recorder is shared by the four cases, so the events of the previous one are removed.
    rec.Clear();
    ShowRewarded(*ad);
    // Finishes the countdown and drains before closing. With BeforeClose the reward is delivered
    // at this point; with AfterClose it is held back until the ad has closed.
    Frame(5.0);
    Drain();
    AdService::Close();
    Drain();
    std::vector<std::string> want = {"opened", "impression", "paid USD 1000"};
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(rec.events(), want) << (c.timing == RewardTiming::AfterClose ? "after close" : "before close")
                                  << (c.duplicate ? ", duplicated" : "");
  }
}

// [faults] ----------------------------------------------------------------------------

TEST_F(FullScreenTest, AnAdExpiresAfterTheConfiguredTime) {
  // The age is counted in engine time, so frames can stand in for waiting.
  config().SetExpireAfter(10);
  auto ad = LoadInterstitial();
  ASSERT_TRUE(ad);
  Frame(9.5);
  EXPECT_TRUE(ad->CanShowAd());
  // 9.5 + 0.5 reaches exactly 10, which already counts as expired: the limit itself is outside the
  // ad's lifetime.
  Frame(0.5);
  EXPECT_FALSE(ad->CanShowAd());
  ad->Show();
  Drain();
  // The failure is the whole list, so an expired ad is neither opened nor counted as an
  // impression.
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"failed: The ad has expired."}));
  EXPECT_FALSE(AdService::IsCovered());
}

TEST_F(FullScreenTest, GoingToTheBackgroundCanLoseTheClosedEvent) {
  for (bool closedAfterBackground : {true, false}) {
    // Turned on for the first round and off for the second, so the same steps are shown with and
    // without the closed event.
    config().SetClosedEventAfterBackground(closedAfterBackground);
    AdPauseProbe* probe = Probe();
    // Probe() returns the same object in both rounds, so the pauses of the first are cleared away.
    probe->seen.clear();
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    rec.Clear();
    ad->Show();
    Frame();
    // Comes on top of the pause the ad itself caused. The frames in between let the main loop act
    // on one change before the next is made.
    Application::SetPaused(true);  // the player leaves the app while the ad shows
    Frame();
    Application::SetPaused(false);
    Frame();
    AdService::Close();
    Frame();
    Drain();
    const auto events = rec.events();
    // Searches the list instead of comparing it whole, because the closed event is the one thing
    // that differs between the rounds.
    const bool closed = std::find(events.begin(), events.end(), "closed") != events.end();
    EXPECT_EQ(closed, closedAfterBackground);
    // The app resumes either way: only the ad's own event goes missing.
    EXPECT_EQ(probe->seen.back(), false);
    EXPECT_FALSE(AdService::IsCovered());
  }
}

// [delivery path under load] ----------------------------------------------------------

TEST_F(FullScreenTest, LoadsFromEightThreadsAllAnswerOnceInOrderPerThread) {
  // With no delay the loads are due at once, so the threads and the worker are busy at the same
  // time.
  config().SetLoadDelay(0);
  constexpr int kThreads = 8, kEach = 1000;
  std::vector<std::vector<int>> got(kThreads);  // written by the worker only
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is copied because the loop goes on changing it; the results are shared by
    // reference and outlive the joined threads.
    threads.emplace_back([t, &got] {
      for (int i = 0; i < kEach; ++i) {
        InterstitialAd::Load("unit-" + std::to_string(t), AdRequest{},
                             [t, i, &got](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
                               // An index is stored only for a filled ad with the thread's own
                               // unit id. A lost or wrong answer therefore leaves the list short
                               // of 1000, and a repeated one makes it longer.
                               if (ad && !e && ad->adUnitId() == "unit-" + std::to_string(t)) got[t].push_back(i);
                             });
      }
    });
  }
  // Joined before the drain, so that the 8 x 1000 loads have been requested by the time the test
  // waits for the answers.
  for (auto& th : threads) th.join();
  Drain();
  for (int t = 0; t < kThreads; ++t) {
    // The size is asserted first, since the loop below indexes up to kEach - 1. Comparing entry i
    // with i then shows the order within one thread; the order between threads is left open.
    ASSERT_EQ(got[t].size(), static_cast<std::size_t>(kEach)) << "thread " << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(got[t][i], i) << "thread " << t;
  }
}

}  // namespace
