// Keyboard and gamepad navigation: the focus moves to the nearest reachable widget in the
// arrow's direction, Enter and the pad's A press it, Escape and B go back, a dialog keeps
// the focus inside, the mouse drops it, sliders take left and right; and rebinding maps a
// keyboard key to the key the game reads.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/navigation.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"

using namespace engine;

namespace {

// Builds small screens of buttons and sliders, sends keys, stick values and clicks, and checks
// which widget has the focus and which were pressed. Button clicks add to one string, so their
// order and number can be compared at once. Until a key or the stick is used there is no focus,
// and the first such input only shows it; many tests therefore spend one press before the one they
// are about. Positions are in pixels on a 1280 x 720 screen with y going up.
class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::width = 1280;
    Screen::height = 720;
    canvas = GameObject::Create("Canvas");
    RectTransform::Of(canvas)->Stretch();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
  }
  void Frame() { e.Frame(1.0 / 60); }
  // Down and up are queued together, and the input system keeps the up for the next frame. Two
  // frames are thus needed for the key to be free again before the next press.
  void Press(KeyCode k) {
    in.QueueKey(k, true);
    in.QueueKey(k, false);
    Frame();
    Frame();
  }
  GameObject* Element(const std::string& name, GameObject* parent, Vector2 pixels, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent->transform());
    auto* rt = RectTransform::Of(g);
    // Both anchors sit at the parent's lower left corner, so the position counts pixels from there
    // and does not change with the parent's size.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->anchoredPosition = pixels;
    rt->sizeDelta = size;
    g->AddComponent<Image>();
    return g;
  }
  // A button at a pixel position that counts its presses.
  Button* MakeButton(const std::string& name, Vector2 pixels, GameObject* parent = nullptr, Vector2 size = {100, 50}) {
    auto* b = Element(name, parent ? parent : canvas, pixels, size)->AddComponent<Button>();
    // The name is captured by value because the listener outlives this call; the separator keeps
    // repeated presses apart, as in "Lower;Lower;".
    b->onClick.AddListener([this, name] { pressed += name + ";"; });
    return b;
  }
  std::string Focused() { return Navigation::focusedPath(); }

  Engine e;
  // Fetched from e, so it must stay below it in the declarations.
  InputSystem& in = e.System<InputSystem>();
  GameObject* canvas = nullptr;
  std::string pressed;
};

TEST_F(NavigationTest, ArrowsMoveToTheNearestWidgetThatWayAndEnterPressesIt) {
  // A 2 x 2 grid and one far to the right on the top row.
  MakeButton("TopLeft", {300, 500});
  MakeButton("TopRight", {600, 500});
  MakeButton("BottomLeft", {300, 300});
  MakeButton("BottomRight", {600, 300});
  // Sits 20 pixels lower than the top row, to show that the right arrow does not need an exact
  // line.
  MakeButton("FarRight", {1100, 480});
  Frame();
  EXPECT_EQ(Focused(), "") << "no focus before a key is used";
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Canvas/TopLeft") << "the first key shows the focus: same sizes, the top left";
  Press(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Canvas/TopRight");
  Press(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Canvas/FarRight");
  Press(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Canvas/FarRight") << "nothing further: the focus stays";
  Press(KeyCode::LeftArrow);
  // Down reaching BottomRight also shows where the left arrow went: to TopRight at x = 600,
  // straight above it, and not on to TopLeft.
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Canvas/BottomRight");
  EXPECT_EQ(pressed, "") << "moving presses nothing";
  Press(KeyCode::Return);
  EXPECT_EQ(pressed, "BottomRight;");
  Press(KeyCode::KeypadEnter);
  EXPECT_EQ(pressed, "BottomRight;BottomRight;");
}

TEST_F(NavigationTest, GamepadStickAndButtonsDriveTheSameFocus) {
  MakeButton("Upper", {600, 500});
  MakeButton("Lower", {600, 300});
  Frame();
  // The first push of the stick only brings up the focus, on the upper of two equal buttons. The
  // stick is then kept there for the repeat.
  in.QueueAxisSource("gamepad 0", "Vertical", -0.9f);
  Frame();
  EXPECT_EQ(Focused(), "Canvas/Upper");
  Frame();
  EXPECT_EQ(Focused(), "Canvas/Upper") << "a held stick repeats only after a delay";
  // Thirty frames are half a second, past the repeat delay. Further repeats do no harm, as nothing
  // lies below Lower.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Focused(), "Canvas/Lower") << "held long enough, it repeats";
  in.QueueAxisSource("gamepad 0", "Vertical", 0);
  in.QueueButtonSource("gamepad 0", "Submit", true);
  Frame();
  EXPECT_EQ(pressed, "Lower;");
  in.QueueButtonSource("gamepad 0", "Submit", false);
  Frame();
}

TEST_F(NavigationTest, ADialogKeepsTheFocusInsideAndEscapePressesItsBackButton) {
  // Its 300 x 90 makes 27000 square pixels against 5000 for Exit, so it takes the first focus
  // although both stand at the same height.
  MakeButton("Play", {640, 200}, nullptr, {300, 90});
  Button* exit = MakeButton("Exit", {1100, 200});
  Frame();
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Canvas/Play") << "the largest is the screen's main action";

  // The dialog's dimmed backdrop covers the screen: only its own buttons are reachable.
  GameObject* dialog = Element("Dialog", canvas, {640, 360}, {1280, 720});
  Button* yes = MakeButton("Yes", {540, 360}, dialog);
  Button* no = MakeButton("No", {740, 360}, dialog);
  // The two markers are independent: BackButton makes this the button Escape presses, DefaultFocus
  // the one the focus goes to when the dialog covers the old one.
  no->gameObject()->AddComponent<BackButton>();
  no->gameObject()->AddComponent<DefaultFocus>();
  no->onClick.AddListener([dialog] { dialog->SetActive(false); });
  Frame();
  EXPECT_EQ(Focused(), "Canvas/Dialog/No") << "the covered focus moves to the dialog's default";
  auto& nav = e.System<UINavigationSystem>();
  EXPECT_FALSE(nav.Reachable(exit));
  EXPECT_TRUE(nav.Reachable(yes));
  // Exit lies to the right of No, at x = 1100, but under the backdrop, so the focus has nowhere to
  // go.
  Press(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Canvas/Dialog/No") << "nothing reachable beyond the dialog";
  Press(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "Canvas/Dialog/Yes");
  // The focus is on Yes now, so a press of the focused button would log "Yes;" instead.
  Press(KeyCode::Escape);
  EXPECT_EQ(pressed, "No;") << "Escape presses the back button, wherever the focus is";
  EXPECT_FALSE(dialog->activeInHierarchy());
  Frame();
  EXPECT_EQ(Focused(), "Canvas/Play") << "back on the screen under it";
}

TEST_F(NavigationTest, EscapeWithoutABackButtonRunsTheCancelActionAndBOnlyIfItTakesIt) {
  MakeButton("Play", {640, 200});
  int cancelled = 0;
  auto* action = GameObject::Create("Cancel")->AddComponent<CancelAction>();
  action->onCancel.AddListener([&] { ++cancelled; });
  Frame();
  Press(KeyCode::Escape);
  EXPECT_EQ(cancelled, 1);
  in.QueueButtonSource("gamepad 0", "Cancel", true);
  Frame();
  EXPECT_EQ(cancelled, 2) << "B goes back too";
  // Released for a frame, so that the next "Cancel" is a new press and its being ignored is due to
  // the flag alone.
  in.QueueButtonSource("gamepad 0", "Cancel", false);
  Frame();
  action->fromGamepadBack = false;  // a level: B fires
  in.QueueButtonSource("gamepad 0", "Cancel", true);
  Frame();
  EXPECT_EQ(cancelled, 2);
  // The flag shuts out only "Cancel"; "Pause" still runs the action, even with B held down.
  in.QueueButtonSource("gamepad 0", "Pause", true);
  Frame();
  EXPECT_EQ(cancelled, 3) << "Start pauses";
  EXPECT_EQ(pressed, "");
}

TEST_F(NavigationTest, IgnoredSubtreesHiddenAndDisabledWidgetsNeverTakeTheFocus) {
  // The three widgets that must be skipped are each 400 x 200, far larger than Menu, and stand
  // above it. If one could take the focus, the first Up would pick it by its size, or the second
  // would move to it.
  GameObject* hud = Element("Hud", canvas, {640, 360}, {0, 0});
  hud->AddComponent<NavigationIgnore>();
  MakeButton("HudButton", {200, 600}, hud, {400, 200});
  Button* off = MakeButton("Off", {640, 600}, nullptr, {400, 200});
  off->interactable = false;
  Button* hidden = MakeButton("Hidden", {1000, 600}, nullptr, {400, 200});
  hidden->gameObject()->SetActive(false);
  MakeButton("Menu", {640, 100});
  Frame();
  Press(KeyCode::UpArrow);
  EXPECT_EQ(Focused(), "Canvas/Menu");
  Press(KeyCode::UpArrow);
  EXPECT_EQ(Focused(), "Canvas/Menu");
  Press(KeyCode::Return);
  EXPECT_EQ(pressed, "Menu;");
}

TEST_F(NavigationTest, APointerPressDropsTheFocusAndTheNextKeyBringsItBack) {
  Button* b = MakeButton("Only", {640, 360});
  Frame();
  Press(KeyCode::DownArrow);
  EXPECT_TRUE(b->navigationFocus());
  EXPECT_EQ(b->currentState(), SelectionState::Selected);
  // The button covers about x 590 to 690 and y 335 to 385, so this press lands on empty screen: a
  // pointer press drops the focus wherever it hits.
  in.QueueMouseMove({20, 20});
  in.QueueMouseButton(0, true);
  Frame();
  in.QueueMouseButton(0, false);
  Frame();
  EXPECT_FALSE(b->navigationFocus());
  // Enter would press the button if it still had the focus. Here it only brings the focus back, so
  // a second one is needed.
  Press(KeyCode::Return);
  EXPECT_EQ(pressed, "") << "the first key after the mouse only shows the focus";
  EXPECT_TRUE(b->navigationFocus());
  Press(KeyCode::Return);
  EXPECT_EQ(pressed, "Only;");
}

TEST_F(NavigationTest, AFocusedSliderTakesLeftAndRight) {
  GameObject* g = Element("Volume", canvas, {640, 400}, {300, 30});
  auto* s = g->AddComponent<Slider>();
  s->SetMaxValue(100);
  s->SetWholeNumbers(true);
  s->SetValue(50);
  MakeButton("Below", {640, 200});
  Frame();
  // Set directly, so the first arrow key already moves the slider and is not spent on showing the
  // focus.
  e.System<UINavigationSystem>().SetFocus(s);
  Press(KeyCode::RightArrow);
  // One key press moves it by 5, from 50 to 55; the two to the left then bring it to 45.
  EXPECT_EQ(s->value(), 55);
  Press(KeyCode::LeftArrow);
  Press(KeyCode::LeftArrow);
  EXPECT_EQ(s->value(), 45);
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Canvas/Below") << "up and down still move the focus";
}

TEST_F(NavigationTest, ButtonShortcutPressesItsButtonFromAKeyOrANamedButton) {
  Button* fire = MakeButton("Fire", {1100, 200});
  auto* shortcut = fire->gameObject()->AddComponent<ButtonShortcut>();
  // Tied to a named button, so whatever holds "Fire1" presses it. The widget needs no focus for
  // this: none has been shown in this test.
  shortcut->inputButton = "Fire1";
  in.QueueKey(KeyCode::F, true);  // F holds "Fire1"
  Frame();
  EXPECT_EQ(pressed, "Fire;");
  // F is still held in this frame; the shortcut answers the press edge, not the held state.
  Frame();
  EXPECT_EQ(pressed, "Fire;") << "once per press";
  in.QueueKey(KeyCode::F, false);
  Frame();
}

TEST_F(NavigationTest, TheLeftMouseButtonFiresOnlyAwayFromTheUi) {
  MakeButton("Pause", {1200, 650});
  in.QueueMouseMove({640, 360});
  in.QueueMouseButton(0, true);
  Frame();
  Frame();  // the fire key follows a frame later
  EXPECT_TRUE(Input::GetKey(kMouseFireKey));
  in.QueueMouseButton(0, false);
  Frame();
  Frame();
  EXPECT_FALSE(Input::GetKey(kMouseFireKey));
  in.QueueMouseMove({1200, 650});  // on the button: a click, no shot
  in.QueueMouseButton(0, true);
  // Two frames, as above, give the delayed fire key time to appear, so its absence means that the
  // button took the press.
  Frame();
  Frame();
  EXPECT_FALSE(Input::GetKey(kMouseFireKey));
  in.QueueMouseButton(0, false);
  Frame();
  // A single entry: the earlier press away from the UI clicked nothing, and this one clicked on
  // release.
  EXPECT_EQ(pressed, "Pause;");
}

TEST_F(NavigationTest, RebindingMapsTheKeyboardKeyToTheGamesKeyAndFreesTheOldOne) {
  // The game's key comes first, the keyboard's second. Taking G for T also takes away G's own
  // meaning, and T on the keyboard is left without one.
  in.RemapKey(KeyCode::T, KeyCode::G);  // G now transforms; T does nothing
  // Device keys go through the bindings. QueueKey, used at the end of this test, skips them and
  // names the game's key directly.
  in.QueueDeviceKey(KeyCode::G, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
  EXPECT_FALSE(Input::GetKey(KeyCode::G));
  EXPECT_EQ(in.deviceKeyDown(), KeyCode::G) << "a binding screen hears the keyboard's own key";
  in.QueueDeviceKey(KeyCode::G, false);
  in.QueueDeviceKey(KeyCode::T, true);
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::T));
  EXPECT_EQ(in.deviceKeyDown(), KeyCode::T) << "a key that acts as nothing is still heard";
  in.QueueDeviceKey(KeyCode::T, false);
  Frame();
  EXPECT_EQ(in.PhysicalKeyFor(KeyCode::T), KeyCode::G);
  // G was given to T and nothing else was bound to G's own action, so no keyboard key is left for
  // it.
  EXPECT_EQ(in.PhysicalKeyFor(KeyCode::G), KeyCode::None);
  // A swap: Y transforms to the car, T to the launcher.
  in.ResetKeyRemaps();
  in.RemapKey(KeyCode::T, KeyCode::Y);
  // The second call must leave the first one standing: T keeps Y while Y gets T, so a swap takes
  // two calls in a row.
  in.RemapKey(KeyCode::Y, KeyCode::T);
  EXPECT_EQ(in.PhysicalKeyFor(KeyCode::T), KeyCode::Y);
  EXPECT_EQ(in.PhysicalKeyFor(KeyCode::Y), KeyCode::T);
  in.QueueDeviceKey(KeyCode::T, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Y));
  EXPECT_FALSE(Input::GetKey(KeyCode::T));
  // Scripts name the game's keys, whatever the bindings.
  in.QueueKey(KeyCode::T, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
}

}  // namespace
