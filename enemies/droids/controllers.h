// Behaviours: what a droid does while attacking and while going home. They write the motor's
// requests every frame and drive the weapon; nothing happens while the brain is not ready.
#pragma once

#include <vector>

#include "enemies/droids/ai.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Varnel::Brawlbots {

// Chases the player, holds and fires once close, backs off from a player driving at it,
// and gives up after losing sight for a while.
class WheelerAttackMoveController : public AIBehaviour {
  FS_OBJECT(WheelerAttackMoveController, AIBehaviour)
  float targetDistanceFront = 2.5f;
  float targetDistanceBack = 1;
  float targetDistanceMin = 2;
  float targetDistanceMax = 3;
  bool inRange = false;
  float noticeTime = -0.7f;
  float lostTime = -1;

  static constexpr float kNoticeHold = 0.8f;     // s after noticeTime standing still
  static constexpr float kBackOffAngle = 160;    // degrees: the player drives at the droid
  static constexpr float kBackOffSpeed = 0.6f;
  static constexpr float kLostTrackAfter = 3;    // s without sight

  void Update() override;
};

class HoverAttackMoveController : public AIBehaviour {
  FS_OBJECT(HoverAttackMoveController, AIBehaviour)
  float targetDistanceMin = 0.3f;

  static constexpr float kAimShort = 0.5f;  // m short of the player
  static constexpr float kCloseDecay = 0.1f;

  void Update() override;
};

// Turns the turret head towards the player within its rotation window and fires.
class StaticAttackController : public AIBehaviour {
  FS_OBJECT(StaticAttackController, AIBehaviour)
  bool lockVerticalRotation = true;
  float rotationSpeed = 1;
  float rotationAngle = 360;
  engine::Ref<engine::Transform> head;

  void OnEnable() override;
  void Update() override;
};

// A route of points in its object's local space.
class PatrolRoute : public engine::MonoBehaviour {
  FS_OBJECT(PatrolRoute, engine::MonoBehaviour)
  bool pingPong = false;
  std::vector<engine::Vector3> points;

  engine::Vector3 GetPoint(int index) const;
};

// Goes home: along the navigation mesh, along a patrol route, or straight back.
class ReturnMoveController : public AIBehaviour {
  FS_OBJECT(ReturnMoveController, AIBehaviour)
  enum class Step { Simple, NavMesh, Patrol };

  engine::Ref<PatrolRoute> patrolRoute;
  Step step = Step::Simple;
  int nextPatrolPoint = 0;
  int patrolDirection = 1;

  static constexpr float kPatrolPointRadius = 0.5f;
  static constexpr float kHomeSqr = 0.01f;  // within 0.1 m of home

  void OnEnable() override;
  void Update() override;

 private:
  void NavMeshStep();
  void SimpleStep();
  void PatrolStep();
};

// Sends the turret to sleep and eases its head back to rest.
class StaticReturnController : public AIBehaviour {
  FS_OBJECT(StaticReturnController, AIBehaviour)
  float rotationSpeed = 1;
  engine::Ref<engine::Transform> head;
  engine::Quaternion defaultRotation = engine::Quaternion::identity;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace Varnel::Brawlbots
