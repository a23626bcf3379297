// Keyboard and gamepad navigation of the UI: one widget has the focus, the arrow keys (or
// the d-pad and the left stick) move it to the nearest widget that way, Enter (or the A
// button) presses it, and Escape (or B) goes back.
//
// What can take the focus: a shown, interactable Selectable that a tap at its centre would
// reach (nothing drawn over it catches the pointer there), outside any NavigationIgnore
// subtree. So a dialog on a dimmed backdrop keeps the focus inside itself, exactly as it
// keeps taps, and the HUD of a level (marked ignored) never takes arrows meant for driving.
//
// Going back closes a full-screen ad that covers the game; else it presses the reachable
// BackButton-marked button (the dialog's NO, a screen's
// BACK); with none, the first enabled CancelAction of the shown scene runs (the menu asks
// whether to quit, a level opens its pause panel). The focus appears once a navigation key
// is used, moves to the DefaultFocus-marked widget (else the largest) when the widget it
// was on goes away, and is dropped while the mouse or a touch is used.
//
// A focused Slider takes left and right to change its value by `step` of its range.
#pragma once

#include <string>

#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/value.h"
#include "platform/input/key_code.h"
#include "platform/math/vector2.h"

namespace engine {

class Selectable;

// Marks a subtree whose widgets never take the focus (a level's HUD).
class NavigationIgnore final : public Component {
  FS_OBJECT(NavigationIgnore, Component)
};

// Marks the button that Escape or B presses while it is reachable.
class BackButton final : public Component {
  FS_OBJECT(BackButton, Component)
};

// Marks the widget that takes the focus first on its screen.
class DefaultFocus final : public Component {
  FS_OBJECT(DefaultFocus, Component)
};

// What Escape or B does when no BackButton is reachable.
class CancelAction final : public Behaviour {
  FS_OBJECT(CancelAction, Behaviour)
  Event onCancel;
  // The pad's B button runs it too; a level leaves that to B's own use (fire) and pauses
  // with Escape or the Start button only.
  bool fromGamepadBack = true;
};

// Presses its object's Button when a named input button ("Fire1") or a key goes down, so
// an on-screen button has a keyboard and gamepad way in. Only while the button is shown
// and interactable (it works when its canvas is hidden for a gamepad), and not while a
// panel or dialog in front has widgets of its own to reach.
class ButtonShortcut final : public Behaviour {
  FS_OBJECT(ButtonShortcut, Behaviour)
  std::string inputButton;  // empty: none
  KeyCode key = KeyCode::None;
  void Update() override;
};

enum class NavDirection { Up = 0, Down = 1, Left = 2, Right = 3 };
FS_ENUM(NavDirection, {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3})

class UINavigationSystem final : public EngineSystem {
 public:
  // Right after the input system: the whole frame sees the press the focus made.
  int order() const override { return -990; }
  void BeginFrame() override;

  Selectable* focused() const;
  // Puts the focus on a widget (null drops it); the focus shows from then on.
  void SetFocus(Selectable* s);
  // The moves the keys make, for code and scripts.
  void Move(NavDirection d);
  void Submit();
  void Cancel();
  // gamepadBack: from the pad's B (or Back) button, which skips CancelActions that do not
  // take it.
  void Cancel(bool gamepadBack);
  // Whether `s` can take the focus now.
  bool Reachable(const Selectable* s) const;
  // Whether any widget can: a panel or dialog is in front (a level's HUD never counts).
  bool AnyReachable() const;

  // While set, the keys are left alone (a key-binding screen is listening for one).
  bool suspended = false;
  // Of a slider's range per press.
  float step = 0.05f;
  // Seconds a held direction waits before it repeats, and between repeats.
  float repeatDelay = 0.45f;
  float repeatInterval = 0.12f;

 private:
  Selectable* PickDefault() const;
  void Collect(std::vector<Selectable*>& out) const;
  bool NudgeSlider(NavDirection d);

  Ref<Selectable> focus_;
  bool active_ = false;  // a navigation key was used since the last pointer
  int heldDir_ = -1;
  double heldSince_ = 0, lastRepeat_ = 0;
};

// The facade scripts call (`call Navigation.Move Down`, `expect call Navigation.focusedPath
// "Canvas/MainMenu/Play"`).
class Navigation : public Object {
  FS_OBJECT(Navigation, Object)
  Navigation() = delete;
  static UINavigationSystem* System();
  // The focused widget's object path, or "" with none.
  static std::string focusedPath();
  static void Move(NavDirection d);
  static void Submit();
  static void Cancel();
};

}  // namespace engine
