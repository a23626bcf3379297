/*
 * Runs the consent sequence as a chain of callbacks: Start requests an update, its success leads
 * to the form, and the form's end leads to the ads. Each answer passes through Then, which queues
 * the next step on TesselMainThread and ends the chain on an error. The two static queries need no
 * instance, as they read only the consent service and consentUpdateFailed.
 */
#include "services/ump_manager.h"

#include "platform/ads/consent.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "services/ads_manager_custom.h"
#include "services/tessel_main_thread.h"

FS_REGISTER(UMPManager) {
  t.Static("consentUpdateFailed", &UMPManager::consentUpdateFailed);
  t.StaticOp("MayRequestAds", &UMPManager::MayRequestAds);
  t.StaticOp("NonPersonalizedAds", &UMPManager::NonPersonalizedAds);
}

namespace {
[[maybe_unused]] const bool resetRegistered =
    (engine::RegisterStaticReset([] { UMPManager::consentUpdateFailed = false; }), true);

// The consent service answers on its worker; the next step runs on the main loop.
template <class F>
void Then(engine::Ref<UMPManager> self, std::optional<engine::FormError> error, bool update, F next) {
  TesselMainThread::AddJob([self, error = std::move(error), update, next] {
    // Looked up when the job runs, not when it is queued: the component may be destroyed while the
    // job waits, and the chain then stops quietly.
    UMPManager* u = self.Get();
    if (!u) return;
    if (error) {
      // Ads stay off for this run; what loads anyway follows the last known answer.
      if (update) UMPManager::consentUpdateFailed = true;
      engine::Debug::LogError(error->message);
      return;
    }
    next(*u);
  });
}
}  // namespace

bool UMPManager::MayRequestAds() {
  // A failed update with a remembered Declined still gives true; only failure together with None
  // gives false. Before the update has answered the flag is false, so the result is true.
  return !consentUpdateFailed || engine::ConsentInformation::RememberedChoice() != engine::ConsentChoice::None;
}

bool UMPManager::NonPersonalizedAds() {
  switch (engine::ConsentInformation::RememberedChoice()) {
    case engine::ConsentChoice::Consented:
      return false;
    case engine::ConsentChoice::Declined:
      return true;
    case engine::ConsentChoice::None:
      break;
  }
  // Reached only with no remembered choice. Any status other than NotRequired gives true, so an
  // undecided one counts as non-personalised.
  return engine::ConsentInformation::GetConsentStatus() != engine::ConsentStatus::NotRequired;
}

void UMPManager::Start() {
  engine::ConsentRequestParameters params;
  params.tagForUnderAgeOfConsent = false;
  engine::Ref<UMPManager> self(this);
  engine::ConsentInformation::Update(params, [self](std::optional<engine::FormError> error) {
    // The true marks this as the update step, so its error sets consentUpdateFailed; the form step
    // passes false and its error is only logged.
    Then(self, std::move(error), true, [](UMPManager& u) { u.OnConsentInfoUpdated(); });
  });
}

void UMPManager::OnConsentInfoUpdated() {
  // The flag is static, so a failure seen by an earlier UMPManager would otherwise outlast this
  // success.
  consentUpdateFailed = false;
  engine::Ref<UMPManager> self(this);
  engine::ConsentForm::LoadAndShowConsentFormIfRequired([self](std::optional<engine::FormError> error) {
    Then(self, std::move(error), false, [](UMPManager& u) { u.OnConsentFormDone(); });
  });
}

// A refusal still allows ads: every request then carries the non-personalised extra
// (AdsManagerCustom::CreateAdRequest).
void UMPManager::OnConsentFormDone() {
  if (!engine::ConsentInformation::CanRequestAds()) return;
  if (AdsManagerCustom* ads = AdsManagerCustom::instance.Get()) ads->init_Ads();
}
