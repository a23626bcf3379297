/*
 * Turns a video offer into a rewarded ad, and an earned reward into stored currency and a timed
 * pop-up. ShowRewarded gives the ad manager a callback that adds the amount to ProgressStore,
 * opens the pop-up and asks the menu, if there is one, to update its figure. Without a ready video
 * the player gets the videoUnavailable pop-up and no callback is handed over. SuccessDoubleReward
 * and ShowSuccessHealthPopUp only show their pop-ups and pay nothing.
 */
#include "services/reward_manager.h"

#include "frontend/main_menu_manager.h"
#include "kits/uianim/ui_animation.h"
#include "level/progress/progress.h"
#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/time/time.h"
#include "services/ads_manager_custom.h"

FS_REGISTER(RewardManager) {
  t.Static("instance", &RewardManager::instance);
  t.Field("WatchVideoPannel", &RewardManager::WatchVideoPannel);
  t.Field("successCoins", &RewardManager::successCoins);
  t.Field("successDiamonds", &RewardManager::successDiamonds);
  t.Field("videoUnavailable", &RewardManager::videoUnavailable);
  t.Field("successDoubleReward", &RewardManager::successDoubleReward);
  t.Field("successHealthReward", &RewardManager::successHealthReward);
  t.Field("coinsPref", &RewardManager::coinsPref);
  t.Field("diamondsPref", &RewardManager::diamondsPref);
  t.Field("isplayingRewardedvideo", &RewardManager::isplayingRewardedvideo);
  t.Op("WatchvideoYes", &RewardManager::WatchvideoYes);
  t.Op("WatchvideoNo", &RewardManager::WatchvideoNo);
  t.Op("playVideo", &RewardManager::playVideo);
  t.Op("playvideoCoin", &RewardManager::playvideoCoin);
  t.Op("LoadRewardedVideo", &RewardManager::LoadRewardedVideo);
  t.Op("ShowRewardedVideoCoins", &RewardManager::ShowRewardedVideoCoins);
  t.Op("ShowRewardedVideoDiamonds", &RewardManager::ShowRewardedVideoDiamonds);
  t.Op("onSuccessRewardedVideoCoins", &RewardManager::onSuccessRewardedVideoCoins);
  t.Op("onSuccessRewardedVideoDiamonds", &RewardManager::onSuccessRewardedVideoDiamonds);
  t.Op("SuccessDoubleReward", &RewardManager::SuccessDoubleReward);
  t.Op("ShowSuccessHealthPopUp", &RewardManager::ShowSuccessHealthPopUp);
}

namespace {
// The constant exists for its initialiser: the comma expression registers the reset during static
// initialisation and yields true. The reset empties instance, so that the next manager to wake is
// not taken for a duplicate.
[[maybe_unused]] const bool resetRegistered =
    (engine::RegisterStaticReset([] { RewardManager::instance = nullptr; }), true);

void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

void RewardManager::Awake() {
  // These replace whatever the two fields were given before Awake.
  coinsPref = "CashEarned";
  diamondsPref = "DiamondsEarned";
  if (instance && instance.Get() != this) {
    // The copy in a later scene goes with that scene: kept alive it would pile up a tree
    // per visit.
    engine::Destroy(this);
    return;
  }
  instance = this;
  // The root is kept, not just this object, so everything else under it survives scene loads too.
  engine::DontDestroyOnLoad(transform()->root()->gameObject());
}

void RewardManager::WatchvideoYes() { Show(WatchVideoPannel, true); }
void RewardManager::WatchvideoNo() { Show(WatchVideoPannel, false); }

void RewardManager::playVideo() {
  if (isplayingRewardedvideo) {
    // Flipped before the show and not restored when no video is ready: starting from true,
    // successive calls offer diamonds, coins, diamonds, whether or not each video plays.
    isplayingRewardedvideo = false;
    ShowRewardedVideoDiamonds();
  } else {
    isplayingRewardedvideo = true;
    ShowRewardedVideoCoins();
  }
}

// Makes the next playVideo offer coins, wherever the alternation stood.
void RewardManager::playvideoCoin() { isplayingRewardedvideo = false; }

void RewardManager::LoadRewardedVideo() {}

void RewardManager::ShowRewardedVideoCoins() { ShowRewarded(&RewardManager::onSuccessRewardedVideoCoins); }
void RewardManager::ShowRewardedVideoDiamonds() { ShowRewarded(&RewardManager::onSuccessRewardedVideoDiamonds); }

void RewardManager::ShowRewarded(void (RewardManager::*onEarned)()) {
  AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
  // Asked first because ShowRewardedAdmobPriority drops the action when no video is ready, and the
  // player would then see no answer at all.
  if (ads && ads->isAdmobRewardedVideoAvailable()) {
    engine::Ref<RewardManager> self(this);
    ads->ShowRewardedAdmobPriority([self, onEarned] {
      // The reward can arrive after this manager is gone, in which case nothing is paid.
      if (RewardManager* r = self.Get()) (r->*onEarned)();
    });
  } else {
    StartSequence(PopUp(videoUnavailable));
    if (videoUnavailable)
      if (auto* a = videoUnavailable->GetComponent<kits::uianim::UIAnimation>()) a->PlayEntry();
  }
  Show(WatchVideoPannel, false);
}

void RewardManager::onSuccessRewardedVideoCoins() {
  ProgressStore::Add(coinsPref, kCoinsPerVideo);
  StartSequence(PopUp(successCoins));
  if (MainMenuManager* m = MainMenuManager::instance.Get()) m->UpdateCash();
}

void RewardManager::onSuccessRewardedVideoDiamonds() {
  ProgressStore::Add(diamondsPref, kDiamondsPerVideo);
  StartSequence(PopUp(successDiamonds));
  if (MainMenuManager* m = MainMenuManager::instance.Get()) m->UpdateDiamonds();
}

// Real time, so a pop-up also closes while play is paused.
engine::Sequence RewardManager::PopUp(engine::Ref<engine::GameObject> popUp) {
  Show(popUp, true);
  co_await engine::WaitRealtime(2);
  Show(popUp, false);
}

void RewardManager::SuccessDoubleReward() { StartSequence(PopUp(successDoubleReward)); }

void RewardManager::ShowSuccessHealthPopUp() { StartSequence(HealthPopUp()); }

engine::Sequence RewardManager::HealthPopUp() {
  Show(successHealthReward, true);
  // Real time is essential here: with timeScale at 0 a wait in game time would not end, and the
  // line that resumes play would never be reached.
  co_await engine::WaitRealtime(2);
  Show(successHealthReward, false);
  engine::Time::timeScale = 1;  // the refill offer paused play
}
