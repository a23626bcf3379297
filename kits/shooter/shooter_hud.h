// Third-person shooter kit: the health display. It shows a character's health on a slider
// (0..maximum) and a label ("70 / 200") when refreshed; it does not watch the health by
// itself, so whoever changes the health decides when the display follows.
#pragma once

#include "kits/shooter/shooter_character.h"
#include "platform/core/mono_behaviour.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace kits::shooter {

class ShooterHud : public engine::MonoBehaviour {
  FS_OBJECT(ShooterHud, engine::MonoBehaviour)
  engine::Ref<engine::Slider> healthSlider;  // optional
  engine::Ref<engine::Text> healthText;      // optional
  engine::Ref<ShooterCharacter> character;   // the one Refresh() shows

  // Shows `character`; logs an error when there is none.
  void Refresh();
  // Shows `c` and keeps it as the character.
  void Refresh(ShooterCharacter* c);
  float shownHealth() const { return shown_; }

 private:
  float shown_ = 0;
};

}  // namespace kits::shooter
