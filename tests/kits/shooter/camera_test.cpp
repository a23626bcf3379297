// Shooter kit camera: the rig's layout, free look from the look axes, the lock that swings
// the view behind the target at its smoothing, motion relative to the view, and walls
// pulling the camera in.
#include <cmath>
#include <functional>
#include <vector>

#include "kits/shooter/third_person_camera.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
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

// The corners of the camera's near plane: what of the world it draws begins there.
std::vector<Vector3> NearCorners(Camera* c) {
  Transform* t = c->transform();
  const float hh = c->nearClipPlane * std::tan(c->fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float hw = hh * c->aspect();
  std::vector<Vector3> out;
  for (float x : {-hw, hw})
    for (float y : {-hh, hh}) out.push_back(t->position() + t->forward() * c->nearClipPlane + t->right() * x + t->up() * y);
  return out;
}

// The robot against a building, its back to it or walking along it: no corner of the view
// reaches into the wall (that shows the building's inside), whatever the pitch.
TEST_F(CameraRig, AgainstABuildingTheViewStaysOutOfIt) {
  struct Case {
    const char* what;
    Vector3 centre;  // of a 20 x 10 x 10 block
    float face;      // the near face, along `axis`
    int axis;        // 0: x, 2: z
    float sign;      // +1: the block lies on the positive side of its face
  };
  const Case cases[] = {
      {"its back touching the wall", Vector3(0, 5, -0.45f - 10), -0.45f, 2, -1},
      {"the wall along its right, where the camera leans", Vector3(0.45f + 10, 5, 0), 0.45f, 0, +1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* wall = Wall("Building", c.centre, Vector3(20, 10, 20));
    for (float pitch : {10.0f, 40.0f, -20.0f, 70.0f}) {
      SCOPED_TRACE(pitch);
      cam->SetView(0, pitch);
      for (int i = 0; i < 30; ++i) {
        Run(0.02f);
        for (const Vector3& p : NearCorners(cam->camera()))
          ASSERT_LT((p[c.axis] - c.face) * c.sign, 0.0f) << "frame " << i << ": the view reaches into the wall";
      }
    }
    Destroy(wall);
    Run(0.02f);
  }
}

// Only static scenery pulls the camera in: not the player's own bodies, triggers, or
// things that move (debris, traffic), nor pieces too small to hide the view.
TEST_F(CameraRig, OnlyStaticSceneryPullsTheCameraIn) {
  const float full = Vector3(cam->rightOffset, 0, cam->distance).magnitude();
  struct Case {
    const char* what;
    std::function<void(GameObject*)> make;
  };
  const Case cases[] = {
      {"a trigger", [](GameObject* g) { g->GetComponent<BoxCollider>()->SetIsTrigger(true); }},
      {"debris", [](GameObject* g) { g->AddComponent<Rigidbody>()->SetUseGravity(false); }},
      {"another of the player's bodies", [](GameObject* g) { g->tag = "Player"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = Wall("Thing", Vector3(0.4f, 1.7f, -2.5f), Vector3(2, 2, 0.5f));
    c.make(g);
    Run(0.2f);
    EXPECT_NEAR(cam->currentDistance(), full, 0.05f);
    Destroy(g);
    Run(0.02f);
  }
  GameObject* post = Wall("Post", Vector3(0.4f, 1.7f, -2.5f), Vector3(0.2f, 0.2f, 0.2f));
  Run(0.2f);
  EXPECT_NEAR(cam->currentDistance(), full, 0.05f) << "a piece smaller than minObstacleSize";
  Destroy(post);
}

// In at once, so no frame looks through the wall; out slowly, so the view does not pump.
TEST_F(CameraRig, ItPullsInAtOnceAndEasesOutSlowly) {
  const float full = Vector3(cam->rightOffset, 0, cam->distance).magnitude();
  Run(0.2f);
  GameObject* wall = Wall("Wall", Vector3(0, 2, -2), Vector3(6, 4, 0.5f));
  Run(0.02f);
  const float in = cam->currentDistance();
  EXPECT_LT(in, 2.0f);
  wall->SetActive(false);
  Run(0.1f);
  EXPECT_LT(cam->currentDistance(), in + (full - in) * 0.5f) << "still easing out";
  EXPECT_GT(cam->currentDistance(), in);
  Run(4);
  EXPECT_NEAR(cam->currentDistance(), full, 0.02f);
}

}  // namespace
}  // namespace kits::shooter::testing
