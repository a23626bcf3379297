// The mech's guns, the laser beam, the particle weapon and the fire breath.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"

namespace engine {
class ParticleSystem;
}
namespace kits::launcher {
class WeaponController;
}

class MechShooting : public engine::MonoBehaviour {
  FS_OBJECT(MechShooting, engine::MonoBehaviour)
  std::vector<engine::Ref<kits::launcher::WeaponController>> Misileweapon;
  std::vector<engine::Ref<kits::launcher::WeaponController>> MiniGun;

  void Awake() override;
  void miniGunFire();
  void rocketLaunch();
};

class LaserScript : public engine::MonoBehaviour {
  FS_OBJECT(LaserScript, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> laser;   // the beam
  engine::TemplateRef effect = nullptr;    // spawned where the beam touches a car
  bool gofire = false;

  static constexpr float kRange = 800;
  static constexpr float kRaise = 2;         // the beam leaves above the object's origin
  static constexpr float kDamagePerFrame = 1;
  static constexpr float kEffectSeconds = 1;

  void Update() override;
  void fire();
  void NoFire();
};

class PlayerParticleCollision : public engine::MonoBehaviour {
  FS_OBJECT(PlayerParticleCollision, engine::MonoBehaviour)
  static constexpr float kDamage = 10;
  void OnParticleCollision(engine::GameObject* other) override;
};

class FireBreath : public engine::MonoBehaviour {
  FS_OBJECT(FireBreath, engine::MonoBehaviour)
  engine::Ref<engine::ParticleSystem> particles;  // the effect whose emission this drives

  static constexpr float kEmissionRate = 500;  // particles per second while breathing
  static constexpr int kDamage = 1000;

  void Start() override;
  void Activate(bool value);
  void OnParticleCollision(engine::GameObject* other) override;
};
