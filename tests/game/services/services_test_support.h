// A fresh engine per test with the run-wide job queue and an ad manager whose service
// answers are run to the end on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/time/time.h"
#include "services/ad_loading_overlay.h"
#include "services/ads_manager_custom.h"
#include "services/tessel_main_thread.h"

namespace svctest {

using engine::AdService;
using engine::GameObject;

inline constexpr double kFrame = 1.0 / 60;

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PrefsStore::SetActive(&store);
    engine::Application::ResetRunState();
  }
  void TearDown() override {
    engine::Application::ResetRunState();
    engine::PrefsStore::SetActive(nullptr);
  }

  // The manager with its overlay, as the start-up object carries it.
  AdsManagerCustom* MakeAds(bool start = true) {
    GameObject* g = GameObject::Create("Ads");
    g->AddComponent<TesselMainThread>();
    auto* ads = g->AddComponent<AdsManagerCustom>();
    ads->bannerId = "unit-banner";
    ads->RectangleBannerId = "unit-rect";
    ads->interId = "unit-inter";
    ads->rewardedId = "unit-rewarded";
    ads->appOpenId = "unit-app-open";
    GameObject* panel = GameObject::Create("AdLoadingPanel", g->transform());
    panel->AddComponent<AdLoadingOverlay>();
    panel->SetActive(false);
    ads->AdloadingPanel = panel;
    if (start) e.Frame(kFrame);
    return ads;
  }

  // Every pending service answer delivered and every queued job run.
  void Settle() {
    for (int i = 0; i < 1000; ++i) {
      AdService::DrainForTests();
      if (TesselMainThread::PendingJobs() == 0) return;
      e.Frame(kFrame);
    }
    FAIL() << "the job queue never emptied";
  }
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }

  static bool Covered() { return AdService::Presentation().fullScreen.has_value(); }
  static engine::AdKind CoverKind() { return AdService::Presentation().fullScreen->kind; }
  static bool Shown(const engine::Ref<GameObject>& g) { return g && g->activeSelf(); }

  // Position of `line` in the log at or after `from`, or -1.
  int IndexOf(const std::string& line, int from = 0) const {
    const auto& lines = log.lines();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[static_cast<std::size_t>(i)] == line) return i;
    return -1;
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
};

}  // namespace svctest
