#include "services/ad_loading_overlay.h"

#include "platform/ads/ad_service.h"
#include "platform/core/register.h"
#include "platform/time/time.h"

FS_REGISTER(AdLoadingOverlay) { t.Field("hideAfter", &AdLoadingOverlay::hideAfter); }

void AdLoadingOverlay::OnEnable() {
  StartSequence(HideWhenUncovered());
  engine::Ref<AdLoadingOverlay> self(this);
  closeListener_ = engine::AdService::AddCloseListener([self] {
    if (AdLoadingOverlay* o = self.Get()) o->gameObject()->SetActive(false);
  });
}

void AdLoadingOverlay::OnDisable() {
  if (closeListener_ != 0) engine::AdService::RemoveCloseListener(closeListener_);
  closeListener_ = 0;
}

engine::Sequence AdLoadingOverlay::HideWhenUncovered() {
  // Unscaled: the game may be paused under the ad. Once the ad it stands for has covered
  // the game, the overlay goes the moment the ad is gone; an ad that never comes (a return
  // with no app-open ad, a show that failed) lets it go after `hideAfter`.
  bool sawAd = false;
  float since = engine::Time::unscaledTime;
  for (;;) {
    co_await engine::NextFrame();
    const bool covered = engine::AdService::IsCovered();
    if (covered) {
      sawAd = true;
      since = engine::Time::unscaledTime;
    } else if (sawAd || engine::Time::unscaledTime - since >= hideAfter) {
      break;
    }
  }
  gameObject()->SetActive(false);
}
