/*
 * Picks the target closest to the aim direction each frame and moves a UI marker over it. Update
 * runs the search, stores the result, then places and shows the marker, so hiding the marker
 * leaves the lock in force. FindTarget and AimPoint change no state and can be called at other
 * times; target() returns what the last Update stored.
 */
#include "kits/launcher/crosshair.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/math/bounds.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace kits::launcher {

using namespace engine;

bool LockOnCrosshair::suppressed = false;
namespace {
// The comma expression runs the registration during static initialisation and stores true; the
// variable exists only to make that happen.
const bool g_reset = (RegisterStaticReset([] { LockOnCrosshair::suppressed = false; }), true);

// Colliders of one Rigidbody count as one target, represented by the body's transform.
Transform* OwnerOf(Collider* c) {
  if (Rigidbody* rb = c->attachedRigidbody()) return rb->transform();
  return c->transform();
}
}  // namespace

bool LockOnCrosshair::markerShown() const { return locked() && !suppressed && !hidden && isActiveAndEnabled(); }

Vector3 LockOnCrosshair::AimPoint(Transform* t) const {
  if (!t) return Vector3::zero;
  std::vector<Collider*> cols = t->gameObject()->GetComponentsInChildren<Collider>();
  bool any = false;
  Bounds b{};
  for (Collider* c : cols) {
    if (c->isTrigger()) continue;
    Bounds cb = c->bounds();
    // The first box is taken as it is, so the initial empty one never enters the union. Boxes
    // spanning heights 0..1 and 1..3 give a centre at 1.5.
    if (!any) b = cb; else b.Encapsulate(cb);
    any = true;
  }
  return any ? b.center : t->position();
}

Transform* LockOnCrosshair::FindTarget() const {
  Transform* from = aim ? aim.Get() : transform();
  const Vector3 origin = from->position();
  const Vector3 forward = from->forward();
  Transform* self = transform()->root();
  Transform* best = nullptr;
  float bestAngle = lockAngle, bestDist = range;
  for (Collider* c : Physics::OverlapSphere(origin, range, targetMask, QueryTriggerInteraction::Ignore)) {
    Transform* t = OwnerOf(c);
    if (t->IsChildOf(self)) continue;
    // The tag may sit on the body or on the collider that was found.
    if (!targetTag.empty() && !t->gameObject()->CompareTag(targetTag) && !c->CompareTag(targetTag)) continue;
    Vector3 to = AimPoint(t) - origin;
    float dist = to.magnitude();
    // Measured to the aim point, so a large body that reaches into the sphere is still dropped
    // when its centre lies out of range. The lower limit avoids taking an angle from a near-zero
    // vector.
    if (dist > range || dist < 1e-3f) continue;
    float angle = Vector3::Angle(forward, to);
    if (angle > lockAngle) continue;
    // The smaller angle wins and distance only breaks ties: 4° at 90 m beats 5° at 30 m. Testing
    // this before line of sight spares raycasts for candidates that could not win.
    if (angle > bestAngle || (angle == bestAngle && dist >= bestDist)) continue;
    if (requireLineOfSight) {
      bool blocked = false;
      // All hits are needed, as the ray may pass through the shooter's or the target's own
      // colliders, which don't block. The ray ignores targetMask, so walls outside it still count.
      std::vector<RaycastHit> hits = Physics::RaycastAll(Ray(origin, to), dist, Physics::DefaultRaycastLayers,
                                                         QueryTriggerInteraction::Ignore);
      for (const RaycastHit& h : hits) {
        Transform* ht = OwnerOf(h.collider);
        if (ht->IsChildOf(self) || ht->IsChildOf(t)) continue;
        blocked = true;
        break;
      }
      if (blocked) continue;
    }
    best = t;
    bestAngle = angle;
    bestDist = dist;
  }
  return best;
}

void LockOnCrosshair::PlaceMarker(Transform* t) {
  GameObject* m = marker.Get();
  if (!m) return;
  Camera* cam = viewCamera ? viewCamera.Get() : Camera::main();
  auto* rt = m->GetComponent<RectTransform>();
  Transform* parent = m->transform()->parent();
  auto* prt = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  if (!cam || !rt || !prt) return;
  Vector3 s = cam->WorldToScreenPoint(AimPoint(t));
  Vector2 local;
  // A point behind the camera can still project onto the screen, hence the depth test; the marker
  // then keeps its last position.
  if (s.z <= 0 || !prt->ScreenPointToLocal(Vector2(s.x, s.y), local)) return;
  // anchoredPosition is measured from the anchor point in the parent's rectangle.
  Rect pr = prt->rect();
  // For a parent with x -960 and width 1920, an anchorMin.x of 0 puts the anchor at -960, so local
  // x 100 becomes 1060.
  Vector2 anchor(pr.x + pr.width * rt->anchorMin.x, pr.y + pr.height * rt->anchorMin.y);
  rt->anchoredPosition = Vector2(local.x - anchor.x, local.y - anchor.y);
}

void LockOnCrosshair::Update() {
  target_ = FindTarget();
  bool show = markerShown();
  // Placed before it is activated, so it doesn't appear at its old spot first.
  if (show) PlaceMarker(target_.Get());
  if (GameObject* m = marker.Get(); m && m->activeSelf() != show) m->SetActive(show);
}

void LockOnCrosshair::OnDisable() {
  // Update no longer refreshes the lock while disabled, so a stale target would keep locked() true
  // and still steer WeaponController's shots.
  target_ = nullptr;
  if (GameObject* m = marker.Get(); m && m->activeSelf()) m->SetActive(false);
}

FS_REGISTER(LockOnCrosshair) {
  t.Namespace("kits.launcher");
  t.Field("range", &LockOnCrosshair::range);
  t.Field("lockAngle", &LockOnCrosshair::lockAngle);
  t.Field("targetTag", &LockOnCrosshair::targetTag);
  t.Field("marker", &LockOnCrosshair::marker);
  t.Field("hidden", &LockOnCrosshair::hidden);
  t.Static("suppressed", &LockOnCrosshair::suppressed);
  t.Property<Transform*>("target", [](LockOnCrosshair& c) { return c.target(); }, nullptr);
  t.Property<bool>("locked", [](LockOnCrosshair& c) { return c.locked(); }, nullptr);
}

}  // namespace kits::launcher
