// Spawns a dragon at the start of the flight path on this object; the dragon's own flight
// along the path belongs to its path mover and the scene.
#pragma once

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"

namespace kits::spline {
class SplinePath;
}

class DragonSpawner : public engine::MonoBehaviour {
  FS_OBJECT(DragonSpawner, engine::MonoBehaviour)
  engine::TemplateRef dragon = nullptr;
  engine::Ref<kits::spline::SplinePath> waypointManager;

  void Start() override;
  void SpawnDragon();
};

// On the dragon template: the spawner it came from.
class DeadDragon : public engine::MonoBehaviour {
  FS_OBJECT(DeadDragon, engine::MonoBehaviour)
  engine::Ref<DragonSpawner> dragonSpawner;
};
