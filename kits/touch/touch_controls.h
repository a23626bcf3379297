// Touch input kit: on-screen controls that feed the input registry's named axes and
// buttons, so game code reads Input::GetAxis("Horizontal") or GetButton("Jump") the same
// whether a finger, the keyboard or a gamepad moved it. Each control is UI under a canvas
// with a raycaster and is its own input source; the registry combines it with the others
// (the value of largest magnitude wins, a button is held while any source holds it).
//
// Values set in a frame are read from the next frame on: the registry applies queued
// sources at the start of a frame, before the UI hears that frame's pointers.
#pragma once

#include <string>
#include <vector>

#include "platform/core/binding.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class RectTransform;
class Text;
}

namespace kits::touch {

// Tunables of the controls, filled by DefaultTouchSettings().
struct TouchSettings {
  // Joystick: the knob's travel in canvas units; 0 takes half the smaller side of the
  // joystick's rectangle.
  float joystickRadius = 0;
  // Joystick: deflections below this share of the radius read 0 (a resting thumb).
  float joystickDeadZone = 0.1f;
  // Joystick: the centre jumps to where the finger lands instead of the rectangle's middle.
  bool joystickFloating = false;
  // Look area: axis units per pixel dragged in one frame (the platform's mouse gives 0.1).
  float lookSensitivity = 0.1f;
};

TouchSettings DefaultTouchSettings();

// The finger (or mouse button) a control follows; one at a time.
struct Finger {
  bool has = false;
  int id = 0;
};

// A thumb stick: dragging inside a circle gives each axis -1..1 (right and up positive);
// letting go returns both to 0.
class TouchJoystick : public engine::MonoBehaviour,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
  FS_OBJECT(TouchJoystick, engine::MonoBehaviour)
  TouchJoystick();

  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 0;
  float deadZone = 0.1f;
  bool floating = false;
  engine::Ref<engine::RectTransform> handle;  // optional knob, moved to show the value

  void Apply(const TouchSettings& s);
  engine::Vector2 value() const { return value_; }
  bool held() const { return finger_.has; }
  // The registry's name for this control.
  const std::string& sourceName() const { return source_; }

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnDisable() override;

 private:
  void Follow(engine::Vector2 screen);
  void Feed(engine::Vector2 v);
  float RadiusPixels() const;

  std::string source_;
  Finger finger_;
  engine::Vector2 centre_;
  engine::Vector2 value_;
  bool warnedNames_ = false;
  mutable bool warnedRadius_ = false;
};

// A look area: the distance a finger drags in a frame becomes that frame's "Mouse X" /
// "Mouse Y" (right and up positive), as a mouse would give; a still finger reads 0.
class TouchLookArea : public engine::MonoBehaviour,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
  FS_OBJECT(TouchLookArea, engine::MonoBehaviour)
  TouchLookArea();

  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";
  float sensitivity = 0.1f;

  void Apply(const TouchSettings& s);
  bool held() const { return finger_.has; }
  const std::string& sourceName() const { return source_; }

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void Update() override;
  void OnDisable() override;

 private:
  std::string source_;
  Finger finger_;
  engine::Vector2 pending_;  // pixels dragged since the last Update
  engine::Vector2 sent_;
  bool warned_ = false;
};

// A button that holds a named button ("Jump", "Fire", "Space", "T", ...) while pressed,
// and optionally an axis at a value ("Vertical" at 1 for an accelerator).
class TouchButton : public engine::MonoBehaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
  FS_OBJECT(TouchButton, engine::MonoBehaviour)
  TouchButton();

  std::string buttonName = "Jump";
  std::string axisName;  // empty: no axis
  float axisValue = 1;
  engine::Event onDown;  // the button went down (finger or Press)
  engine::Event onUp;

  bool isPressed() const { return finger_.has || heldByCode_; }
  // For code: holds or lets go as a finger would.
  void Press();
  void Release();
  const std::string& sourceName() const { return source_; }

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnDisable() override;

 private:
  void Changed(bool wasPressed);
  std::string source_;
  Finger finger_;
  bool heldByCode_ = false;
  bool warned_ = false;
};

// Marks a group of controls and labels (a weapon selector: previous, name, next, fire) that
// the canvas's OnScreenControls sizes and moves as one, so its parts stay together.
class TouchControlGroup : public engine::MonoBehaviour {
  FS_OBJECT(TouchControlGroup, engine::MonoBehaviour)
};

// Put on the canvas that holds a set of on-screen controls: the canvas draws (and catches
// touches) only while `shown` is on and no gamepad is connected, since a pad wins over the
// on-screen controls; every control under it (sticks, buttons, anything a finger presses) is
// drawn at `scale` around its own pivot. A look area is a region, not a control: it keeps
// its size. Both are process-wide: the player's settings set them.
//
// Sized controls are then packed: each stays inside the screen `edgeMargin` from its edges,
// `gap` away from every other shown control and from the `keepClear` objects (the HUD over
// them); a control pushed off an edge moves inwards, two that grow into each other move
// apart. When the shown controls cannot all fit at `scale`, they are drawn at the largest
// size that fits (`appliedScale`). Labels on a control follow its size but stay on one line
// inside it and never below `minFontSize`, the control widening where a label needs it.
class OnScreenControls : public engine::MonoBehaviour {
  FS_OBJECT(OnScreenControls, engine::MonoBehaviour)
  static inline bool shown = true;
  static inline float scale = 1;
  // Empty: always. Otherwise the canvas shows only while one of these is shown, for controls
  // that belong to other canvases' forms but must lie under them (a look area under a HUD).
  std::vector<engine::Ref<engine::GameObject>> showWith;
  // What the controls must not cover: each object with everything drawn under it.
  std::vector<engine::Ref<engine::GameObject>> keepClear;
  float edgeMargin = 8;   // canvas units
  float gap = 4;          // canvas units between two controls
  float minFontSize = 12;  // canvas units: 12 px at 1280x720

  // Whether on-screen controls show now.
  static bool Visible();
  // Whether this canvas shows now: Visible() and one of showWith shown.
  bool ShowsNow() const;
  // The size the controls are drawn at: `scale` clamped, or less where they did not fit.
  float appliedScale() const { return applied_; }
  // Lays the controls out again now (it happens by itself when what they depend on changes).
  void Relayout();

  void Start() override;
  void LateUpdate() override;

 private:
  struct Label {
    engine::Ref<engine::Text> text;
    int baseFont = 0;
  };
  struct Sized {
    engine::Ref<engine::RectTransform> rect;
    engine::Vector2 base;          // local scale
    engine::Vector2 baseAnchored;  // anchored position
    std::vector<Label> labels;
    bool group = false;  // a TouchControlGroup: measured by what is drawn under it
  };
  struct Placement;
  bool Place(float s, std::vector<Placement>& items, const std::vector<engine::Rect>& clear) const;
  std::vector<double> Signature() const;
  std::vector<Sized> sized_;
  std::vector<double> signature_;
  float applied_ = -1;
  bool started_ = false;
};

// Ready-made controls under `parent` (a canvas or an element in one); `rect` is in the
// parent's units from its lower-left corner. Each gets an image so the pointer hits it.
TouchJoystick* CreateJoystick(engine::Transform* parent, const std::string& name, engine::Rect rect,
                              const TouchSettings& s = DefaultTouchSettings());
TouchLookArea* CreateLookArea(engine::Transform* parent, const std::string& name, engine::Rect rect,
                              const TouchSettings& s = DefaultTouchSettings());
TouchButton* CreateButton(engine::Transform* parent, const std::string& name, const std::string& buttonName,
                          engine::Rect rect);

}  // namespace kits::touch
