/*
 * Maintains a tree of transforms in which the local position, rotation and scale are the stored
 * truth and the world values are a cache derived from them. Setters write local values, converting
 * from world space through the parent where needed, and then mark the node dirty. World getters go
 * through Refresh, which rebuilds the cache from the nearest clean ancestor down. This depends on
 * one rule: below a dirty node, every descendant is dirty too. SetParent also keeps the scene's
 * root list and the scene pointers of a moved subtree in step.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"

namespace engine {

// Writes go through the setters rather than the fields, so a change made by property name also
// marks the cached world values dirty.
FS_REGISTER(Transform) {
  t.Property<Vector3>("position", [](Transform& x) { return x.position(); }, [](Transform& x, Vector3 v) { x.SetPosition(v); });
  t.Property<Vector3>("localPosition", [](Transform& x) { return x.localPosition(); }, [](Transform& x, Vector3 v) { x.SetLocalPosition(v); });
  t.Property<Vector3>("eulerAngles", [](Transform& x) { return x.eulerAngles(); }, [](Transform& x, Vector3 v) { x.SetEulerAngles(v); });
  t.Property<Vector3>("localEulerAngles", [](Transform& x) { return x.localEulerAngles(); }, [](Transform& x, Vector3 v) { x.SetLocalEulerAngles(v); });
  t.Property<Vector3>("localScale", [](Transform& x) { return x.localScale(); }, [](Transform& x, Vector3 v) { x.SetLocalScale(v); });
}


Transform::~Transform() = default;

// Leaves the object in neither a child list nor the root list, with scene_ unchanged, so SetParent
// must attach it again at once. The erase relies on this being present in the parent's list.
void Transform::DetachFromParent() {
  GameObject* g = gameObject();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::find(v.begin(), v.end(), this));
    parent_ = nullptr;
  } else if (g->scene_) {
    g->scene_->RemoveRoot(g);
  }
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  if (p && (p == this || p->IsChildOf(this))) return;  // would make a cycle
  Vector3 wp;
  Quaternion wr;
  Vector3 ws;
  // Read before detaching: a dirty transform computes its world pose through parent_, which is
  // about to change.
  if (worldPositionStays) { wp = position(); wr = rotation(); ws = lossyScale(); }
  GameObject* g = gameObject();
  DetachFromParent();
  if (p) {
    parent_ = p;
    p->children_.push_back(this);
    // Each object holds its own scene pointer, so moving to another scene means visiting the whole
    // subtree.
    if (g->scene_ != p->gameObject()->scene_) {
      std::vector<Transform*> stack{this};
      while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject()->scene_ = p->gameObject()->scene_;
        for (Transform* c : t->children_) stack.push_back(c);
      }
    }
  } else {
    // A null p gets here only if there was a parent, since a root returned at the first test.
    // scene_ still names the old parent's scene, and the object becomes a root there.
    g->scene_->AddRoot(g);
  }
  if (worldPositionStays) {
    // Keep the world pose: express it in the new parent's space.
    if (parent_) {
      Quaternion pr = parent_->rotation();
      Vector3 psc = parent_->lossyScale();
      // Undoes Refresh: remove the parent's position, then its rotation, then its scale. With an
      // unrotated parent at x = 10 and scale 2, a world x of 14 gives 4, then a local x of 2. An
      // axis with zero scale gets 0 instead of a division by zero.
      Vector3 local = Quaternion::Inverse(pr) * (wp - parent_->position());
      localPosition_ = Vector3(psc.x != 0 ? local.x / psc.x : 0, psc.y != 0 ? local.y / psc.y : 0, psc.z != 0 ? local.z / psc.z : 0);
      localRotation_ = Quaternion::Inverse(pr) * wr;
      // Refresh multiplies scales axis by axis, so dividing axis by axis restores the same world
      // scale whatever the rotations are.
      localScale_ = Vector3(psc.x != 0 ? ws.x / psc.x : 0, psc.y != 0 ? ws.y / psc.y : 0, psc.z != 0 ? ws.z / psc.z : 0);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values were kept, because the new parent alone changes the world
  // pose.
  MarkDirty();
  if (Engine* e = Engine::Current()) e->PropagateActive(g);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
  return children_[i];
}

// Linear search in the parent's children, or in the scene's roots for a root; a root without a
// scene reports 0.
int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* v = nullptr;
  if (parent_) {
    v = &parent_->children_;
    return static_cast<int>(std::find(v->begin(), v->end(), this) - v->begin());
  }
  const GameObject* g = gameObject();
  if (!g->scene()) return 0;
  const auto& roots = g->scene()->GetRootGameObjects();
  return static_cast<int>(std::find(roots.begin(), roots.end(), g) - roots.begin());
}

// Does nothing for roots. No dirty marking is needed, as sibling order does not affect the pose.
void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  // Clamped after the removal, so the largest index is the last slot: with three children two
  // remain, and 9 becomes 2.
  i = std::clamp(i, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + i, this);
}

// The count passed includes this transform, so it is one too large and the clamp brings it down to
// the last slot.
void Transform::SetAsLastSibling() { if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size())); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Takes the first child that matches each name and does not backtrack: if two children are called
// "A" and only the second has a "B", "A/B" returns null. An empty path returns null, and "A/"
// finds the same child as "A".
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name == part) { next = c; break; }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// Counts a transform as a child of itself; a null p gives false.
bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

void Transform::MarkSubtreeDirty() {
  // Iterative: deep hierarchies must not recurse per change.
  static thread_local std::vector<Transform*> stack;
  // The buffer is kept between calls to save allocations; base limits the loop to entries pushed
  // by this call.
  std::size_t base = stack.size();
  for (Transform* c : children_) stack.push_back(c);
  while (stack.size() > base) {
    Transform* t = stack.back();
    stack.pop_back();
    // Bumped before the dirty test, so a node that has not been read since the last change still
    // counts this one.
    ++t->version_;
    if (t->dirty_) continue;  // its subtree is already dirty
    t->dirty_ = true;
    for (Transform* c : t->children_) stack.push_back(c);
  }
}

void Transform::Refresh() const {
  if (!dirty_) return;
  if (parent_) {
    // Climbs until it meets a clean ancestor, after which the parent's cached fields can be read
    // directly. With an unrotated parent at x = 1 and scale 2, a local x of 3 gives a world x of 1
    // + 3 * 2 = 7.
    parent_->Refresh();
    const Vector3& ps = parent_->worldScale_;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldPosition_ = parent_->worldPosition_ +
                     parent_->worldRotation_ * Vector3(localPosition_.x * ps.x, localPosition_.y * ps.y, localPosition_.z * ps.z);
    worldScale_ = Vector3(ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z);
  } else {
    worldRotation_ = localRotation_;
    worldPosition_ = localPosition_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) { localPosition_ = p; MarkDirty(); }
// Normalised so that rounding errors do not build up over many small rotations.
void Transform::SetLocalRotation(const Quaternion& q) { localRotation_ = q.normalized(); MarkDirty(); }
void Transform::SetLocalScale(const Vector3& s) { localScale_ = s; MarkDirty(); }

void Transform::SetPosition(const Vector3& p) {
  if (!parent_) {
    localPosition_ = p;
  } else {
    // The same inverse of Refresh as in SetParent; on an axis where the parent's scale is zero the
    // local value becomes 0.
    Vector3 ps = parent_->lossyScale();
    Vector3 l = Quaternion::Inverse(parent_->rotation()) * (p - parent_->position());
    localPosition_ = Vector3(ps.x != 0 ? l.x / ps.x : 0, ps.y != 0 ? l.y / ps.y : 0, ps.z != 0 ? l.z / ps.z : 0);
  }
  MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  // One change marked once: physics writes every moving body's pose back each step.
  if (!parent_) {
    localRotation_ = q.normalized();
    localPosition_ = p;
    MarkDirty();
    return;
  }
  // Each call solves against the parent's pose alone, so neither result depends on the other.
  SetRotation(q);
  SetPosition(p);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  Refresh();
  return worldPosition_ + worldRotation_ * Vector3(p.x * worldScale_.x, p.y * worldScale_.y, p.z * worldScale_.z);
}

// Undoes TransformPoint in reverse order: position, rotation, then scale. Axes with zero scale
// return 0.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  Refresh();
  Vector3 l = Quaternion::Inverse(worldRotation_) * (p - worldPosition_);
  const Vector3& s = worldScale_;
  return Vector3(s.x != 0 ? l.x / s.x : 0, s.y != 0 ? l.y / s.y : 0, s.z != 0 ? l.z / s.z : 0);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
  Refresh();
  return worldRotation_ * Vector3(v.x * worldScale_.x, v.y * worldScale_.y, v.z * worldScale_.z);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Refresh();
  return Matrix4x4::TRS(worldPosition_, worldRotation_, worldScale_);
}

void Transform::Translate(const Vector3& d, Space relativeTo) {
  // Self moves along the transform's own axes in world units, because TransformDirection rotates
  // without scaling.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the transform's own axes; on the left, as in the other
  // branch, about the world axes.
  if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  else SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  // Swings the offset from the pivot, then turns the object by the same amount so it keeps the
  // same side towards the pivot. Half a turn about y around the origin takes (1, 0, 0) to (-1, 0,
  // 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 f = worldPosition - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (f.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(f, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

}  // namespace engine
