/*
 * Copies a character's current health to the linked widgets at the moment of the call. Both
 * Refresh forms end in the one taking a character, which remembers it for the next call without
 * one.
 */
#include "kits/shooter/shooter_hud.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace kits::shooter {

using namespace engine;

// An empty reference arrives as null and is reported by the other overload.
void ShooterHud::Refresh() { Refresh(character.Get()); }

void ShooterHud::Refresh(ShooterCharacter* c) {
  if (!c) {
    Debug::LogError("ShooterHud on '" + gameObject()->Path() + "': Refresh has no character to show");
    return;
  }
  character = c;
  shown_ = c->currentHealth();
  if (Slider* s = healthSlider.Get()) {
    // The range goes in before the value, which a slider cuts to its range.
    s->SetMinValue(0);
    s->SetMaxValue(c->maxHealth());
    // Redrawing the display must not look like a user's change to the slider's listeners.
    s->SetValueWithoutNotify(shown_);
  }
  // Rounded up: a character still alive never reads 0.
  if (Text* t = healthText.Get()) t->text = ui::FormatNumber(std::ceil(shown_)) + " / " + ui::FormatNumber(c->maxHealth());
}

FS_REGISTER(ShooterHud) {
  t.Namespace("kits.shooter");
  t.Field("healthSlider", &ShooterHud::healthSlider);
  t.Field("healthText", &ShooterHud::healthText);
  t.Field("character", &ShooterHud::character);
  t.Property<float>("shownHealth", [](ShooterHud& h) { return h.shownHealth(); }, nullptr);
  // The casts pick one overload each.
  t.Op("Refresh", static_cast<void (ShooterHud::*)()>(&ShooterHud::Refresh));
  t.Op("Refresh", static_cast<void (ShooterHud::*)(ShooterCharacter*)>(&ShooterHud::Refresh));
}

}  // namespace kits::shooter
