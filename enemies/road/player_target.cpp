#include "enemies/road/player_target.h"

#include "enemies/droids/player_forms.h"
#include "kits/traffic/traffic_car.h"
#include "level/main_manager.h"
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

namespace {

bool IsFormObject(const engine::GameObject* g) {
  MainManager* mm = MainManager::Instance.Get();
  if (!g || !mm) return false;
  if (g == mm->Robot.Get() || g == mm->Car.Get() || g == mm->SpaceJet.Get()) return true;
  for (const auto& l : mm->MissileLauncherObj)
    if (l.Get() == g) return true;
  for (const auto& l : mm->SeaMissileLauncher)
    if (l.Get() == g) return true;
  return false;
}

// Who the level names as the player's body (the traffic's reference point), when shown.
engine::GameObject* StandIn() {
  engine::Transform* ref = kits::traffic::TrafficSystem::reference();
  engine::GameObject* g = ref ? ref->gameObject() : nullptr;
  return g && g->activeInHierarchy() ? g : nullptr;
}

}  // namespace

engine::GameObject* FollowForm(engine::Ref<engine::GameObject>& watched) {
  engine::GameObject* g = watched.Get();
  engine::GameObject* form = nullptr;
  if (!g || !g->activeInHierarchy()) {
    form = CurrentFormObject();
    if (form) watched = form;
  } else if (!IsFormObject(g)) {
    // Following a stand-in: back to the form as soon as the level shows it again.
    form = CurrentFormObject();
    if (form && form->activeInHierarchy()) watched = form;
  }
  // The shooter mode plays the robot state with a character of its own and keeps the
  // robot form hidden: then the stand-in the level names is the one to go after.
  g = watched.Get();
  if (!g || !g->activeInHierarchy())
    if (engine::GameObject* s = StandIn()) watched = s;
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
