// Small components of the road enemies' scenes and wrecks.
#pragma once

#include "platform/core/mono_behaviour.h"

// A wreck piece: leaves its parent when shown and goes 1.5 s later.
class CarDestructionScript : public engine::MonoBehaviour {
  FS_OBJECT(CarDestructionScript, engine::MonoBehaviour)
  static constexpr float kLifetime = 1.5f;
  void OnEnable() override;
  void DisableAnimator();  // bound to an animation event
};

// Leaves its parent when shown, so that it outlives the parent's removal.
class DestroyParent : public engine::MonoBehaviour {
  FS_OBJECT(DestroyParent, engine::MonoBehaviour)
  void OnEnable() override;
};

// A path marker: drawn in the editor, invisible in play.
class Waypoint : public engine::MonoBehaviour {
  FS_OBJECT(Waypoint, engine::MonoBehaviour)
  void Start() override;
};

// Notes particle hits on the player; they cost nothing.
class particleCollisionScript : public engine::MonoBehaviour {
  FS_OBJECT(particleCollisionScript, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> PlayerHealth;
  engine::Ref<engine::GameObject> HitEffect;
  void OnParticleCollision(engine::GameObject* other) override;
};
