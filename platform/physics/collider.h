// Colliders: the shapes objects collide and are queried with. A collider belongs to the
// nearest enabled Rigidbody on its object or above it; without one it is static.
// Transform scale applies to the shape (spheres and capsule radii take the largest axis).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/math/bounds.h"
#include "platform/math/vector3.h"

namespace engine {

namespace physics_internal {
class World;
struct ColliderRec;
struct LeafShape;
}  // namespace physics_internal

class Rigidbody;

class Collider : public Behaviour {
  FS_OBJECT(Collider, Behaviour)
  ~Collider() override;

  // A trigger reports overlaps (OnTriggerEnter/Exit) and is not pushed or pushed against.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  // Surface material; a touching pair uses the average of its two sides. A rigid body
  // with several solid colliders uses the material of its first one.
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  // The world axis-aligned box around the shape. While the collider takes no part in
  // physics (disabled, hidden, no shape) it is empty, at the object's position.
  Bounds bounds() const;
  // The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // Shape parameters changed: the simulation rebuilds the shape at once.
  void ShapeChanged();

  Vector3 center_ = Vector3::zero;  // shape centre in the object's local space

 private:
  friend class physics_internal::World;
  // Builds the shape for the object's world scale; dynamicBody is true when it moves with
  // a non-kinematic body. False when there is nothing to collide with.
  virtual bool BuildShape(physics_internal::LeafShape& out, const Vector3& scale, bool dynamicBody) const = 0;

  physics_internal::ColliderRec* rec_ = nullptr;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
};

class BoxCollider final : public Collider {
  FS_OBJECT(BoxCollider, Collider)
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);
  Vector3 size() const { return size_; }
  // Each axis >= 0.
  void SetSize(const Vector3& s);

 private:
  bool BuildShape(physics_internal::LeafShape& out, const Vector3& scale, bool dynamicBody) const override;
  Vector3 size_ = Vector3::one;
};

class SphereCollider final : public Collider {
  FS_OBJECT(SphereCollider, Collider)
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);
  float radius() const { return radius_; }
  // >= 0; may change while the game runs.
  void SetRadius(float r);

 private:
  bool BuildShape(physics_internal::LeafShape& out, const Vector3& scale, bool dynamicBody) const override;
  float radius_ = 0.5f;
};

// A cylinder with half-sphere ends. height is end to end, caps included; a height below
// twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
  FS_OBJECT(CapsuleCollider, Collider)
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  // The long axis in the object's space: 0 = X, 1 = Y, 2 = Z.
  int direction() const { return direction_; }
  void SetDirection(int axis);

 private:
  bool BuildShape(physics_internal::LeafShape& out, const Vector3& scale, bool dynamicBody) const override;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// A triangle mesh in the object's local space. Non-convex meshes are static (or move with
// a kinematic body); on a dynamic body, and whenever `convex` is set, the convex hull of
// the vertices is used. Rays hit front faces only: a front face winds clockwise when seen
// from outside.
class MeshCollider final : public Collider {
  FS_OBJECT(MeshCollider, Collider)
  // triangles: index triples into vertices. A bad mesh is refused with a log line.
  bool SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  bool convex() const { return convex_; }
  void SetConvex(bool on);

 private:
  bool BuildShape(physics_internal::LeafShape& out, const Vector3& scale, bool dynamicBody) const override;
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  bool convex_ = false;
};

}  // namespace engine
