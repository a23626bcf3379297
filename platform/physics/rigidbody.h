// A body moved by the simulation (or, when kinematic, by its transform and MovePosition).
// Its colliders are those on its object and on child objects that have no body of their
// own; together they form one compound shape, filtered by the layer of the body's object
// (queries still see each collider's own layer). Disabled or hidden, the body leaves the
// simulation and its colliders belong to the next body up, or are static.
#pragma once

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {

namespace physics_internal {
class World;
struct BodyRec;
}  // namespace physics_internal

enum class ForceMode {
  Force,           // newtons, applied over the next step (mass matters)
  Acceleration,    // m/s², applied over the next step (mass ignored)
  Impulse,         // N·s, a velocity change now (mass matters)
  VelocityChange,  // m/s, a velocity change now (mass ignored)
};

enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Behaviour {
  FS_OBJECT(Rigidbody, Behaviour)
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float kg);  // > 0
  // Linear and angular damping per second (0 = none); velocity scales by 1 / (1 + drag·dt)
  // each step.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);

  // World space; angular velocity in radians per second.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);
  // Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // Moved by its transform or MovePosition only; pushes dynamic bodies, is not pushed.
  // A transform jump of more than 5 m in one step is a teleport and pushes nothing.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  // Off: the body's colliders neither collide nor report contacts (queries still see them).
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool on);
  // Frozen axes are world axes.
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
  void SetFreezeRotation(bool on);

  // The simulated pose. Setting it moves the body and its transform at once.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  // Centre of mass, in the object's local space and in the world.
  Vector3 centerOfMass() const;
  Vector3 worldCenterOfMass() const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode = ForceMode::Force);

  // Moves the body to the pose during the next step: a kinematic body sweeps there (and
  // pushes what is in the way), a dynamic one is placed there.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_internal::World;
  physics_internal::BodyRec* rec_ = nullptr;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Kept while the body is out of the simulation.
  Vector3 velocity_ = Vector3::zero;
  Vector3 angularVelocity_ = Vector3::zero;
};

}  // namespace engine
