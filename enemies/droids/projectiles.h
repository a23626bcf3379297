// Droid shots: the straight and the homing projectile, and the explosion they leave.
#pragma once

#include <vector>

#include "enemies/droids/interfaces.h"
#include "enemies/droids/sight.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/math/vector3.h"

namespace engine {
class Collider;
class ParticleSystem;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Varnel::Brawlbots {

class Projectile : public engine::MonoBehaviour {
  FS_OBJECT(Projectile, engine::MonoBehaviour)
  float speed = 10;
  float lifeTime = 0.5f;
  float dist = 10000;
  int damageAmount = 5;
  float forceAmount = 5;
  float radius = 1;
  int ignoreLayers = 0;  // layer mask
  engine::TemplateRef explosionPrefab = nullptr;
  engine::Ref<engine::GameObject> particleEffect;  // the trail; its hiding ends the shot
  float spawnTime = 0;
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::Renderer> rn;
  float lifeDistance = 0;
  bool collided = false;
  std::vector<engine::Ref<engine::Collider>> hits;
  engine::Ref<engine::Collider> hit;
  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  RayHit raycast;  // the explosion ray

  static constexpr float kArmingDistance = 1;  // m flown before it can hit
  static constexpr int kMaxHits = 32;

  virtual void Move();
  void HandleCollision();
  void Explode();

  void OnEnable() override;
  void Update() override;

 protected:
  // Straight flight: one step forward, then the shot goes off.
  void MoveStraight();

 private:
  engine::Sequence WaitForTrail();
  void HurtPlayer(engine::GameObject* g);
  bool exploding_ = false;
  bool particlesCached_ = false;
};

// Homes on the player's form chosen at launch, speeding up from rest.
class ProjectileTargetable : public Projectile {
  FS_OBJECT(ProjectileTargetable, Projectile)
  float acceleration = 1;
  float seekPrecision = 1.3f;
  float noise = 0;
  float effectRadius = 5;
  float effectDamage = 5;
  float effectForce = 5;
  engine::Vector3 dir = engine::Vector3::forward;
  engine::Ref<engine::GameObject> targetObject;
  engine::Ref<engine::Collider> targetCollider;
  float currentSpeed = 0;

  static constexpr float kDiveDistance = 1;   // m: inside it the shot dives onto its target
  static constexpr float kDive = 0.25f;

  void Move() override;
  void OnEnable() override;
};

class Explosion : public engine::MonoBehaviour {
  FS_OBJECT(Explosion, engine::MonoBehaviour)
  float effectRadius = 5;
  float effectDamage = 5;
  float effectForce = 5;
  int effectLayers = ~0;  // layer mask
  std::vector<engine::Ref<engine::Collider>> hits;
  engine::Ref<IHealth> targetHealth;
  engine::Ref<engine::Rigidbody> targetRigidbody;

  static constexpr int kMaxHits = 64;

  void OnEnable() override;
};

}  // namespace Varnel::Brawlbots
