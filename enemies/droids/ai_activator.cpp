/*
 * Swaps parent and child between the activator and its droid, so the sphere can outlast a hidden
 * droid and follow a moving one. A player entering leads to Activate, and one leaving by moving
 * leads to Deactivate. No flag records the state: IsSwitchedOff reads it from the hierarchy.
 */
#include "enemies/droids/ai_activator.h"

#include "enemies/droids/trigger_util.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace Varnel::Brawlbots {

FS_REGISTER(AIActivator) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("targetCharacter", &AIActivator::targetCharacter);
  t.Field("sphereCollider", &AIActivator::sphereCollider);
  t.Field("activeRadius", &AIActivator::activeRadius);
  t.Op("Activate", &AIActivator::Activate);
  t.Op("Deactivate", &AIActivator::Deactivate);
}

void AIActivator::OnEnable() {
  // Later enables stop here, because the sphere may by then be enlarged: with a base of 10,
  // reading back 11 would make the next enlargement 12.1.
  if (targetCharacter) return;
  engine::Transform* parent = transform()->parent();
  targetCharacter = parent ? parent->gameObject() : nullptr;
  sphereCollider = GetComponent<engine::SphereCollider>();
  if (engine::SphereCollider* s = sphereCollider.Get()) activeRadius = s->radius();
}

bool AIActivator::IsSwitchedOff() const {
  const engine::GameObject* c = targetCharacter.Get();
  return c && c->transform()->parent() == transform();
}

void AIActivator::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag("Player") || !IsSwitchedOff()) return;
  Activate();
}

void AIActivator::OnTriggerExit(engine::Collider* other) {
  if (!other || !other->CompareTag("Player") || !targetCharacter || IsSwitchedOff()) return;
  // A form hidden by a transformation has not driven away.
  if (!LeftByMoving(other)) return;
  Deactivate();
}

void AIActivator::Activate() {
  engine::GameObject* c = targetCharacter.Get();
  if (!c) return;
  // The droid must leave the activator before the activator goes under it, or each would be the
  // other's ancestor.
  c->transform()->SetParent(transform()->parent());
  c->SetActive(true);
  transform()->SetParent(c->transform());
  if (engine::SphereCollider* s = sphereCollider.Get()) s->SetRadius(activeRadius * kHysteresis);
}

void AIActivator::Deactivate() {
  engine::GameObject* c = targetCharacter.Get();
  if (!c) return;
  // The activator must be outside the droid before SetActive(false), or it would be switched off
  // too and could not sense the player coming back.
  transform()->SetParent(c->transform()->parent());
  // The physics must see the sphere leave the droid's body before that body is hidden,
  // or the sphere goes out of the world with it.
  engine::Physics::SyncTransforms();
  c->transform()->SetParent(transform());
  c->SetActive(false);
  if (engine::SphereCollider* s = sphereCollider.Get()) s->SetRadius(activeRadius);
}

}  // namespace Varnel::Brawlbots
