// Removes (or only hides) an effect object once its particles have all died.
#pragma once

#include "platform/core/mono_behaviour.h"

namespace engine {
class ParticleSystem;
}

namespace Varnel::Utils {

class ParticleSystemController : public engine::MonoBehaviour {
  FS_OBJECT(ParticleSystemController, engine::MonoBehaviour)
  float checkFrequency = 0.5f;
  bool OnlyDeactivate = false;

  void OnEnable() override;

 private:
  engine::Sequence Check();
  engine::Ref<engine::ParticleSystem> system_;  // found once: an effect keeps its systems
  bool looked_ = false;
};

}  // namespace Varnel::Utils
