/*
 * Drives the ad manager's banners from panel and scene events; the two scene markers are paired
 * through the static isChangingScene flag, so the second shows the banner only after the first was
 * enabled.
 */
#include "services/banner_placements.h"

#include "platform/app/application.h"
#include "platform/core/register.h"
#include "platform/ui/button.h"
#include "services/ads_manager_custom.h"

FS_REGISTER(NativeBannerAdSCript) {}
FS_REGISTER(HandleBannerBeforeSceneChange) {}
FS_REGISTER(HandleBannerAfterSceneChange) {}
FS_REGISTER(IconAd) {
  t.Field("URL", &IconAd::URL);
  t.Op("OpenURL", &IconAd::OpenURL);
}

void NativeBannerAdSCript::OnEnable() {
  AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
  if (!ads) return;
  ads->HideBanner();
  ads->ShowRectBanner();
  ads->isMRectActive = true;
}

void NativeBannerAdSCript::OnDisable() {
  AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
  if (!ads) return;
  ads->ShowBanner();
  ads->HideRectBanner();
  ads->isMRectActive = false;
}

void HandleBannerBeforeSceneChange::OnEnable() { AdsManagerCustom::isChangingScene = true; }

void HandleBannerAfterSceneChange::OnEnable() {
  AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
  // A scene entered without the leaving marker leaves the banner as it is. With no manager the
  // flag stays set for a later marker.
  if (!ads || !AdsManagerCustom::isChangingScene) return;
  AdsManagerCustom::isChangingScene = false;
  ads->ShowBanner();
}

void IconAd::Start() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  engine::Ref<IconAd> self(this);
  button->onClick.AddListener([self] {
    // Each tap resolves the Ref again, so the listener does nothing once Get returns null.
    if (IconAd* i = self.Get()) i->OpenURL();
  });
}

void IconAd::OpenURL() { engine::Application::OpenURL(URL); }
