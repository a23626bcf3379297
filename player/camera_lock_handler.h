// Couples the shooter kit's follow camera to the touch sticks: moving without looking
// settles the camera behind the body after a while; dragging the look area frees it and
// turns the body towards the camera's heading.
#pragma once

#include "platform/core/mono_behaviour.h"

namespace engine {
class Animator;
}
namespace kits::shooter {
class ThirdPersonCamera;
class ThirdPersonController;
}  // namespace kits::shooter

class CameraLockHandler : public engine::MonoBehaviour {
  FS_OBJECT(CameraLockHandler, engine::MonoBehaviour)
  engine::Ref<kits::shooter::ThirdPersonCamera> gameCamera;
  engine::Ref<kits::shooter::ThirdPersonController> thirdPerson;  // on the same object
  engine::Ref<engine::Animator> anim;                             // on the same object
  bool isDino = false;  // the dino walks when moving backwards

  static constexpr float kLockDelay = 2;          // s of moving without looking
  static constexpr float kFreeSmoothing = 20;
  static constexpr float kLockedSmoothing = 2;
  static constexpr float kTurnShare = 0.5f;       // of the way to the camera's heading, per frame

  void Start() override;
  void Update() override;
  void OnDisable() override;
  engine::Sequence lockCamera(float time);

 private:
  void Gait(float vertical);
};
