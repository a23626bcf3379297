// A laser-armed car that hunts the player on the navigation mesh. Within 20 m it fires
// 2 s bursts every 4 s; each frame the beam touches the player it drains the car health.
#pragma once

#include <array>
#include <string>

#include "platform/core/mono_behaviour.h"
#include "platform/physics/physics.h"

namespace engine {
class Collider;
class Image;
class NavMeshAgent;
struct TypeInfo;
}  // namespace engine

class EnemyCar : public engine::MonoBehaviour {
  FS_OBJECT(EnemyCar, engine::MonoBehaviour)
  static constexpr float kRange = 20;         // m: the firing cycle runs inside it
  static constexpr float kBurst = 2;          // s the beam stays on
  static constexpr float kCyclePeriod = 4;    // s between burst starts
  static constexpr float kLaserLength = 500;  // m
  static constexpr float kDrainPerFrame = 0.5f;
  static constexpr float kWreckDelay = 5;     // s before the dead car is removed

  // The component type that marks what the beam drains: the player's own laser.
  static inline std::string playerLaserType = "LaserScript";

  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> laser;
  engine::Ref<engine::Image> health;
  float currentHealth = 100;
  bool called = false;
  float rate = 3;
  bool isDead = false;
  bool canFire = false;
  bool isCalled = false;

  void Start() override;
  void Update() override;

  void StartFire();
  void EnemyCarHealthHandler(float val);

 private:
  engine::Sequence Burst();
  void ShowLaser(bool on);
  void FireRay();
  engine::Collider* BeamHit();
  engine::GameObject* Target();

  engine::SequenceRef burst_;
  int targetForm_ = -1;          // the level's form when `player` was looked up
  std::array<engine::RaycastHit, 8> hits_{};
  engine::Ref<engine::Collider> lastLogged_;  // what the beam hit when it was last logged
  const engine::TypeInfo* laserType_ = nullptr;
  std::string laserTypeName_;    // the name laserType_ was looked up by
};
