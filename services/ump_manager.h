// The ad consent step: asks the consent service whether the player must be asked, shows
// its form when needed, and starts the ad manager only once ads may be requested. It also
// says, for every request the ad manager builds, whether ads may be requested at all and
// whether they must be non-personalised.
#pragma once

#include "platform/core/mono_behaviour.h"

class UMPManager : public engine::MonoBehaviour {
  FS_OBJECT(UMPManager, engine::MonoBehaviour)
 public:
  // Process-wide: this run's consent update failed.
  static inline bool consentUpdateFailed = false;

  // False when the consent update failed and no earlier answer is known: whether the
  // player must be asked is then unknown, so nothing is requested (main thread).
  static bool MayRequestAds();
  // True unless the player consented, or consent is not required and was never refused:
  // a refusal, or no known answer, gets non-personalised ads only (main thread).
  static bool NonPersonalizedAds();

  void Start() override;

 private:
  void OnConsentInfoUpdated();
  void OnConsentFormDone();
};
