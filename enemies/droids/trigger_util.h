// Trigger exits the platform reports when the other side is hidden or removed, which is not
// the other side moving out of the volume.
#pragma once

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace Varnel::Brawlbots {

inline bool LeftByMoving(const engine::Collider* other) {
  const engine::GameObject* g = other->gameObject();
  return other->isActiveAndEnabled() && g->activeInHierarchy() && !g->IsBeingDestroyed();
}

}  // namespace Varnel::Brawlbots
