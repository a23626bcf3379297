// The wreck left by a dead droid: takes the droid's pose and motion, burns, fades and goes.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/physics/rigidbody.h"

namespace engine {
class Collider;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace Varnel::Brawlbots {

class DroidDestroyer : public engine::MonoBehaviour {
  FS_OBJECT(DroidDestroyer, engine::MonoBehaviour)
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::GameObject> effect;
  std::vector<engine::Ref<engine::GameObject>> partsToDestroy;
  std::vector<engine::Ref<engine::GameObject>> burnEffects;
  bool deactivateOnly = false;
  float destructionDelay = 0;
  float destructionSpeed = 0;
  bool addTorque = false;
  float torqueScale = 1;
  engine::ForceMode mode = engine::ForceMode::Force;
  std::shared_ptr<engine::Material> burnMaterial;
  std::shared_ptr<engine::Material> material;

  static constexpr float kStartDelay = 1;   // s before the burn starts
  static constexpr float kFadeSpeed = 0.25f;  // visibility lost per second
  static constexpr float kEndDelay = 1;     // s after the fade

  // Wrecks that exist now, burning or not (for the state readout and scripted checks).
  static inline int liveCount = 0;

  void SetTarget(engine::Transform* target);
  static void AlignToTransform(engine::Transform* target, engine::Transform* ragdoll);

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  engine::Sequence Burn();
  bool collidersRemoved_ = false;
  bool counted_ = false;
};

}  // namespace Varnel::Brawlbots
