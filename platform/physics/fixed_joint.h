// Holds its object's Rigidbody at its current pose relative to another body (or to the
// world when there is none). Destroying or disabling the joint releases the bodies.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {

namespace physics_internal {
class World;
struct JointRec;
}  // namespace physics_internal

class Rigidbody;

class FixedJoint final : public Behaviour {
  FS_OBJECT(FixedJoint, Behaviour)
  FixedJoint() = default;
  ~FixedJoint() override;

  // Null holds the body to the world. Changing it re-anchors at the current poses.
  Rigidbody* connectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body);
  // Whether the two bodies still collide with each other (off by default).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  // Whether the joint currently holds (both bodies are in the simulation).
  bool isConnected() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_internal::World;
  physics_internal::JointRec* rec_ = nullptr;
  Ref<Rigidbody> connectedBody_;
  bool hasConnectedBody_ = false;  // set to a body, which may since have been destroyed
  bool enableCollision_ = false;
};

}  // namespace engine
