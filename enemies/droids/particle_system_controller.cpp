#include "enemies/droids/particle_system_controller.h"

#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/particles/particle_system.h"

namespace Varnel::Utils {

FS_REGISTER(ParticleSystemController) {
  t.Namespace("Varnel.Utils");
  t.Field("checkFrequency", &ParticleSystemController::checkFrequency);
  t.Field("OnlyDeactivate", &ParticleSystemController::OnlyDeactivate);
}

void ParticleSystemController::OnEnable() { StartSequence(Check()); }

engine::Sequence ParticleSystemController::Check() {
  for (;;) {
    co_await engine::Wait(checkFrequency);
    if (!looked_) {  // found once: the effect's systems do not change
      looked_ = true;
      for (engine::ParticleSystem* p : GetComponentsInChildren<engine::ParticleSystem>(true)) systems_.emplace_back(p);
    }
    if (Alive()) continue;
    if (OnlyDeactivate) gameObject()->SetActive(false);
    else engine::Destroy(gameObject());
    co_return;
  }
}

bool ParticleSystemController::Alive() const {
  for (const auto& r : systems_)
    if (const engine::ParticleSystem* p = r.Get(); p && p->gameObject()->activeInHierarchy() && p->IsAlive(false))
      return true;
  return false;
}

}  // namespace Varnel::Utils
