// The process-wide ad manager: every banner, interstitial, rewarded video and app-open ad
// the game shows goes through it. It survives scene loads and is reached through
// `instance`. The ad service answers on worker threads; every answer is handed to
// TesselMainThread, so all of the manager's state is touched on the main loop only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/core/mono_behaviour.h"

namespace engine {
class BannerView;
class FullScreenAd;
class InterstitialAd;
class RewardedAd;
class AppOpenAd;
}  // namespace engine

class AdsManagerCustom : public engine::MonoBehaviour {
  FS_OBJECT(AdsManagerCustom, engine::MonoBehaviour)
  static inline engine::Ref<AdsManagerCustom> instance;
  // Set by HandleBannerBeforeSceneChange, cleared by HandleBannerAfterSceneChange.
  static inline bool isChangingScene = false;

  // Settings of the manager's object.
  std::string bannerId;
  std::string RectangleBannerId;
  std::string interId;
  std::string rewardedId;
  std::string appOpenId;
  engine::AdPosition adPosition = engine::AdPosition::Bottom;
  bool isTestMode = false;  // sample units for every kind but rewarded
  bool isChildDirected = false;

  std::shared_ptr<engine::BannerView> bannerView;
  std::shared_ptr<engine::BannerView> Rect_Banner;
  std::shared_ptr<engine::InterstitialAd> interstitial;
  std::shared_ptr<engine::RewardedAd> rewardedAd;
  std::shared_ptr<engine::AppOpenAd> openAdd;
  engine::Ref<engine::GameObject> AdloadingPanel;
  bool isadInit = false;
  engine::AdSize adaptiveSize;
  std::function<void()> successCallBack;
  // 1: the next return to the app follows the game's own full-screen ad.
  int appOpenAdCounter = 0;
  bool isMRectActive = false;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

  void init_Ads();
  void LoadAllAds();

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void RequestRect_Banner(engine::AdPosition position);
  void ShowRectBanner();
  void HideRectBanner();

  void LoadAdmobInterstitial();
  void CreateAndLoadInterstitialAd(const std::string& adUnitId);
  // Shows an interstitial if one is loaded; otherwise starts a load and shows nothing.
  void ShowAdmobInterstitial();

  void LoadAdmobRewardedVideo();
  // True exactly when a rewarded video is loaded and may be shown.
  bool isAdmobRewardedVideoAvailable();
  // Shows a rewarded video and runs `successCallBack` once, on the main loop, only when the
  // player earns the reward. With no video ready nothing is shown, the action is dropped
  // and a new video is requested.
  void ShowRewardedAdmobPriority(std::function<void()> successCallBack);
  void showAdmobRewardedVideo(std::function<void()> successCallBack);

  void RequestAndLoadAppOpenAd();
  void ShowAppOpenAd();
  void DestroyAppOpenAd();

  engine::AdRequest CreateAdRequest();
  void PrintStatus(const std::string& message);

  // The unit each kind is requested with, after the test-mode rule.
  std::string BannerUnit() const;
  std::string RectangleUnit() const;
  std::string InterstitialUnit() const;
  std::string RewardedUnit() const;
  std::string AppOpenUnit() const;

  // "{0} (currency: {1}, value: {2}" filled in; the format has no closing parenthesis.
  static std::string PaidText(const std::string& what, const engine::AdValue& value);

 private:
  // One rewarded show: its action runs at most once, whatever the service delivers.
  struct RewardSlot {
    std::function<void()> action;
    bool done = false;
  };
  std::shared_ptr<RewardSlot> rewardSlot_;
  std::shared_ptr<engine::RewardedAd> rewardedShown_;  // the last video shown

  void SubscribeBanner(const std::shared_ptr<engine::BannerView>& banner);
  void SubscribeFullScreen(engine::FullScreenAd& ad, const std::string& what, const std::string& openedText,
                           std::function<void()> onClosed);
  void OnInterstitialLoaded(std::shared_ptr<engine::InterstitialAd> ad, std::optional<engine::AdError> error);
  void OnRewardedLoaded(std::shared_ptr<engine::RewardedAd> ad, std::optional<engine::AdError> error);
  void OnAppOpenLoaded(std::shared_ptr<engine::AppOpenAd> ad, std::optional<engine::AdError> error);
  void OnRewardEarned(const std::shared_ptr<RewardSlot>& slot);
  void ShowPanel(bool on);
};
