#include "enemies/road/player_target.h"

#include "enemies/droids/player_forms.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/time/time.h"

namespace road {

engine::GameObject* CurrentFormObject() {
  engine::GameObject* form = nullptr;
  if (!Varnel::Brawlbots::CurrentPlayerForm(form)) return nullptr;
  return form;
}

engine::GameObject* FollowForm(engine::Ref<engine::GameObject>& watched) {
  engine::GameObject* g = watched.Get();
  if (!g || !g->activeInHierarchy()) {
    if (engine::GameObject* form = CurrentFormObject()) watched = form;
  }
  return watched.Get();
}

namespace {
// Process-wide: when road enemies first waited for a mesh (negative: not waiting), and
// whether the missing mesh has been reported.
float g_waitingSince = -1;
bool g_warned = false;
[[maybe_unused]] const bool fs_mesh_wait_reset = (engine::RegisterStaticReset([] {
                                                    g_waitingSince = -1;
                                                    g_warned = false;
                                                  }),
                                                  true);
}  // namespace

bool SetDestinationOnMesh(engine::NavMeshAgent* agent, const engine::Vector3& target) {
  if (!agent || !agent->isActiveAndEnabled()) return false;
  if (engine::NavMesh::HasMesh()) {
    g_waitingSince = -1;
    g_warned = false;
    agent->SetDestination(target);
    return true;
  }
  const float now = engine::Time::time;
  if (g_waitingSince < 0 || now < g_waitingSince) g_waitingSince = now;  // a fresh clock: a new run
  if (!g_warned && now - g_waitingSince >= kMeshGrace) {
    g_warned = true;
    engine::Debug::LogWarning(kNoMeshWarning);
  }
  return false;
}

}  // namespace road
