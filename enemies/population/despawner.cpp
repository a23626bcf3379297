/*
 * Removes a spawned object once it is far away and unseen, or no longer fits the player's current
 * form, and returns its population slot. CreateAI charges the slot after creation; OnDestroy gives
 * it back, so the count is also corrected when something other than Despawn destroys the object.
 */
#include "enemies/population/despawner.h"

#include <algorithm>
#include <utility>

#include "enemies/population/ai_contoller.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/render/renderer.h"

FS_REGISTER(Despawner) {
  t.Field("clearDistance", &Despawner::clearDistance);
  t.Field("myRoot", &Despawner::myRoot);
  t.Field("myBody", &Despawner::myBody);
  t.Field("human", &Despawner::human);
  t.Field("vehicle", &Despawner::vehicle);
  t.Field("flyingEnemy", &Despawner::flyingEnemy);
}

void Despawner::Awake() {
  if (!myRoot) myRoot = gameObject();
}

void Despawner::Update() {
  // Destruction is requested only once, even if Update runs again before the object is gone.
  if (despawning_) return;
  AIContoller* mgr = AIContoller::manager.Get();
  if (mgr && mgr->player) {
    const float d = engine::Vector3::Distance(transform()->position(), mgr->player->position());
    // With no body set the object counts as unseen, and distance alone decides.
    const bool seen = myBody && myBody->isVisible();
    if (d > clearDistance && !seen) return Despawn();
  }
  MainManager* mm = MainManager::Instance.Get();
  if (!mm) return;
  // These two rules ignore distance and visibility, and go by the flags rather than the charged
  // slot.
  if (mm->currentState == playerstate::robot && flyingEnemy) return Despawn();
  if (mm->currentState == playerstate::MissileLauncher && human) return Despawn();
}

void Despawner::Despawn() {
  despawning_ = true;
  engine::Destroy(myRoot ? myRoot.Get() : gameObject());
}

void Despawner::ChargeSlot(Slot slot, bool shootingCar) {
  slot_ = slot;
  // Only a vehicle can hold the shooting-car claim.
  shootingCar_ = shootingCar && slot == Slot::Vehicle;
}

void Despawner::OnDestroy() {
  // Return exactly what was charged, once: a hand-placed object took no slot, and a flag
  // that disagrees with the spawner's count must not make the counts drift.
  const Slot slot = std::exchange(slot_, Slot::None);
  AIContoller* mgr = AIContoller::manager.Get();
  if (mgr) {
    switch (slot) {
      case Slot::Human: mgr->currentHumans = std::max(0, mgr->currentHumans - 1); break;
      case Slot::Vehicle: mgr->currentVehicles = std::max(0, mgr->currentVehicles - 1); break;
      case Slot::FlyingEnemy: mgr->currentFlyingEnemies = std::max(0, mgr->currentFlyingEnemies - 1); break;
      case Slot::None: break;
    }
  }
  // Lets CreateAI pick from EnemiesVehicals again.
  if (std::exchange(shootingCar_, false)) {
    if (MainManager* mm = MainManager::Instance.Get()) mm->isShoootingCarActive = false;
  }
}
