/*
 * Each time the object is shown, a sequence starts that looks at its particles every
 * checkFrequency seconds and hides, pools or destroys the object once none is alive. The first
 * look comes only after one full wait.
 */
#include "enemies/droids/particle_system_controller.h"

#include "enemies/droids/effect_pool.h"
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
    if (!looked_) {
      looked_ = true;
      system_ = GetComponentInChildren<engine::ParticleSystem>(true);
    }
    // The first system with the systems under it, as the effect's whole.
    engine::ParticleSystem* ps = system_.Get();
    // An object without any particle system falls through here too and is removed at its first
    // check.
    if (ps && ps->IsAlive(true)) continue;
    if (OnlyDeactivate) gameObject()->SetActive(false);
    else if (!Varnel::Brawlbots::EffectPool::Release(gameObject())) engine::Destroy(gameObject());  // a pooled one goes back
    co_return;
  }
}

}  // namespace Varnel::Utils
