#include "enemies/road/robot_enemy_ai.h"

#include "enemies/road/player_target.h"
#include "kits/launcher/launcher.h"
#include "level/main_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/register.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/rigidbody.h"

using engine::Vector3;

FS_REGISTER(RobotEnemyAI) {
  t.Field("handGuns", &RobotEnemyAI::handGuns);
  t.Field("agent", &RobotEnemyAI::agent);
  t.Field("animator", &RobotEnemyAI::animator);
  t.Field("player", &RobotEnemyAI::player);
  t.Op("ShootHandGunLeft", &RobotEnemyAI::ShootHandGunLeft);
  t.Op("ShootHandGunRight", &RobotEnemyAI::ShootHandGunRight);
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
  } else {
    if (body) body->SetIsKinematic(false);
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
