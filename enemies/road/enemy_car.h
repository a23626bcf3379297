// A laser-armed car that hunts the player on the navigation mesh and holds off at its
// agent's stopping distance. Within 20 m it fires 2 s bursts every 4 s; each frame the beam
// touches the player it drains the car health.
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
  // Hunting, the car brakes with this share of its agent's acceleration, so that it sheds
  // its speed before the stopping distance rather than after it.
  static constexpr float kBrakeShare = 0.75f;
  // m past the stopping distance the player must get before a holding car drives again.
  static constexpr float kResumeMargin = 1;

  // s a search for the player that found nothing waits before the next.
  static constexpr float kSearchPause = 0.25f;

  // Process-wide: the cars write their firing start ("calling") and what their beams meet to
  // the log. Off unless asked for: a level of laser cars would flood the log.
  static inline bool debugLog = false;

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
  void Hunt(float d);

  engine::SequenceRef burst_;
  int targetForm_ = -1;          // the level's form when `player` was looked up
  float lastSearch_ = -1;        // game time of the last scene search for the player
  float nextSearch_ = -1;        // no scene search before this game time
  float huntSpeed_ = -1;         // the agent's own speed; negative: not read yet
  bool holding_ = false;         // stopped at the stopping distance
  std::array<engine::RaycastHit, 8> hits_{};
  engine::Ref<engine::Collider> lastLogged_;  // what the beam hit when it was last logged
  const engine::TypeInfo* laserType_ = nullptr;
  std::string laserTypeName_;    // the name laserType_ was looked up by
};
