/*
 * Keeps a running count of what the player's weapons fire. Each Watch looks for new weapons when a
 * search is due, then adds the rounds launchers fired since the last call and the time lasers were
 * on. Firearms are not polled: Find hooks a listener to each, and it adds to a shared counter
 * between calls.
 */
#include "app/demo/shot_count.h"

#include <algorithm>

#include "kits/launcher/launcher.h"
#include "kits/shooter/firearm.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "player/weapons.h"

namespace app::demo {

namespace {
// Weapons come with the forms and with firearms picked up in play: looked for this often.
constexpr double kFindEvery = 0.25;

template <class T>
bool Known(const std::vector<engine::Ref<T>>& list, const T* c) {
  return std::any_of(list.begin(), list.end(), [c](const engine::Ref<T>& r) { return r.Get() == c; });
}
}  // namespace

// Compares the root of g's hierarchy with the forms, so a weapon counts at whatever depth it hangs
// below one.
bool ShotCount::PlayerOwned(const MainManager& m, const engine::GameObject* g) {
  if (!g) return false;
  const engine::GameObject* root = g->transform()->root()->gameObject();
  for (const auto* r : {&m.Robot, &m.Car, &m.SpaceJet, &m.vBotShooter})
    if (r->Get() == root) return true;
  for (const auto* list : {&m.MissileLauncherObj, &m.SeaMissileLauncher})
    for (const auto& r : *list)
      if (r.Get() == root) return true;
  return false;
}

void ShotCount::Find(const MainManager& m) {
  for (auto* l : engine::FindObjectsOfType<kits::launcher::Launcher>(true)) {
    const bool known = std::any_of(launchers_.begin(), launchers_.end(),
                                   [l](const Counted& c) { return c.launcher.Get() == l; });
    if (known || !PlayerOwned(m, l->ownerObject())) continue;
    // Found late, it fired since the level began: every round of it is this level's.
    launchers_.push_back({l, 0});
  }
  for (auto* f : engine::FindObjectsOfType<kits::shooter::Firearm>(true)) {
    if (Known(firearms_, f) || !PlayerOwned(m, f->gameObject())) continue;
    firearms_.emplace_back(f);
    // Captures a copy of the shared counter and not this object. The Known test above keeps it to
    // one listener per firearm; a second would count each shot twice.
    f->onShot.AddListener([n = firearmRounds_](engine::Vector3, engine::Vector3) { ++*n; });
  }
  for (auto* l : engine::FindObjectsOfType<LaserScript>(true))
    if (!Known(lasers_, l) && PlayerOwned(m, l->gameObject())) lasers_.emplace_back(l);
}

void ShotCount::Watch(double dt) {
  const MainManager* m = MainManager::Instance.Get();
  sinceFind_ += dt;
  // sinceFind_ starts at 1e9, so the first frame that has a MainManager searches at once.
  if (m && sinceFind_ >= kFindEvery) {
    sinceFind_ = 0;
    Find(*m);
  }
  for (Counted& c : launchers_)
    if (const kits::launcher::Launcher* l = c.launcher.Get()) {
      // Adds the difference: a count of 7 with 4 seen adds 3.
      launcherRounds_ += l->shotsFired() - c.seen;
      c.seen = l->shotsFired();
    }
  for (const auto& r : lasers_)
    if (const LaserScript* l = r.Get(); l && l->gofire && l->isActiveAndEnabled()) laserSeconds_ += dt;
}

}  // namespace app::demo
