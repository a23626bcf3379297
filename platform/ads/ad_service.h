// The local ad service: initialisation, request configuration, what is on the screen,
// and the player's own operations on ads (close, click, the consent form's answer).
//
// It plays the part of an ad network: load results and ad events are delivered on its
// worker thread, after the configured delay; a full-screen ad that covers the game pauses
// the app (OnApplicationPause(true) on the main thread, at the next frame start) and its
// closing resumes it, as the phone's system does. Behaviour is set by Config().
//
// One service per engine, started by its first use and stopped (worker joined, pending
// deliveries dropped) when the engine ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_config.h"
#include "platform/ads/ad_types.h"
#include "platform/core/engine.h"

namespace engine {

class AdCore;

// What the renderer draws, read on the main thread.
struct AdPresentation {
  struct Banner {
    std::uint64_t id = 0;  // for AdService::ClickBanner
    std::string unitId;
    AdPosition position = AdPosition::Bottom;
    AdRect rect;  // pixels, origin bottom-left
  };
  struct FullScreen {
    AdKind kind = AdKind::Interstitial;  // Banner: the page a banner click opened
    std::string unitId;
    AdRect rect;  // the whole screen
    bool rewarded = false;
    float countdownRemaining = 0;  // seconds until the reward is granted
    bool rewardGranted = false;
    Reward reward;
    MaxAdContentRating contentRating = MaxAdContentRating::Unset;
  };
  std::vector<Banner> banners;          // displayed banners, oldest first
  std::optional<FullScreen> fullScreen;  // what covers the game
  bool consentFormShown = false;
};

class AdService : public EngineSystem {
 public:
  AdService();
  ~AdService() override;

  void BeginFrame() override;
  int order() const override { return -1000; }

  // The current engine's service (main thread).
  static AdService& Instance();
  static AdServiceConfig& Config();
  // Starts from the default settings and applies <dir>/ads.conf. The service also reads
  // the file from Application::persistentDataPath when it starts, if that is set.
  static void SetDataDir(const std::filesystem::path& dir);

  // The completion callback gets every adapter's state.
  static void Initialize(std::function<void(const AdapterStatusMap&)> onComplete);
  static bool IsInitialized();
  static void SetRequestConfiguration(const RequestConfiguration& config);
  static RequestConfiguration GetRequestConfiguration();

  // What is on the screen now; a countdown is as of the last frame start.
  static AdPresentation Presentation();
  static bool IsCovered();  // a full-screen ad or an ad's page covers the game

  // The player's operations (the renderer's buttons, script lines). Each returns false
  // when there was nothing to act on. AnswerConsentForm writes preferences: main thread.
  static bool Close();            // closes what covers the game
  // Main thread. Called by a Close() that closed something, before it returns, so that
  // what stood in front of the game for the ad can go at once; the ad's own events still
  // come later, through the worker. Returns an id for RemoveCloseListener.
  static std::uint64_t AddCloseListener(std::function<void()> listener);
  static void RemoveCloseListener(std::uint64_t id);
  static bool EarnReward();       // a rewarded ad's countdown runs to its end now
  static bool Click();            // a click on what covers the game
  static bool ClickBanner(std::uint64_t id);
  static bool AnswerConsentForm(bool consent);

  // Runs every pending delivery now, delays cut short, and returns once they all ran.
  static void DrainForTests();

  const std::shared_ptr<AdCore>& core() const { return core_; }

 private:
  std::shared_ptr<AdCore> core_;
};

}  // namespace engine
