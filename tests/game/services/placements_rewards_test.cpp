// Banner placements, reward pop-ups and the doubled level reward.
#include "level/main_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/banner_placements.h"
#include "services/double_reward_button.h"
#include "services/reward_manager.h"
#include "tests/game/services/services_test_support.h"

namespace svctest {
namespace {

// ---- banner and icon placements ---------------------------------------------------------

class Placements : public ServicesTest {};

// Adding the component to an inactive panel leaves its enabling to the SetActive(true) in the
// loop.
TEST_F(Placements, ThePanelSwapsTheBannerForTheRectangleAndBackEachTime) {
  AdsManagerCustom* ads = MakeAds();
  ads->ShowBanner();
  GameObject* panel = GameObject::Create("Panel");
  panel->SetActive(false);
  panel->AddComponent<NativeBannerAdSCript>();
  // The second round starts from what the first left: a visible banner and a rectangle that exists
  // but is hidden. A swap that worked only while creating the rectangle would fail here.
  for (int round = 0; round < 2; ++round) {
    panel->SetActive(true);
    ASSERT_TRUE(ads->Rect_Banner);
    EXPECT_TRUE(ads->bannerView->IsHidden());
    EXPECT_FALSE(ads->Rect_Banner->IsHidden());
    EXPECT_EQ(ads->Rect_Banner->position(), engine::AdPosition::BottomLeft);
    EXPECT_TRUE(ads->isMRectActive);
    panel->SetActive(false);
    EXPECT_FALSE(ads->bannerView->IsHidden());
    EXPECT_TRUE(ads->Rect_Banner->IsHidden());
    EXPECT_FALSE(ads->isMRectActive);
  }
}

TEST_F(Placements, TheAfterMarkerShowsTheBannerOnceAfterEachBeforeMarker) {
  AdsManagerCustom* ads = MakeAds();
  // The argument is passed for its type alone: decltype(tag) picks the component to add. The
  // object comes back inactive, so the test decides when each marker is enabled.
  auto marker = [](auto tag) {
    GameObject* g = GameObject::Create("Marker");
    g->SetActive(false);
    g->AddComponent<decltype(tag)>();
    return g;
  };
  GameObject* after = marker(HandleBannerAfterSceneChange{});
  after->SetActive(true);  // no scene change announced: nothing
  EXPECT_FALSE(ads->bannerView);
  after->SetActive(false);

  GameObject* before = marker(HandleBannerBeforeSceneChange{});
  before->SetActive(true);
  EXPECT_TRUE(AdsManagerCustom::isChangingScene);
  after->SetActive(true);
  ASSERT_TRUE(ads->bannerView);  // ShowBanner with none created it
  EXPECT_FALSE(AdsManagerCustom::isChangingScene);
  // Keeping this reference lets the later comparison tell the same banner from a newly created
  // one.
  auto banner = ads->bannerView;
  // Hidden by hand first, so a wrongly repeated show would be noticed as a banner that is visible
  // again.
  ads->HideBanner();
  after->SetActive(false);
  after->SetActive(true);  // a second show after one announcement does nothing
  EXPECT_EQ(ads->bannerView, banner);
  EXPECT_TRUE(banner->IsHidden());
}

// MakeAds is not called, so both components meet a missing manager. The flag is static and can
// still be set, while the empty banner list shows that nothing was put on screen.
TEST_F(Placements, WithoutAnAdManagerOnlyTheFlagIsSet) {
  GameObject* g = GameObject::Create("Panel");
  g->SetActive(false);
  g->AddComponent<NativeBannerAdSCript>();
  g->AddComponent<HandleBannerBeforeSceneChange>();
  g->SetActive(true);
  g->SetActive(false);
  EXPECT_TRUE(AdsManagerCustom::isChangingScene);
  EXPECT_TRUE(AdService::Presentation().banners.empty());
}

TEST_F(Placements, AnIconTapOpensItsAddress) {
  GameObject* g = GameObject::Create("Icon");
  auto* button = g->AddComponent<engine::Button>();
  g->AddComponent<IconAd>()->URL = "https://example.org/other-game";
  // A frame passes before the press so that start-up work of the components can run first.
  e.Frame(kFrame);
  button->Press();
  // The count is asserted, not just expected, because the next line reads element 0.
  ASSERT_EQ(engine::Application::openedURLs().size(), 1u);
  EXPECT_EQ(engine::Application::openedURLs()[0], "https://example.org/other-game");
}

// ---- reward pop-ups and rewarded videos -------------------------------------------------

class Rewards : public ServicesTest {
 protected:
  // The pop-ups are inactive children, so Shown() is false for each until the manager shows it. No
  // frame is run here; tests advance time themselves.
  RewardManager* MakeRewards() {
    GameObject* g = GameObject::Create("Rewards");
    auto* r = g->AddComponent<RewardManager>();
    auto popUp = [g](const char* name) {
      GameObject* p = GameObject::Create(name, g->transform());
      p->SetActive(false);
      return engine::Ref<GameObject>(p);
    };
    r->WatchVideoPannel = popUp("WatchVideo");
    r->successCoins = popUp("Coins");
    r->successDiamonds = popUp("Diamonds");
    r->successDoubleReward = popUp("Double");
    r->successHealthReward = popUp("Health");
    r->videoUnavailable = popUp("Unavailable");
    return r;
  }
  // Earns the reward of the video on screen and closes it.
  void WatchToTheEnd() {
    // Six frames let the video come up. The reward has to be earned before Close(), since a video
    // closed without it pays nothing; Settle() then runs the jobs that the service answers queued.
    Run(0.1);
    ASSERT_TRUE(AdService::EarnReward());
    AdService::Close();
    Run(0.1);
    Settle();
  }
  // A key that was never written reads as 0, so the tests can compare balances without setting
  // them first.
  static int Pref(const char* key) { return engine::PlayerPrefs::GetInt(key, 0); }
};

TEST_F(Rewards, TheAlternatingButtonPlaysDiamondsFirstThenCoins) {
  AdsManagerCustom* ads = MakeAds();
  RewardManager* r = MakeRewards();
  EXPECT_TRUE(r->isplayingRewardedvideo);
  ads->LoadAdmobRewardedVideo();
  // Delivers the answer to the load request; until then there is no video for playVideo() to show.
  Settle();
  r->WatchvideoYes();
  EXPECT_TRUE(Shown(r->WatchVideoPannel));
  r->playVideo();
  EXPECT_FALSE(Shown(r->WatchVideoPannel));
  WatchToTheEnd();
  EXPECT_EQ(Pref("DiamondsEarned"), 50);
  EXPECT_EQ(Pref("CashEarned"), 0);
  EXPECT_TRUE(Shown(r->successDiamonds));
  // The test asked for one video only, so the one found here was loaded without a further request
  // from it. The second playVideo() depends on it, hence the assertion.
  ASSERT_TRUE(ads->isAdmobRewardedVideoAvailable());
  r->playVideo();
  WatchToTheEnd();
  EXPECT_EQ(Pref("CashEarned"), 500);
  // Still 50: the second video paid 500 coins and left the diamonds alone.
  EXPECT_EQ(Pref("DiamondsEarned"), 50);
  r->playvideoCoin();
  EXPECT_FALSE(r->isplayingRewardedvideo);
}

TEST_F(Rewards, AVideoClosedEarlyPaysNothingAndShowsNoPopUp) {
  AdsManagerCustom* ads = MakeAds();
  RewardManager* r = MakeRewards();
  ads->LoadAdmobRewardedVideo();
  Settle();
  r->ShowRewardedVideoCoins();
  Run(0.1);
  // The missing EarnReward() is the only difference from the steps of WatchToTheEnd().
  ASSERT_TRUE(AdService::Close());
  Run(0.1);
  Settle();
  EXPECT_EQ(Pref("CashEarned"), 0);
  EXPECT_FALSE(Shown(r->successCoins));
}

TEST_F(Rewards, NoVideoShowsTheUnavailablePopUpForTwoSecondsAndRequestsNothing) {
  // The manager exists but no rewarded video is ever requested, so none can be available.
  MakeAds();
  RewardManager* r = MakeRewards();
  r->WatchvideoYes();
  r->ShowRewardedVideoDiamonds();
  EXPECT_FALSE(Shown(r->WatchVideoPannel));
  EXPECT_TRUE(Shown(r->videoUnavailable));
  // 1.9 s is 114 frames and the 0.2 s below adds 12, so the two checks bracket the two-second
  // limit at 1.9 s and 2.1 s.
  Run(1.9);
  EXPECT_TRUE(Shown(r->videoUnavailable));
  Run(0.2);
  EXPECT_FALSE(Shown(r->videoUnavailable));
  // Pending answers are delivered before the log is searched; otherwise a load still under way
  // would go unnoticed.
  Settle();
  EXPECT_EQ(IndexOf("Rewarded ad loaded."), -1);
  EXPECT_EQ(Pref("DiamondsEarned"), 0);
}

TEST_F(Rewards, PopUpsRunOnRealTimeWhilePausedAndTheHealthPopUpResumesPlay) {
  MakeAds();
  RewardManager* r = MakeRewards();
  // Frames go on but scaled time stands still, so a pop-up timed in scaled time would never close.
  engine::Time::timeScale = 0;
  r->onSuccessRewardedVideoCoins();
  r->ShowSuccessHealthPopUp();
  EXPECT_TRUE(Shown(r->successCoins));
  EXPECT_TRUE(Shown(r->successHealthReward));
  Run(1.9);
  EXPECT_TRUE(Shown(r->successCoins));
  // Play must stay paused while the health pop-up is up; the scale returns to 1 only once it has
  // closed.
  EXPECT_EQ(engine::Time::timeScale, 0);
  Run(0.2);
  EXPECT_FALSE(Shown(r->successCoins));
  EXPECT_FALSE(Shown(r->successHealthReward));
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_EQ(Pref("CashEarned"), 500);
}

TEST_F(Rewards, ASecondRewardComponentRemovesItself) {
  RewardManager* first = MakeRewards();
  GameObject* later = GameObject::Create("LaterRewards");
  later->AddComponent<RewardManager>();
  // The frame lets the removal take effect. The object itself stays and is queried below; only its
  // component goes.
  e.Frame(kFrame);
  EXPECT_EQ(RewardManager::instance.Get(), first);
  EXPECT_FALSE(later->GetComponent<RewardManager>());
}

TEST_F(Rewards, GiveDoubleRewardWith120Adds120AndShows240) {
  RewardManager* r = MakeRewards();
  GameObject* level = GameObject::Create("Level");
  // The object stays inactive, which keeps the level's start-up work out of this test; Instance is
  // therefore set by hand.
  level->SetActive(false);
  auto* m = level->AddComponent<MainManager>();
  MainManager::Instance = m;
  // The button pays the level's points once more: 1000 + 120 = 1120 in the store. The text shows
  // the doubled total, 2 * 120 = 240.
  m->pointsScored = 120;
  engine::PlayerPrefs::SetInt("CashEarned", 1000);
  GameObject* panel = GameObject::Create("Result");
  auto* button = panel->AddComponent<DoubleRewardButton>();
  button->doubleRewardBtn = GameObject::Create("Btn", panel->transform());
  button->levelReardText = GameObject::Create("Reward", panel->transform())->AddComponent<engine::Text>();
  button->GiveDoubleReward();
  EXPECT_EQ(Pref("CashEarned"), 1120);
  EXPECT_EQ(button->levelReardText->text, "240");
  EXPECT_FALSE(Shown(button->doubleRewardBtn));
  EXPECT_TRUE(Shown(r->successDoubleReward));
  Run(2.1);
  EXPECT_FALSE(Shown(r->successDoubleReward));
}

TEST_F(Rewards, Disable2xPanelShowsTheOptionalPopUpForTwoAndAHalfRealSeconds) {
  GameObject* panel = GameObject::Create("Result");
  auto* button = panel->AddComponent<DoubleRewardButton>();
  button->doubleRewardBtn = GameObject::Create("Btn", panel->transform());
  // success2xReward is still unset here, and the button must be hidden all the same.
  button->Disable2xPanel();  // no pop-up set: skipped
  EXPECT_FALSE(Shown(button->doubleRewardBtn));
  button->success2xReward = GameObject::Create("2x", panel->transform());
  button->success2xReward->SetActive(false);
  engine::Time::timeScale = 0;
  button->Disable2xPanel();
  EXPECT_TRUE(Shown(button->success2xReward));
  // 2.4 s and then 2.6 s lie on either side of the 2.5 s limit, with the time scale at 0 so that
  // only real time can close the pop-up.
  Run(2.4);
  EXPECT_TRUE(Shown(button->success2xReward));
  Run(0.2);
  EXPECT_FALSE(Shown(button->success2xReward));
}

}  // namespace
}  // namespace svctest
