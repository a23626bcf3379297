#include "enemies/road/enemy_car.h"

#include "enemies/road/player_target.h"
#include "level/main_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"

using engine::Vector3;

FS_REGISTER(EnemyCar) {
  t.Field("agent", &EnemyCar::agent);
  t.Field("player", &EnemyCar::player);
  t.Field("laser", &EnemyCar::laser);
  t.Field("health", &EnemyCar::health);
  t.Field("currentHealth", &EnemyCar::currentHealth);
  t.Field("called", &EnemyCar::called);
  t.Field("rate", &EnemyCar::rate);
  t.Field("isDead", &EnemyCar::isDead);
  t.Field("canFire", &EnemyCar::canFire);
  t.Field("isCalled", &EnemyCar::isCalled);
  t.Op("StartFire", &EnemyCar::StartFire);
  t.Op("EnemyCarHealthHandler", &EnemyCar::EnemyCarHealthHandler);
}

void EnemyCar::Start() {
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
}

void EnemyCar::ShowLaser(bool on) {
  if (laser) laser->SetActive(on);
}

void EnemyCar::Update() {
  if (isDead) {
    canFire = false;
    ShowLaser(false);
    return;
  }
  player = engine::GameObject::FindWithTag("Player");
  engine::GameObject* target = player.Get();
  if (!target) return;
  road::SetDestinationOnMesh(agent.Get(), target->transform()->position());

  const float d = Vector3::Distance(transform()->position(), target->transform()->position());
  if (d < kRange && !called) {
    InvokeRepeating("StartFire", 0, kCyclePeriod);
    called = true;
    engine::Debug::Log("calling");
  } else if (d > kRange) {
    called = false;
    CancelInvoke();  // a burst already on is a sequence and runs to its end
  }

  if (canFire) FireRay();
}

void EnemyCar::FireRay() {
  const Vector3 origin = transform()->position() + Vector3::down * 0.5f;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, transform()->forward(), hit, kLaserLength)) return;
  engine::Debug::Log(hit.collider->name());
  const engine::TypeInfo* laserType = engine::TypeRegistry::Find(playerLaserType);
  if (!laserType || !hit.collider->gameObject()->GetComponentByType(*laserType)) return;
  if (MainManager* mm = MainManager::Instance.Get()) mm->ReducePlayerHealth(kDrainPerFrame);
}

void EnemyCar::StartFire() {
  // A new cycle may begin while the last burst is still on: the new burst gets its full
  // 2 s instead of being cut short when the old one ends.
  StopSequence(burst_);
  burst_ = StartSequence(Burst());
}

engine::Sequence EnemyCar::Burst() {
  canFire = true;
  ShowLaser(true);
  co_await engine::Wait(kBurst);
  canFire = false;
  ShowLaser(false);
}

void EnemyCar::EnemyCarHealthHandler(float val) {
  currentHealth -= val;
  if (health) health->SetFillAmount(currentHealth / 100);
  if (currentHealth > 0 || isCalled) return;

  if (MainManager* mm = MainManager::Instance.Get()) mm->EnemyKilled();
  isCalled = true;
  isDead = true;
  // A wreck fires no more bursts.
  CancelInvoke();
  StopSequence(burst_);
  canFire = false;
  ShowLaser(false);

  for (engine::Transform* child : transform()->children()) {
    auto* body = child->gameObject()->GetComponent<engine::Rigidbody>();
    if (!body) continue;
    if (auto* mesh = child->gameObject()->GetComponent<engine::MeshCollider>()) mesh->SetEnabled(true);
    body->SetIsKinematic(false);
  }
  if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
  engine::Destroy(gameObject(), kWreckDelay);
}
