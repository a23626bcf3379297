// The input registry: keys, pointers (mouse and touches) and named axes and buttons.
//
// Every source (the window's keyboard and mouse, a gamepad, on-screen controls, scripts)
// queues events; the input system applies them at the start of the next frame, so a state
// holds for the whole frame and "pressed this frame" is true in exactly one frame. A second
// change of the same key, button or finger within one batch waits for the next frame, so a
// press shorter than a frame is still seen.
//
// Named axes and buttons ("Horizontal", "Mouse X", "T", "Space", any other name) are fed by
// several sources at once: each source sets its own value, and the value read is the one of
// the largest magnitude (ties go to the keyboard, then the mouse, then the other sources in
// name order). A named button is held while any source holds it or the axis of that name
// reads at least 0.5 in magnitude; a held button source counts as the value 1 on its axis.
//
// Keyboard keys feed axes only through bindings: A/D and the left/right arrows feed
// "Horizontal", W/S and the up/down arrows "Vertical", E feeds "T" and Q feeds "Space" (the
// vertical controls of a flying form), F and Left Ctrl hold "Fire1". T and Y are read
// directly by the game (form changes) and feed no axis. The left mouse button pressed away
// from the UI holds the fire key F.
//
// Mouse look: where the window can capture the pointer (relative mouse mode), the game
// allows it while a level is being played (SetMouseLookAllowed, every frame). A mouse click
// that no UI element catches then captures the mouse: its motion turns the camera through
// "Mouse X" / "Mouse Y" (times mouseLookScale), the pointer stays put and its buttons fire
// and never reach the UI. The capture ends when the game stops allowing it (a panel, a
// dialog, the menu or an ad shows), on Escape, and when the window loses focus or is
// minimised; the next click in the game view takes it again. Touches never capture. With
// capture available, a free pointer's motion is only a pointer: it does not look.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/type_info.h"
#include "platform/input/key_code.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
FS_ENUM(TouchPhase, {"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4})

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// A pointer change applied this frame. BeginFrame hands them, in order, to the UI's event
// system (the one path every pointer takes: mouse, touch and scripts). The mouse's buttons
// are pointers -1 (left), -2 (right), -3 (middle); touches are their finger ids.
struct PointerEvent {
  enum class Kind { Down, Up, Move };
  int pointerId = -1;
  Kind kind = Kind::Move;
  Vector2 position;
};

// The game's fire key, which the left mouse button holds while pressed away from the UI.
inline constexpr KeyCode kMouseFireKey = KeyCode::F;

// Source names used by the platform; any other string names a source too.
inline constexpr std::string_view kKeyboardSource = "keyboard";
inline constexpr std::string_view kMouseSource = "mouse";
inline constexpr std::string_view kScriptSource = "script";

class InputSystem : public EngineSystem {
 public:
  InputSystem();
  // First of all systems: everything else in the frame sees the new state.
  int order() const override { return -1000; }
  void BeginFrame() override;

  // ---- sources (queued) ----
  // `k` as the game reads it (scripts, tests).
  void QueueKey(KeyCode k, bool down);
  // A key of the keyboard itself: the player's rebinding maps it to the key the game
  // reads (the window sends these).
  void QueueDeviceKey(KeyCode physical, bool down);
  void QueueMouseButton(int button, bool down);
  void QueueMouseMove(Vector2 position);
  // Motion of a captured mouse, in pixels (right and up positive): it looks, it points at
  // nothing.
  void QueueMouseDelta(Vector2 pixels);
  void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
  void QueueAxisSource(std::string_view source, std::string_view axis, float value);
  void QueueButtonSource(std::string_view source, std::string_view name, bool down);

  // ---- state of this frame ----
  bool Key(KeyCode k) const { return Bits(k) & kHeld; }
  bool KeyDown(KeyCode k) const { return Bits(k) & kDown; }
  bool KeyUp(KeyCode k) const { return Bits(k) & kUp; }
  // The first keyboard key that went down this frame as the keyboard names it, before any
  // rebinding (a script's key counts as the keyboard's); None without one. What a
  // key-binding screen listens to.
  KeyCode deviceKeyDown() const { return deviceKeyDown_; }
  bool anyKey() const;
  bool anyKeyDown() const;
  Vector2 mousePosition() const { return mouse_; }
  bool MouseButton(int b) const { return b >= 0 && b < 3 && (mouseButtons_[b] & kHeld); }
  bool MouseButtonDown(int b) const { return b >= 0 && b < 3 && (mouseButtons_[b] & kDown); }
  bool MouseButtonUp(int b) const { return b >= 0 && b < 3 && (mouseButtons_[b] & kUp); }
  const std::vector<Touch>& touches() const { return touches_; }
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  float Axis(std::string_view name) const;
  float AxisRaw(std::string_view name) const;
  bool Button(std::string_view name) const;
  bool ButtonDown(std::string_view name) const;
  bool ButtonUp(std::string_view name) const;

  // Gamepads plugged in now (the window counts them as they come and go).
  int gamepadCount() const { return gamepads_; }
  void SetGamepadCount(int n) { gamepads_ = n < 0 ? 0 : n; }

  // ---- mouse look ----
  // The window can capture the pointer (set by the window; headless runs cannot).
  void SetMouseCaptureAvailable(bool on);
  bool mouseCaptureAvailable() const { return captureAvailable_; }
  // The game: mouse look may capture now. Off releases a capture at once.
  void SetMouseLookAllowed(bool on);
  bool mouseLookAllowed() const { return lookAllowed_; }
  bool mouseCaptured() const { return captured_; }
  // The window lost the focus or was minimised.
  void ReleaseMouseCapture() { captured_ = false; }
  // A control that stands for the game view (a look area) takes the mouse for looking, as a
  // click into the view would; false where it cannot be taken now.
  bool CaptureMouse() {
    if (captureAvailable_ && lookAllowed_) captured_ = true;
    return captured_;
  }
  // "Mouse X" / "Mouse Y" per pixel of captured motion, relative to the free mouse's 0.1.
  float mouseLookScale = 1;
  // The game, every frame: a level is being played with nothing in front of it (a gamepad's
  // d-pad then fires powers instead of moving).
  bool levelInPlay = false;

  // ---- configuration ----
  // The keyboard's contribution to an axis moves towards the keys' value at `sensitivity`
  // units a second and back to 0 at `gravity`; with snap it jumps to 0 when the direction
  // reverses. Other sources are analog and read as set.
  void SetAxisSmoothing(std::string_view axis, float sensitivity, float gravity, bool snap);
  // A key adds `value` to an axis while held (the sum is clamped to [-1, 1]).
  void BindKey(KeyCode k, std::string_view axis, float value);
  void UnbindKey(KeyCode k);
  void ResetKeyBindings();

  // Rebinding: the keyboard's key `physical` now acts as the game's key `logical`, and the
  // key `logical` itself acts as nothing unless it is some other key's stand-in. Keys
  // never remapped act as themselves; None as `physical` undoes the remap of `logical`.
  void RemapKey(KeyCode logical, KeyCode physical);
  void ResetKeyRemaps();
  // The keyboard key that acts as `logical` now (None when no key does).
  KeyCode PhysicalKeyFor(KeyCode logical) const;

 private:
  enum : std::uint8_t { kHeld = 1, kDown = 2, kUp = 4 };
  struct QueuedEvent {
    enum class Type { Key, MouseButton, MouseMove, MouseDelta, Touch, Axis, Button } type = Type::Key;
    int code = 0;
    int physical = 0;  // keys: the keyboard's own key
    bool down = false;
    float value = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
    std::string source, name;
  };
  struct Smoothing {
    float sensitivity = 3;
    float gravity = 3;
    bool snap = true;
  };
  struct Named {
    std::map<std::string, float, std::less<>> axes;        // by source
    std::set<std::string, std::less<>> buttons;             // sources holding it
    float keyboardRaw = 0;
    float keyboardSmooth = 0;
    float mouse = 0;
    bool held = false, down = false, up = false;
  };
  struct Binding {
    KeyCode key;
    std::string axis;
    float value;
  };

  std::uint8_t Bits(KeyCode k) const {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCodeCount ? keys_[i] : 0;
  }
  bool Apply(const QueuedEvent& e, std::set<std::string>& changed);
  float Pick(const Named& n, bool smoothed) const;
  Named& NamedFor(std::string_view name);
  const Named* FindNamed(std::string_view name) const;

  void QueueKeyEvent(int logical, int physical, bool down);

  std::vector<QueuedEvent> queue_;
  KeyCode deviceKeyDown_ = KeyCode::None;
  bool mouseFires_ = false;
  bool captureAvailable_ = false;
  bool lookAllowed_ = false;
  bool captured_ = false;
  // Per mouse button: its press went to the UI, so its release does too.
  bool uiPressed_[3] = {};
  std::uint8_t keys_[kKeyCodeCount] = {};
  std::uint8_t mouseButtons_[3] = {};
  Vector2 mouse_;
  Vector2 mouseDelta_;
  Vector2 lookDelta_;  // captured motion
  bool mouseSeen_ = false;  // the first position the pointer is seen at is not a movement
  std::vector<Touch> touches_;
  std::vector<PointerEvent> pointerEvents_;
  std::map<std::string, Named, std::less<>> named_;
  std::map<std::string, Smoothing, std::less<>> smoothing_;
  std::vector<Binding> bindings_;
  int gamepads_ = 0;
  // Per keyboard key, the key the game hears; -1: itself.
  std::int16_t remap_[kKeyCodeCount];
};

// The static facade game code calls; it reads the current engine's input system. With no
// engine, queries read as nothing held and events are dropped.
class Input : public Object {
  FS_OBJECT(Input, Object)
  Input() = delete;

  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool anyKey();
  static bool anyKeyDown();

  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static int touchCount();
  static Touch GetTouch(int index);  // index out of range: a default touch and a log line

  static float GetAxis(const std::string& name);
  static float GetAxisRaw(const std::string& name);
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);

  static int gamepadCount();
  // For scripts and tests: stands in for pads plugged in or pulled out.
  static void SetGamepadCount(int n);

  // Mouse look (see the top of this file), for scripts: `expect call Input.mouseCaptured
  // true`; SetMouseCaptureAvailable stands in for a window that can capture.
  static bool mouseCaptured();
  static bool mouseLookAllowed();
  static float mouseLookScale();
  static void SetMouseCaptureAvailable(bool on);

  // A source's value for a named axis or button; 0 / false withdraws it.
  static void SetAxisSource(std::string_view source, std::string_view axis, float value);
  static void SetButtonSource(std::string_view source, std::string_view name, bool down);

  // The system of the current engine (made on first use; the runner makes it before the
  // first frame), or null without an engine.
  static InputSystem* System();
};

}  // namespace engine
