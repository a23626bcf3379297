// Scene queries over the Bullet world, and the process-wide physics settings.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/internal.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace engine {

// ---- index ----------------------------------------------------------------------
// [settings] [exact tests] [callbacks] [world queries] [Physics]

// [settings] -----------------------------------------------------------------------

Vector3 Physics::gravity{0.0f, -9.81f, 0.0f};
// Read only for queries passed UseGlobal; HitTriggers looks it up at call time, so a change takes
// effect from the next query.
bool Physics::queriesHitTriggers = true;

namespace {

// One row per layer: bit j of row i is set while layers i and j collide. The rows are kept
// symmetric, so either one answers for a pair. Static storage starts as all zeros, which would
// mean that nothing collides, until g_settingsReset fills it.
std::uint32_t g_matrix[LayerMask::kLayerCount];
// Raised only when the matrix or the trigger bits really change, or on a reset, so whoever
// remembers the last number can tell whether pairs must be decided again.
std::uint32_t g_matrixVersion = 1;
// One bit per layer, set through IgnoreStaticForTriggers; it shares g_matrixVersion rather than
// having a counter of its own.
std::uint32_t g_triggersIgnoringStatic = 0;

// Puts every setting back to its default. The version goes up instead of returning to 1, because a
// repeated number would look like "nothing changed" to a holder of the old one.
void ResetPhysicsSettings() {
  Physics::gravity = Vector3{0.0f, -9.81f, 0.0f};
  Physics::queriesHitTriggers = true;
  std::fill(std::begin(g_matrix), std::end(g_matrix), ~0u);
  g_triggersIgnoringStatic = 0;
  ++g_matrixVersion;
}

// Runs during static initialisation, for its side effects: it opens all layer pairs and registers
// the reset. The variable itself is never read, hence maybe_unused.
[[maybe_unused]] const bool g_settingsReset = [] {
  std::fill(std::begin(g_matrix), std::end(g_matrix), ~0u);
  RegisterStaticReset(&ResetPhysicsSettings);
  return true;
}();

}  // namespace

// Hands out the live array of kLayerCount words, not a snapshot: later changes show through the
// same pointer.
const std::uint32_t* Physics::collisionMatrix() { return g_matrix; }
std::uint32_t Physics::collisionMatrixVersion() { return g_matrixVersion; }
std::uint32_t Physics::triggerLayersIgnoringStatic() { return g_triggersIgnoringStatic; }

// Sets or clears the layer's bit; layer 3, for example, is bit value 8. An out-of-range layer is
// logged and changes nothing, which also keeps the shift below defined.
void Physics::IgnoreStaticForTriggers(int layer, bool ignore) {
  if (layer < 0 || layer >= LayerMask::kLayerCount) {
    Debug::LogError("Physics::IgnoreStaticForTriggers: the layer must be 0..31 (got " + std::to_string(layer) + ")");
    return;
  }
  // Kept for the comparison at the end: repeating a setting that already holds leaves the version
  // alone and so causes no needless work.
  const std::uint32_t before = g_triggersIgnoringStatic;
  if (ignore)
    g_triggersIgnoringStatic |= 1u << layer;
  else
    g_triggersIgnoringStatic &= ~(1u << layer);
  // Pairs are decided again as for a matrix change.
  if (g_triggersIgnoringStatic != before) ++g_matrixVersion;
}

bool Physics::GetIgnoreStaticForTriggers(int layer) {
  if (layer < 0 || layer >= LayerMask::kLayerCount) {
    Debug::LogError("Physics::GetIgnoreStaticForTriggers: the layer must be 0..31 (got " + std::to_string(layer) + ")");
    return false;
  }
  return (g_triggersIgnoringStatic >> layer) & 1u;
}

// Writes both halves of the symmetric matrix. Ignoring layers 2 and 5 clears bit 5 (value 32) in
// row 2 and bit 2 (value 4) in row 5. With layer1 equal to layer2 the same bit is written twice,
// which is harmless.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) {
    Debug::LogError("Physics::IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(layer1) + ", " +
                    std::to_string(layer2) + ")");
    return;
  }
  // Both rows are saved before either is written, so that the version moves only if a bit really
  // flipped.
  const std::uint32_t before1 = g_matrix[layer1], before2 = g_matrix[layer2];
  if (ignore) {
    g_matrix[layer1] &= ~(1u << layer2);
    g_matrix[layer2] &= ~(1u << layer1);
  } else {
    g_matrix[layer1] |= 1u << layer2;
    g_matrix[layer2] |= 1u << layer1;
  }
  if (g_matrix[layer1] != before1 || g_matrix[layer2] != before2) ++g_matrixVersion;
}

// Looks at row layer1 only, which is enough while the matrix stays symmetric. A bad layer is
// logged and answers false, the same answer as for a pair that collides.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) {
    Debug::LogError("Physics::GetIgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(layer1) + ", " +
                    std::to_string(layer2) + ")");
    return false;
  }
  return !((g_matrix[layer1] >> layer2) & 1u);
}

// The rigidbody wins over the collider, so a hit on one part of a compound body yields the body's
// transform. Null only when the hit holds neither.
Transform* RaycastHit::transform() const {
  if (rigidbody) return rigidbody->transform();
  return collider ? collider->transform() : nullptr;
}

namespace physics_internal {

namespace {

// [exact tests] --------------------------------------------------------------------

// The point of triangle abc closest to p (after Ericson, Real-Time Collision Detection).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  // The d values are projections of p, seen from each corner, onto the edges ab and ac. They sort
  // p into a region: a corner, an edge or the face, and the first test that holds returns. With
  // a=(0,0,0), b=(2,0,0), c=(0,2,0) and p=(1,-1,0), d1=2, d3=-2 and vc=-8, so edge ab answers with
  // a + ab * 2/4 = (1,0,0).
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // p lies over the face: va, vb and vc are the unscaled weights of a, b and c. Dividing by their
  // sum makes them add up to 1, so the weight of a needs no term of its own.
  const btScalar denom = btScalar(1) / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Fed by Bullet with the triangles near the sphere. The centre must be in the mesh's own space, as
// the triangles are, and the radius is kept squared to avoid square roots.
struct TriangleSphere : btTriangleCallback {
  btVector3 center;
  btScalar radius2 = 0;
  bool hit = false;
  void processTriangle(btVector3* t, int, int) override {
    // The callback returns nothing and so cannot end the walk; testing hit first at least spares
    // the remaining triangles the distance work.
    if (!hit && ClosestOnTriangle(center, t[0], t[1], t[2]).distance2(center) <= radius2) hit = true;
  }
};

// Whether the sphere touches the collider's shape placed at `pose`.
bool SphereTouches(const LeafShape& s, const btTransform& pose, const btVector3& center, btScalar r) {
  switch (s.kind) {
    // Compares squared lengths, and exact contact counts as touching: radii 1 and 2 at a distance
    // of 3 give 9 <= 9.
    case LeafShape::kSphere: {
      const btScalar d = r + s.radius;
      return (center - pose.getOrigin()).length2() <= d * d;
    }
    case LeafShape::kBox: {
      // In the box's own frame, clamping each coordinate gives the nearest point of the solid box.
      // For half extents of 1, a centre at (3,0,0) clamps to (1,0,0), which a radius of 2 just
      // reaches (4 <= 4). A centre inside clamps to itself, at distance 0.
      const btVector3 p = pose.invXform(center);
      const btVector3& e = s.halfExtents;
      const btVector3 q(std::clamp(p.x(), -e.x(), e.x()), std::clamp(p.y(), -e.y(), e.y()),
                        std::clamp(p.z(), -e.z(), e.z()));
      return (p - q).length2() <= r * r;
    }
    case LeafShape::kCapsule: {
      btVector3 p = pose.invXform(center);
      // Takes away the nearest point of the capsule's inner segment, leaving the offset from it.
      // With halfHeight 1, an axis coordinate of 2.5 becomes 1.5 and one of 0.4 becomes 0; the
      // rest is a sphere test.
      p[s.axis] -= std::clamp(p[s.axis], -s.halfHeight, s.halfHeight);
      const btScalar d = r + s.radius;
      return p.length2() <= d * d;
    }
    case LeafShape::kHull: {
      btGjkEpaSolver2::sResults res;
      const btScalar d = btGjkEpaSolver2::SignedDistance(center, r, static_cast<const btConvexShape*>(s.shape.get()),
                                                        pose, res);
      // d is measured to the hull grown by its margin, which lies outside the points.
      return d + kHullMargin <= 0;
    }
    case LeafShape::kMesh: {
      TriangleSphere cb;
      // Triangles arrive in the mesh's local space, so the centre is moved there once instead of
      // moving every triangle out. The radius can stay as it is because a btTransform pose is
      // meant to be rigid.
      cb.center = pose.invXform(center);
      cb.radius2 = r * r;
      const btVector3 ext(r, r, r);
      static_cast<const btConcaveShape*>(s.shape.get())->processAllTriangles(&cb, cb.center - ext, cb.center + ext);
      return cb.hit;
    }
    case LeafShape::kNone: break;
  }
  return false;
}

// Reads the layer live from the game object. A layer outside 0..31 is in no mask, and checking
// that first keeps the shift defined. For mask 6 (layers 1 and 2), layer 2 gives 6 >> 2 = 1 and
// passes, while layer 3 gives 0.
bool LayerIn(int mask, const ColliderRec* c) {
  const int layer = c->go->layer;
  return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(mask) >> layer) & 1u);
}

// Whether a broadphase proxy may hold a collider the query wants, decided before the
// narrow phase so that a masked-out shape costs no shape test. The layers are read from
// the objects (they may have changed since the last step); a body passes when any of its
// parts does, and its hits are filtered part by part afterwards.
bool ProxyWanted(const btBroadphaseProxy* p, int mask, bool triggers) {
  const int g = p->m_collisionFilterGroup;
  if (g & kGroupEmpty) return false;
  if (!triggers && (g & kGroupTrigger)) return false;
  // With every layer wanted there is nothing to look up, so the objects are not read at all here.
  // The callbacks still check each resolved collider.
  if (static_cast<std::uint32_t>(mask) == ~0u) return true;
  // The user pointer leads to a Tag, whose kind tells whether it is a lone collider or a body with
  // several parts; the casts below depend on that kind being right.
  const auto* t = static_cast<const Tag*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
  if (!t) return false;  // nothing to report it as
  if (t->kind == Tag::kCollider) return LayerIn(mask, static_cast<const ColliderRec*>(t));
  for (const ColliderRec* c : static_cast<const BodyRec*>(t)->parts)
    if (LayerIn(mask, c)) return true;
  return false;
}

// Exact ray tests for the rounded shapes, which most rays meet (characters, droids, shots):
// Bullet's GJK cast does the same work iteratively at several times the cost. `from` and
// `delta` span the whole ray; the result is the entry fraction in [0, 1]. A ray that starts
// inside the shape does not hit it, as with Bullet's casts.
bool RaySphere(const btVector3& from, const btVector3& delta, const btVector3& centre, btScalar r, btScalar& t,
               btVector3& normal) {
  // Solves |m + t * delta|² = r² for t, with b as half the usual linear term, so no factors 2 and
  // 4 appear. From (-5,0,0) along (10,0,0) at a unit sphere in the origin: c=24, b=-50, a=100,
  // disc=100 and t=(50-10)/100=0.4, which is the point (-1,0,0).
  const btVector3 m = from - centre;
  const btScalar c = m.dot(m) - r * r;
  // Zero or less means that the start is inside or on the surface. This must come before the root,
  // whose meaning as an entry point relies on starting outside.
  if (c <= 0) return false;
  const btScalar b = m.dot(delta);
  if (b >= 0) return false;  // pointing away
  const btScalar a = delta.dot(delta);
  const btScalar disc = b * b - a * c;
  if (disc < 0 || a <= 0) return false;
  // The smaller root is where the ray enters; the larger one would be where it leaves.
  t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return false;
  normal = (m + delta * t) / r;
  return true;
}

bool RayCapsule(const btVector3& from, const btVector3& delta, const btVector3& p, const btVector3& q, btScalar r,
                btScalar& t, btVector3& normal) {
  // p and q are the centres of the two caps. The capsule is the union of a cylinder and two
  // spheres, so for a start outside all of them the entry is the smallest of their entry
  // fractions.
  const btVector3 d = q - p, m = from - p;
  const btScalar dd = d.dot(d), md = m.dot(d), nd = delta.dot(d);
  // Inside: the start is within r of the segment.
  const btScalar s0 = dd > 0 ? std::clamp(md / dd, btScalar(0), btScalar(1)) : btScalar(0);
  // Rejected before anything else, since a start inside the cylinder but outside both caps could
  // otherwise report a cap as hit. When p equals q, s0 is 0 and this is a plain sphere test.
  if ((m - d * s0).length2() <= r * r) return false;
  bool hit = false;
  // Beyond the accepted range of 0 to 1, so the first real hit always replaces it.
  btScalar best = 2;
  btVector3 n;
  // The side: the infinite cylinder, kept between the caps' centres.
  const btScalar nn = delta.dot(delta), mn = m.dot(delta);
  const btScalar a = dd * nn - nd * nd;
  // a shrinks to zero as the ray becomes parallel to the axis, and it is divided by below. The
  // limit is scaled by both squared lengths, so it does not depend on their size. A parallel ray
  // can only enter through a cap.
  if (a > btScalar(1e-12) * dd * nn) {
    const btScalar k = m.dot(m) - r * r;
    const btScalar c = dd * k - md * md;
    const btScalar b = dd * mn - nd * md;
    const btScalar disc = b * b - a * c;
    if (disc >= 0) {
      const btScalar tc = (-b - std::sqrt(disc)) / a;
      // The hit's position along the axis, scaled by dd: 0 at p and dd at q. With p=(0,0,0),
      // q=(0,2,0), r=1 and a ray from (-5,1,0) along (10,0,0), tc=(200-40)/400=0.4 and along=2 of
      // dd=4, the middle of the side. Outside this range the caps must answer.
      const btScalar along = md + tc * nd;
      if (tc >= 0 && tc <= 1 && along >= 0 && along <= dd) {
        best = tc;
        const btVector3 x = m + delta * tc;
        // Removes the part along the axis, leaving the radial offset, whose length is r; dividing
        // by r makes it a unit normal.
        n = (x - d * (along / dd)) / r;
        hit = true;
      }
    }
  }
  // The caps.
  for (const btVector3* centre : {&p, &q}) {
    btScalar ts;
    btVector3 ns;
    // Whole spheres are tested, not halves. Their inner halves lie within the capsule, so they
    // cannot report an entry earlier than the true one, and the comparison keeps the earliest.
    if (RaySphere(from, delta, *centre, r, ts, ns) && ts < best) {
      best = ts;
      n = ns;
      hit = true;
    }
  }
  if (!hit) return false;
  t = best;
  normal = n;
  return true;
}

// The exact test when the object is one sphere or capsule; false when Bullet must test it.
bool ExactRay(const btCollisionObject* o, const btVector3& from, const btVector3& to, bool& hit, btScalar& t,
              btVector3& normal) {
  // The return value says whether the shape was handled, while hit says whether the ray met it.
  // Callers must not read hit, t or normal as an answer when this returns false.
  const btCollisionShape* s = o->getCollisionShape();
  const btTransform& pose = o->getWorldTransform();
  const btVector3 delta = to - from;
  switch (s->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      hit = RaySphere(from, delta, pose.getOrigin(), static_cast<const btSphereShape*>(s)->getRadius(), t, normal);
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCapsuleShape*>(s);
      // The basis column is the capsule's axis in world space; half its height either way from the
      // origin gives the two cap centres.
      const btVector3 axis = pose.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
      hit = RayCapsule(from, delta, pose.getOrigin() - axis, pose.getOrigin() + axis, c->getRadius(), t, normal);
      return true;
    }
    // Boxes, hulls, meshes and compounds all go on to Bullet.
    default: return false;
  }
}

// Runs the exact test for a wanted proxy and hands a hit to the callback as Bullet would;
// true when Bullet need not test the object.
bool TestedExactly(btCollisionWorld::RayResultCallback& cb, const btBroadphaseProxy* p, const btVector3& from,
                   const btVector3& to) {
  auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  bool hit = false;
  btScalar t = 1;
  btVector3 normal;
  if (!ExactRay(o, from, to, hit, t, normal)) return false;
  // For the closest query the limit shrinks with each hit, so farther shapes stop here. AllRay
  // never lowers it, so it receives every hit short of the ray's very end.
  if (hit && t < cb.m_closestHitFraction) {
    // No shape info is passed, so the callback sees part and triangle as -1. The normal is already
    // in world space, which the true below states.
    btCollisionWorld::LocalRayResult r(o, nullptr, normal, t);
    cb.addSingleResult(r, true);
  }
  return true;
}

// [callbacks] ----------------------------------------------------------------------

struct ClosestRay : btCollisionWorld::RayResultCallback {
  const World* world = nullptr;
  int mask = 0;
  bool triggers = true;
  // The ends of the whole ray, which the caller must set to the same values as it gives to
  // rayTest: the exact tests measure their fractions along these.
  btVector3 from{0, 0, 0}, to{0, 0, 0};
  ColliderRec* best = nullptr;
  btVector3 normal{0, 0, 0};
  int part = -1, triangle = -1;

  // Bullet asks this before its own test of each object: rounded shapes are answered here.
  bool needsCollision(btBroadphaseProxy* p) const override {
    if (!ProxyWanted(p, mask, triggers)) return false;
    // False tells Bullet to skip the object, either because it is unwanted or because it has been
    // answered already. Bullet declares this method const, yet an exact hit has to be recorded,
    // hence the cast.
    return !TestedExactly(*const_cast<ClosestRay*>(this), p, from, to);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const int pt = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    const int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = world->Resolve(r.m_collisionObject, pt, tri);
    // A body may have passed ProxyWanted through another of its parts, so the part actually hit is
    // checked again. Returning the unchanged fraction lets the ray carry on as if this part were
    // not there.
    if (!c || !LayerIn(mask, c) || (!triggers && c->trigger)) return m_closestHitFraction;
    // Strictly nearer, so of two hits at the same fraction the first one reported stays.
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      best = c;
      // Bullet may give the normal in the object's space; the rotation alone is applied, as a
      // direction has no position.
      normal = normalInWorld ? r.m_hitNormalLocal
                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      part = pt;
      triangle = tri;
    }
    return r.m_hitFraction;
  }
};

// Gathers every hit along the ray, unsorted and possibly several for one collider;
// World::RaycastAll sorts them and drops the repeats.
struct AllRay : btCollisionWorld::RayResultCallback {
  const World* world = nullptr;
  int mask = 0;
  bool triggers = true;
  btVector3 from{0, 0, 0}, to{0, 0, 0};
  // Borrowed from the caller, which must set it before the ray test; it is appended to, not
  // cleared.
  std::vector<QueryHit>* hits = nullptr;

  bool needsCollision(btBroadphaseProxy* p) const override {
    if (!ProxyWanted(p, mask, triggers)) return false;
    return !TestedExactly(*const_cast<AllRay*>(this), p, from, to);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const int pt = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    const int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = world->Resolve(r.m_collisionObject, pt, tri);
    if (!c || !LayerIn(mask, c) || (!triggers && c->trigger)) return m_closestHitFraction;
    QueryHit& h = hits->emplace_back();
    h.c = c;
    h.fraction = r.m_hitFraction;
    h.normal = normalInWorld ? r.m_hitNormalLocal
                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.part = pt;
    h.triangle = tri;
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep the ray whole: every hit is wanted
  }
};

// The sweep's counterpart of ClosestRay. It has no exact shortcut, so Bullet tests every wanted
// object, and it also keeps the contact point, which cannot be worked out from the fraction
// because that describes the sphere's centre.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
  const World* world = nullptr;
  int mask = 0;
  bool triggers = true;
  ColliderRec* best = nullptr;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
  int part = -1, triangle = -1;

  bool needsCollision(btBroadphaseProxy* p) const override { return ProxyWanted(p, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // Overlapping at the start: not a hit of the sweep.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    const int pt = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    const int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = world->Resolve(r.m_hitCollisionObject, pt, tri);
    if (!c || !LayerIn(mask, c) || (!triggers && c->trigger)) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      best = c;
      normal = normalInWorld ? r.m_hitNormalLocal
                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      point = r.m_hitPointLocal;  // Bullet gives it in world space
      part = pt;
      triangle = tri;
    }
    return r.m_hitFraction;
  }
};

// Receives the proxies whose bounds meet the sphere's box and tests their colliders exactly.
// Results may go to a fixed array, to a vector or nowhere; found counts every match, stored only
// those that fitted in the array.
struct SphereOverlap : btBroadphaseAabbCallback {
  btVector3 center;
  btScalar radius = 0;
  int mask = 0;
  bool triggers = true;
  bool any = false;
  Collider** results = nullptr;
  int maxResults = 0;
  std::vector<Collider*>* out = nullptr;
  int stored = 0;
  int found = 0;

  void Test(ColliderRec* c, const btTransform& pose) {
    if (!c->leaf.shape || !LayerIn(mask, c) || (!triggers && c->trigger)) return;
    if (!SphereTouches(c->leaf, pose, center, radius)) return;
    ++found;
    if (results && stored < maxResults) results[stored++] = c->collider;
    if (out) out->push_back(c->collider);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // For a yes-or-no query one match settles it, and later proxies are dropped before any shape
    // test. The parts of a single body are still all tested, so found can end above 1.
    if (any && found > 0) return false;
    const int g = proxy->m_collisionFilterGroup;
    if ((g & kGroupEmpty) || (!triggers && (g & kGroupTrigger))) return true;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* t = static_cast<Tag*>(o->getUserPointer());
    if (!t) return true;
    if (t->kind == Tag::kCollider) {
      // A lone collider shares its object's pose, while the parts of a body each have their own,
      // which must be asked for because the object's transform is the body's.
      Test(static_cast<ColliderRec*>(t), o->getWorldTransform());
    } else {
      for (ColliderRec* c : static_cast<BodyRec*>(t)->parts) Test(c, ColliderWorldPose(c));
    }
    return true;
  }
};

}  // namespace

// [world queries] ------------------------------------------------------------------

float World::ReachFrom(const btVector3& from, float maxDistance) const {
  // Written as a negation so that NaN also ends up here. Callers take 0 as "nothing can be hit".
  if (!(maxDistance > 0)) return 0;
  // An infinite ray ends just past the farthest object: a shorter ray keeps the hit
  // fractions precise.
  btVector3 mn, mx;
  broadphase_.getBroadphaseAabb(mn, mx);
  // Distance to the centre of the world's bounds plus half their diagonal, so no point of them
  // lies farther, plus 1 to spare. For bounds (-3,-4,0) to (3,4,0) seen from (20,0,0) that is 20 +
  // 5 + 1 = 26: an infinite ray becomes 26 long and one of 8 stays 8.
  const btScalar reach = (from - (mn + mx) * btScalar(0.5)).length() + ((mx - mn) * btScalar(0.5)).length() + 1;
  return std::min<float>(maxDistance, reach);
}

void World::FillHit(RaycastHit& hit, ColliderRec* c, const btVector3& point, const btVector3& normal, float distance,
                    int part, int triangle) const {
  hit.point = FromBt(point);
  // Copied because safeNormalize changes its vector in place; it also copes with a zero-length
  // normal.
  btVector3 n = normal;
  hit.normal = FromBt(n.safeNormalize());
  hit.distance = distance;
  hit.collider = c->collider;
  hit.rigidbody = c->body ? c->body->rb : nullptr;
  // The index means a triangle only on a concave shape. For a child of a compound Bullet can put
  // the child's index in the same field with part -1, so that case must report -1 as well.
  hit.triangleIndex = c->leaf.concave() && part >= 0 ? triangle : -1;
}

// dir must be a unit vector, since distances are taken as fraction times length; Physics passes
// one normalised by CheckRay. hit may be null when only the answer matters, and is written only on
// success.
bool World::Raycast(const btVector3& from, const btVector3& dir, float maxDistance, int mask, bool triggers,
                    RaycastHit* hit) {
  const float length = ReachFrom(from, maxDistance);
  if (length <= 0) return false;
  const btVector3 to = from + dir * length;
  ClosestRay cb;
  cb.world = this;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.from = from;
  cb.to = to;
  // GJK ray tests keep hits on large boxes exact (the default convex cast drifts by centimetres).
  cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  world_.rayTest(from, to, cb);
  if (!cb.best) return false;
  if (hit) {
    // The fraction is of the shortened ray, so it is multiplied by length and not by maxDistance:
    // 0.25 of a length of 20 is a distance of 5.
    const btScalar f = cb.m_closestHitFraction;
    FillHit(*hit, cb.best, from.lerp(to, f), cb.normal, f * length, cb.part, cb.triangle);
  }
  return true;
}

// Fills out, results or both, nearest first. With results the return value is the number written;
// without it, the number of colliders hit.
int World::RaycastAll(const btVector3& from, const btVector3& dir, float maxDistance, int mask, bool triggers,
                      std::vector<RaycastHit>* out, RaycastHit* results, int maxResults) {
  if (out) out->clear();
  const float length = ReachFrom(from, maxDistance);
  if (length <= 0) return 0;
  const btVector3 to = from + dir * length;
  // A member used as scratch space, so its memory is reused between queries; for the same reason
  // two RaycastAll calls on one world must not overlap.
  queryHits_.clear();
  AllRay cb;
  cb.world = this;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.from = from;
  cb.to = to;
  cb.hits = &queryHits_;
  // GJK ray tests keep hits on large boxes exact (the default convex cast drifts by centimetres).
  cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  world_.rayTest(from, to, cb);
  std::sort(queryHits_.begin(), queryHits_.end(),
            [](const QueryHit& a, const QueryHit& b) { return a.fraction < b.fraction; });
  // A collider is reported once, at its nearest hit (a mesh may be hit several times).
  ++queryStamp_;
  int stored = 0;
  for (const QueryHit& h : queryHits_) {
    // The stamp raised for this query marks colliders already reported, so nothing has to be
    // cleared afterwards. As the hits are sorted, the first one met for a collider is its nearest.
    if (h.c->queryStamp == queryStamp_) continue;
    h.c->queryStamp = queryStamp_;
    RaycastHit hit;
    FillHit(hit, h.c, from.lerp(to, h.fraction), h.normal, h.fraction * length, h.part, h.triangle);
    if (out) out->push_back(hit);
    // Counting goes on once the array is full, and the return below caps it: six colliders with
    // room for four store the nearest four and return 4.
    if (results && stored < maxResults) results[stored] = hit;
    ++stored;
  }
  return results ? std::min(stored, maxResults) : stored;
}

// Sweeps a sphere from end to end. The distance reported is how far its centre travels before
// contact, while the hit point is on the surface touched, so the two do not measure the same
// thing.
bool World::SphereCast(const btVector3& from, float radius, const btVector3& dir, float maxDistance, int mask,
                       bool triggers, RaycastHit* hit) {
  const float length = ReachFrom(from, maxDistance);
  if (length <= 0) return false;
  btSphereShape sphere(radius);
  const btTransform start(btQuaternion::getIdentity(), from);
  const btTransform end(btQuaternion::getIdentity(), from + dir * length);
  ClosestSweep cb;
  cb.world = this;
  cb.mask = mask;
  cb.triggers = triggers;
  world_.convexSweepTest(&sphere, start, end, cb);
  if (!cb.best) return false;
  if (hit) {
    const btScalar f = cb.m_closestHitFraction;
    FillHit(*hit, cb.best, cb.point, cb.normal, f * length, cb.part, cb.triangle);
  }
  return true;
}

int World::OverlapSphere(const btVector3& center, float radius, int mask, bool triggers, Collider** results,
                         int maxResults, std::vector<Collider*>* out, bool any) {
  SphereOverlap cb;
  cb.center = center;
  cb.radius = radius;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.any = any;
  cb.results = results;
  cb.maxResults = maxResults;
  cb.out = out;
  // The broadphase compares boxes only, so this cube around the sphere also lets in shapes near
  // its corners; SphereTouches sorts those out.
  const btVector3 ext(radius, radius, radius);
  broadphase_.aabbTest(center - ext, center + ext, cb);
  return results ? cb.stored : cb.found;
}

}  // namespace physics_internal

// [Physics] ------------------------------------------------------------------------

namespace {

using physics_internal::ToBt;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Str(const Vector3& v) {
  char buf[96];
  // Three %g numbers of at most 12 or so characters fit easily, and snprintf would cut the text
  // rather than overrun the buffer.
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
  return buf;
}

// An explicit Collide or other choice overrides the global setting, which counts only for
// UseGlobal.
bool HitTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// Null while no physics world exists; the queries then report no hits instead of logging an error.
physics_internal::World* QueryWorld() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? &w->internal() : nullptr;
}

// Checks a ray's inputs; logs what is wrong. On success `dir` is the unit direction.
bool CheckRay(const char* what, const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir) {
  if (!Finite(origin)) {
    Debug::LogError(std::string("Physics::") + what + ": origin is not finite " + Str(origin));
    return false;
  }
  // The limit is on the squared length, so directions shorter than about 1e-6 are refused:
  // normalising them would mean little.
  if (!Finite(direction) || direction.sqrMagnitude() < 1e-12f) {
    Debug::LogError(std::string("Physics::") + what + ": direction must be a non-zero finite vector, got " +
                    Str(direction));
    return false;
  }
  // Infinity is accepted and shortened later by ReachFrom. Zero passes too, but then nothing is
  // hit.
  if (std::isnan(maxDistance) || maxDistance < 0) {
    Debug::LogError(std::string("Physics::") + what + ": maxDistance must not be negative (got " +
                    std::to_string(maxDistance) + ")");
    return false;
  }
  dir = direction.normalized();
  return true;
}

// Zero is a valid radius. The comparison with 0 alone would let NaN through, hence the finite
// test.
bool CheckRadius(const char* what, const Vector3& center, float radius) {
  if (!Finite(center)) {
    Debug::LogError(std::string("Physics::") + what + ": position is not finite " + Str(center));
    return false;
  }
  if (!std::isfinite(radius) || radius < 0) {
    Debug::LogError(std::string("Physics::") + what + ": radius must be finite and not negative (got " +
                    std::to_string(radius) + ")");
    return false;
  }
  return true;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  Vector3 dir;
  if (!CheckRay("Raycast", origin, direction, maxDistance, dir)) return false;
  auto* w = QueryWorld();
  // Without a world the second half is never evaluated. hit is left untouched unless something was
  // hit.
  return w && w->Raycast(ToBt(origin), ToBt(dir), maxDistance, layerMask, HitTriggers(triggers), &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  Vector3 dir;
  if (!CheckRay("Raycast", origin, direction, maxDistance, dir)) return false;
  auto* w = QueryWorld();
  return w && w->Raycast(ToBt(origin), ToBt(dir), maxDistance, layerMask, HitTriggers(triggers), nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

void Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
  // Cleared before the checks, so a refused ray cannot leave the results of an earlier query
  // behind.
  out.clear();
  Vector3 dir;
  if (!CheckRay("RaycastAll", ray.origin, ray.direction, maxDistance, dir)) return;
  if (auto* w = QueryWorld())
    w->RaycastAll(ToBt(ray.origin), ToBt(dir), maxDistance, layerMask, HitTriggers(triggers), &out, nullptr, 0);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  Vector3 dir;
  if (!CheckRay("RaycastAll", origin, direction, maxDistance, dir)) return out;
  if (auto* w = QueryWorld())
    w->RaycastAll(ToBt(origin), ToBt(dir), maxDistance, layerMask, HitTriggers(triggers), &out, nullptr, 0);
  return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const Ray& ray, RaycastHit* results, int maxResults, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
  // A null array is fine as long as maxResults is 0; the ray is then still checked, and its errors
  // logged, before 0 is returned.
  if (maxResults < 0 || (maxResults > 0 && !results)) {
    Debug::LogError("Physics::RaycastNonAlloc: results must hold maxResults hits (got " +
                    std::to_string(maxResults) + (results ? "" : " and no array") + ")");
    return 0;
  }
  Vector3 dir;
  if (!CheckRay("RaycastNonAlloc", ray.origin, ray.direction, maxDistance, dir)) return 0;
  auto* w = QueryWorld();
  if (!w || maxResults == 0) return 0;
  return w->RaycastAll(ToBt(ray.origin), ToBt(dir), maxDistance, layerMask, HitTriggers(triggers), nullptr, results,
                       maxResults);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
  const Vector3 d = end - start;
  // Handled here because Raycast would log such a short direction as an error. Endpoints that are
  // not finite go on to Raycast on purpose, which logs them under its own name.
  if (Finite(start) && Finite(end) && d.sqrMagnitude() < 1e-12f) return false;  // an empty segment hits nothing
  return Raycast(start, d, hit, d.magnitude(), layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction triggers) {
  const Vector3 d = end - start;
  if (Finite(start) && Finite(end) && d.sqrMagnitude() < 1e-12f) return false;
  return Raycast(start, d, d.magnitude(), layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  Vector3 dir;
  if (!CheckRay("SphereCast", origin, direction, maxDistance, dir) || !CheckRadius("SphereCast", origin, radius))
    return false;
  // A sphere of radius 0 is a ray, so it takes the ray path with its exact tests. dir is already
  // normalised, and normalising it again does no harm.
  if (radius == 0) return Raycast(origin, dir, hit, maxDistance, layerMask, triggers);
  auto* w = QueryWorld();
  return w && w->SphereCast(ToBt(origin), radius, ToBt(dir), maxDistance, layerMask, HitTriggers(triggers), &hit);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
  return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!CheckRadius("OverlapSphere", center, radius)) return out;
  if (auto* w = QueryWorld()) w->OverlapSphere(ToBt(center), radius, layerMask, HitTriggers(triggers), nullptr, 0, &out, false);
  return out;
}

// The vector is emptied first, even when the input is refused, so its size always matches the
// returned count.
int Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                          QueryTriggerInteraction triggers) {
  results.clear();
  if (!CheckRadius("OverlapSphere", center, radius)) return 0;
  if (auto* w = QueryWorld())
    w->OverlapSphere(ToBt(center), radius, layerMask, HitTriggers(triggers), nullptr, 0, &results, false);
  return static_cast<int>(results.size());
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int maxResults,
                                   int layerMask, QueryTriggerInteraction triggers) {
  if (maxResults < 0 || (maxResults > 0 && !results)) {
    Debug::LogError("Physics::OverlapSphereNonAlloc: results must hold maxResults colliders (got " +
                    std::to_string(maxResults) + (results ? "" : " and no array") + ")");
    return 0;
  }
  if (!CheckRadius("OverlapSphereNonAlloc", center, radius)) return 0;
  auto* w = QueryWorld();
  if (!w || maxResults == 0) return 0;
  // Colliders come in the order the broadphase visits them, not by distance, so when the array is
  // too small the ones kept are not necessarily the nearest.
  return w->OverlapSphere(ToBt(center), radius, layerMask, HitTriggers(triggers), results, maxResults, nullptr, false);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  if (!CheckRadius("CheckSphere", center, radius)) return false;
  auto* w = QueryWorld();
  // Passes no storage and sets any, so the search stops testing further objects after the first
  // match.
  return w && w->OverlapSphere(ToBt(center), radius, layerMask, HitTriggers(triggers), nullptr, 0, nullptr, true) > 0;
}

// The queries above do not call this themselves. Without a world it does nothing.
void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

}  // namespace engine
