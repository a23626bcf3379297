// A gamepad as the game hears it: what its sticks, triggers and buttons feed in the input
// registry, apart from any device library, so the mapping runs (and is tested) headless.
// The window hands each pad's events to its Gamepad.
//
//   left stick, d-pad   "Horizontal" / "Vertical" (move, steer; the d-pad also in menus)
//   right stick         "Mouse X" / "Mouse Y" (look)
//   right / left trigger  "T" / "Space" axes (fly up / down); the left one pulled past
//                       half also presses turn the minigun (M), which the space ship,
//                       the only form that flies, does not have
//   A                   jump (Space), "Jump", "Submit"
//   B                   laser, held (U), "Cancel" (back in menus), "Fire2"
//   X                   fire (F), "Fire1"
//   Y                   super power 1 (1), "Fire3"
//   right / left shoulder  robot <-> car (T) / robot <-> missile launcher (Y)
//   left / right stick press  reload (R) / minigun, held (G)
//   Back                robot <-> space ship (K), "Cancel"
//   Start               "Pause"
//   d-pad while a level is played  super powers 2 to 5 (up, right, down, left) instead of
//                       moving, and left / right the previous / next weapon (Z / X) where
//                       a form chooses weapons: the stick moves there, and the d-pad is
//                       the menus' arrows
//
// Keys are the game's own (what a rebinding maps the keyboard to), so a pad plays the same
// whatever the keyboard bindings are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_code.h"

namespace engine {

class InputSystem;

enum class PadButton {
  A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// By the names above ("A", "LeftShoulder", "DPadUp"; "LeftX", "RightTrigger"), for scripts.
bool ParsePadButton(std::string_view name, PadButton& out);
bool ParsePadAxis(std::string_view name, PadAxis& out);

class Gamepad {
 public:
  // `source`: its name in the registry ("gamepad 3").
  explicit Gamepad(std::string source) : source_(std::move(source)) {}

  void Button(InputSystem& in, PadButton b, bool down);
  // Sticks -1..1, right and up positive, dead zone already applied; triggers 0..1.
  void Axis(InputSystem& in, PadAxis a, float value);
  // Pulled out: everything it held is let go.
  void Unplug(InputSystem& in);

  const std::string& source() const { return source_; }

 private:
  struct Held {
    PadButton button;
    KeyCode key;
  };
  void HoldKey(InputSystem& in, PadButton b, KeyCode k);
  void LetGo(InputSystem& in, PadButton b);

  std::string source_;
  std::vector<Held> held_;  // game keys its buttons hold down
  bool leftTriggerKey_ = false;  // the left trigger holds its key
  bool dpad_[4] = {};       // d-pad buttons moving (not holding a power)
};

}  // namespace engine
