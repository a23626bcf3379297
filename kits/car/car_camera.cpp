/*
 * Keeps a camera trailing a target by recomputing its whole pose in Place, which LateUpdate runs
 * with the frame time and Snap runs at once. Place turns the smoothed heading into a resting
 * position, shortens that by what ClearShare finds in the way, then aims at a point above the
 * target and eases the field of view. Heading, distance share and field of view carry over between
 * frames, so a snap must overwrite all three. Without a target, Place returns early and the pose
 * and view stay as they were.
 */
#include "kits/car/car_camera.h"

#include <algorithm>
#include <cmath>

#include "kits/car/car_controller.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"

namespace kits::car {

using namespace engine;

namespace {
// Exponential easing: the share of the remaining gap to close in dt, so the result does not depend
// on how time is cut into frames. Rate 6 with dt 0.02 gives 1 - exp(-0.12), about 0.11. A rate of
// zero or less closes the gap at once.
float Ease(float rate, float dt) { return rate <= 0 ? 1.0f : 1.0f - std::exp(-rate * dt); }
float YawOf(const Vector3& fwd) { return Mathf::Atan2(fwd.x, fwd.z) * Mathf::Rad2Deg; }
}  // namespace

void CarCamera::Awake() {
  camera_ = GetComponent<Camera>();
  fov_ = camera_ ? camera_->fieldOfView : minFieldOfView;
}

void CarCamera::SetTarget(GameObject* go) { SetTargetTransform(go ? go->transform() : nullptr); }

void CarCamera::SetTargetTransform(Transform* t) {
  target = t;
  snapPending_ = true;
}

void CarCamera::Snap() { Place(0, true); }

// The target may be a part of the car or an object holding it, so parents are searched first, then
// children.
CarController* CarCamera::playerCar() const {
  if (Transform* t = target.Get()) {
    if (auto* c = t->gameObject()->GetComponentInParent<CarController>(true)) return c;
    if (auto* c = t->gameObject()->GetComponentInChildren<CarController>(true)) return c;
  }
  return CarController::PlayerVehicle();
}

float CarCamera::targetFieldOfView() const {
  float share = 0;
  // speed() and speedValue are both km/h: 110 of 220 gives share 0.5, hence 60 degrees between 50
  // and 70. A speedValue of zero skips the division.
  if (CarController* c = playerCar(); c && c->speedValue > 0) share = Mathf::Clamp01(c->speed() / c->speedValue);
  return Mathf::LerpUnclamped(minFieldOfView, maxFieldOfView, share);
}

void CarCamera::Place(float dt, bool snap) {
  Transform* t = target.Get();
  if (!t) return;
  Vector3 fwd = t->forward();
  fwd.y = 0;
  // A target pointing straight up or down has no heading once flattened; the last yaw is kept.
  if (fwd.sqrMagnitude() > 1e-6f) {
    float want = YawOf(fwd);
    yaw_ = snap ? want : Mathf::LerpAngle(yaw_, want, Ease(rotationSmoothing, dt));
  }
  Vector3 offset = Quaternion::Euler(0, yaw_, 0) * Vector3(0, height, -distance);
  const Vector3 pivot = t->position() + Vector3::up * lookHeight;
  Vector3 desired = t->position() + offset;
  if (avoidObstacles) {
    // In fast, so that the view is not spent inside the obstacle; out slowly, so that
    // gaps between trees do not make it pump.
    const float clear = ClearShare(pivot, desired);
    if (snap) share_ = clear;
    else share_ = Mathf::Lerp(share_, clear, Ease(clear < share_ ? pullInSmoothing : pushOutSmoothing, dt));
    // Scaled about the pivot, not the target's origin, so pulling in leaves the viewing direction
    // unchanged.
    desired = pivot + (desired - pivot) * share_;
  } else {
    share_ = 1;
  }
  Vector3 pos = snap ? desired : Vector3::Lerp(transform()->position(), desired, Ease(positionSmoothing, dt));
  // The position's own smoothing must not trail it behind what it is pulling in for.
  if (avoidObstacles && !snap) {
    // Tested again because the smoothed position can lie off the line checked above.
    const float clear = ClearShare(pivot, pos);
    if (clear < 1) pos = pivot + (pos - pivot) * clear;
  }
  transform()->SetPosition(pos);
  transform()->LookAt(pivot);

  float want = targetFieldOfView();
  fov_ = snap ? want : Mathf::Lerp(fov_, want, Ease(fieldOfViewSmoothing, dt));
  if (Camera* c = camera_.Get()) c->fieldOfView = fov_;
}

float CarCamera::ClearShare(const Vector3& from, const Vector3& to) {
  const Vector3 path = to - from;
  const float length = path.magnitude();
  if (length < 1e-4f) return 1;
  Transform* t = target.Get();
  const Transform* own = t ? t->root() : nullptr;
  // The ray runs on by the margin, so a wall just behind the camera's place already pulls it in.
  Physics::RaycastAll(Ray(from, path / length), hits_, length + obstacleMargin, Physics::DefaultRaycastLayers,
                      QueryTriggerInteraction::Ignore);
  float nearest = Mathf::Infinity;
  for (const RaycastHit& h : hits_) {
    const Collider* c = h.collider;
    // Hits are not assumed to be sorted; the smallest distance that passes every filter wins.
    if (!c || c->isTrigger() || h.distance >= nearest) continue;
    const Transform* ct = c->transform();
    if (own && ct->IsChildOf(own)) continue;
    if (c->gameObject()->CompareTag("Player")) continue;
    if (const Rigidbody* rb = c->attachedRigidbody()) {
      if (!rb->isKinematic()) continue;  // debris, traffic: they move on
      if (rb->gameObject()->CompareTag("Player")) continue;
    }
    const Vector3 size = c->bounds().size();
    if (std::max({size.x, size.y, size.z}) < minObstacleSize) continue;
    nearest = h.distance;
  }
  if (nearest == Mathf::Infinity) return 1;
  // Keeps the lower bound within 0..1, as std::clamp needs it not to exceed the upper. With length
  // 6.6 and a hit at 3.6, the share is (3.6 - 0.3) / 6.6 = 0.5.
  const float least = Mathf::Clamp01(minDistanceShare);
  return std::clamp((nearest - obstacleMargin) / length, least, 1.0f);
}

void CarCamera::LateUpdate() {
  // Cleared before placing, so one SetTarget causes one jump and later frames ease.
  bool snap = snapPending_;
  snapPending_ = false;
  Place(Time::deltaTime, snap);
}

FS_REGISTER(CarCamera) {
  t.Namespace("kits.car");
  t.Field("target", &CarCamera::target);
  t.Field("distance", &CarCamera::distance);
  t.Field("height", &CarCamera::height);
  t.Field("positionSmoothing", &CarCamera::positionSmoothing);
  t.Field("rotationSmoothing", &CarCamera::rotationSmoothing);
  t.Field("minFieldOfView", &CarCamera::minFieldOfView);
  t.Field("maxFieldOfView", &CarCamera::maxFieldOfView);
  t.Field("avoidObstacles", &CarCamera::avoidObstacles);
  t.Field("obstacleMargin", &CarCamera::obstacleMargin);
  t.Field("minDistanceShare", &CarCamera::minDistanceShare);
  t.Field("minObstacleSize", &CarCamera::minObstacleSize);
  t.Field("pullInSmoothing", &CarCamera::pullInSmoothing);
  t.Field("pushOutSmoothing", &CarCamera::pushOutSmoothing);
  t.Property<float>("distanceShare", [](CarCamera& c) { return c.distanceShare(); }, nullptr);
  t.Property<float>("fieldOfView", [](CarCamera& c) { return c.fieldOfView(); }, nullptr);
  t.Property<CarController*>("playerCar", [](CarCamera& c) { return c.playerCar(); }, nullptr);
  t.Op("SetTarget", &CarCamera::SetTarget);
  t.Op("Snap", &CarCamera::Snap);
}

}  // namespace kits::car
