#include "enemies/road/robot_enemy_ai.h"

#include "enemies/road/player_target.h"
#include "kits/launcher/launcher.h"
#include "level/main_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/register.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/math/quaternion.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

using engine::Vector3;

FS_REGISTER(RobotEnemyAI) {
  t.Field("handGuns", &RobotEnemyAI::handGuns);
  t.Field("agent", &RobotEnemyAI::agent);
  t.Field("animator", &RobotEnemyAI::animator);
  t.Field("player", &RobotEnemyAI::player);
  t.Op("ShootHandGunLeft", &RobotEnemyAI::ShootHandGunLeft);
  t.Op("ShootHandGunRight", &RobotEnemyAI::ShootHandGunRight);
}

void RobotEnemyAI::Awake() {
  // Spawned mid-frame, its agent moves before its first check: a dynamic body is carried
  // from the start.
  auto* body = GetComponent<engine::Rigidbody>();
  if (body && !body->isKinematic())
    if (auto* a = GetComponent<engine::NavMeshAgent>()) {
      carried_ = true;
      a->updatePosition = a->updateRotation = false;
    }
}

void RobotEnemyAI::Start() {
  agent = GetComponent<engine::NavMeshAgent>();
  animator = GetComponent<engine::Animator>();
  if (MainManager* mm = MainManager::Instance.Get()) player = mm->Robot;
  StartSequence(CheckLoop());
}

engine::Sequence RobotEnemyAI::CheckLoop() {
  for (;;) {
    if (player) Check();
    co_await engine::Wait(kCheckPeriod);
  }
}

void RobotEnemyAI::Check() {
  engine::GameObject* target = player.Get();
  engine::NavMeshAgent* a = agent.Get();
  engine::Animator* anim = animator.Get();
  auto* body = GetComponent<engine::Rigidbody>();
  const Vector3 at = target->transform()->position();
  if (Vector3::Distance(transform()->position(), at) < kRange) {
    if (a) a->Stop();
    if (anim) {
      anim->SetBool("run", false);
      anim->SetBool("shoot", true);
    }
    transform()->LookAt(at);
    if (body) body->SetIsKinematic(true);
    Carry(false);
  } else {
    if (body) body->SetIsKinematic(false);
    Carry(body != nullptr);
    if (anim) {
      anim->SetBool("run", true);
      anim->SetBool("shoot", false);
    }
    if (a && a->isActiveAndEnabled()) {
      road::SetDestinationOnMesh(a, at);
      a->Resume();
    }
  }
}

void RobotEnemyAI::Update() {
  if (!player) return;
  road::SetDestinationOnMesh(agent.Get(), player->transform()->position());
  if (!player->activeInHierarchy()) road::FollowForm(player);
}

// A dynamic body and an agent that moves the object would undo each other's steps (the
// physics write-back reads to the agent as a teleport, and it starts again from rest). While
// the robot runs on its dynamic body, the agent only plans the way and the body is driven
// after it; standing on its kinematic body, the agent moves it as usual.
void RobotEnemyAI::Carry(bool byBody) {
  carried_ = byBody;
  if (engine::NavMeshAgent* a = agent.Get()) a->updatePosition = a->updateRotation = !byBody;
}

void RobotEnemyAI::FixedUpdate() {
  if (!carried_) return;
  engine::NavMeshAgent* a = agent.Get();
  auto* body = GetComponent<engine::Rigidbody>();
  if (!a || !body || body->isKinematic() || !a->isActiveAndEnabled()) return;
  const Vector3 here = body->position();
  Vector3 to = a->nextPosition() + Vector3::up * a->baseOffset - here;
  to.y = 0;
  if (to.magnitude() > kLeash) {
    // Held up (pushed or blocked): the agent starts again from where the body is.
    a->Warp(here);
    to = Vector3::zero;
  }
  const float dt = engine::Time::fixedDeltaTime;
  Vector3 v = dt > 0 ? to / dt : Vector3::zero;
  const float most = a->speed * 2;
  if (v.magnitude() > most) v = v.normalized() * most;
  body->SetVelocity({v.x, body->velocity().y, v.z});
  if (v.sqrMagnitude() > 1e-4f)
    body->MoveRotation(engine::Quaternion::RotateTowards(body->rotation(), engine::Quaternion::LookRotation({v.x, 0, v.z}),
                                                         a->angularSpeed * dt));
}

void RobotEnemyAI::Shoot(std::size_t gun) {
  if (gun >= handGuns.size() || !handGuns[gun]) return;
  engine::GameObject* g = handGuns[gun].Get();
  if (auto* controller = g->GetComponent<kits::launcher::WeaponController>()) {
    controller->Launch();
  } else if (auto* launcher = g->GetComponent<kits::launcher::Launcher>()) {
    launcher->Launch();
  }
}

void RobotEnemyAI::ShootHandGunLeft() { Shoot(0); }
void RobotEnemyAI::ShootHandGunRight() { Shoot(1); }
