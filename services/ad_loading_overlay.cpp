#include "services/ad_loading_overlay.h"

#include "platform/ads/ad_service.h"
#include "platform/core/register.h"

FS_REGISTER(AdLoadingOverlay) { t.Field("hideAfter", &AdLoadingOverlay::hideAfter); }

void AdLoadingOverlay::OnEnable() { StartSequence(HideWhenUncovered()); }

engine::Sequence AdLoadingOverlay::HideWhenUncovered() {
  // Unscaled: the game may be paused under the ad.
  for (;;) {
    co_await engine::WaitRealtime(hideAfter);
    if (!engine::AdService::IsCovered()) break;
  }
  gameObject()->SetActive(false);
}
