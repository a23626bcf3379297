#include "kits/shooter/third_person_camera.h"

#include <algorithm>
#include <cmath>

#include "kits/shooter/third_person_controller.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"

namespace kits::shooter {

using namespace engine;

namespace {
float HeadingOf(const Transform* t) {
  const Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}
}  // namespace

ThirdPersonCamera::ThirdPersonCamera() { Apply(DefaultShooterSettings().camera); }

void ThirdPersonCamera::Apply(const CameraSettings& s) {
  distance = s.distance;
  height = s.height;
  rightOffset = s.rightOffset;
  sensitivity = s.sensitivity;
  minPitch = s.minPitch;
  maxPitch = s.maxPitch;
  rotationSmoothing = s.rotationSmoothing;
  followSmoothing = s.followSmoothing;
  clipRadius = s.clipRadius;
  currentDistance_ = distance;
}

void ThirdPersonCamera::Awake() { EnsureRig(); }

void ThirdPersonCamera::EnsureRig() {
  Transform* root = transform();
  if (!rig_) rig_ = root->childCount() > 0 ? root->GetChild(0) : GameObject::Create("Rig", root)->transform();
  if (!pivot_) pivot_ = rig_->childCount() > 0 ? rig_->GetChild(0) : GameObject::Create("Pivot", rig_.Get())->transform();
  if (!cameraTransform_) {
    if (Camera* c = pivot_->gameObject()->GetComponentInChildren<Camera>(true)) {
      cameraTransform_ = c->transform();
    } else {
      GameObject* g = GameObject::Create("Camera", pivot_.Get());
      g->AddComponent<Camera>();
      cameraTransform_ = g->transform();
    }
  }
}

Transform* ThirdPersonCamera::rig() {
  EnsureRig();
  return rig_.Get();
}

Transform* ThirdPersonCamera::pivot() {
  EnsureRig();
  return pivot_.Get();
}

Camera* ThirdPersonCamera::camera() {
  EnsureRig();
  return cameraTransform_ ? cameraTransform_->gameObject()->GetComponent<Camera>() : nullptr;
}

void ThirdPersonCamera::SetView(float y, float p) {
  yaw_ = aimYaw_ = y;
  pitch_ = aimPitch_ = std::clamp(p, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
}

void ThirdPersonCamera::SetTarget(Transform* t) {
  target = t;
  placed_ = false;
  if (!t) return;
  SetView(HeadingOf(t), pitch_);
  LinkController(t);
}

void ThirdPersonCamera::LinkController(const Transform* t) {
  if (auto* c = t->gameObject()->GetComponent<ThirdPersonController>(); c && !c->cameraTransform) c->cameraTransform = pivot();
}

void ThirdPersonCamera::LateUpdate() {
  EnsureRig();
  const Transform* t = target.Get();
  if (!t) return;
  if (!placed_) LinkController(t);  // a target set through the field
  const float dt = Time::deltaTime;
  auto share = [&](float rate) { return placed_ ? (rate > 0 ? 1.0f - std::exp(-rate * dt) : 1.0f) : 1.0f; };

  transform()->SetPosition(Vector3::Lerp(transform()->position(), t->position(), share(followSmoothing)));
  rig_->SetLocalPosition(Vector3(0, height, 0));
  rig_->SetLocalRotation(Quaternion::identity);

  if (lockCamera) {
    aimYaw_ = yaw_ + Mathf::DeltaAngle(yaw_, HeadingOf(t));  // the short way round, behind the target
  } else if (readInput) {
    const float x = Input::GetAxis(lookXAxis), y = Input::GetAxis(lookYAxis);
    if (std::isfinite(x)) aimYaw_ += x * sensitivity;
    if (std::isfinite(y)) aimPitch_ -= y * sensitivity;  // looking up lowers the pitch
  }
  aimPitch_ = std::clamp(aimPitch_, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
  const float k = share(rotationSmoothing);
  yaw_ = Mathf::LerpUnclamped(yaw_, aimYaw_, k);
  pitch_ = Mathf::LerpUnclamped(pitch_, aimPitch_, k);
  // Keep the angles small without a jump in the view.
  if (std::fabs(yaw_) > 3600) {
    const float wrap = std::round(yaw_ / 360) * 360;
    yaw_ -= wrap;
    aimYaw_ -= wrap;
  }
  pivot_->SetRotation(Quaternion::Euler(pitch_, yaw_, 0));

  // Pull the camera in front of the scenery between it and the pivot: in at once, so that
  // no frame looks through a wall, and out slowly, so that gaps do not make it pump.
  const Vector3 local(rightOffset, 0, -std::max(distance, 0.0f));
  const float len = local.magnitude();
  float d = len;
  if (len > 1e-3f) {
    const Vector3 from = pivot_->position();
    const float clear = ClearDistance(from, (pivot_->TransformPoint(local) - from) / len, len, t);
    if (!placed_ || clear <= currentDistance_) d = clear;
    else d = Mathf::Lerp(currentDistance_, clear, share(pushOutSmoothing));
  }
  currentDistance_ = d;
  cameraTransform_->SetLocalPosition(len > 1e-3f ? local * (d / len) : local);
  cameraTransform_->SetLocalRotation(Quaternion::identity);
  placed_ = true;
}

bool ThirdPersonCamera::Obstacle(const Collider* c, const Transform* own) const {
  if (!c || c->isTrigger()) return false;
  if (c->transform()->IsChildOf(own) || c->gameObject()->CompareTag("Player")) return false;
  if (const Rigidbody* rb = c->attachedRigidbody()) {
    if (!rb->isKinematic()) return false;  // debris, traffic: they move on
    if (rb->gameObject()->CompareTag("Player")) return false;
  }
  const Vector3 size = c->bounds().size();
  return std::max({size.x, size.y, size.z}) >= minObstacleSize;
}

float ThirdPersonCamera::Clearance() {
  // The near plane's corners reach further from the camera than clipRadius: looking along
  // a wall, less room than that shows the inside of the building.
  float r = std::max(clipRadius, 0.01f);
  if (Camera* c = camera()) {
    const float halfH = c->nearClipPlane * std::tan(c->fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float halfW = halfH * std::max(c->aspect(), 1e-3f);
    r = std::max(r, std::sqrt(c->nearClipPlane * c->nearClipPlane + halfH * halfH + halfW * halfW));
  }
  return r;
}

float ThirdPersonCamera::ClearDistance(const Vector3& from, const Vector3& dir, float len, const Transform* t) {
  // The centre ray first: the pivot sits inside the target's own body, which a sweep from
  // there would stop at or miss the wall behind.
  const float margin = Clearance();
  Physics::RaycastAll(Ray(from, dir), hits_, len + margin, cullingLayers, QueryTriggerInteraction::Ignore);
  const Transform* own = t->root();
  float nearest = Mathf::Infinity;
  for (const RaycastHit& h : hits_)
    if (h.distance < nearest && Obstacle(h.collider, own)) nearest = h.distance;
  float d = nearest == Mathf::Infinity ? len : std::clamp(nearest - margin, kMinDistance, len);
  // Then the room round the place itself: a wall beside the line, or met at a slant, counts
  // too. Back in along the line until none is that close.
  for (int step = 0; step < 16 && d > kMinDistance; ++step) {
    Physics::OverlapSphere(from + dir * d, margin, near_, cullingLayers, QueryTriggerInteraction::Ignore);
    bool blocked = false;
    for (const Collider* c : near_) blocked = blocked || Obstacle(c, own);
    if (!blocked) break;
    d = std::max(kMinDistance, d - std::max(margin * 0.5f, 0.1f));
  }
  return d;
}

FS_REGISTER(ThirdPersonCamera) {
  t.Namespace("kits.shooter");
  t.Field("target", &ThirdPersonCamera::target);
  t.Field("lockCamera", &ThirdPersonCamera::lockCamera);
  t.Field("rotationSmoothing", &ThirdPersonCamera::rotationSmoothing);
  t.Field("followSmoothing", &ThirdPersonCamera::followSmoothing);
  t.Field("distance", &ThirdPersonCamera::distance);
  t.Field("height", &ThirdPersonCamera::height);
  t.Field("rightOffset", &ThirdPersonCamera::rightOffset);
  t.Field("sensitivity", &ThirdPersonCamera::sensitivity);
  t.Field("minPitch", &ThirdPersonCamera::minPitch);
  t.Field("maxPitch", &ThirdPersonCamera::maxPitch);
  t.Field("readInput", &ThirdPersonCamera::readInput);
  t.Field("clipRadius", &ThirdPersonCamera::clipRadius);
  t.Field("minObstacleSize", &ThirdPersonCamera::minObstacleSize);
  t.Field("pushOutSmoothing", &ThirdPersonCamera::pushOutSmoothing);
  t.Property<float>("currentDistance", [](ThirdPersonCamera& c) { return c.currentDistance(); }, nullptr);
  t.Property<float>("yaw", [](ThirdPersonCamera& c) { return c.yaw(); }, nullptr);
  t.Property<float>("pitch", [](ThirdPersonCamera& c) { return c.pitch(); }, nullptr);
  t.Op("SetTarget", &ThirdPersonCamera::SetTarget);
  t.Op("SetLockCamera", &ThirdPersonCamera::SetLockCamera);
  t.Op("SetView", &ThirdPersonCamera::SetView);
}

}  // namespace kits::shooter
