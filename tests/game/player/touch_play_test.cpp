// The level played by fingers alone: the move stick walks the robot and the shooter robot,
// the look area turns the camera while a thumb holds the stick, the car steers with its
// LEFT/RIGHT buttons or its wheel as the steering toggle picks, and the choice is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "kits/car/car_controller.h"
#include "kits/car/car_input.h"
#include "kits/car/car_settings.h"
#include "kits/launcher/launcher.h"
#include "kits/touch/touch_controls.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scenes/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "frontend/settings.h"
#include "player/sensitivity_handler.h"

namespace {

using engine::GameObject;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

class TouchPlay : public ::testing::Test {
 protected:
  void SetUp() override { engine::PrefsStore::SetActive(&store); }
  void TearDown() override {
    MainMenuManager::modeIndex = 0;
    engine::PrefsStore::SetActive(nullptr);
  }
  void Load(int mode, const char* scene = "GamePlayBackUp") {
    MainMenuManager::modeIndex = mode;
    MainMenuManager::LevelNum = 0;
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow(scene));
    engine::LogConfig::SetStderr(true);
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
    // Past the opening: the objective panel closes and the form's canvas is shown.
    Run(0.5);
    mm->DisableObjectivePanel();
    Run(0.5);
  }
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }
  engine::InputSystem& In() { return e.System<engine::InputSystem>(); }
  void Touch(int finger, TouchPhase phase, Vector2 at) { In().QueueTouch(finger, phase, at); }
  // The screen centre of a UI element.
  static Vector2 Centre(GameObject* g) { return engine::RectTransform::Of(g)->GetWorldRect().center(); }
  static GameObject* Under(GameObject* root, const char* path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // Holds a finger on the stick pushed towards `dir` for `seconds`, then lets go.
  void Push(GameObject* stick, Vector2 dir, double seconds) {
    const Vector2 c = Centre(stick);
    const float r = engine::RectTransform::Of(stick)->GetWorldRect().width * 0.5f;
    Touch(1, TouchPhase::Began, c);
    e.Frame(kFrame);
    Touch(1, TouchPhase::Moved, c + dir * r);
    Run(seconds);
    Touch(1, TouchPhase::Ended, c + dir * r);
    Run(0.1);
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
};

// ---- walking forms -------------------------------------------------------------------

TEST_F(TouchPlay, TheMoveStickWalksTheRobotForwardAndSidewaysAndSpringsBack) {
  Load(0);
  GameObject* robot = mm->Robot.Get();
  ASSERT_TRUE(robot && robot->activeInHierarchy());
  GameObject* stick = Under(mm->robotCanvas.Get(), "MoveStick");
  ASSERT_NE(stick, nullptr);
  ASSERT_TRUE(stick->activeInHierarchy());
  auto* joystick = stick->GetComponent<kits::touch::TouchJoystick>();

  const Vector3 fwd = robot->transform()->forward(), right = robot->transform()->right();
  Vector3 start = robot->transform()->position();
  Push(stick, {0, 1}, 1.5);
  Vector3 moved = robot->transform()->position() - start;
  EXPECT_GT(Vector3::Dot(moved, fwd), 1.5f) << "forward";
  // Let go: the knob is back in the middle and the axes read 0.
  EXPECT_EQ(joystick->value(), Vector2::zero);
  EXPECT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.0f);
  Run(0.5);
  start = robot->transform()->position();
  Run(0.5);
  EXPECT_LT(Vector3::Distance(robot->transform()->position(), start), 0.3f) << "still walking after letting go";

  start = robot->transform()->position();
  Push(stick, {1, 0}, 1.5);
  moved = robot->transform()->position() - start;
  EXPECT_GT(Vector3::Dot(moved, right), 1.0f) << "to the right";
}

// One thumb on the stick, the other drags the look area: both at once, and a tap of FIRE
// with the look finger while the stick is held.
TEST_F(TouchPlay, TheLookAreaTurnsTheCameraWhileTheStickIsHeld) {
  Load(0);
  GameObject* stick = Under(mm->robotCanvas.Get(), "MoveStick");
  ASSERT_NE(stick, nullptr);
  GameObject* look = nullptr;
  for (GameObject* g : e.activeScene().GetRootGameObjects())
    if (g->name == "LookCanvas") look = Under(g, "LookArea");
  ASSERT_NE(look, nullptr);
  ASSERT_TRUE(look->activeInHierarchy());
  GameObject* rig = mm->tpsCamera.Get();
  ASSERT_NE(rig, nullptr);

  const Vector2 c = Centre(stick);
  Touch(1, TouchPhase::Began, c);
  e.Frame(kFrame);
  Touch(1, TouchPhase::Moved, c + Vector2(0, 100));
  e.Frame(kFrame);
  // The right half, low down and away from the buttons.
  const Vector2 lookAt{900, 450};
  Touch(2, TouchPhase::Began, lookAt);
  e.Frame(kFrame);
  float lookSeen = 0;
  for (int i = 1; i <= 20; ++i) {
    Touch(2, TouchPhase::Moved, lookAt + Vector2(12.0f * static_cast<float>(i), 0));
    e.Frame(kFrame);
    lookSeen = std::max(lookSeen, engine::Input::GetAxis("Mouse X"));
  }
  EXPECT_GT(lookSeen, 0.5f) << "dragging right turns the view right";
  EXPECT_GT(engine::Input::GetAxis("Vertical"), 0.5f) << "the stick kept its finger";
  Touch(2, TouchPhase::Ended, lookAt + Vector2(240, 0));
  Run(0.1);
  EXPECT_EQ(engine::Input::GetAxis("Mouse X"), 0.0f);

  // FIRE under the other thumb while the stick is still held.
  GameObject* fire = Under(mm->robotControls[1].Get(), "Fire");
  ASSERT_NE(fire, nullptr);
  auto* hold = fire->GetComponent<kits::touch::TouchButton>();
  Touch(3, TouchPhase::Began, Centre(fire));
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_TRUE(hold->isPressed());
  EXPECT_GT(engine::Input::GetAxis("Vertical"), 0.5f);
  Touch(3, TouchPhase::Ended, Centre(fire));
  Touch(1, TouchPhase::Ended, c + Vector2(0, 100));
  Run(0.1);
  EXPECT_FALSE(hold->isPressed());
  EXPECT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(TouchPlay, TheShooterRobotWalksOnTheSameStick) {
  Load(3, "TPSMode");
  Run(6);  // its controls show 5 s in
  GameObject* bot = mm->vBotShooter.Get();
  ASSERT_TRUE(bot && bot->activeInHierarchy());
  GameObject* stick = Under(mm->robotCanvas.Get(), "MoveStick");
  ASSERT_TRUE(stick && stick->activeInHierarchy());
  const Vector3 fwd = bot->transform()->forward();
  const Vector3 start = bot->transform()->position();
  Push(stick, {0, 1}, 1.5);
  EXPECT_GT(Vector3::Dot(bot->transform()->position() - start, fwd), 1.5f);
}

// The stick and the look area go with the rest when a gamepad is plugged in.
TEST_F(TouchPlay, AGamepadHidesTheStickAndTheLookArea) {
  Load(0);
  GameObject* lookCanvas = nullptr;
  for (GameObject* g : e.activeScene().GetRootGameObjects())
    if (g->name == "LookCanvas") lookCanvas = g;
  ASSERT_NE(lookCanvas, nullptr);
  auto* shows = lookCanvas->GetComponent<kits::touch::OnScreenControls>();
  EXPECT_TRUE(shows->ShowsNow());
  In().SetGamepadCount(1);
  Run(0.1);
  EXPECT_FALSE(shows->ShowsNow());
  EXPECT_FALSE(lookCanvas->GetComponent<engine::Canvas>()->enabled());
  // A finger where the stick was moves nothing.
  GameObject* robot = mm->Robot.Get();
  const Vector3 start = robot->transform()->position();
  Push(Under(mm->robotCanvas.Get(), "MoveStick"), {0, 1}, 1);
  EXPECT_LT(Vector3::Distance(robot->transform()->position(), start), 0.3f);
  In().SetGamepadCount(0);
  Run(0.1);
  EXPECT_TRUE(lookCanvas->GetComponent<engine::Canvas>()->enabled());
  // In the car the look area is not there: the car has no look.
  mm->TransformFunction();
  Run(2.5);
  EXPECT_FALSE(shows->ShowsNow());
}

// ---- the car's steering ----------------------------------------------------------------

TEST_F(TouchPlay, TheCarSteersWithItsButtonsOrItsWheelAsTheToggleSays) {
  Load(4);  // the armed car starts in the car
  Run(1);
  GameObject* canvas = mm->carCanvas.Get();
  ASSERT_TRUE(canvas && canvas->activeInHierarchy());
  kits::car::CarController* car = kits::car::CarController::PlayerVehicle();
  ASSERT_NE(car, nullptr);
  GameObject* buttons = Under(canvas, "SteerButtons");
  GameObject* wheel = Under(canvas, "SteeringWheel");
  ASSERT_TRUE(buttons && wheel);
  auto* handler = engine::FindObjectOfType<SensitivityHandler>(true);
  ASSERT_NE(handler, nullptr);
  engine::Toggle* toggle = handler->toggleBtn.Get();
  ASSERT_NE(toggle, nullptr);

  // Buttons first (the default): LEFT and RIGHT held steer, letting go straightens.
  EXPECT_TRUE(buttons->activeInHierarchy());
  EXPECT_FALSE(wheel->activeInHierarchy());
  for (const auto& [name, sign] : {std::pair{"SteerButtons/SteerLeft", -1.0f}, std::pair{"SteerButtons/SteerRight", 1.0f}}) {
    SCOPED_TRACE(name);
    GameObject* b = Under(canvas, name);
    ASSERT_NE(b, nullptr);
    Touch(4, TouchPhase::Began, Centre(b));
    Run(0.2);
    EXPECT_FLOAT_EQ(car->appliedSteer(), sign);
    Touch(4, TouchPhase::Ended, Centre(b));
    Run(0.1);
    EXPECT_FLOAT_EQ(car->appliedSteer(), 0.0f);
  }

  // The toggle on: the wheel shows instead, and dragging it round steers.
  toggle->SetIsOn(true);
  Run(0.1);
  EXPECT_TRUE(mm->settings->useSteeringWheel());
  EXPECT_FALSE(buttons->activeInHierarchy());
  ASSERT_TRUE(wheel->activeInHierarchy());
  auto* w = wheel->GetComponent<kits::car::CarSteeringWheel>();
  const Vector2 c = Centre(wheel);
  const float r = engine::RectTransform::Of(wheel)->GetWorldRect().width * 0.4f;
  for (float sign : {1.0f, -1.0f}) {
    SCOPED_TRACE(sign > 0 ? "clockwise" : "anticlockwise");
    // From the top of the rim a quarter turn round: clockwise is right.
    Touch(5, TouchPhase::Began, c + Vector2(0, r));
    e.Frame(kFrame);
    for (int i = 1; i <= 9; ++i) {
      const float a = 0.1745f * static_cast<float>(i);  // 10 degrees a frame
      Touch(5, TouchPhase::Moved, c + Vector2(sign * r * std::sin(a), r * std::cos(a)));
      e.Frame(kFrame);
    }
    Run(0.1);
    EXPECT_NEAR(w->angle(), sign * 90, 3);
    EXPECT_GT(car->appliedSteer() * sign, 0.4f);
    Touch(5, TouchPhase::Ended, c + Vector2(sign * r, 0));
    Run(0.5);
    EXPECT_FLOAT_EQ(w->angle(), 0.0f) << "springs back when let go";
    EXPECT_FLOAT_EQ(car->appliedSteer(), 0.0f);
  }
  // The buttons hidden with the wheel shown steer nothing, even pressed by code.
  Under(canvas, "SteerButtons/SteerLeft")->GetComponent<kits::car::CarPedal>()->Press();
  Run(0.1);
  EXPECT_FLOAT_EQ(car->appliedSteer(), 0.0f);

  // The choice is kept for the next level.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(SensitivityHandler::kSteeringWheelKey, -1), 1);
  toggle->SetIsOn(false);
  Run(0.1);
  EXPECT_TRUE(buttons->activeInHierarchy());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(SensitivityHandler::kSteeringWheelKey, -1), 0);
}

TEST_F(TouchPlay, TheSteeringChoiceComesBackWithTheNextLevel) {
  engine::PlayerPrefs::SetInt(SensitivityHandler::kSteeringWheelKey, 1);
  Load(4);
  Run(1);
  auto* handler = engine::FindObjectOfType<SensitivityHandler>(true);
  ASSERT_NE(handler, nullptr);
  EXPECT_TRUE(handler->toggleBtn->isOn());
  EXPECT_TRUE(mm->settings->useSteeringWheel());
  EXPECT_TRUE(Under(mm->carCanvas.Get(), "SteeringWheel")->activeInHierarchy());
  EXPECT_FALSE(Under(mm->carCanvas.Get(), "SteerButtons")->activeInHierarchy());
}

// ---- rebound keys ----------------------------------------------------------------------

// The weapon-change and nitro keys move to other keys as every other action does: the
// keyboard's new key works the control, the old one no longer does.
TEST_F(TouchPlay, ReboundWeaponAndNitroKeysWorkTheirControls) {
  Load(4);
  Run(1);
  engine::GameObject* panel = mm->carWeaponSelection.Get();
  ASSERT_TRUE(panel && panel->activeInHierarchy());
  GameObject* guns = Under(panel, "FireGuns");
  GameObject* missiles = Under(panel, "FireMissiles");
  ASSERT_TRUE(guns && missiles && guns->activeInHierarchy());
  ASSERT_TRUE(GameSettings::BindKeyByName("NextWeapon", "B"));
  ASSERT_TRUE(GameSettings::BindKeyByName("Nitro", "V"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("settings.key.NextWeapon", 0), 'b');
  auto press = [&](engine::KeyCode k) {
    In().QueueDeviceKey(k, true);
    Run(0.05);
    In().QueueDeviceKey(k, false);
    Run(0.05);
  };
  press(engine::KeyCode::X);
  EXPECT_TRUE(guns->activeInHierarchy()) << "X no longer changes the weapon";
  press(engine::KeyCode::B);
  EXPECT_TRUE(missiles->activeInHierarchy()) << "B changes it now";
  EXPECT_FALSE(guns->activeInHierarchy());

  auto* nitro = Under(mm->carCanvas.Get(), "Nitro")->GetComponent<kits::touch::TouchButton>();
  ASSERT_NE(nitro, nullptr);
  In().QueueDeviceKey(engine::KeyCode::V, true);
  Run(0.1);
  EXPECT_TRUE(nitro->isPressed());
  In().QueueDeviceKey(engine::KeyCode::V, false);
  Run(0.1);
  EXPECT_FALSE(nitro->isPressed());
  In().QueueDeviceKey(engine::KeyCode::N, true);
  Run(0.1);
  EXPECT_FALSE(nitro->isPressed()) << "N is free after the rebinding";
  In().QueueDeviceKey(engine::KeyCode::N, false);
  Run(0.1);
  // The pause panel's table names the keys as bound now.
  const std::string text = GameSettings::ControlsText();
  EXPECT_NE(text.find("Z / B: previous / next weapon"), std::string::npos) << text;
  EXPECT_NE(text.find("V: nitro, boost"), std::string::npos) << text;
  EXPECT_NE(text.find("H / J: launcher powers"), std::string::npos) << text;
}

}  // namespace
