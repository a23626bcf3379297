/*
 * Translates pad events into queued input: named buttons, axes and game keys. Button works from
 * fixed tables, Axis from a switch, and both push events to the InputSystem instead of changing
 * its state directly. The keys that a button took are remembered in held_, so that its release
 * undoes exactly those, even if the level state has changed in between. Unplug queues the release
 * of whatever the pad still holds and clears that memory.
 */
#include "platform/input/gamepad.h"

#include <algorithm>
#include <iterator>

#include "platform/input/input.h"

namespace engine {

namespace {

// A button may have several rows, and Button sends them all: A gives both "Jump" and "Submit".
struct NamedButton {
  PadButton button;
  const char* name;
};
constexpr NamedButton kNamed[] = {
    {PadButton::A, "Jump"},          {PadButton::A, "Submit"},     {PadButton::B, "Cancel"},
    {PadButton::B, "Fire2"},         {PadButton::X, "Fire1"},      {PadButton::Y, "Fire3"},
    {PadButton::Start, "Pause"},     {PadButton::Back, "Cancel"},  {PadButton::LeftShoulder, "Y"},
    {PadButton::RightShoulder, "T"},
};

// Each key in this table and the d-pad ones belongs to one button. LetGo does not count holders,
// so a key shared by two buttons would come up at the first release.
struct KeyButton {
  PadButton button;
  KeyCode key;
};
constexpr KeyButton kKeys[] = {
    {PadButton::A, KeyCode::Space},         {PadButton::B, KeyCode::U},          {PadButton::X, KeyCode::F},
    {PadButton::Y, KeyCode::Alpha1},        {PadButton::RightShoulder, KeyCode::T}, {PadButton::LeftShoulder, KeyCode::Y},
    {PadButton::LeftStick, KeyCode::R},     {PadButton::RightStick, KeyCode::G},    {PadButton::Back, KeyCode::K},
};

// Up, down, left, right: the powers the d-pad fires while a level is played; left and right
// also choose the previous / next weapon (Z / X) where a form has weapons to choose from
// (the robot's powers and the weapon choices never show together).
constexpr KeyCode kDPadPowers[4] = {KeyCode::Alpha2, KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha3};
// Same order as kDPadPowers; None marks a direction without a weapon key.
constexpr KeyCode kDPadWeapons[4] = {KeyCode::None, KeyCode::None, KeyCode::Z, KeyCode::X};

// The left trigger as a button: pressed past kPressAt, let go below kReleaseAt, so that a
// trigger resting near the line does not chatter.
constexpr KeyCode kLeftTriggerKey = KeyCode::M;
constexpr float kPressAt = 0.5f;
constexpr float kReleaseAt = 0.3f;

// The index into both d-pad key tables and dpad_, or -1 for other buttons.
int DPadIndex(PadButton b) {
  switch (b) {
    case PadButton::DPadUp: return 0;
    case PadButton::DPadDown: return 1;
    case PadButton::DPadLeft: return 2;
    case PadButton::DPadRight: return 3;
    default: return -1;
  }
}

// Must follow the order of PadButton, since the parser casts the index. The asserts below check
// only the lengths, so a swapped pair would still compile.
constexpr const char* kButtonNames[] = {"A", "B", "X", "Y", "Back", "Start", "LeftStick", "RightStick", "LeftShoulder",
                                       "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
constexpr const char* kAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
static_assert(std::size(kButtonNames) == static_cast<std::size_t>(PadButton::Count));
static_assert(std::size(kAxisNames) == static_cast<std::size_t>(PadAxis::Count));

}  // namespace

// Matches exact case; out is left alone when the name is unknown.
bool ParsePadButton(std::string_view name, PadButton& out) {
  for (std::size_t i = 0; i < std::size(kButtonNames); ++i)
    if (name == kButtonNames[i]) {
      out = static_cast<PadButton>(i);
      return true;
    }
  return false;
}

bool ParsePadAxis(std::string_view name, PadAxis& out) {
  for (std::size_t i = 0; i < std::size(kAxisNames); ++i)
    if (name == kAxisNames[i]) {
      out = static_cast<PadAxis>(i);
      return true;
    }
  return false;
}

// A repeated press of a button already holding this key queues nothing.
void Gamepad::HoldKey(InputSystem& in, PadButton b, KeyCode k) {
  for (const Held& h : held_)
    if (h.button == b && h.key == k) return;
  held_.push_back({b, k});
  in.QueueKey(k, true);
}

void Gamepad::LetGo(InputSystem& in, PadButton b) {
  for (const Held& h : held_)
    if (h.button == b) in.QueueKey(h.key, false);
  // Forgotten after the key-ups are queued, as the loop above reads these entries.
  std::erase_if(held_, [b](const Held& h) { return h.button == b; });
}

void Gamepad::Button(InputSystem& in, PadButton b, bool down) {
  if (b >= PadButton::Count) return;
  for (const NamedButton& n : kNamed)
    if (n.button == b) in.QueueButtonSource(source_, n.name, down);
  for (const KeyButton& k : kKeys)
    if (k.button == b) {
      if (down) HoldKey(in, b, k.key);
      else LetGo(in, b);
    }
  const int d = DPadIndex(b);
  if (d < 0) return;
  if (down) {
    // Decided at the press, so the release lets go of what the press took.
    if (in.levelInPlay) {
      // Example: left pressed in play takes Alpha5 and Z, and leaves dpad_ alone so that it does
      // not steer.
      HoldKey(in, b, kDPadPowers[d]);
      if (kDPadWeapons[d] != KeyCode::None) HoldKey(in, b, kDPadWeapons[d]);
    } else {
      dpad_[d] = true;
    }
  } else {
    // Both outcomes of a press are undone, whichever it was; the one that did not happen has
    // nothing to undo.
    LetGo(in, b);
    dpad_[d] = false;
  }
  // The d-pad has a source name of its own, so its zero does not wipe out the stick's value on the
  // same axis.
  const std::string dpad = source_ + " dpad";
  // Right minus left: opposite directions held together cancel to 0.
  in.QueueAxisSource(dpad, "Horizontal", static_cast<float>(dpad_[3]) - static_cast<float>(dpad_[2]));
  in.QueueAxisSource(dpad, "Vertical", static_cast<float>(dpad_[0]) - static_cast<float>(dpad_[1]));
}

void Gamepad::Axis(InputSystem& in, PadAxis a, float value) {
  const float v = std::clamp(value, -1.0f, 1.0f);
  switch (a) {
    case PadAxis::LeftX: in.QueueAxisSource(source_, "Horizontal", v); break;
    case PadAxis::LeftY: in.QueueAxisSource(source_, "Vertical", v); break;
    case PadAxis::RightX: in.QueueAxisSource(source_, "Mouse X", v); break;
    case PadAxis::RightY: in.QueueAxisSource(source_, "Mouse Y", v); break;
    case PadAxis::RightTrigger: in.QueueAxisSource(source_, "T", std::max(0.0f, v)); break;
    case PadAxis::LeftTrigger:
      in.QueueAxisSource(source_, "Space", std::max(0.0f, v));
      // Example: readings 0.52, 0.4, 0.55 make one press, and 0.29 ends it. Between the two limits
      // the key keeps its state.
      if (!leftTriggerKey_ && v >= kPressAt) {
        leftTriggerKey_ = true;
        in.QueueKey(kLeftTriggerKey, true);
      } else if (leftTriggerKey_ && v < kReleaseAt) {
        leftTriggerKey_ = false;
        in.QueueKey(kLeftTriggerKey, false);
      }
      break;
    case PadAxis::Count: break;
  }
}

void Gamepad::Unplug(InputSystem& in) {
  // These must cover the axes that Axis feeds: a source's value stays until it sends 0.
  for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "T", "Space"}) in.QueueAxisSource(source_, axis, 0);
  in.QueueAxisSource(source_ + " dpad", "Horizontal", 0);
  in.QueueAxisSource(source_ + " dpad", "Vertical", 0);
  for (const NamedButton& n : kNamed) in.QueueButtonSource(source_, n.name, false);
  // Queued before held_ is cleared, or the keys would stay down in the input system.
  for (const Held& h : held_) in.QueueKey(h.key, false);
  held_.clear();
  if (leftTriggerKey_) in.QueueKey(kLeftTriggerKey, false);
  leftTriggerKey_ = false;
  for (bool& d : dpad_) d = false;
}

}  // namespace engine
