// Marks a spawned object (traffic car, enemy on foot, flying enemy) as part of the moving
// population; the level's end finds every one of them to clear the roads. It removes its
// object once it is far from the player and off screen, or when the player's new form
// cannot meet it, and hands the live-count slot the spawner charged back when the object
// goes, whatever removed it.
#pragma once

#include "platform/core/mono_behaviour.h"

namespace engine {
class Renderer;
}

class Despawner : public engine::MonoBehaviour {
  FS_OBJECT(Despawner, engine::MonoBehaviour)
  float clearDistance = 150;             // m from the player before it may go
  engine::Ref<engine::GameObject> myRoot;  // what goes on despawn
  engine::Ref<engine::Renderer> myBody;    // whose visibility is tested
  bool human = false;
  bool vehicle = false;
  bool flyingEnemy = false;

  // Which live count the spawner charged for this object.
  enum class Slot { None, Human, Vehicle, FlyingEnemy };

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Called by the spawner right after it counted this object in. `shootingCar`: this car
  // set the level controller's shooting-car flag and clears it when it goes.
  void ChargeSlot(Slot slot, bool shootingCar = false);
  Slot chargedSlot() const { return slot_; }

 private:
  void Despawn();
  Slot slot_ = Slot::None;
  bool shootingCar_ = false;
  bool despawning_ = false;
};
