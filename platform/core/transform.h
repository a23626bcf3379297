// Position, rotation and scale in a parent-child hierarchy. World values are cached and
// recomputed on demand after a change to the transform or one of its parents.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {

// Selects the axes that Translate and Rotate work in: the world's, or the transform's own.
enum class Space { World, Self };

class Transform final : public Component {
  FS_OBJECT(Transform, Component)
  Transform() = default;
  ~Transform() override;

  Transform* parent() const { return parent_; }
  // With worldPositionStays the local values are recomputed to hold the world pose; without it
  // they are kept, so the object moves into the new parent's space. A null p makes it a root. A
  // request that would form a cycle is ignored.
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  // This is the live list: reparenting or reordering a child while looping over it invalidates the
  // iterators, so copy it first.
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A child by name, or a path of names "A/B/C"; inactive children too.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform* p) const;

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  // World getters may recompute the cache although they are const, so even reads from several
  // threads need outside synchronisation.
  Vector3 position() const { Refresh(); return worldPosition_; }
  Quaternion rotation() const { Refresh(); return worldRotation_; }
  // The product of the scales up the chain, axis by axis: 2 under 3 gives 6. Rotations between the
  // levels are left out, so skew is not represented.
  Vector3 lossyScale() const { Refresh(); return worldScale_; }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  // Rotates only, so length is kept; TransformVector also applies scale. For an unrotated
  // transform of scale 2, (1, 0, 0) stays as it is here and becomes (2, 0, 0) there.
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  void Translate(const Vector3& d, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
  void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);

  // Bumped whenever the world pose changes (also through a parent); physics uses it to
  // tell a teleport from its own write-back.
  std::uint32_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class Engine;
  // Inline for the common leaf; a subtree goes to MarkSubtreeDirty.
  void MarkDirty() {
    // Must follow every write to a local value or to parent_, or the getters go on returning the
    // old world pose.
    dirty_ = true;
    ++version_;
    if (!children_.empty()) MarkSubtreeDirty();
  }
  void MarkSubtreeDirty();
  void Refresh() const;
  void DetachFromParent();

  Transform* parent_ = nullptr;
  // Plain pointers in sibling order. SetParent updates this list together with the child's
  // parent_; the two must agree, because detaching searches here.
  std::vector<Transform*> children_;
  Vector3 localPosition_ = Vector3::zero;
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_ = Vector3::one;
  // Valid only while dirty_ is false; mutable so that Refresh can fill them from const getters.
  mutable Vector3 worldPosition_ = Vector3::zero;
  mutable Quaternion worldRotation_ = Quaternion::identity;
  mutable Vector3 worldScale_ = Vector3::one;
  // Starts clean because the default world values already match the default local ones for a
  // transform with no parent.
  mutable bool dirty_ = false;
  // Unsigned and may wrap around, so compare for inequality, not for order.
  std::uint32_t version_ = 0;
};

}  // namespace engine
