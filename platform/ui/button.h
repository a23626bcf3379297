// A push button: onClick runs when the primary pointer is pressed and lifted on it.
#pragma once

#include <string>

#include "platform/core/binding.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  FS_OBJECT(Button, Selectable)
  Event onClick;
  std::string clickSound = "click";  // the registered clip a press plays; empty for none

  // Runs onClick as a click would: only while interactable.
  void Press();
  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace engine
