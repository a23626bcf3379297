// Keeps a droid switched off until the player comes near: the droid root hangs under the
// activator while off, and the activator travels under the droid while on.
#pragma once

#include "platform/core/mono_behaviour.h"

namespace engine {
class Collider;
class SphereCollider;
}  // namespace engine

namespace Varnel::Brawlbots {

class AIActivator : public engine::MonoBehaviour {
  FS_OBJECT(AIActivator, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> targetCharacter;  // the droid root
  engine::Ref<engine::SphereCollider> sphereCollider;
  float activeRadius = 0;

  // The sphere grows by this much while the droid is on, so it does not flicker at the edge.
  static constexpr float kHysteresis = 1.1f;

  void Activate();
  void Deactivate();
  bool IsSwitchedOff() const;

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace Varnel::Brawlbots
