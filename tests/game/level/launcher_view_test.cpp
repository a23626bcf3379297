// The launcher's view: once the launcher shows, the car camera (the launcher form's view)
// sits behind it and looks at it, in rocket-launcher mode (which starts as the launcher,
// far from the spawn square) and after a change of form in career.
#include <gtest/gtest.h>

#include <string>

#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "kits/car/car_camera.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/scenes/scene.h"

namespace {

using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

class LauncherView : public ::testing::Test {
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

TEST_F(LauncherView, RocketLauncherModeOpensBehindTheLauncher) {
  Load(1);
  Run(3);  // the change-of-form view, then the launcher's own
  ExpectTheLauncherInView();
}

TEST_F(LauncherView, CareerFollowsTheLauncherAfterAChangeOfForm) {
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
