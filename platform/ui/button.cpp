/*
 * Sends primary clicks and the registered Press operation down one path: check that the button is
 * interactable, play the cue, invoke onClick.
 */
#include "platform/ui/button.h"

#include "platform/audio/sound_cue.h"
#include "platform/core/register.h"

namespace engine {

FS_REGISTER(Button) {
  t.Field("clickSound", &Button::clickSound);
  t.Op("Press", &Button::Press);
}

void Button::Press() {
  if (!IsInteractable()) return;
  if (!clickSound.empty()) PlayUiCue(clickSound, 0.8f);
  onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.IsPrimary()) Press();
}

}  // namespace engine
