#include "kits/car/car_camera.h"

#include <cmath>

#include "kits/car/car_controller.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"

namespace kits::car {

using namespace engine;

namespace {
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

CarController* CarCamera::playerCar() const {
  if (Transform* t = target.Get()) {
    if (auto* c = t->gameObject()->GetComponentInParent<CarController>(true)) return c;
    if (auto* c = t->gameObject()->GetComponentInChildren<CarController>(true)) return c;
  }
  return CarController::PlayerVehicle();
}

float CarCamera::targetFieldOfView() const {
  float share = 0;
  if (CarController* c = playerCar(); c && c->speedValue > 0) share = Mathf::Clamp01(c->speed() / c->speedValue);
  return Mathf::LerpUnclamped(minFieldOfView, maxFieldOfView, share);
}

void CarCamera::Place(float dt, bool snap) {
  Transform* t = target.Get();
  if (!t) return;
  Vector3 fwd = t->forward();
  fwd.y = 0;
  if (fwd.sqrMagnitude() > 1e-6f) {
    float want = YawOf(fwd);
    yaw_ = snap ? want : Mathf::LerpAngle(yaw_, want, Ease(rotationSmoothing, dt));
  }
  Vector3 offset = Quaternion::Euler(0, yaw_, 0) * Vector3(0, height, -distance);
  Vector3 desired = t->position() + offset;
  Vector3 pos = snap ? desired : Vector3::Lerp(transform()->position(), desired, Ease(positionSmoothing, dt));
  transform()->SetPosition(pos);
  transform()->LookAt(t->position() + Vector3::up * lookHeight);

  float want = targetFieldOfView();
  fov_ = snap ? want : Mathf::Lerp(fov_, want, Ease(fieldOfViewSmoothing, dt));
  if (Camera* c = camera_.Get()) c->fieldOfView = fov_;
}

void CarCamera::LateUpdate() {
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
  t.Property<float>("fieldOfView", [](CarCamera& c) { return c.fieldOfView(); }, nullptr);
  t.Property<CarController*>("playerCar", [](CarCamera& c) { return c.playerCar(); }, nullptr);
  t.Op("SetTarget", &CarCamera::SetTarget);
  t.Op("Snap", &CarCamera::Snap);
}

}  // namespace kits::car
