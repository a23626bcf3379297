// Third-person shooter kit: AI characters. An AI has a current target that code sets; it
// looks for it (range, field of view, line of sight — or not at all when told to take the
// target as seen), walks towards it on the navigation mesh with the NavMeshAgent on its
// object, turns to face it and attacks once in range: AIShooter by ray-cast shots, AIMelee
// by blows. When the target is lost from sight it goes to where it saw it last. Damage from
// a sender while it has no target makes the sender its target. Dead, it stands still.
//
// A hidden target counts as none. The AI's object needs a NavMeshAgent to move (it still
// turns and attacks without one) and, to be hit by rays, a collider — the builders give it a
// kinematic body and a capsule.
#pragma once

#include <string>

#include "kits/shooter/shooter_character.h"
#include "kits/shooter/shooter_settings.h"

namespace engine {
class NavMeshAgent;
}

namespace kits::shooter {

class AICharacter : public ShooterCharacter {
  FS_OBJECT(AICharacter, ShooterCharacter)
  AICharacter();

  engine::Ref<engine::Transform> currentTarget;
  bool overrideCanSee = false;  // act as if the target were always in sight
  float moveSpeed = 3.5f;
  float turnSpeed = 360;
  float sightRange = 30;
  float fieldOfView = 140;
  float eyeHeight = 1.6f;
  float targetAimHeight = 1.0f;
  float aimTolerance = 10;
  float attackRange = 20;
  int sightLayers = engine::Physics::DefaultRaycastLayers;

  void Apply(const AISettings& s);
  // The target (null: none) and whether to skip the sight check for it.
  void SetCurrentTarget(engine::Transform* target, bool overrideCanSee);
  void SetTarget(engine::Transform* target) { SetCurrentTarget(target, false); }
  engine::Transform* target() const;
  // As of the last update.
  bool canSeeTarget() const { return canSee_; }
  bool inAttackRange() const { return inRange_; }
  // The sight check now, for any point of view test.
  bool CanSee(const engine::Transform* target) const;
  engine::Vector3 EyePosition() const;
  engine::Vector3 AimPoint(const engine::Transform* target) const;

  void Update() override;

 protected:
  // Called each frame the target is in range and in front; the kinds pace their attacks.
  virtual void Attack(engine::Transform* target) = 0;
  void OnDamaged(const KitDamage& damage) override;
  void OnDeath() override;
  engine::NavMeshAgent* Agent() const;
  // The kit character that `t` belongs to, if any.
  static ShooterCharacter* CharacterOf(engine::Transform* t);
  float sinceAttack_ = 1e6f;

 private:
  void TurnTowards(const engine::Vector3& point, float dt);
  void StopMoving();
  bool canSee_ = false;
  bool inRange_ = false;
  bool hasLastSeen_ = false;
  engine::Vector3 lastSeen_;
};

// Shoots by ray cast from its eyes at the target's aim point; the first thing in the way
// takes the shot.
class AIShooter : public AICharacter {
  FS_OBJECT(AIShooter, AICharacter)
  AIShooter();

  float fireRate = 2;
  float shotDamage = 8;
  std::string shotSound = "gunshot";  // the registered clip each shot plays; empty: none
  engine::EventT<engine::Vector3, engine::Vector3> onShot;    // from, to (where it hit or ended)
  engine::EventT<engine::GameObject*, float> onShotHit;       // what was hit, the damage

  void Apply(const AISettings& s);
  int shotsFired() const { return shots_; }
  // The last shot's ray: from the eyes to where it hit or ended. Lets a look follow the
  // shots by polling, with no listener to copy on every shot.
  const engine::Vector3& lastShotFrom() const { return lastFrom_; }
  const engine::Vector3& lastShotTo() const { return lastTo_; }

 protected:
  void Attack(engine::Transform* target) override;

 private:
  int shots_ = 0;
  engine::Vector3 lastFrom_, lastTo_;
};

// Hits the target when within reach.
class AIMelee : public AICharacter {
  FS_OBJECT(AIMelee, AICharacter)
  AIMelee();

  float attackRate = 1;
  float meleeDamage = 15;
  engine::EventT<engine::GameObject*> onAttack;  // the target hit

  void Apply(const AISettings& s);

 protected:
  void Attack(engine::Transform* target) override;
};

}  // namespace kits::shooter
