// A walking robot with two hand guns: it runs at the player's current form and, within
// 20 m, stands and shoots. The choice is made once a second; the shooting animation's
// events fire the guns.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

class RobotEnemyAI : public engine::MonoBehaviour {
  FS_OBJECT(RobotEnemyAI, engine::MonoBehaviour)
  static constexpr float kRange = 20;        // m
  static constexpr float kCheckPeriod = 1;   // s
  static constexpr float kLeash = 3;         // m the running body may fall behind its agent

  std::vector<engine::Ref<engine::GameObject>> handGuns;  // 0 left, 1 right
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> player;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void ShootHandGunLeft();
  void ShootHandGunRight();

 private:
  engine::Sequence CheckLoop();
  void Check();
  void Shoot(std::size_t gun);
  void Carry(bool byBody);
  bool carried_ = false;  // running on a dynamic body: the body follows the agent
};
