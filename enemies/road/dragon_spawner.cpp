/*
 * Places a dragon at the first waypoint of a path and links it back to its spawner. A path already
 * set is kept; otherwise Start takes one from this object, or failing that the path its mover
 * follows.
 */
#include "enemies/road/dragon_spawner.h"

#include "kits/spline/spline_mover.h"
#include "kits/spline/spline_path.h"
#include "platform/core/register.h"

FS_REGISTER(DragonSpawner) {
  t.Field("dragon", &DragonSpawner::dragon);
  t.Field("waypointManager", &DragonSpawner::waypointManager);
  t.Op("SpawnDragon", &DragonSpawner::SpawnDragon);
}

FS_REGISTER(DeadDragon) { t.Field("dragonSpawner", &DeadDragon::dragonSpawner); }

void DragonSpawner::Start() {
  if (waypointManager) return;
  if (auto* path = GetComponent<kits::spline::SplinePath>()) {
    waypointManager = path;
  } else if (auto* mover = GetComponent<kits::spline::SplineMover>()) {
    waypointManager = mover->path;
  }
}

void DragonSpawner::SpawnDragon() {
  if (!waypointManager) Start();  // bound before this object first ran
  kits::spline::SplinePath* path = waypointManager.Get();
  if (!dragon || !path) return;
  engine::GameObject* d = engine::Instantiate(dragon, path->firstWaypoint(), engine::Quaternion::identity);
  if (!d) return;
  // Only the first DeadDragon found gets the link; a dragon without one still spawns.
  if (auto* dead = d->GetComponentInChildren<DeadDragon>(true)) dead->dragonSpawner = this;
}
