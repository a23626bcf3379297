// Camera look and the in-level settings: the camera lock's two-second rule and the body's
// turn towards the view, the gaits, the turning speed, the settings panel and steering.
#include <gtest/gtest.h>

#include "kits/car/car_settings.h"
#include "kits/shooter/third_person_camera.h"
#include "kits/shooter/third_person_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/toggle.h"
#include "player/camera_lock_handler.h"
#include "player/sensitivity_handler.h"

namespace {

using engine::GameObject;

// Two fixtures each build a small scene in an engine made for the single test and advance it by
// hand in steps of 1/60 s, so timings repeat exactly. The camera tests feed stick and look axes
// through Input, let the handler react during frames, and read the camera's lock and the body's
// heading. The settings tests call the handler directly and read the robot, the car settings and
// the panel. Both make their own preferences store active before construction and clear it on
// teardown.
constexpr double kFrame = 1.0 / 60;

class CameraLock : public ::testing::Test {
 protected:
  // The scene has no ground, hence the kinematic body without gravity. The view starts at 90
  // degrees while the body faces 0, which is the gap the turning test measures. One frame runs at
  // the end, so tests start from components that have been through an update.
  void SetUp() override {
    engine::PrefsStore::SetActive(&store);
    e.BeginConstruction();
    GameObject* body = GameObject::Create("Robot");
    auto* rb = body->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    controller = body->AddComponent<kits::shooter::ThirdPersonController>();
    controller->readInput = false;
    cam = GameObject::Create("TpsCamera")->AddComponent<kits::shooter::ThirdPersonCamera>();
    cam->readInput = false;
    handler = body->AddComponent<CameraLockHandler>();
    handler->gameCamera = cam;
    e.EndConstruction();
    cam->SetTarget(body->transform());
    cam->SetView(90, 0);
    e.Frame(kFrame);
  }
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }

  // Sticks as of the next frame.
  static void Sticks(float h, float v, float lookX = 0, float lookY = 0) {
    // All four axes are written under one source name, so look arguments left out return to 0
    // instead of keeping the previous look.
    engine::Input::SetAxisSource("test", "Horizontal", h);
    engine::Input::SetAxisSource("test", "Vertical", v);
    engine::Input::SetAxisSource("test", "Mouse X", lookX);
    engine::Input::SetAxisSource("test", "Mouse Y", lookY);
  }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 1.95 s is 117 frames even when the division lands
    // just below that.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }
  float Heading() const { return handler->transform()->eulerAngles().y; }
  bool Locked() const { return cam->lockCamera; }

  // Declared before the engine, so it is destroyed after it.
  engine::PrefsStore store;
  engine::Engine e;
  kits::shooter::ThirdPersonController* controller = nullptr;
  kits::shooter::ThirdPersonCamera* cam = nullptr;
  CameraLockHandler* handler = nullptr;
};

TEST_F(CameraLock, MovingWithoutLookingLocksTheCameraAfterTwoSeconds) {
  // SetUp never assigns thirdPerson, so the handler must have found the controller itself.
  EXPECT_EQ(handler->thirdPerson.Get(), controller);
  Sticks(0, 1);
  Run(1.95);
  EXPECT_FALSE(Locked());
  // 1.95 s and then 2.05 s of movement bracket the two-second limit.
  Run(0.1);
  EXPECT_TRUE(Locked());
  EXPECT_FLOAT_EQ(cam->rotationSmoothing, 2);
}

TEST_F(CameraLock, StandingStillNeverLocks) {
  Sticks(0, 0);
  Run(3);
  EXPECT_FALSE(Locked());
}

TEST_F(CameraLock, LookingFreesTheCameraAndCancelsEveryPendingLock) {
  Sticks(0, 1);
  Run(1.5);
  Sticks(0, 1, 0.2f);
  e.Frame(kFrame);
  e.Frame(kFrame);
  Sticks(0, 1);
  // A lock left from the first movement would have fired by now, about 3 s after it began.
  Run(1.5);  // 1.5 s after the look: the earlier locks are gone
  EXPECT_FALSE(Locked());
  Run(0.6);
  EXPECT_TRUE(Locked());
  // A small negative look on the other axis, with the stick at rest, also has to free the camera.
  Sticks(0, 0, 0, -0.1f);
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_FALSE(Locked());
  EXPECT_FLOAT_EQ(cam->rotationSmoothing, 20);
}

// Each turning frame halves the angle left to the pivot's 90 degrees. A diagonal stick, with both
// axes away from 0, blocks the turn.
TEST_F(CameraLock, LookingTurnsTheBodyHalfwayEachFrameUnlessTheStickIsDiagonal) {
  ASSERT_NEAR(cam->pivot()->eulerAngles().y, 90, 1e-3f);
  ASSERT_NEAR(Heading(), 0, 1e-3f);
  Sticks(0.5f, 0.5f, 0.3f);
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_NEAR(Heading(), 0, 1e-3f);
  EXPECT_FALSE(Locked());

  Sticks(0, 1, 0.3f);  // straight: one axis at 0
  e.Frame(kFrame);
  EXPECT_NEAR(Heading(), 45, 0.01f);
  e.Frame(kFrame);
  EXPECT_NEAR(Heading(), 67.5f, 0.01f);
  // Turning continues with the stick at rest: 67.5 goes to 78.75, then to 84.375.
  Sticks(0, 0, 0, 0.3f);  // released
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_NEAR(Heading(), 84.375f, 0.01f);
}

TEST_F(CameraLock, HidingTheHandlerStopsItsLocks) {
  Sticks(1, 0);
  Run(1);
  // Disabled one second in, with a lock pending; the 2.5 s total would otherwise be enough for it
  // to fire.
  handler->SetEnabled(false);
  Run(1.5);
  EXPECT_FALSE(Locked());
}

TEST_F(CameraLock, GaitsByBodyAndDirection) {
  struct Case {
    const char* name;
    bool dino;
    float vertical;
    bool walk, rootMotion;
  };
  const Case cases[] = {
      {"dino backwards walks", true, -1, true, false},
      {"dino forwards runs", true, 1, false, false},
      {"robot backwards", false, -1, false, false},
      {"robot forwards uses root motion", false, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler->isDino = c.dino;
    // Both flags are cleared for each case, so a true value comes from this case and not from the
    // one before.
    controller->walkByDefault = false;
    controller->useRootMotion = false;
    Sticks(0, c.vertical);
    e.Frame(kFrame);
    e.Frame(kFrame);
    EXPECT_EQ(controller->walkByDefault, c.walk);
    EXPECT_EQ(controller->useRootMotion, c.rootMotion);
  }
}

// ---- settings ----------------------------------------------------------------------

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PrefsStore::SetActive(&store);
    e.BeginConstruction();
    GameObject* body = GameObject::Create("Robot");
    auto* rb = body->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    robot = body->AddComponent<kits::shooter::ThirdPersonController>();
    robot->readInput = false;
    // Set away from the 4 that the tests expect, so finding 4 shows that the handler wrote it.
    robot->freeRotationSpeed = 10;
    car = GameObject::Create("CarKitSettings")->AddComponent<kits::car::CarKitSettings>();
    settings = GameObject::Create("Settings")->AddComponent<SensitivityHandler>();
    settings->_player = robot;
    settings->carSettings = car;
    settings->SettingPanel = GameObject::Create("SettingPanel");
    settings->SettingPanel->SetActive(false);
    settings->toggleBtn = GameObject::Create("SteeringToggle")->AddComponent<engine::Toggle>();
    e.EndConstruction();
    e.Frame(kFrame);
  }
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  kits::shooter::ThirdPersonController* robot = nullptr;
  kits::car::CarKitSettings* car = nullptr;
  SensitivityHandler* settings = nullptr;
};

TEST_F(Settings, TheRobotTurnsAtTheSettingsSpeedFromTheStart) {
  // Read through the class: one value shared by all handlers.
  EXPECT_FLOAT_EQ(SensitivityHandler::rotationVal, 4);
  EXPECT_FLOAT_EQ(robot->freeRotationSpeed, 4);
}

TEST_F(Settings, ThePanelOpensAndCloses) {
  settings->SettingButton();
  EXPECT_TRUE(settings->SettingPanel->activeSelf());
  settings->SettingClose();
  EXPECT_FALSE(settings->SettingPanel->activeSelf());
}

// The wheel is chosen first, so that the buttons afterwards are a real change. Steer is called
// after each switch because it is what reads the toggle.
TEST_F(Settings, TheToggleChoosesTheSteeringWheelOrTheButtons) {
  settings->toggleBtn->SetIsOn(true);
  settings->Steer();
  EXPECT_EQ(car->mobileControl, kits::car::MobileControl::SteeringWheel);
  settings->toggleBtn->SetIsOn(false);
  settings->Steer();
  EXPECT_EQ(car->mobileControl, kits::car::MobileControl::TouchButtons);
}

TEST_F(Settings, TheSensitivityAndButtonOptionsOnlyReport) {
  settings->HandleSensitivity();
  settings->OnButtonsControl();
  EXPECT_TRUE(log.Contains("value"));
  EXPECT_TRUE(log.Contains("Car Buttons Clicked"));
  EXPECT_FLOAT_EQ(robot->freeRotationSpeed, 4);
  // Nothing in this test sets the steering, so this is the value the car settings start with.
  EXPECT_EQ(car->mobileControl, kits::car::MobileControl::TouchButtons);
}

}  // namespace
