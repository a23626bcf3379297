/*
 * Keeps the settings of the collider components and turns them into Bullet collision shapes. A
 * setter checks its input, logs and keeps the old value when it is bad, and otherwise stores it
 * and notifies the physics world, provided the collider has a record there. The BuildShape methods
 * read the stored fields with a scale and fill a LeafShape with the Bullet shape, its kind and its
 * volume. They do not apply the centre, so a shape is built around its own origin.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/internal.h"
#include "platform/physics/physics_world.h"

namespace engine {

FS_REGISTER(Collider) {
  // Setters registered here go through the public Set methods, so scripted changes also reach the
  // physics world.
  t.Property<bool>("isTrigger", [](Collider& c) { return c.isTrigger(); }, [](Collider& c, bool v) { c.SetIsTrigger(v); });
}

FS_REGISTER(BoxCollider) {
  t.Property<Vector3>("center", [](BoxCollider& c) { return c.center(); },
                      [](BoxCollider& c, Vector3 v) { c.SetCenter(v); });
  t.Property<Vector3>("size", [](BoxCollider& c) { return c.size(); }, [](BoxCollider& c, Vector3 v) { c.SetSize(v); });
}

FS_REGISTER(SphereCollider) {
  t.Property<float>("radius", [](SphereCollider& c) { return c.radius(); },
                    [](SphereCollider& c, float v) { c.SetRadius(v); });
}

// These two types are registered without properties of their own.
FS_REGISTER(CapsuleCollider) {}
FS_REGISTER(MeshCollider) {}

namespace {

using physics_internal::LeafShape;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Str(const Vector3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
  return buf;
}

std::string Where(const Component* c) { return " on '" + c->gameObject()->name + "'"; }

Vector3 Abs(const Vector3& v) { return Vector3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Null when the collider has no record or no physics world exists; callers then skip the
// notification, and the stored fields hold the value for later.
physics_internal::World* WorldOf(const physics_internal::ColliderRec* rec) {
  if (!rec) return nullptr;
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? &w->internal() : nullptr;
}

constexpr float kPi = 3.14159265358979f;
// Below this a box side is degenerate for the solver.
constexpr float kMinHalfExtent = 0.0005f;

}  // namespace

// [Collider] -----------------------------------------------------------------------

Collider::~Collider() {
  // The derived class's part is already destroyed at this point, so the removal must not rely on
  // the concrete shape's fields.
  if (auto* w = WorldOf(rec_)) w->RemoveCollider(this, false);
}

void Collider::OnEnable() { PhysicsWorld::Get().internal().AddCollider(this); }

void Collider::OnDisable() {
  if (auto* w = WorldOf(rec_)) w->RemoveCollider(this, true);
}

void Collider::SetIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  if (auto* w = WorldOf(rec_)) w->ColliderTriggerChanged(this);
}

void Collider::SetFriction(float f) {
  // The finite test is needed for NaN, which would pass the comparison with 0. There is no upper
  // limit.
  if (!std::isfinite(f) || f < 0) {
    Debug::LogError("Collider.friction must be finite and >= 0 (got " + std::to_string(f) + ")" + Where(this));
    return;
  }
  friction_ = f;
  if (auto* w = WorldOf(rec_)) w->ColliderMaterialChanged(this);
}

void Collider::SetBounciness(float b) {
  // Written as a negated range so that NaN is refused too, since every comparison with it is
  // false.
  if (!(b >= 0 && b <= 1)) {
    Debug::LogError("Collider.bounciness must be in [0, 1] (got " + std::to_string(b) + ")" + Where(this));
    return;
  }
  bounciness_ = b;
  if (auto* w = WorldOf(rec_)) w->ColliderMaterialChanged(this);
}

Bounds Collider::bounds() const {
  if (auto* w = WorldOf(rec_)) return w->ColliderBounds(this);
  // Without a world record the result is an empty box at the object's position, which ignores the
  // collider's centre and size.
  return Bounds{transform()->position(), Vector3::zero};
}

Rigidbody* Collider::attachedRigidbody() const {
  // A record is trusted even when it has no body, giving null; the hierarchy is searched only when
  // there is no record.
  if (rec_) return rec_->body ? rec_->body->rb : nullptr;
  return gameObject()->GetComponentInParent<Rigidbody>(true);
}

// Call it after the new values are stored, so that a rebuild reads them.
void Collider::ShapeChanged() {
  if (auto* w = WorldOf(rec_)) w->ColliderShapeChanged(this);
}

// [BoxCollider] --------------------------------------------------------------------

void BoxCollider::SetCenter(const Vector3& c) {
  if (!Finite(c)) {
    Debug::LogError("BoxCollider.center must be finite (got " + Str(c) + ")" + Where(this));
    return;
  }
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
  // Zero is accepted on an axis; BuildShape gives such a side a minimum thickness.
  if (!Finite(s) || s.x < 0 || s.y < 0 || s.z < 0) {
    Debug::LogError("BoxCollider.size must be finite and >= 0 on every axis (got " + Str(s) + ")" + Where(this));
    return;
  }
  size_ = s;
  ShapeChanged();
}

bool BoxCollider::BuildShape(LeafShape& out, const Vector3& scale, bool) const {
  // Taking absolute values lets a mirrored object, with negative scale, still give positive
  // extents. Size (2, 1, 0) with scale (1, -3, 1) gives half extents (1, 1.5, 0), and the last is
  // raised to 0.0005.
  const Vector3 h = Abs(Vector3::Scale(size_, scale)) * 0.5f;
  const btVector3 half(std::max(h.x, kMinHalfExtent), std::max(h.y, kMinHalfExtent), std::max(h.z, kMinHalfExtent));
  out.kind = LeafShape::kBox;
  out.halfExtents = half;
  out.volume = 8 * half.x() * half.y() * half.z();
  out.shape = std::make_unique<btBoxShape>(half);
  return true;
}

// [SphereCollider] -----------------------------------------------------------------

void SphereCollider::SetCenter(const Vector3& c) {
  if (!Finite(c)) {
    Debug::LogError("SphereCollider.center must be finite (got " + Str(c) + ")" + Where(this));
    return;
  }
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  if (!std::isfinite(r) || r < 0) {
    Debug::LogError("SphereCollider.radius must be finite and >= 0 (got " + std::to_string(r) + ")" + Where(this));
    return;
  }
  radius_ = r;
  ShapeChanged();
}

bool SphereCollider::BuildShape(LeafShape& out, const Vector3& scale, bool) const {
  const Vector3 s = Abs(scale);
  // A sphere cannot be stretched, so the largest axis decides: radius 0.5 with scale (1, 2, -3)
  // becomes 1.5.
  const float r = radius_ * std::max({s.x, s.y, s.z});
  out.kind = LeafShape::kSphere;
  out.radius = r;
  out.volume = 4.0f / 3.0f * kPi * r * r * r;
  out.shape = std::make_unique<btSphereShape>(r);
  return true;
}

// [CapsuleCollider] ----------------------------------------------------------------

void CapsuleCollider::SetCenter(const Vector3& c) {
  if (!Finite(c)) {
    Debug::LogError("CapsuleCollider.center must be finite (got " + Str(c) + ")" + Where(this));
    return;
  }
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  if (!std::isfinite(r) || r < 0) {
    Debug::LogError("CapsuleCollider.radius must be finite and >= 0 (got " + std::to_string(r) + ")" + Where(this));
    return;
  }
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (!std::isfinite(h) || h < 0) {
    Debug::LogError("CapsuleCollider.height must be finite and >= 0 (got " + std::to_string(h) + ")" + Where(this));
    return;
  }
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // The range matters beyond the message, because BuildShape uses the value to index the scale
  // vector.
  if (axis < 0 || axis > 2) {
    Debug::LogError("CapsuleCollider.direction must be 0 (X), 1 (Y) or 2 (Z) (got " + std::to_string(axis) + ")" +
                    Where(this));
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

bool CapsuleCollider::BuildShape(LeafShape& out, const Vector3& scale, bool) const {
  const Vector3 s = Abs(scale);
  const int a = direction_;
  const float along = s[a];
  // The remainder picks the two axes other than a; the larger one widens the capsule, as its
  // cross-section has to stay round.
  const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
  const float r = radius_ * across;
  // height_ is the full length including both caps. Radius 0.5 and height 2 along Y with scale (1,
  // 2, 3) give r = 1.5 and half = 2 - 1.5 = 0.5. A height below the diameter gives 0, which leaves
  // a sphere.
  const float half = std::max(0.0f, height_ * along * 0.5f - r);
  out.kind = LeafShape::kCapsule;
  out.radius = r;
  out.halfHeight = half;
  out.axis = a;
  // The cylinder between the caps plus the two caps, which together make one sphere.
  out.volume = kPi * r * r * (2 * half) + 4.0f / 3.0f * kPi * r * r * r;
  // Bullet's capsule height is the distance between the cap centres, without the caps, hence 2 *
  // half and not the full length.
  if (a == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, 2 * half);
  else if (a == 1) out.shape = std::make_unique<btCapsuleShape>(r, 2 * half);
  else out.shape = std::make_unique<btCapsuleShapeZ>(r, 2 * half);
  return true;
}

// [MeshCollider] -------------------------------------------------------------------

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  // All checks come before the assignments, so a refused mesh leaves the previous one in place.
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (!Finite(vertices[i])) {
      Debug::LogError("MeshCollider.SetMesh: vertex " + std::to_string(i) + " is not finite " + Str(vertices[i]) +
                      Where(this));
      return false;
    }
  }
  if (triangles.size() % 3 != 0) {
    Debug::LogError("MeshCollider.SetMesh: the triangle list holds " + std::to_string(triangles.size()) +
                    " indices, not a multiple of 3" + Where(this));
    return false;
  }
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    // Bullet later reads vertices through these indices by raw pointer, so a bad one must be
    // stopped here.
    if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size()) {
      Debug::LogError("MeshCollider.SetMesh: triangle index " + std::to_string(i) + " is " +
                      std::to_string(triangles[i]) + ", out of range for " + std::to_string(vertices.size()) +
                      " vertices" + Where(this));
      return false;
    }
  }
  // An empty triangle list gets this far: it is enough for a convex hull, while BuildShape returns
  // false for it otherwise.
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ShapeChanged();
  return true;
}

void MeshCollider::SetConvex(bool on) {
  if (convex_ == on) return;
  convex_ = on;
  ShapeChanged();
}

bool MeshCollider::BuildShape(LeafShape& out, const Vector3& scale, bool convexOnly) const {
  // False means there is nothing to build. This test also protects points[0] below, which needs at
  // least one vertex.
  if (vertices_.empty()) return false;
  // convexOnly lets the caller demand a hull even when the collider is not marked convex.
  const bool hull = convex_ || convexOnly;
  if (hull) {
    std::vector<btVector3> points;
    points.reserve(vertices_.size());
    for (const Vector3& v : vertices_) points.push_back(physics_internal::ToBt(Vector3::Scale(v, scale)));
    // The stride is that of btVector3, which holds four scalars and not three. The hull copies the
    // points, so the local list may go out of scope.
    auto shape = std::make_unique<btConvexHullShape>(&points[0].x(), static_cast<int>(points.size()), sizeof(btVector3));
    shape->optimizeConvexHull();
    shape->setMargin(physics_internal::kHullMargin);
    // The cached box has to be computed again after the margin changes, because getAabb below
    // reads it.
    shape->recalcLocalAabb();
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 e = mx - mn;
    out.kind = LeafShape::kHull;
    // This is the volume of the bounding box, margin included, so it is usually larger than the
    // hull's own.
    out.volume = e.x() * e.y() * e.z();
    out.shape = std::move(shape);
    return true;
  }
  if (triangles_.empty()) return false;
  // The Bullet view below keeps pointers to the vertex and index arrays, not copies. Both
  // therefore live in out, must be complete before the view is made, and must neither be resized
  // nor freed while the shape exists.
  out.meshVertices.reserve(vertices_.size() * 3);
  for (const Vector3& v : vertices_) {
    const Vector3 p = Vector3::Scale(v, scale);
    out.meshVertices.insert(out.meshVertices.end(), {p.x, p.y, p.z});
  }
  out.meshIndices = triangles_;
  out.meshView = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertices_.size()), out.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  out.kind = LeafShape::kMesh;
  // A triangle surface need not enclose anything, so it counts as having no volume.
  out.volume = 0;
  // The two flags ask for quantized bounds and for the tree to be built at once, which reads the
  // arrays during construction.
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshView.get(), true, true);
  return true;
}

}  // namespace engine
