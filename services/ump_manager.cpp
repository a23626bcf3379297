#include "services/ump_manager.h"

#include "platform/ads/consent.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "services/ads_manager_custom.h"
#include "services/tessel_main_thread.h"

FS_REGISTER(UMPManager) {}

namespace {
// The consent service answers on its worker; the next step runs on the main loop.
template <class F>
void Then(engine::Ref<UMPManager> self, std::optional<engine::FormError> error, F next) {
  TesselMainThread::AddJob([self, error = std::move(error), next] {
    UMPManager* u = self.Get();
    if (!u) return;
    if (error) {
      // Ads stay off for this run.
      engine::Debug::LogError(error->message);
      return;
    }
    next(*u);
  });
}
}  // namespace

void UMPManager::Start() {
  engine::ConsentRequestParameters params;
  params.tagForUnderAgeOfConsent = false;
  engine::Ref<UMPManager> self(this);
  engine::ConsentInformation::Update(params, [self](std::optional<engine::FormError> error) {
    Then(self, std::move(error), [](UMPManager& u) { u.OnConsentInfoUpdated(); });
  });
}

void UMPManager::OnConsentInfoUpdated() {
  engine::Ref<UMPManager> self(this);
  engine::ConsentForm::LoadAndShowConsentFormIfRequired([self](std::optional<engine::FormError> error) {
    Then(self, std::move(error), [](UMPManager& u) { u.OnConsentFormDone(); });
  });
}

void UMPManager::OnConsentFormDone() {
  if (!engine::ConsentInformation::CanRequestAds()) return;
  // A player who refused is not signed up to the ad network for this run.
  if (engine::ConsentInformation::RememberedChoice() == engine::ConsentChoice::Declined) return;
  if (AdsManagerCustom* ads = AdsManagerCustom::instance.Get()) ads->init_Ads();
}
