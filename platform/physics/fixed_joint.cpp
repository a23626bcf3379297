/*
 * Passes a joint's enabling, disabling and setting changes to the physics world; setters called
 * while it has no record only store the value.
 */
#include "platform/physics/fixed_joint.h"

#include "platform/core/register.h"
#include "platform/physics/internal.h"
#include "platform/physics/physics_world.h"

namespace engine {

FS_REGISTER(FixedJoint) {}

namespace {

// Null without a record or a physics world, in which case callers skip the world call.
physics_internal::World* WorldOf(const physics_internal::JointRec* rec) {
  if (!rec) return nullptr;
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? &w->internal() : nullptr;
}

}  // namespace

FixedJoint::~FixedJoint() {
  if (auto* w = WorldOf(rec_)) w->RemoveJoint(this);
}

void FixedJoint::OnEnable() { PhysicsWorld::Get().internal().AddJoint(this); }

void FixedJoint::OnDisable() {
  if (auto* w = WorldOf(rec_)) w->RemoveJoint(this);
}

void FixedJoint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  hasConnectedBody_ = body != nullptr;
  if (auto* w = WorldOf(rec_)) w->JointChanged(this);
}

void FixedJoint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  if (auto* w = WorldOf(rec_)) w->JointChanged(this);
}

// A record alone is not enough: its constraint may be null.
bool FixedJoint::isConnected() const { return rec_ && rec_->constraint; }

}  // namespace engine
