/*
 * Reads the move and look axes every frame, sets the body's gait from the vertical one and then
 * decides between a free and a locked camera. Looking frees the camera at once and stops the
 * pending locks; moving without looking starts a delayed lock as a sequence. Disabling the
 * component stops the pending locks too.
 */
#include "player/camera_lock_handler.h"

#include "kits/shooter/third_person_camera.h"
#include "kits/shooter/third_person_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/register.h"
#include "platform/input/input.h"

FS_REGISTER(CameraLockHandler) {
  t.Field("gameCamera", &CameraLockHandler::gameCamera);
  t.Field("thirdPerson", &CameraLockHandler::thirdPerson);
  t.Field("anim", &CameraLockHandler::anim);
  t.Field("isDino", &CameraLockHandler::isDino);
}

void CameraLockHandler::Start() {
  thirdPerson = GetComponent<kits::shooter::ThirdPersonController>();
  anim = GetComponent<engine::Animator>();
}

void CameraLockHandler::OnDisable() { StopAllSequences(); }

void CameraLockHandler::Gait(float vertical) {
  kits::shooter::ThirdPersonController* body = thirdPerson.Get();
  if (!body) return;
  // Zero counts as forward, so a stick at rest also clears walkByDefault. Moving backwards changes
  // nothing unless isDino is set.
  if (vertical < 0) {
    if (isDino) body->walkByDefault = true;
  } else {
    if (!isDino) body->useRootMotion = true;
    body->walkByDefault = false;
  }
}

void CameraLockHandler::Update() {
  using engine::Input;
  const float h = Input::GetAxis("Horizontal");
  const float v = Input::GetAxis("Vertical");
  Gait(v);
  kits::shooter::ThirdPersonCamera* cam = gameCamera.Get();
  if (!cam) return;

  const bool looking = Input::GetAxis("Mouse X") != 0 || Input::GetAxis("Mouse Y") != 0;
  if (looking) {
    // A diagonal stick keeps the body's heading; otherwise it swings towards the view.
    engine::Transform* camT = cam->transform();
    if ((h == 0 || v == 0) && camT->childCount() > 0 && camT->GetChild(0)->childCount() > 0) {
      // The heading is read two levels below the camera object, hence both child counts are tested
      // first.
      const float heading = camT->GetChild(0)->GetChild(0)->eulerAngles().y;
      engine::Transform* t = transform();
      // Half of the remaining turn per frame: a body 90 degrees off is 45 off after one frame and
      // 22.5 after two.
      t->SetRotation(engine::Quaternion::Slerp(t->rotation(), engine::Quaternion::Euler(0, heading, 0), kTurnShare));
    }
    cam->rotationSmoothing = kFreeSmoothing;
    cam->lockCamera = false;
    StopAllSequences();
    return;
  }
  // One lock per moving frame; the look area cancels them all.
  if (v != 0 || h != 0) StartSequence(lockCamera(kLockDelay));
}

engine::Sequence CameraLockHandler::lockCamera(float time) {
  // The camera is looked up after the wait, as it may be gone by then. With several locks pending,
  // the first one due does the work and the later ones set the same values again.
  co_await engine::Wait(time);
  if (kits::shooter::ThirdPersonCamera* cam = gameCamera.Get()) {
    cam->lockCamera = true;
    cam->rotationSmoothing = kLockedSmoothing;
  }
}
