#include "platform/ui/button.h"

#include "platform/core/register.h"

namespace engine {

FS_REGISTER(Button) { t.Op("Press", &Button::Press); }

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.IsPrimary()) Press();
}

}  // namespace engine
