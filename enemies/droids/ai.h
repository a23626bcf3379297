// The droid's brain: wakes and sleeps the droid through its animator and switches between
// its attack and return behaviours.
#pragma once

#include "enemies/droids/interfaces.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace Varnel::Brawlbots {

class AIActivator;
class AIBehaviour;
class AISight;

class AI : public engine::MonoBehaviour {
  FS_OBJECT(AI, engine::MonoBehaviour)
  engine::Ref<AIBehaviour> behaviourOnSpotted;
  engine::Ref<AIBehaviour> behaviourOnLostTrack;
  engine::Ref<AIActivator> activator;
  engine::Ref<engine::Transform> character;  // the droid root
  engine::Vector3 spawnPos = engine::Vector3::zero;
  engine::Ref<engine::Animator> animator;
  engine::Ref<AISight> sight;
  engine::Ref<IMovementMotor> motor;
  engine::Ref<IWeapon> weapon;
  engine::Ref<engine::NavMeshAgent> agent;

  static constexpr const char* kActiveParameter = "active";
  static constexpr const char* kActiveState = "Base Layer.Active";
  static constexpr const char* kInactiveState = "Base Layer.Inactive";

  engine::Transform* player() const;
  void SetPlayer(engine::Transform* p);

  void OnSpotted();
  void OnLostTrack();
  void Activate(bool active);
  bool IsActive() const;
  bool IsReady() const;
  bool IsOffline() const;
  bool IsAttacking() const;
  bool IsReturning() const;
  bool SupportsNavMesh() const;
  bool CanSeePlayer() const;

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnDisable() override;

 private:
  bool InState(const char* path) const;
};

// Base of the attack and return behaviours. The brain is the first AI under this
// behaviour's parent, found once.
class AIBehaviour : public engine::MonoBehaviour {
  FS_OBJECT(AIBehaviour, engine::MonoBehaviour)
  engine::Ref<AI> _ai;

  AI* ai();
  engine::Transform* player();
  engine::Transform* character();
  IMovementMotor* motor();
  IWeapon* weapon();
  AISight* sight();
};

}  // namespace Varnel::Brawlbots
