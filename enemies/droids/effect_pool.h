// Spawned one-shot effects (a shot's explosion) made once and shown again for later spawns,
// so that steady fire allocates nothing. An instance is handed back by the component that
// would have destroyed it (the particle clean-up), and every spawn shows it afresh: placed,
// scaled and parented as a new one, its behaviours restarting in OnEnable.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/math/vector3.h"

namespace engine {
class Transform;
}

namespace Varnel::Brawlbots {

// Marks the root of a pooled instance; the pool's own bookkeeping on it.
class PooledEffect : public engine::MonoBehaviour {
  FS_OBJECT(PooledEffect, engine::MonoBehaviour)
  engine::TemplateRef prefab = nullptr;
  bool inUse = false;
  engine::Vector3 spawnScale = engine::Vector3::one;  // the template's own root scale
};

class EffectPool {
 public:
  static constexpr const char* kContainerName = "_EffectPoolContainer_";

  // Shows an idle instance of `prefab` at the pose (under `parent` when given, else at the
  // top level), or spawns a new one when every instance is in use.
  static engine::GameObject* Spawn(engine::TemplateRef prefab, const engine::Vector3& position,
                                   const engine::Quaternion& rotation, engine::Transform* parent = nullptr);
  // Hides a pooled instance under the container for the next spawn. False (and nothing done)
  // when `instance` is not a pooled root in use.
  static bool Release(engine::GameObject* instance);
  // The pooled root `g` belongs to, when it is one.
  static PooledEffect* Pooled(engine::GameObject* g);

  // Instances of `prefab` that exist now (in use and idle), and of those the idle ones.
  static int Size(engine::TemplateRef prefab);
  static int Idle(engine::TemplateRef prefab);
  static engine::GameObject* Container();
  // Forgets every pool (a fresh engine; the instances went with their scene).
  static void Reset();
};

}  // namespace Varnel::Brawlbots
