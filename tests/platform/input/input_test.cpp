// The input registry: one-frame down/up edges, events queued until the next frame,
// named axes fed by several sources at once, and which keys feed which axes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

using namespace engine;

namespace {

// Queues key, mouse and touch events and sets named sources, runs a frame, and reads the result
// through the static Input calls. Queued events change nothing until the next frame, which applies
// them in batches and may hold some back, so that a press and release of the same key or finger
// show up in separate frames. Axes and buttons merge what keys and named sources give them. The
// static calls work through the input system of the running engine; the last test has no fixture,
// and so no engine, to show what they read then.
class InputTest : public ::testing::Test {
 protected:
  Engine e;
  // A reference into e, which therefore has to be declared, and so constructed, first.
  InputSystem& in = e.System<InputSystem>();
  void Frame() { e.Frame(1.0 / 60); }
};

TEST_F(InputTest, KeyDownAndUpHoldForExactlyOneFrame) {
  in.QueueKey(KeyCode::Space, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "queued events wait for the frame";
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  in.QueueKey(KeyCode::Space, true);  // key repeat is no new press
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  in.QueueKey(KeyCode::Space, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  // One more frame shows that the up edge is cleared by itself, without a new event.
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, PressShorterThanAFrameIsSeenDownThenUp) {
  in.QueueKey(KeyCode::T, true);
  // Applied with the press, this would leave T up before the game saw it down. It is held back a
  // frame, while the press of Y queued behind it still goes through in the first.
  in.QueueKey(KeyCode::T, false);
  in.QueueKey(KeyCode::Y, true);  // another key is not held back
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Y));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::T));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::T));
  EXPECT_FALSE(Input::GetKey(KeyCode::T));
  EXPECT_TRUE(Input::GetKey(KeyCode::Y));
}

TEST_F(InputTest, NamedAxisReadsTheLargestMagnitudeAmongSources) {
  Input::SetAxisSource("gamepad", "Horizontal", -0.5f);
  in.QueueKey(KeyCode::D, true);
  Frame();
  // Compared by size without the sign: 1 from the key beats -0.5 from the gamepad, though they
  // point opposite ways.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // The keyboard's smoothed value is still small: the gamepad's is larger.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);
  // Half a second of frames lets the key's smoothed value climb to its full 1, where it outweighs
  // the gamepad.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  in.QueueKey(KeyCode::D, false);
  Frame();
  // The gamepad's value was there all along, so it shows again once the key no longer outweighs
  // it.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.5f);
  Input::SetAxisSource("gamepad", "Horizontal", 0);
  Input::SetAxisSource("script", "Vertical", 0.25f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.25f) << "analog sources are not smoothed";
  EXPECT_FLOAT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
}

TEST_F(InputTest, OppositeKeysCancelAndSmoothingSnapsOnReversal) {
  in.QueueKey(KeyCode::A, true);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  // A feeds -1 and the right arrow +1, so the raw axis reads 0 while both are held.
  in.QueueKey(KeyCode::RightArrow, true);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  in.QueueKey(KeyCode::A, false);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // The smoothed value had reached -1. Moving back gradually, it would still be below 0 so soon
  // after the reversal.
  EXPECT_GT(Input::GetAxis("Horizontal"), 0.0f) << "snap: no slow pass back through the old direction";
}

TEST_F(InputTest, FormKeysFeedNoAxisWhileEAndQFeedTheVerticalControls) {
  // Some of these names belong to both a key and an axis, such as "T" and "Space"; pressing the
  // key must not feed the axis that shares its name.
  const std::vector<std::string> axes{"Horizontal", "Vertical", "T", "Space", "Y"};
  for (KeyCode k : {KeyCode::T, KeyCode::Y, KeyCode::Space}) {
    in.QueueKey(k, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(k));
    for (const auto& a : axes) {
      EXPECT_EQ(Input::GetAxisRaw(a), 0.0f) << KeyName(k) << " fed " << a;
      EXPECT_FALSE(Input::GetButton(a)) << KeyName(k) << " held " << a;
    }
    // Let go before the next round, so that a failure points to the one key being held.
    in.QueueKey(k, false);
    Frame();
  }
  in.QueueKey(KeyCode::E, true);
  in.QueueKey(KeyCode::Q, true);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("T"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Space"), 1.0f);
}

TEST_F(InputTest, NamedButtonEdgesFromSeveralSources) {
  // A button is down while at least one source holds it, and the edges follow that merged state:
  // the gamepad joining gives no second down, the touch leaving gives no up, and only the last
  // release does.
  Input::SetButtonSource("touch", "T", true);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("T"));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("T"), 1.0f) << "a held button reads 1 on its axis";
  Input::SetButtonSource("gamepad", "T", true);
  Frame();
  EXPECT_FALSE(Input::GetButtonDown("T"));
  Input::SetButtonSource("touch", "T", false);
  Frame();
  EXPECT_TRUE(Input::GetButton("T")) << "still held by the gamepad";
  EXPECT_FALSE(Input::GetButtonUp("T"));
  Input::SetButtonSource("gamepad", "T", false);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("T"));
  Frame();
  EXPECT_FALSE(Input::GetButtonUp("T"));
  // An axis past the press point holds the button of its name.
  Input::SetAxisSource("gamepad", "Vertical", -0.75f);
  Frame();
  // The press point applies to the size of the value, so -0.75 holds the button as a positive push
  // would.
  EXPECT_TRUE(Input::GetButtonDown("Vertical"));
}

TEST_F(InputTest, TouchPhasesAndPointerEvents) {
  in.QueueTouch(3, TouchPhase::Began, {10, 20});
  // Like a short key press, the end of a touch is kept for the following frame, and so is its Up
  // pointer event.
  in.QueueTouch(3, TouchPhase::Ended, {10, 20});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // GetTouch takes a position in the list of current touches, not a finger id: finger 3 is found
  // at 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].kind, PointerEvent::Kind::Down);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "the end waited a frame";
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].kind, PointerEvent::Kind::Up);
  // An ended touch is listed for one frame and then dropped.
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);

  in.QueueTouch(1, TouchPhase::Began, {0, 0});
  Frame();
  // A second frame without an event for this finger turns Began into Stationary.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  in.QueueTouch(1, TouchPhase::Moved, {5, 0});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 5.0f);
}

TEST_F(InputTest, MouseButtonsAndMouseAxes) {
  in.QueueMouseMove({100, 100});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f) << "where the pointer is first seen is no movement";
  in.QueueMouseMove({130, 90});
  in.QueueMouseButton(0, true);
  // The pointer went 30 pixels right and 10 down, and a tenth of that is read: 3 and -1.
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 130.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -1.0f);
  ASSERT_EQ(in.pointerEvents().size(), 2u);
  // The mouse reports itself as pointer -1, apart from the finger ids of touches. The press comes
  // second, after the move.
  EXPECT_EQ(in.pointerEvents()[1].pointerId, -1);
  EXPECT_EQ(in.pointerEvents()[1].kind, PointerEvent::Kind::Down);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f) << "no movement this frame";
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, PointersReachTheUiOnceTheFrameStateIsIn) {
  GameObject* canvas = GameObject::Create("Canvas");
  RectTransform::Of(canvas);
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  GameObject* go = GameObject::Create("Button", canvas->transform());
  RectTransform::Of(go);  // 100 x 100 at the screen's centre
  go->AddComponent<Image>();
  int clicks = 0;
  bool keyHeldAtClick = false;
  go->AddComponent<Button>()->onClick.AddListener([&] {
    ++clicks;
    keyHeldAtClick = Input::GetKey(KeyCode::LeftShift);
  });
  const Vector2 centre(640, 360);
  in.QueueTouch(0, TouchPhase::Began, centre);
  in.QueueTouch(0, TouchPhase::Ended, centre);
  Frame();
  EXPECT_EQ(clicks, 0) << "the release waits a frame";
  // Queued after the touch's end, yet already held when the click is heard. The listener notes the
  // key's state at that moment, so applying pointers first would make the check fail.
  in.QueueKey(KeyCode::LeftShift, true);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(keyHeldAtClick) << "keys of the same batch are applied before the UI hears the pointer";
  // The mouse takes the same path.
  in.QueueMouseMove(centre);
  in.QueueMouseButton(0, true);
  Frame();
  in.QueueMouseButton(0, false);
  Frame();
  EXPECT_EQ(clicks, 2);
}

TEST(KeyNames, ParseTheNamesScriptsUse) {
  struct Case { const char* name; KeyCode key; } cases[] = {
      {"T", KeyCode::T}, {"y", KeyCode::Y}, {"Space", KeyCode::Space}, {"Escape", KeyCode::Escape},
      {"LeftArrow", KeyCode::LeftArrow}, {"1", KeyCode::Alpha1}, {"Alpha0", KeyCode::Alpha0},
      {"F12", KeyCode::F12}, {"LeftShift", KeyCode::LeftShift}, {"Return", KeyCode::Return},
  };
  for (const auto& c : cases) {
    // Reset in each round, so a parse that succeeds without writing its output cannot pass on the
    // last round's key.
    KeyCode k = KeyCode::None;
    EXPECT_TRUE(ParseKeyName(c.name, k)) << c.name;
    EXPECT_EQ(k, c.key) << c.name;
  }
  KeyCode k;
  // A letter parses in lower case too, as "y" above shows, but a word does not: "Space" is a name
  // and "space" is not. F13 is refused although F12 is known.
  for (const char* bad : {"", "space", "Spacebar", "32", "F13"}) EXPECT_FALSE(ParseKeyName(bad, k)) << bad;
  EXPECT_EQ(KeyName(KeyCode::RightArrow), "RightArrow");
}

TEST(InputWithoutEngine, ReadsAsNothingHeld) {
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Input::SetAxisSource("script", "Horizontal", 1);  // dropped, no crash
  EXPECT_EQ(Input::System(), nullptr);
}

}  // namespace
