// The ad consent step: asks the consent service whether the player must be asked, shows
// its form when needed, and starts the ad manager only once ads may be requested.
#pragma once

#include "platform/core/mono_behaviour.h"

class UMPManager : public engine::MonoBehaviour {
  FS_OBJECT(UMPManager, engine::MonoBehaviour)
  void Start() override;

 private:
  void OnConsentInfoUpdated();
  void OnConsentFormDone();
};
