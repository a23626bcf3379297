/*
 * Derives a widget's look on demand instead of storing it. The pointer handlers count the pointers
 * pressing and hovering, currentState ranks those counts together with interactability and the
 * focus flag, and currentTint turns the result into a colour.
 */
#include "platform/ui/selectable.h"

#include "platform/core/register.h"
#include "platform/ui/graphic.h"

namespace engine {

FS_REGISTER(Selectable) {
  t.Field("interactable", &Selectable::interactable);
  t.Op("SetInteractable", &Selectable::SetInteractable);
}

Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = targetGraphic_.Get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }

SelectionState Selectable::currentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // The order of these tests is the priority. A press whose pointer slides off, with no other
  // hovering, stops showing Pressed and shows it again on return.
  if (pressedBy_ > 0 && hoveredBy_ > 0) return SelectionState::Pressed;
  if (navFocus_) return SelectionState::Selected;
  if (hoveredBy_ > 0) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::currentTint() const {
  Color c = colors.normalColor;
  switch (currentState()) {
    case SelectionState::Normal: break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
  }
  return c * colors.colorMultiplier;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (e.IsPrimary() && IsInteractable()) ++pressedBy_;
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  // Interactability is not tested here: a widget switched off in mid-press must still give its
  // count back.
  if (e.IsPrimary() && pressedBy_ > 0) --pressedBy_;
}

void Selectable::OnPointerEnter(const PointerEventData&) { ++hoveredBy_; }

void Selectable::OnPointerExit(const PointerEventData&) {
  if (hoveredBy_ > 0) --hoveredBy_;
}

// Hidden, it hears no exits or ups; it starts clean when shown again.
void Selectable::OnDisable() { pressedBy_ = hoveredBy_ = 0; }

}  // namespace engine
