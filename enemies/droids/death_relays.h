// Scene components that connect a droid's deaths from other sources to its own death.
#pragma once

#include "platform/core/mono_behaviour.h"

namespace Varnel::Brawlbots {

// On a droid that also carries the player weapons' hit points: their death message
// ("OnDead") runs the droid's own death once, so it leaves its burning wreck.
class DroidDeathRelay : public engine::MonoBehaviour {
  FS_OBJECT(DroidDeathRelay, engine::MonoBehaviour)
  void OnDead();

 private:
  bool relayed_ = false;
};

// Answers the "OnComponentDeath" message of a droid's parts: when every part under the
// droid is destroyed, the droid dies.
class DroidPartsDeath : public engine::MonoBehaviour {
  FS_OBJECT(DroidPartsDeath, engine::MonoBehaviour)
  int partsDestroyed = 0;  // deaths reported so far, repeats included

  void OnComponentDeath();
};

}  // namespace Varnel::Brawlbots
