/*
 * Gives game code one interface to a physics body, whether or not it is in the simulation at that
 * moment. While rec_ is set, velocities and pose are read from the Bullet body; while it is null
 * they come from the stored members or the transform. Settings such as mass, drag and constraints
 * are written to members before the world is notified, because that call passes only the object
 * pointer. Forces and torques go straight to the Bullet body and are dropped without one, whereas
 * MovePosition and MoveRotation leave a target in the record.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/internal.h"
#include "platform/physics/physics_world.h"

namespace engine {

FS_REGISTER(Rigidbody) {
  // Writes go through the setters, so a value set as a property gets the same checks, logging and
  // Bullet update as a direct call.
  t.Property<Vector3>("velocity", [](Rigidbody& r) { return r.velocity(); },
                      [](Rigidbody& r, Vector3 v) { r.SetVelocity(v); });
  t.Property<Vector3>("angularVelocity", [](Rigidbody& r) { return r.angularVelocity(); },
                      [](Rigidbody& r, Vector3 v) { r.SetAngularVelocity(v); });
  t.Property<bool>("isKinematic", [](Rigidbody& r) { return r.isKinematic(); },
                   [](Rigidbody& r, bool v) { r.SetIsKinematic(v); });
  t.Property<float>("mass", [](Rigidbody& r) { return r.mass(); }, [](Rigidbody& r, float v) { r.SetMass(v); });
  t.Property<bool>("useGravity", [](Rigidbody& r) { return r.useGravity(); },
                   [](Rigidbody& r, bool v) { r.SetUseGravity(v); });
  t.Op("Sleep", &Rigidbody::Sleep);
  t.Op("WakeUp", &Rigidbody::WakeUp);
}

namespace {

using physics_internal::FromBt;
using physics_internal::ToBt;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

std::string Str(const Vector3& v) {
  // %g prints a float in at most 12 characters, as in -1.17549e-38, so three of them plus 6
  // characters of punctuation and the terminator need 43 of the 96 bytes.
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
  return buf;
}

// Returns null both for a body without a record and when no physics world exists, so callers
// update the simulation only if there is one and otherwise just keep their member.
physics_internal::World* WorldOf(const physics_internal::BodyRec* rec) {
  if (!rec) return nullptr;
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? &w->internal() : nullptr;
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (auto* w = WorldOf(rec_)) w->RemoveBody(this, false);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().internal().AddBody(this); }

void Rigidbody::OnDisable() {
  if (auto* w = WorldOf(rec_)) w->RemoveBody(this, true);
}

// Checks a vector argument; logs the member and the object on failure.
#define FS_CHECK_VECTOR(v, what)                                                                     \
  if (!Finite(v)) {                                                                                  \
    Debug::LogError(std::string("Rigidbody.") + what + ": not a finite vector " + Str(v) + " on '" + \
                    gameObject()->name + "'");                                                       \
    return;                                                                                          \
  }

void Rigidbody::SetMass(float kg) {
  // isfinite is tested separately because NaN <= 0 is false, so the range test alone would let NaN
  // through. A rejected value leaves the old mass in place.
  if (!std::isfinite(kg) || kg <= 0) {
    Debug::LogError("Rigidbody.mass must be finite and > 0 (got " + std::to_string(kg) + ") on '" + gameObject()->name + "'");
    return;
  }
  mass_ = kg;
  if (auto* w = WorldOf(rec_)) w->BodyModeChanged(this);
}

void Rigidbody::SetDrag(float d) {
  if (!std::isfinite(d) || d < 0) {
    Debug::LogError("Rigidbody.drag must be finite and >= 0 (got " + std::to_string(d) + ") on '" + gameObject()->name + "'");
    return;
  }
  drag_ = d;
  if (auto* w = WorldOf(rec_)) w->BodySettingsChanged(this);
}

void Rigidbody::SetAngularDrag(float d) {
  if (!std::isfinite(d) || d < 0) {
    Debug::LogError("Rigidbody.angularDrag must be finite and >= 0 (got " + std::to_string(d) + ") on '" +
                    gameObject()->name + "'");
    return;
  }
  angularDrag_ = d;
  if (auto* w = WorldOf(rec_)) w->BodySettingsChanged(this);
}

Vector3 Rigidbody::velocity() const { return rec_ ? FromBt(rec_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
  FS_CHECK_VECTOR(v, "velocity")
  velocity_ = v;
  // velocity_ is already stored at this point, even for a kinematic body or one outside the
  // simulation, but nothing is handed to Bullet for those.
  if (!rec_ || isKinematic_) return;
  btRigidBody* b = rec_->body.get();
  // Bullet does not apply the linear factor when a velocity is set, so it is multiplied in per
  // axis here. With a factor of (1, 0, 1), a request for (2, 5, 0) becomes (2, 0, 0).
  b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
  // Setting a velocity does not wake a sleeping Bullet body, and a sleeping body is not moved,
  // hence the explicit call.
  physics_internal::Activate(b);
}

Vector3 Rigidbody::angularVelocity() const {
  return rec_ ? FromBt(rec_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  FS_CHECK_VECTOR(w, "angularVelocity")
  angularVelocity_ = w;
  if (!rec_ || isKinematic_) return;
  btRigidBody* b = rec_->body.get();
  b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
  physics_internal::Activate(b);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  // Without a record there is no centre of mass to ask for, so the object is taken to turn about
  // its transform position.
  if (!rec_) return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - transform()->position());
  const btRigidBody* b = rec_->body.get();
  // Despite its name, the Bullet call expects the offset from the centre of mass along world axes,
  // and returns linear velocity plus angular velocity cross offset.
  return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  if (auto* w = WorldOf(rec_)) {
    w->BodySettingsChanged(this);
    // A sleeping body would not react to the new gravity setting, for example by starting to fall,
    // until something else woke it.
    rec_->body->activate(true);
  }
}

void Rigidbody::SetIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  if (auto* w = WorldOf(rec_)) w->BodyModeChanged(this);
}

void Rigidbody::SetDetectCollisions(bool on) {
  detectCollisions_ = on;
  if (auto* w = WorldOf(rec_)) w->BodySettingsChanged(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (auto* w = WorldOf(rec_)) w->BodySettingsChanged(this);
}

void Rigidbody::SetFreezeRotation(bool on) {
  const int rot = static_cast<int>(RigidbodyConstraints::FreezeRotation);
  const int k = static_cast<int>(constraints_);
  // Works on all three rotation bits at once. From 18 (position X and rotation X), on gives 18 |
  // 112 = 114; off then gives 114 & ~112 = 2, so a rotation axis frozen singly beforehand is
  // released too.
  SetConstraints(static_cast<RigidbodyConstraints>(on ? (k | rot) : (k & ~rot)));
}

Vector3 Rigidbody::position() const {
  if (!rec_) return transform()->position();
  // Read every step by steering code: skip the product when the frames coincide.
  if (rec_->comIsIdentity) return FromBt(rec_->body->getWorldTransform().getOrigin());
  // Bullet's body transform sits at the centre of mass; comInv leads back to the object's own
  // origin. With no rotation, a body at (0, 3, 0) and a comInv offset of (0, -1, 0) give (0, 2,
  // 0).
  return FromBt((rec_->body->getWorldTransform() * rec_->comInv).getOrigin());
}

Quaternion Rigidbody::rotation() const {
  if (!rec_) return transform()->rotation();
  return FromBt((rec_->body->getWorldTransform() * rec_->comInv).getRotation());
}

void Rigidbody::SetPosition(const Vector3& p) {
  FS_CHECK_VECTOR(p, "position")
  transform()->SetPosition(p);
  if (auto* w = WorldOf(rec_)) {
    // The pose is read back from the transform, so this must follow the transform's own update;
    // the rotation is carried along unchanged.
    w->TeleportBody(rec_, physics_internal::TransformPose(transform()));
    // Taken after the move, so that the recorded version belongs to the pose the body was just
    // given.
    rec_->version = transform()->version();
  }
}

void Rigidbody::SetRotation(const Quaternion& q) {
  if (!Finite(q)) {
    Debug::LogError("Rigidbody.rotation: not a finite quaternion on '" + gameObject()->name + "'");
    return;
  }
  transform()->SetRotation(q);
  if (auto* w = WorldOf(rec_)) {
    w->TeleportBody(rec_, physics_internal::TransformPose(transform()));
    rec_->version = transform()->version();
  }
}

Vector3 Rigidbody::centerOfMass() const { return rec_ ? FromBt(rec_->com.getOrigin()) : Vector3::zero; }

Vector3 Rigidbody::worldCenterOfMass() const {
  return rec_ ? FromBt(rec_->body->getCenterOfMassPosition()) : transform()->position();
}

// Unlike SetVelocity, nothing is remembered when the body is not simulated or is kinematic: the
// force is lost.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  FS_CHECK_VECTOR(force, "AddForce")
  if (!rec_ || isKinematic_) return;
  btRigidBody* b = rec_->body.get();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Bullet divides by the mass, so multiplying first cancels it: at mass 2, an acceleration of 3
    // becomes a force of 6, and 6 / 2 = 3 again.
    case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(f * mass_); break;
  }
  physics_internal::Activate(b);
}

// AddForce checks the rotated vector again; checking here first makes the error name this method
// and show the caller's own vector.
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  FS_CHECK_VECTOR(force, "AddRelativeForce")
  AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  FS_CHECK_VECTOR(torque, "AddTorque")
  if (!rec_ || isKinematic_) return;
  btRigidBody* b = rec_->body.get();
  const btVector3 t = ToBt(torque);
  if (mode == ForceMode::Force) {
    b->applyTorque(t);
  } else if (mode == ForceMode::Impulse) {
    b->applyTorqueImpulse(t);
  } else {
    // The mass-free modes change the angular velocity directly: as a torque, that is the
    // world inertia times the wanted angular acceleration.
    const btMatrix3x3& basis = b->getWorldTransform().getBasis();
    const btVector3 inv = b->getInvInertiaDiagLocal();
    // Bullet stores inverse inertia, with 0 for an axis that cannot turn. Such an axis gets
    // inertia 0 here, which avoids a division by zero and yields no torque about it.
    const btVector3 inertia(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                            inv.z() != 0 ? 1 / inv.z() : 0);
    // scaled multiplies the columns of the basis, so this is R * diag(inertia) * R^T, the inertia
    // along world axes.
    const btMatrix3x3 world = basis.scaled(inertia) * basis.transpose();
    // With inertia 4 about an axis, a wanted 3 rad/s² becomes a torque of 12, which Bullet divides
    // by 4 again. VelocityChange needs no inertia, as it adds to the angular velocity itself.
    if (mode == ForceMode::Acceleration) b->applyTorque(world * t);
    else b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
  }
  physics_internal::Activate(b);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
  FS_CHECK_VECTOR(torque, "AddRelativeTorque")
  AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode) {
  FS_CHECK_VECTOR(force, "AddForceAtPosition")
  FS_CHECK_VECTOR(worldPosition, "AddForceAtPosition")
  if (!rec_ || isKinematic_) return;
  btRigidBody* b = rec_->body.get();
  const btVector3 rel = ToBt(worldPosition) - b->getCenterOfMassPosition();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->applyForce(f, rel); break;
    // The mass cancels for the linear part only; the torque from the offset is still divided by
    // the body's inertia.
    case ForceMode::Acceleration: b->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(f * mass_, rel); break;
  }
  physics_internal::Activate(b);
}

void Rigidbody::MovePosition(const Vector3& p) {
  FS_CHECK_VECTOR(p, "MovePosition")
  if (!rec_) {
    transform()->SetPosition(p);
    return;
  }
  // Only a request: position() keeps returning the old pose for now, and a second call before the
  // target is used replaces the first. Position and rotation have separate flags, so either can be
  // requested alone.
  rec_->movePos = true;
  rec_->targetPos = ToBt(p);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!Finite(q)) {
    Debug::LogError("Rigidbody.MoveRotation: not a finite quaternion on '" + gameObject()->name + "'");
    return;
  }
  if (!rec_) {
    transform()->SetRotation(q);
    return;
  }
  rec_->moveRot = true;
  rec_->targetRot = ToBt(q.normalized());
}

void Rigidbody::Sleep() {
  if (!rec_ || isKinematic_) return;
  btRigidBody* b = rec_->body.get();
  // Cleared first, so that a later wake-up does not resume the old motion.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  // The force variant is needed because setActivationState has no effect on a body whose
  // deactivation is disabled.
  b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (rec_ && !isKinematic_) rec_->body->activate(true);
}

// A body outside the simulation counts as awake, as does one that is merely about to fall asleep.
bool Rigidbody::IsSleeping() const { return rec_ && rec_->body->getActivationState() == ISLAND_SLEEPING; }

#undef FS_CHECK_VECTOR

}  // namespace engine
