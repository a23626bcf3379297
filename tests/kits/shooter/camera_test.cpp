// Shooter kit camera: the rig's layout, free look from the look axes, the lock that swings
// the view behind the target at its smoothing, motion relative to the view, and walls
// pulling the camera in.
#include "kits/shooter/third_person_camera.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "shooter_test_support.h"

using namespace engine;

namespace kits::shooter::testing {
namespace {

class CameraRig : public ShooterScene {
 protected:
  void SetUp() override {
    ShooterScene::SetUp();
    robot = Robot(Vector3(0, 0.05f, 0));
    cam = CreateThirdPersonCamera("TPSCamera", robot->gameObject());
  }
  float PivotYaw() const { return cam->transform()->GetChild(0)->GetChild(0)->eulerAngles().y; }

  ThirdPersonController* robot = nullptr;
  ThirdPersonCamera* cam = nullptr;
};

TEST_F(CameraRig, PivotIsTheFirstChildOfTheFirstChildAndCarriesTheViewsYaw) {
  Transform* pivot = cam->transform()->GetChild(0)->GetChild(0);
  EXPECT_EQ(pivot, cam->pivot());
  EXPECT_EQ(cam->camera()->transform()->parent(), pivot);
  cam->SetView(30, 5);
  Run(0.1f);
  EXPECT_NEAR(PivotYaw(), 30, 0.01f);
  // Behind the pivot along its heading, looking the same way.
  const Vector3 back = cam->camera()->transform()->position() - pivot->position();
  EXPECT_LT(Vector3::Dot(back, pivot->forward()), -3.5f);
  EXPECT_GT(Vector3::Dot(cam->camera()->transform()->forward(), pivot->forward()), 0.999f);
}

TEST_F(CameraRig, FreeTheLookAxesTurnTheViewAndNotTheCharacter) {
  Input::SetAxisSource("test", "Mouse X", 2);
  Run(0.5f);  // 25 frames of 2 × 3 degrees
  Input::SetAxisSource("test", "Mouse X", 0);
  Run(1);
  EXPECT_NEAR(cam->yaw(), 150, 1.0f);
  EXPECT_NEAR(Yaw(robot->transform()), 0, 0.5f);
  Input::SetAxisSource("test", "Mouse Y", 1);  // looking up
  Run(0.2f);
  Input::SetAxisSource("test", "Mouse Y", 0);
  Run(1);
  EXPECT_LT(cam->pitch(), 0.0f);
  EXPECT_GE(cam->pitch(), cam->minPitch);
}

TEST_F(CameraRig, LockedItIgnoresTheLookAxesAndSettlesBehindAtItsSmoothing) {
  Run(0.1f);  // placed behind the robot's first heading
  robot->GetComponent<Rigidbody>()->SetRotation(Quaternion::Euler(0, 90, 0));
  cam->lockCamera = true;
  cam->rotationSmoothing = 2;
  Input::SetAxisSource("test", "Mouse X", 5);
  Run(0.5f);
  // 1 - e^(-2 × 0.5) of the way: about 57 of the 90 degrees.
  EXPECT_NEAR(cam->yaw(), 90 * (1 - std::exp(-1.0f)), 3.0f);
  Run(3);
  EXPECT_NEAR(PivotYaw(), 90, 1.0f);

  cam->rotationSmoothing = 20;  // free again, and quick
  cam->lockCamera = false;
  Run(0.5f);
  EXPECT_GT(cam->yaw(), 90 + 100.0f);
  Input::SetAxisSource("test", "Mouse X", 0);
}

TEST_F(CameraRig, TheCharacterMovesRelativeToTheViewsHeading) {
  EXPECT_EQ(robot->cameraTransform.Get(), cam->pivot());
  cam->SetView(90, 20);
  Run(0.1f);
  robot->moveInput = Vector2(0, 1);  // "forward" is where the view looks: +X
  Run(1);
  const Vector3 p = robot->transform()->position();
  EXPECT_GT(p.x, 3.5f);
  EXPECT_NEAR(p.z, 0, 0.3f);
}

TEST_F(CameraRig, AWallBehindPullsTheCameraIn) {
  Run(0.2f);
  EXPECT_NEAR(cam->currentDistance(), Vector3(cam->rightOffset, 0, cam->distance).magnitude(), 1e-3f);
  Wall("Wall", Vector3(0, 2, -2), Vector3(6, 4, 0.5f));
  Run(0.2f);
  EXPECT_LT(cam->currentDistance(), 2.0f);
  EXPECT_GT(cam->camera()->transform()->position().z, -1.75f);  // on the near side of the wall
  // Looking up, with the camera below the pivot, the wall still counts.
  cam->SetView(0, -20);
  Run(0.2f);
  EXPECT_LT(cam->currentDistance(), 2.0f);
}

}  // namespace
}  // namespace kits::shooter::testing
