/*
 * Converts points between world space, the camera's viewport and screen pixels, and enters the
 * camera in the engine's RenderSystem while it is enabled. World points go through the view and
 * projection matrices to the viewport, then through pixelRect to pixels. The way back uses no
 * matrix: it scales by the tangent of half the field of view and the same aspect. Results are
 * computed afresh from the fields, the transform and the screen size on each call.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/render/render_system.h"
#include "platform/ui/screen.h"

namespace engine {

FS_REGISTER(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("depth", &Camera::depth);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Property<float>("aspect", [](Camera& c) { return c.aspect(); }, nullptr);
  t.Op("WorldToScreenPoint", &Camera::WorldToScreenPoint);
  t.Op("WorldToViewportPoint", &Camera::WorldToViewportPoint);
  t.Op("ScreenToWorldPoint", &Camera::ScreenToWorldPoint);
}

Camera::~Camera() {
  if (system_) system_->Remove(this);
}

// Needs a current engine; main and allCameras instead return null or an empty list without one.
void Camera::OnEnable() { Engine::Current()->System<RenderSystem>().Add(this); }

void Camera::OnDisable() {
  // Uses the stored system, so removal does not depend on an engine being current.
  if (system_) system_->Remove(this);
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  RenderSystem* s = e ? e->FindSystem<RenderSystem>() : nullptr;
  return s ? s->mainCamera() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  Engine* e = Engine::Current();
  RenderSystem* s = e ? e->FindSystem<RenderSystem>() : nullptr;
  return s ? s->cameras() : std::vector<Camera*>{};
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  // The viewport is clipped to the screen, as a rect partly off screen draws only its visible part.
  const float x0 = Mathf::Clamp01(rect.x) * w, y0 = Mathf::Clamp01(rect.y) * h;
  // Edges are clamped, not the size: x -0.25 and width 0.5 on an 800-pixel screen give 0 to 200.
  const float x1 = Mathf::Clamp01(rect.x + rect.width) * w, y1 = Mathf::Clamp01(rect.y + rect.height) * h;
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  const Rect r = pixelRect();
  // An empty viewport yields 1 instead of a division by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // The inverse of the camera's rigid pose (scale plays no part in a view).
  const Quaternion inv = Quaternion::Inverse(t->rotation());
  // The right-hand factor applies first: move the camera to the origin, then undo its rotation.
  return Matrix4x4::Rotate(inv) * Matrix4x4::Translate(-t->position());
}

Matrix4x4 Camera::projectionMatrix() const {
  const float n = std::max(1e-4f, nearClipPlane);
  // Keeps far beyond near, so the depth range is never zero: near 0.3 with far 0.1 gives about
  // 0.3003.
  const float f = std::max(n * 1.001f, farClipPlane);
  return Matrix4x4::Perspective(fieldOfView, aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector4 clip = projectionMatrix() * Vector4{v.x, v.y, v.z, 1};
  // w is the view depth; a point behind the camera mirrors through the centre, as the
  // projection does.
  const float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
  const Rect r = pixelRect();
  return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  const Rect r = pixelRect();
  return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // z is 1, so scaling the direction by nearClipPlane below lands exactly on the near plane;
  // normalising it first would not.
  const Vector3 dirView{(viewport.x * 2 - 1) * tanHalf * aspect(), (viewport.y * 2 - 1) * tanHalf, 1};
  const Transform* t = transform();
  const Vector3 dir = t->rotation() * dirView;
  return Ray(t->position() + dir * nearClipPlane, dir);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 vp = ScreenToViewportPoint(screen);
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // At 60 degrees, the top edge (vp.y 1) at z 10 lies about 5.77 above the view axis. With z 0 the
  // result is the camera's own position.
  const Vector3 local{(vp.x * 2 - 1) * tanHalf * aspect() * vp.z, (vp.y * 2 - 1) * tanHalf * vp.z, vp.z};
  const Transform* t = transform();
  return t->position() + t->rotation() * local;
}

}  // namespace engine
