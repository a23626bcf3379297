/*
 * Passes deaths reported by message on to the Health beside these components: both relays end in
 * Kill, which skips a Health already dead and otherwise empties and marks it before calling
 * OnDeath.
 */
#include "enemies/droids/death_relays.h"

#include "enemies/droids/health.h"
#include "platform/core/register.h"

namespace Varnel::Brawlbots {

namespace {

// The droid's own death, as if its hit points had run out.
void Kill(Health* h) {
  if (!h || h->dead) return;
  h->health = 0;
  h->dead = true;
  h->SetEnabled(false);
  h->OnDeath();
}

}  // namespace

FS_REGISTER(DroidDeathRelay) {
  t.Namespace("Varnel.Brawlbots");
  t.Op("OnDead", &DroidDeathRelay::OnDead);
}

void DroidDeathRelay::OnDead() {
  if (relayed_) return;
  relayed_ = true;
  Kill(GetComponent<Health>());
}

FS_REGISTER(DroidPartsDeath) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("partsDestroyed", &DroidPartsDeath::partsDestroyed);
  t.Op("OnComponentDeath", &DroidPartsDeath::OnComponentDeath);
}

void DroidPartsDeath::OnComponentDeath() {
  ++partsDestroyed;
  // Inactive parts count too. One living part keeps the droid alive.
  for (ComponentHealth* part : GetComponentsInChildren<ComponentHealth>(true))
    if (!part->Dead()) return;
  Kill(GetComponent<Health>());
}

}  // namespace Varnel::Brawlbots
