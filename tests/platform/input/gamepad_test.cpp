// A gamepad's mapping: each button holds the game key and named buttons of its action and
// lets go on release; the sticks and triggers feed the move, look and fly axes; the d-pad
// moves in menus and fires powers 2 to 5 in play, letting go of what its press took; a pad
// pulled out lets go of everything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"

using namespace engine;

namespace {

// Sends button, stick and trigger changes through a pad into the input system, then reads back the
// keys, named buttons and axes the game would see. A change is checked after a frame has run,
// since the frame brings it into the readable state. The levelInPlay flag of the input system
// picks what a d-pad press means, and the tests flip it between press and release to check that a
// release undoes what its press took. Unplugging must do the same for whatever is still held.
class GamepadTest : public ::testing::Test {
 protected:
  void Frame() { e.Frame(1.0 / 60); }
  Engine e;
  // Taken from e, so e must stay declared above it: members are initialised in the order they are
  // declared.
  InputSystem& in = e.System<InputSystem>();
  Gamepad pad{"gamepad 1"};
};

TEST_F(GamepadTest, EachButtonHoldsItsActionsKeyAndNamedButtonsUntilReleased) {
  struct Case {
    PadButton button;
    KeyCode key;  // None: no key
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {PadButton::A, KeyCode::Space, {"Jump", "Submit"}},
      {PadButton::B, KeyCode::U, {"Cancel", "Fire2"}},
      {PadButton::X, KeyCode::F, {"Fire1"}},
      {PadButton::Y, KeyCode::Alpha1, {"Fire3"}},
      {PadButton::RightShoulder, KeyCode::T, {"T"}},
      {PadButton::LeftShoulder, KeyCode::Y, {"Y"}},
      {PadButton::Back, KeyCode::K, {"Cancel"}},
      {PadButton::LeftStick, KeyCode::R, {}},
      {PadButton::RightStick, KeyCode::G, {}},
      {PadButton::Start, KeyCode::None, {"Pause"}},
  };
  // One button at a time, each released before the next: B and Back both hold "Cancel", and an
  // overlap would keep it held after the first release.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    pad.Button(in, c.button, true);
    Frame();
    if (c.key != KeyCode::None) {
      // The press is checked by its edge and the release by the held state, so a key that was
      // already down from an earlier case would fail here.
      EXPECT_TRUE(in.KeyDown(c.key));
    }
    for (const std::string& n : c.named) EXPECT_TRUE(in.Button(n)) << n;
    pad.Button(in, c.button, false);
    Frame();
    if (c.key != KeyCode::None) {
      EXPECT_FALSE(in.Key(c.key));
    }
    for (const std::string& n : c.named) EXPECT_FALSE(in.Button(n)) << n;
  }
}

TEST_F(GamepadTest, SticksAndTriggersFeedTheMoveLookAndFlyAxes) {
  // Each input gets a different value, so two axes fed from the wrong stick or trigger cannot pass
  // by chance.
  pad.Axis(in, PadAxis::LeftX, -1);
  pad.Axis(in, PadAxis::LeftY, 0.5f);
  pad.Axis(in, PadAxis::RightX, 0.25f);
  pad.Axis(in, PadAxis::RightY, -0.75f);
  pad.Axis(in, PadAxis::RightTrigger, 1);
  pad.Axis(in, PadAxis::LeftTrigger, 0.6f);
  Frame();
  EXPECT_FLOAT_EQ(in.AxisRaw("Horizontal"), -1);
  EXPECT_FLOAT_EQ(in.AxisRaw("Vertical"), 0.5f);
  EXPECT_FLOAT_EQ(in.AxisRaw("Mouse X"), 0.25f);
  EXPECT_FLOAT_EQ(in.AxisRaw("Mouse Y"), -0.75f);
  EXPECT_FLOAT_EQ(in.AxisRaw("T"), 1);
  EXPECT_FLOAT_EQ(in.AxisRaw("Space"), 0.6f);
  pad.Axis(in, PadAxis::LeftX, 0);
  Frame();
  EXPECT_FLOAT_EQ(in.AxisRaw("Horizontal"), 0);
}

// The left trigger turns the minigun (M) once pulled past half, and lets go below 0.3: a
// trigger wavering around the line is one press.
TEST_F(GamepadTest, TheLeftTriggerPulledPastHalfTurnsTheMinigun) {
  // Traces both thresholds. From rest 0.3 does nothing and 0.55 presses; 0.45 and 0.6 lie above
  // the release point, so the key stays held with no new edge; 0.2 lets go, which makes 1.0 a
  // fresh press.
  const struct {
    float value;
    bool held, pressedNow;
  } steps[] = {{0.3f, false, false}, {0.55f, true, true}, {0.45f, true, false}, {0.6f, true, false},
               {0.2f, false, false}, {1.0f, true, true}, {0.0f, false, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.value);
    pad.Axis(in, PadAxis::LeftTrigger, s.value);
    Frame();
    EXPECT_EQ(in.Key(KeyCode::M), s.held);
    EXPECT_EQ(in.KeyDown(KeyCode::M), s.pressedNow);
    EXPECT_FLOAT_EQ(in.AxisRaw("Space"), s.value);  // still the ship's dive
  }
  pad.Axis(in, PadAxis::RightTrigger, 1);
  Frame();
  EXPECT_FALSE(in.Key(KeyCode::M)) << "the right trigger only climbs";
  pad.Axis(in, PadAxis::LeftTrigger, 0.9f);
  Frame();
  ASSERT_TRUE(in.Key(KeyCode::M));
  pad.Unplug(in);
  Frame();
  EXPECT_FALSE(in.Key(KeyCode::M)) << "pulled out while held";
}

TEST_F(GamepadTest, TheDPadMovesInMenusAndFiresPowersInPlay) {
  pad.Button(in, PadButton::DPadLeft, true);
  pad.Button(in, PadButton::DPadUp, true);
  Frame();
  EXPECT_FLOAT_EQ(in.AxisRaw("Horizontal"), -1);
  EXPECT_FLOAT_EQ(in.AxisRaw("Vertical"), 1);
  // Up is held, but outside play it feeds the axis only, not the key of power 2.
  EXPECT_FALSE(in.Key(KeyCode::Alpha2));
  pad.Button(in, PadButton::DPadLeft, false);
  Frame();
  EXPECT_FLOAT_EQ(in.AxisRaw("Horizontal"), 0);
  EXPECT_FLOAT_EQ(in.AxisRaw("Vertical"), 1) << "the other direction still held";
  // No frame runs between this release and the first press in play, so the loop's first check also
  // shows that the menu movement is gone from the axis by then.
  pad.Button(in, PadButton::DPadUp, false);

  in.levelInPlay = true;
  // Left and right take two keys with one press, a power and a weapon, so their release has two
  // keys to let go of.
  const struct {
    PadButton button;
    KeyCode power, weapon;
  } powers[] = {{PadButton::DPadUp, KeyCode::Alpha2, KeyCode::None},
                {PadButton::DPadRight, KeyCode::Alpha3, KeyCode::X},
                {PadButton::DPadDown, KeyCode::Alpha4, KeyCode::None},
                {PadButton::DPadLeft, KeyCode::Alpha5, KeyCode::Z}};
  for (const auto& p : powers) {
    pad.Button(in, p.button, true);
    Frame();
    EXPECT_TRUE(in.KeyDown(p.power));
    if (p.weapon != KeyCode::None) {
      EXPECT_TRUE(in.KeyDown(p.weapon)) << "left and right choose weapons too";
    }
    EXPECT_FLOAT_EQ(in.AxisRaw("Horizontal"), 0) << "in play the d-pad does not move";
    EXPECT_FLOAT_EQ(in.AxisRaw("Vertical"), 0);
    // Play stops while it is held (a panel opened): the release still lets go of the power.
    in.levelInPlay = false;
    // Released outside play, where the d-pad would mean menu movement. Going by the current mode
    // would leave the power key stuck, so the release has to follow what the press took.
    pad.Button(in, p.button, false);
    Frame();
    EXPECT_FALSE(in.Key(p.power));
    EXPECT_FALSE(in.Key(KeyCode::X));
    EXPECT_FALSE(in.Key(KeyCode::Z));
    in.levelInPlay = true;
  }
}

TEST_F(GamepadTest, PulledOutWhileHeldNothingStaysPressed) {
  in.levelInPlay = true;
  pad.Button(in, PadButton::X, true);
  pad.Button(in, PadButton::DPadDown, true);
  pad.Button(in, PadButton::Start, true);
  pad.Axis(in, PadAxis::LeftY, 1);
  // Switching modes with buttons down leaves the pad holding both kinds at once: power 4 from the
  // d-pad in play and, from the next press, menu movement to the left. Unplug has to clear both.
  in.levelInPlay = false;
  pad.Button(in, PadButton::DPadLeft, true);
  Frame();
  ASSERT_TRUE(in.Key(KeyCode::F));
  ASSERT_TRUE(in.Key(KeyCode::Alpha4));
  pad.Unplug(in);
  Frame();
  Frame();
  EXPECT_FALSE(in.Key(KeyCode::F));
  EXPECT_FALSE(in.Key(KeyCode::Alpha4));
  EXPECT_FALSE(in.Button("Pause"));
  EXPECT_FALSE(in.Button("Fire1"));
  EXPECT_FLOAT_EQ(in.AxisRaw("Vertical"), 0);
  EXPECT_FLOAT_EQ(in.AxisRaw("Horizontal"), 0);
}

TEST(GamepadNames, ParseEveryButtonAndAxisAndRefuseOthers) {
  PadButton b;
  PadAxis a;
  EXPECT_TRUE(ParsePadButton("DPadRight", b));
  EXPECT_EQ(b, PadButton::DPadRight);
  EXPECT_TRUE(ParsePadAxis("LeftTrigger", a));
  EXPECT_EQ(a, PadAxis::LeftTrigger);
  // Names are matched by case, and a button's name is no axis name. The output is read only after
  // a successful parse, as b and a start uninitialised.
  EXPECT_FALSE(ParsePadButton("dpadright", b));
  EXPECT_FALSE(ParsePadAxis("A", a));
}

}  // namespace
