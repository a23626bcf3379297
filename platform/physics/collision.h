// What contact callbacks receive.
#pragma once

#include <vector>

#include "platform/math/vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;              // world position, midway between the two surfaces
  Vector3 normal;             // unit, pointing from the other collider towards this one
  float separation = 0;       // distance between the surfaces; negative when they overlap
  float impulse = 0;          // impulse the solver applied at this point in the step
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// One side's view of a touching pair of colliders. The physics system reuses the object
// for the next callback: it is valid during the call only, copy what must be kept.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to, if any
  GameObject* gameObject = nullptr;  // that body's object, else the other collider's object
  // Velocity of the other side minus this side's as they met (before the solver ran).
  Vector3 relativeVelocity;
  // Total impulse the contact applied to this side during the step.
  Vector3 impulse;
  // The touching points; empty in OnCollisionExit.
  std::vector<ContactPoint> contacts;

  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<std::size_t>(i)]; }
};

}  // namespace engine
