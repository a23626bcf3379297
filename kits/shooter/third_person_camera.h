// Third-person shooter kit: the over-the-shoulder camera. Its object follows the target;
// the rig below it is laid out as  camera object / rig (its first child, at the pivot's
// height) / pivot (the rig's first child, turned by the view's yaw and pitch) / the camera,
// `distance` behind the pivot and `rightOffset` to its right, pulled in when a wall is in
// the way. The pivot's yaw is the heading the view looks along.
//
// Free, the look axes turn the view; locked (lockCamera), it ignores them and swings round
// behind the target's heading. rotationSmoothing says how fast the view follows where it
// is told to look: the share of the remaining turn made in a frame is 1 - e^(-smoothing·dt).
#pragma once

#include <string>
#include <vector>

#include "kits/shooter/shooter_settings.h"
#include "platform/core/mono_behaviour.h"

namespace engine {
class Camera;
class Collider;
}

namespace kits::shooter {

class ThirdPersonCamera : public engine::MonoBehaviour {
  FS_OBJECT(ThirdPersonCamera, engine::MonoBehaviour)
  ThirdPersonCamera();

  engine::Ref<engine::Transform> target;
  bool lockCamera = false;
  float rotationSmoothing = 20;
  float followSmoothing = 15;
  float distance = 4;
  float height = 1.6f;
  float rightOffset = 0.4f;
  float sensitivity = 3;
  float minPitch = -40, maxPitch = 70;
  float clipRadius = 0.2f;  // m kept between the camera and the scenery it pulled in for
  // Only static scenery pulls the camera in: not the target, anything tagged "Player",
  // triggers, moving bodies or pieces whose largest side is under minObstacleSize.
  float minObstacleSize = 0.6f;
  float pushOutSmoothing = 2;  // 1/s: how fast it eases back out once the view is clear
  int cullingLayers = engine::Physics::DefaultRaycastLayers;
  bool readInput = true;
  std::string lookXAxis = "Mouse X";
  std::string lookYAxis = "Mouse Y";

  void Apply(const CameraSettings& s);
  // Follows `t` from behind its heading; a walking character without a camera of its own
  // takes this one's pivot for its motion.
  void SetTarget(engine::Transform* t);
  void SetLockCamera(bool on) { lockCamera = on; }
  // The rig, made when the object has none.
  engine::Transform* rig();
  engine::Transform* pivot();
  engine::Camera* camera();
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // Points the view (and its aim) at once.
  void SetView(float yaw, float pitch);
  // How far the camera sits behind the pivot now (less than distance when a wall is near).
  float currentDistance() const { return currentDistance_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void EnsureRig();
  void LinkController(const engine::Transform* t);
  // How far behind `from` along `dir` the camera may sit, up to `len`.
  float ClearDistance(const engine::Vector3& from, const engine::Vector3& dir, float len, const engine::Transform* t);
  // Whether `c` is scenery the camera keeps out of (`own`: the target's root).
  bool Obstacle(const engine::Collider* c, const engine::Transform* own) const;
  // The room the camera keeps round itself: clipRadius, or the reach of its near plane.
  float Clearance();
  static constexpr float kMinDistance = 0.05f;
  // Kept: no allocation per frame once warm.
  std::vector<engine::RaycastHit> hits_;
  std::vector<engine::Collider*> near_;
  engine::Ref<engine::Transform> rig_, pivot_, cameraTransform_;
  float yaw_ = 0, pitch_ = 10;
  float aimYaw_ = 0, aimPitch_ = 10;
  float currentDistance_ = 4;
  bool placed_ = false;
};

}  // namespace kits::shooter
