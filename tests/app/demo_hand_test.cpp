// The demo's hands: taps reach a button only the way a finger would (shown, on the screen,
// not covered), a held control stays down until let go or hidden, and the stick's axes
// read as set and rest again when released.
#include <gtest/gtest.h>

#include "app/demo/hand.h"
#include "kits/touch/touch_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/app/app_test_support.h"

using namespace engine;

namespace {

// Adds a canvas with a raycaster to the script fixture, then lets each test place boxes and
// buttons on it and drive them through hand, one Frame at a time.
class DemoHand : public apptest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    canvas = GameObject::Create("Canvas");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
  }

  // Anchors and pivot at zero make r's position the offset of the box's corner from the canvas's
  // corner: {100, 100, 200, 100} covers x 100 to 300 and y 100 to 200.
  GameObject* Box(const std::string& name, Rect r) {
    GameObject* g = GameObject::Create(name, canvas->transform());
    auto* rt = RectTransform::Of(g);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->pivot = {0, 0};
    rt->anchoredPosition = r.position();
    rt->sizeDelta = r.size();
    g->AddComponent<Image>();
    return g;
  }
  Button* MakeButton(const std::string& name, Rect r) {
    auto* b = Box(name, r)->AddComponent<Button>();
    // One counter serves every button in the test, so a count of 0 means none of them was clicked.
    b->onClick.AddListener([this] { ++clicks; });
    return b;
  }
  // What the demo does around every frame.
  void Frame() {
    // The hand goes first so that the engine frame reads the touches and axes it has just set.
    hand.BeginFrame();
    e.Frame(1.0 / 60);
  }

  GameObject* canvas = nullptr;
  app::demo::Hand hand;
  int clicks = 0;
};

TEST_F(DemoHand, TapPressesOnceOverTwoFrames) {
  Button* go = MakeButton("Go", {100, 100, 200, 100});
  std::string why;
  ASSERT_TRUE(hand.Tap(go->gameObject(), why)) << why;
  Frame();
  EXPECT_EQ(clicks, 0) << "down in the first frame, up in the next";
  Frame();
  // One frame more than the tap needs, to show that the click does not repeat.
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(DemoHand, RefusesWhatAFingerCouldNotPress) {
  Button* hidden = MakeButton("Hidden", {400, 100, 100, 100});
  hidden->gameObject()->SetActive(false);
  Button* under = MakeButton("Under", {600, 100, 100, 100});
  // Spans x 550 to 850 and y 50 to 350, so it encloses Under, and as a later sibling it is drawn
  // on top.
  Box("Overlay", {550, 50, 300, 300});
  // Starts at x 2000, past the 1280 width set by ScriptTest.
  Button* away = MakeButton("Away", {2000, 100, 100, 100});
  struct Case { GameObject* g; const char* message; } cases[] = {
      {hidden->gameObject(), "Canvas/Hidden is hidden"},
      {under->gameObject(), "Canvas/Under is covered by Canvas/Overlay"},
      {away->gameObject(), "Canvas/Away is off the screen"},
      {nullptr, "it is not there"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message left by the one before cannot satisfy the search.
    std::string why;
    EXPECT_FALSE(hand.Tap(c.g, why)) << c.message;
    EXPECT_NE(why.find(c.message), std::string::npos) << why;
  }
  // A tap needs two frames to click, so a refused one that had still been queued would show up by
  // the second.
  Frame();
  Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(DemoHand, HoldsAControlUntilLetGoOrHidden) {
  auto* fire = kits::touch::CreateButton(canvas->transform(), "Fire", "AbilityFire", Rect{100, 100, 120, 120});
  std::string why;
  ASSERT_TRUE(hand.Hold(fire->gameObject(), why)) << why;
  Frame();
  Frame();
  EXPECT_TRUE(fire->isPressed());
  EXPECT_TRUE(hand.Holding(fire->gameObject()));
  hand.Let(fire->gameObject());
  Frame();
  Frame();
  EXPECT_FALSE(fire->isPressed());

  ASSERT_TRUE(hand.Hold(fire->gameObject(), why)) << why;
  Frame();
  // Let is not called this time: the hand has to drop the hold by itself once the control is
  // hidden.
  fire->gameObject()->SetActive(false);
  Frame();
  EXPECT_FALSE(hand.Holding(fire->gameObject())) << "a finger on a control that went away comes up";
}

TEST_F(DemoHand, StickAxesReadAsSetAndRestWhenReleased) {
  hand.Axis("Horizontal", 0.5f);
  hand.Axis("Mouse X", -1);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -1);
  // Names no axis, so both values set above must return to zero.
  hand.ReleaseAll();
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
}

}  // namespace
