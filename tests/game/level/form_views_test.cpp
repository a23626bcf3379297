// The forms' views in the level: once the launcher shows, the car camera (the launcher
// form's view) sits behind it and looks at it, in rocket-launcher mode (which starts as the
// launcher, far from the spawn square) and after a change of form in career; the robot's
// follow camera keeps its view out of a wall at the robot's back or side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "kits/car/car_camera.h"
#include "kits/shooter/third_person_camera.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/scenes/scene.h"

namespace {

using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

class FormViews : public ::testing::Test {
 protected:
  void Load(int mode) {
    engine::PrefsStore::SetActive(&store);
    MainMenuManager::modeIndex = mode;
    MainMenuManager::LevelNum = 0;
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
    engine::LogConfig::SetStderr(true);
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
  }
  void TearDown() override {
    MainMenuManager::modeIndex = 0;
    engine::PrefsStore::SetActive(nullptr);
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.Frame(kFrame);
  }
  // The launcher shown, and the car camera close behind it, looking at it.
  void ExpectTheLauncherInView() {
    engine::GameObject* launcher = mm->MissileLauncherObj[static_cast<std::size_t>(PlayerSelection::material_Index)].Get();
    ASSERT_TRUE(launcher && launcher->activeInHierarchy());
    ASSERT_TRUE(mm->carCamera && mm->carCamera->activeInHierarchy());
    auto* follow = mm->carCamera->GetComponent<kits::car::CarCamera>();
    EXPECT_EQ(follow->target.Get(), launcher->transform());
    engine::Transform* view = mm->carCamera->transform();
    const Vector3 to = launcher->transform()->position() - view->position();
    EXPECT_LT(to.magnitude(), 15.0f) << "the camera is " << to.magnitude() << " m from the launcher";
    EXPECT_GT(Vector3::Dot(view->forward(), to.normalized()), 0.9f) << "the launcher is off the view's centre";
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
};

TEST_F(FormViews, RocketLauncherModeOpensBehindTheLauncher) {
  Load(1);
  Run(3);  // the change-of-form view, then the launcher's own
  ExpectTheLauncherInView();
}

TEST_F(FormViews, CareerFollowsTheLauncherAfterAChangeOfForm) {
  Load(0);
  Run(2);
  mm->TransformToMissileLauncher();
  Run(3);
  ExpectTheLauncherInView();
  // Back to the car: the camera follows the car again.
  mm->TransformToCar();
  Run(3);
  EXPECT_EQ(mm->carCamera->GetComponent<kits::car::CarCamera>()->target.Get(), mm->Car->transform());
}

}  // namespace

namespace {

// The robot's follow camera in the level, a wall at the robot's back or side: the robot's
// own colliders lie along the camera's line and must not hide the wall, and the view's near
// plane reaches further than the camera's own radius.
TEST_F(FormViews, TheRobotsViewStaysOutOfAWallBesideIt) {
  Load(0);
  Run(6);
  engine::GameObject* robot = mm->Robot.Get();
  ASSERT_TRUE(robot->activeInHierarchy());
  auto* follow = mm->tpsCamera->GetComponent<kits::shooter::ThirdPersonCamera>();
  ASSERT_NE(follow, nullptr);
  const Vector3 at = robot->transform()->position();
  Vector3 back = -robot->transform()->forward();
  back.y = 0;
  back = back.normalized();
  const Vector3 right = Vector3::Cross(Vector3::up, back).normalized() * -1.0f;
  // A wall 0.5 m from the robot's middle: at its back, then along its right, where the
  // camera leans over the shoulder.
  for (const Vector3& side : {back, right}) {
    engine::GameObject* wall = engine::GameObject::Create("Building");
    wall->transform()->SetPosition(at + side * 10.5f + Vector3(0, 5, 0));
    wall->transform()->SetRotation(robot->transform()->rotation());
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(20, 10, 20));
    for (float pitch : {10.0f, 40.0f, -20.0f}) {
      SCOPED_TRACE(pitch);
      follow->SetView(follow->yaw(), pitch);
      for (int i = 0; i < 20; ++i) {
        e.Frame(kFrame);
        // No corner of the view's near plane reaches into the wall.
        engine::Camera* c = follow->camera();
        engine::Transform* v = c->transform();
        const float hh = c->nearClipPlane * std::tan(c->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
        const float hw = hh * c->aspect();
        for (float x : {-hw, hw})
          for (float y : {-hh, hh}) {
            const Vector3 p = v->position() + v->forward() * c->nearClipPlane + v->right() * x + v->up() * y;
            ASSERT_LT(Vector3::Dot(p - at, side), 0.5f) << "frame " << i << ": the view reaches into the wall";
          }
      }
    }
    engine::Destroy(wall);
    e.Frame(kFrame);
  }
}

}  // namespace
