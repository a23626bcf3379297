// The base of the widgets the player presses: whether they take input, and the tint each
// state shows (drawing multiplies the target graphic's colour by it).
#pragma once

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // The keyboard or gamepad focus: brighter, and above 1 so it shows on dark colours too.
  Color selectedColor{1.45f, 1.45f, 1.3f, 1.0f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;  // seconds a tint change takes when drawn
  // Held down, the widget and what it holds are drawn this much smaller about its centre.
  float pressedScale = 1.0f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled, Selected };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  FS_OBJECT(Selectable, Behaviour)
  // A widget that is not interactable still catches the pointer (nothing behind it is
  // touched) but does nothing.
  bool interactable = true;
  ColorBlock colors;

  void SetInteractable(bool on) { interactable = on; }
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // The graphic the tint applies to: the one set, else the graphic on this object.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);

  SelectionState currentState() const;
  Color currentTint() const;

  // Whether the keyboard or gamepad focus is on it (set by the navigation system).
  bool navigationFocus() const { return navFocus_; }
  void SetNavigationFocus(bool on) { navFocus_ = on; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnDisable() override;

 private:
  Ref<Graphic> targetGraphic_;
  int pressedBy_ = 0;  // primary pointers holding it down
  int hoveredBy_ = 0;  // pointers over it
  bool navFocus_ = false;
};

}  // namespace engine
