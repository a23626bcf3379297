// Camera: a perspective view from its transform, looking down its +Z (forward).
//
// Cameras draw in increasing depth; each one clears its viewport as clearFlags says.
// Screen points are in pixels from the bottom-left corner of the screen; viewport points
// are 0..1 across the camera's rect. The z of a screen or viewport point is the distance
// in front of the camera, in world units (negative behind it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/ray.h"
#include "platform/math/rect.h"
#include "platform/math/vector3.h"

namespace engine {

class RenderSystem;

enum class CameraClearFlags : std::uint8_t { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Behaviour {
  FS_OBJECT(Camera, Behaviour)
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  // Skybox draws a vertical gradient from backgroundColor (a plain sky); SolidColor fills
  // with backgroundColor; Depth keeps the colour of cameras drawn before.
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  Rect rect{0, 0, 1, 1};             // normalised viewport
  std::uint32_t cullingMask = ~0u;   // layer bits seen

  // The highest-depth shown camera tagged MainCamera, else the highest-depth shown camera;
  // null when none is shown.
  static Camera* main();
  static std::vector<Camera*> allCameras();  // shown cameras in draw order

  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  // The screen point at z world units in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  RenderSystem* system_ = nullptr;
};

}  // namespace engine
