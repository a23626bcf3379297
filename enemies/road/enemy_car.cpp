#include "enemies/road/enemy_car.h"

#include <algorithm>
#include <cmath>

#include "enemies/road/player_target.h"
#include "level/main_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_cue.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/ray.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"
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
  t.Static("debugLog", &EnemyCar::debugLog);
  t.Op("StartFire", &EnemyCar::StartFire);
  t.Op("EnemyCarHealthHandler", &EnemyCar::EnemyCarHealthHandler);
}

void EnemyCar::Start() {
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
}

void EnemyCar::ShowLaser(bool on) {
  if (on && laser && !laser->activeSelf()) engine::PlayCue(gameObject(), "laser");
  if (laser) laser->SetActive(on);
}

// The target is kept while it stays shown and tagged and the level's form is the same.
// When it must be found again, the level's own record of the player comes first (its
// current form, or the body it names while that form is hidden); only without one is the
// scene searched for the first shown object tagged "Player", and a search that found
// nothing waits a moment before the next, so that no car searches every frame.
engine::GameObject* EnemyCar::Target() {
  MainManager* mm = MainManager::Instance.Get();
  const int form = mm ? static_cast<int>(mm->currentState) : -1;
  const auto usable = [](const engine::GameObject* g) { return g && g->activeInHierarchy() && g->CompareTag("Player"); };
  engine::GameObject* g = player.Get();
  if (usable(g) && form == targetForm_) return g;
  targetForm_ = form;
  engine::Ref<engine::GameObject> watched;
  if (engine::GameObject* f = road::FollowForm(watched); usable(f)) {
    player = f;
    return f;
  }
  const float now = engine::Time::time;
  if (g || now >= nextSearch_ || now < lastSearch_) {
    player = engine::GameObject::FindWithTag("Player");
    lastSearch_ = now;
    nextSearch_ = player ? now : now + kSearchPause;
  } else {
    player = nullptr;
  }
  return player.Get();
}

void EnemyCar::Update() {
  if (isDead) {
    canFire = false;
    ShowLaser(false);
    return;
  }
  engine::GameObject* target = Target();
  if (!target) return;
  const Vector3 at = target->transform()->position();
  road::SetDestinationOnMesh(agent.Get(), at);

  const float d = Vector3::Distance(transform()->position(), at);
  Hunt(d);
  if (d < kRange && !called) {
    InvokeRepeating("StartFire", 0, kCyclePeriod);
    called = true;
    if (debugLog) engine::Debug::Log("calling");
  } else if (d > kRange) {
    called = false;
    CancelInvoke();  // a burst already on is a sequence and runs to its end
  }

  if (canFire) FireRay();
}

// The agent brakes only once it has arrived, and a destination that moves with the player
// never lets it arrive: left to itself the car ends at the player's bumper, where the beam
// starts inside him and misses. So the car drives no faster than it can brake away before
// the stopping distance, and there it stands until the player draws away.
void EnemyCar::Hunt(float d) {
  engine::NavMeshAgent* a = agent.Get();
  if (!a || !a->isActiveAndEnabled()) return;
  if (huntSpeed_ < 0) huntSpeed_ = a->speed;
  const float gap = d - a->stoppingDistance;
  holding_ = holding_ ? gap <= kResumeMargin : gap <= 0;
  const float brake = std::max(a->acceleration * kBrakeShare, 0.1f);
  a->speed = holding_ ? 0 : std::min(huntSpeed_, std::sqrt(2 * brake * gap));
}

// With the debug log on, what the beam hits is written when that changes, not every frame
// of the burst.
void EnemyCar::FireRay() {
  engine::Collider* hitCollider = BeamHit();
  if (!hitCollider) {
    lastLogged_ = nullptr;
    return;
  }
  if (debugLog && lastLogged_.Get() != hitCollider) {
    lastLogged_ = hitCollider;
    engine::Debug::Log(hitCollider->name());
  }
  if (laserTypeName_ != playerLaserType) {
    laserTypeName_ = playerLaserType;
    laserType_ = engine::TypeRegistry::Find(playerLaserType);
  }
  if (!laserType_ || !hitCollider->gameObject()->GetComponentByType(*laserType_)) return;
  if (MainManager* mm = MainManager::Instance.Get()) mm->ReducePlayerHealth(kDrainPerFrame);
}

// The first collider along the beam that is not the car's own: the beam leaves at the height
// of the body's floor and may graze it. Only then are all the hits along the ray looked at.
engine::Collider* EnemyCar::BeamHit() {
  const engine::Ray ray(transform()->position() + Vector3::down * 0.5f, transform()->forward());
  engine::RaycastHit& nearest = hits_[0];
  if (!engine::Physics::Raycast(ray, nearest, kLaserLength)) return nullptr;
  if (!nearest.collider->transform()->IsChildOf(transform())) return nearest.collider;
  const int n = engine::Physics::RaycastNonAlloc(ray, hits_.data(), static_cast<int>(hits_.size()), kLaserLength);
  for (int i = 0; i < n; ++i)
    if (engine::Collider* c = hits_[static_cast<std::size_t>(i)].collider; c && !c->transform()->IsChildOf(transform()))
      return c;
  return nullptr;
}

void EnemyCar::StartFire() {
  // A new cycle may begin while the last burst is still on: the new burst gets its full
  // 2 s instead of being cut short when the old one ends.
  StopSequence(burst_);
  burst_ = StartSequence(Burst());
}

engine::Sequence EnemyCar::Burst() {
  canFire = true;
  lastLogged_ = nullptr;  // each burst names what it hits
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
