/*
 * Gives a ship or helicopter a path of its own: Awake draws random indices until one is not in the
 * manager's taken list, records it and sets the mover going on that path, and OnDestroy gives the
 * index back.
 */
#include "enemies/population/way_point_enemies.h"

#include "enemies/population/ai_contoller.h"
#include "kits/spline/spline_mover.h"
#include "kits/spline/spline_path.h"
#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/math/random.h"

FS_REGISTER(WayPointEnemies) {
  t.Field("IsShip", &WayPointEnemies::IsShip);
  t.Field("Isheli", &WayPointEnemies::Isheli);
  t.Field("Pathindex", &WayPointEnemies::Pathindex);
}

void WayPointEnemies::Awake() {
  AIContoller* mgr = AIContoller::manager.Get();
  if (!mgr || (!IsShip && !Isheli)) return;
  // With both flags set the ship wins, so the sea lists are used.
  const bool sky = !IsShip;
  AIContoller::Paths& paths = sky ? mgr->skyEnemiesPath : mgr->SeaEnemiesPath;
  std::vector<int>& taken = sky ? mgr->skyPathOccIndex : mgr->seaPathOccIndex;
  const int count = static_cast<int>(paths.size());
  // Also catches an empty path list (0 >= 0). Past this check an index is free, so the redraw
  // below can end: 3 paths with 2 taken leave one.
  if (static_cast<int>(taken.size()) >= count) {
    engine::Destroy(gameObject());
    return;
  }
  auto isTaken = [&](int i) {
    for (int t : taken)
      if (t == i) return true;
    return false;
  };
  int i = engine::Random::Global().Range(0, count);
  while (isTaken(i)) i = engine::Random::Global().Range(0, count);
  Pathindex = i;
  taken.push_back(i);
  holds_ = true;
  heldSky_ = sky;
  if (auto* mover = GetComponent<kits::spline::SplineMover>()) {
    mover->SetPath(paths[static_cast<std::size_t>(i)].Get());
    if (!mover->isMoving()) mover->StartMoving();
  }
}

void WayPointEnemies::OnDestroy() {
  // An enemy that found no free path never set this, so it releases nothing.
  if (!holds_) return;
  holds_ = false;
  if (AIContoller* mgr = AIContoller::manager.Get())
    AIContoller::ReleasePath(heldSky_ ? mgr->skyPathOccIndex : mgr->seaPathOccIndex, Pathindex);
}
