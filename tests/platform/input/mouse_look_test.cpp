// Mouse look: a click in the game view captures the mouse while the game allows it; each
// way out (the game stopping it, Escape, the window losing focus or being minimised) lets
// go and the next click takes it again; a captured mouse looks, fires and reaches no UI;
// touches and clicks on the UI never capture. Observed through the window's state, as the
// window applies it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/window.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

using namespace engine;

namespace {

class MouseLookTest : public ::testing::Test {
 public:  // the cases below reach in
  void SetUp() override {
    Application::ResetRunState();
    Screen::width = 1280;
    Screen::height = 720;
    GameObject* canvas = GameObject::Create("Canvas");
    RectTransform::Of(canvas)->Stretch();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* g = GameObject::Create("Pause", canvas->transform());
    auto* rt = RectTransform::Of(g);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->anchoredPosition = {1200, 650};
    rt->sizeDelta = {100, 60};
    g->AddComponent<Image>();
    g->AddComponent<Button>()->onClick.AddListener([this] { ++pauses; });
    in.SetMouseCaptureAvailable(true);
    in.SetMouseLookAllowed(true);
  }
  void TearDown() override { Application::ResetRunState(); }
  void Frame() { e.Frame(1.0 / 60); }
  void Click(Vector2 at) {
    in.QueueMouseMove(at);
    in.QueueMouseButton(0, true);
    Frame();
    in.QueueMouseButton(0, false);
    Frame();
  }
  bool Captured() const { return window.wantsRelativeMouse(); }

  Engine e;
  InputSystem& in = e.System<InputSystem>();
  WindowState window;
  int pauses = 0;
};

TEST_F(MouseLookTest, EachWayOutLetsGoAndTheNextClickInTheViewRecaptures) {
  struct Case {
    const char* what;
    std::function<void(MouseLookTest&)> leave;
    std::function<void(MouseLookTest&)> back;  // what makes a capture possible again
  };
  const Case cases[] = {
      {"the game stops it (a panel, a dialog, the menu, an ad)",
       [](MouseLookTest& t) { t.in.SetMouseLookAllowed(false); }, [](MouseLookTest& t) { t.in.SetMouseLookAllowed(true); }},
      {"Escape",
       [](MouseLookTest& t) {
         t.in.QueueDeviceKey(KeyCode::Escape, true);
         t.Frame();
         t.in.QueueDeviceKey(KeyCode::Escape, false);
         t.Frame();
       },
       [](MouseLookTest&) {}},
      {"focus lost", [](MouseLookTest& t) { t.window.Handle(WindowEvent::FocusLost); },
       [](MouseLookTest& t) { t.window.Handle(WindowEvent::FocusGained); }},
      {"minimised", [](MouseLookTest& t) { t.window.Handle(WindowEvent::Minimized); },
       [](MouseLookTest& t) { t.window.Handle(WindowEvent::Restored); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Click({640, 300});
    ASSERT_TRUE(Captured());
    c.leave(*this);
    EXPECT_FALSE(Captured());
    EXPECT_FALSE(in.mouseCaptured());
    c.back(*this);
    Frame();
    EXPECT_FALSE(Captured()) << "coming back alone does not take the mouse";
    Click({640, 300});
    EXPECT_TRUE(Captured());
    in.SetMouseLookAllowed(false);
    in.SetMouseLookAllowed(true);
  }
}

TEST_F(MouseLookTest, OnlyAClickInTheViewWhileAllowedCaptures) {
  Click({1200, 650});  // on a button: a click
  EXPECT_FALSE(Captured());
  EXPECT_EQ(pauses, 1);
  in.QueueTouch(0, TouchPhase::Began, {640, 300});  // a tap in the view
  Frame();
  in.QueueTouch(0, TouchPhase::Ended, {640, 300});
  Frame();
  EXPECT_FALSE(Captured()) << "a touch never captures";
  in.SetMouseLookAllowed(false);
  Click({640, 300});
  EXPECT_FALSE(Captured()) << "nothing captures while the game does not allow it";
  in.SetMouseLookAllowed(true);
  in.SetMouseCaptureAvailable(false);  // headless: nothing to capture with
  Click({640, 300});
  EXPECT_FALSE(in.mouseCaptured());
}

TEST_F(MouseLookTest, ACapturedMouseLooksAtTheSensitivityFiresAndReachesNoUi) {
  in.QueueMouseMove({700, 300});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f) << "a free pointer only points where it can be captured";
  Click({640, 300});
  ASSERT_TRUE(in.mouseCaptured());
  in.QueueMouseDelta({20, -10});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -1.0f);
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 640.0f) << "the pointer stays where it was captured";
  in.mouseLookScale = 0.5f;  // a slower look sensitivity
  in.QueueMouseDelta({20, 0});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 1.0f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f) << "a still mouse reads 0";

  // Over the pause button the captured left button fires and presses nothing.
  in.QueueMouseMove({1200, 650});
  in.QueueMouseButton(0, true);
  Frame();
  Frame();
  EXPECT_TRUE(Input::GetKey(kMouseFireKey));
  in.QueueMouseButton(0, false);
  Frame();
  Frame();
  EXPECT_FALSE(Input::GetKey(kMouseFireKey));
  EXPECT_EQ(pauses, 0);
  EXPECT_TRUE(Input::mouseCaptured());
}

TEST_F(MouseLookTest, WithoutCaptureTheFreeMouseLooksAsBefore) {
  in.SetMouseCaptureAvailable(false);
  in.QueueMouseMove({100, 100});
  Frame();
  in.QueueMouseMove({130, 90});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -1.0f);
}

}  // namespace
