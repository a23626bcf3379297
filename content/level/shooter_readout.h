// The shooter robot's own HUD: rounds in the magazine and in reserve of the firearm in hand,
// rewritten only when a count changes.
#pragma once

#include "platform/core/mono_behaviour.h"
#include "platform/core/object.h"

namespace engine {
class Text;
}
namespace kits::shooter {
class ShooterManager;
}

class ShooterReadout : public engine::MonoBehaviour {
  FS_OBJECT(ShooterReadout, engine::MonoBehaviour)
 public:
  engine::Ref<kits::shooter::ShooterManager> shooter;
  engine::Ref<engine::Text> ammoText;

  void Update() override;

 private:
  int shownAmmo_ = -1, shownReserve_ = -1;
};
