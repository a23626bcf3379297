/*
 * Small behaviours that act on engine callbacks: two detach their object from its parent, one
 * hides a renderer, one logs particle hits. They share no state and do not call one another.
 */
#include "enemies/road/scene_utilities.h"

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/render/renderer.h"

FS_REGISTER(CarDestructionScript) { t.Op("DisableAnimator", &CarDestructionScript::DisableAnimator); }
FS_REGISTER(DestroyParent) {}
FS_REGISTER(Waypoint) {}
FS_REGISTER(particleCollisionScript) {
  t.Field("PlayerHealth", &particleCollisionScript::PlayerHealth);
  t.Field("HitEffect", &particleCollisionScript::HitEffect);
}

void CarDestructionScript::OnEnable() {
  // Once detached, the piece is not removed along with its parent, so its own timer in the next
  // line decides when it goes.
  transform()->SetParent(nullptr);
  engine::Destroy(gameObject(), kLifetime);
}

void CarDestructionScript::DisableAnimator() {
  if (auto* a = GetComponent<engine::Animator>()) a->SetEnabled(false);
}

void DestroyParent::OnEnable() { transform()->SetParent(nullptr); }

void Waypoint::Start() {
  if (auto* r = GetComponent<engine::Renderer>()) r->SetEnabled(false);
}

void particleCollisionScript::OnParticleCollision(engine::GameObject* other) {
  if (other && other->CompareTag("Player")) engine::Debug::Log("the player is hitting by particles");
}
