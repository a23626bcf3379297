// Car physics kit: the chase camera. It trails a target car from behind and above,
// smoothing position and heading, and widens its third-person field of view with speed
// from minFieldOfView (standing) to maxFieldOfView (at the car's speed value). The game
// moves both limits (a boost widens the view); the minimum may exceed the maximum, in
// which case the view narrows with speed.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"

namespace engine {
class Camera;
}

namespace kits::car {

class CarController;

class CarCamera : public engine::MonoBehaviour {
  FS_OBJECT(CarCamera, engine::MonoBehaviour)

  engine::Ref<engine::Transform> target;
  float distance = 6.5f;          // m behind the target
  float height = 2.4f;            // m above it
  float lookHeight = 1.0f;        // the point looked at, above the target's origin
  float positionSmoothing = 6;    // 1/s: how fast the camera closes on its place
  float rotationSmoothing = 4;    // 1/s: how fast it swings round behind a turning car
  float minFieldOfView = 50;      // degrees, standing
  float maxFieldOfView = 70;      // degrees, at the car's speed value
  float fieldOfViewSmoothing = 3; // 1/s
  // Something solid between the car and its place (a tree, a wall) pulls the camera in
  // front of it, quickly, and it eases back out once the view is clear. Only static
  // scenery counts: not the car itself, anything tagged "Player", triggers, moving bodies
  // or pieces smaller than minObstacleSize.
  bool avoidObstacles = true;
  float obstacleMargin = 0.3f;    // m kept between the camera and what it pulled in for
  float minDistanceShare = 0.15f; // the closest it comes, as a share of the full offset
  float minObstacleSize = 0.6f;   // m: the largest side of the smallest piece that counts
  float pullInSmoothing = 20;     // 1/s
  float pushOutSmoothing = 2;     // 1/s

  // Follows `go` from the next frame, placed behind it at once.
  void SetTarget(engine::GameObject* go);
  void SetTargetTransform(engine::Transform* t);
  // Jumps to the resting place behind the target.
  void Snap();

  // The target's car controller; with none, the player's registered car.
  CarController* playerCar() const;
  // The field of view the camera is easing towards.
  float targetFieldOfView() const;
  float fieldOfView() const { return fov_; }
  // The share of the full offset the camera stands at now (1: nothing in the way).
  float distanceShare() const { return share_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void Place(float dt, bool snap);
  // The share of the segment from `from` to `to` that is clear of static scenery.
  float ClearShare(const engine::Vector3& from, const engine::Vector3& to);
  engine::Ref<engine::Camera> camera_;
  std::vector<engine::RaycastHit> hits_;  // kept: no allocation per frame once warm
  float share_ = 1;
  float yaw_ = 0;
  float fov_ = 60;
  bool snapPending_ = true;
};

}  // namespace kits::car
