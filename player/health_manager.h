// The player's one health across its four forms: each form's object carries a mirror that
// copies the health of the form it sits on into the other three (the kit's health and the
// hit points), so that changing form never changes the player's health.
#pragma once

#include "platform/core/mono_behaviour.h"

namespace kits::shooter {
class ShooterCharacter;
class ShooterHud;
}  // namespace kits::shooter

class HealthManager : public engine::MonoBehaviour {
  FS_OBJECT(HealthManager, engine::MonoBehaviour)
  // The four forms, resolved from the level controller when the component first runs.
  engine::Ref<engine::GameObject> thirdPerson;
  engine::Ref<engine::GameObject> MissleLauncher;
  engine::Ref<engine::GameObject> car;
  engine::Ref<engine::GameObject> spaceship;
  // Which form this one sits on (exactly one is set).
  bool isThirdPerson = false;
  bool isMissileLauncher = false;
  bool isCar = false;
  bool isSpaceship = false;
  engine::Ref<kits::shooter::ShooterHud> hud;  // refreshed after every copy

  void Start() override;

  // Mirrors the kit health of this component's form into every form.
  void damageReceived();
  // Mirrors the hit points of this object's DamageManager into every form.
  void damageReceivedTraffic();

  // The kit health a form carries: the robot's character controller, a vehicle's
  // stand-alone character. Null when the form has none.
  static kits::shooter::ShooterCharacter* KitHealthOf(engine::GameObject* form);

 private:
  void ResolveForms();
  void RefreshHud();
  bool resolved_ = false;
};

// Keeps the health display on the character the player plays when no mirror reaches it: the
// shooter mode's own character has its health apart from the four forms, so its blows and
// refills would never show. Other forms are shown by the mirrors, as before.
class PlayedHealthDisplay : public engine::MonoBehaviour {
  FS_OBJECT(PlayedHealthDisplay, engine::MonoBehaviour)
  engine::Ref<kits::shooter::ShooterHud> hud;

  void LateUpdate() override;
};
