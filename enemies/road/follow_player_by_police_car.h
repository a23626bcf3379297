// The pursuit of one police car. It sits on a trigger sphere of the car: the car's agent
// chases the player's current form, and when the player enters the sphere the car stops
// and its officer steps out (once).
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"

namespace engine {
class AudioSource;
class Collider;
class MeshRenderer;
class NavMeshAgent;
class SkinnedMeshRenderer;
}  // namespace engine

class FollowPlayerByPoliceCar : public engine::MonoBehaviour {
  FS_OBJECT(FollowPlayerByPoliceCar, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> PoliceCar;
  engine::Ref<engine::Transform> player;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::AudioSource> siren;
  engine::Ref<engine::Transform> door;
  engine::Ref<engine::Transform> newDriver;
  engine::Ref<engine::Transform> handleTriggerPos;
  std::vector<engine::Ref<engine::Behaviour>> driverComponents;
  bool isPoliceActive = false;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> renders;
  std::vector<engine::Ref<engine::MeshRenderer>> meshRenders;
  bool isDestroyed = false;

  static constexpr float kStepOutReach = 6;  // m searched for the mesh where the officer steps out

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void stopPoliceCar();
  void DestroyObj();

 private:
  engine::Ref<engine::GameObject> watched_;
};
