// A ship or helicopter takes a free path of its kind when it is created and follows it;
// with none free it removes itself. Its slot is handed back when it goes.
#pragma once

#include "platform/core/mono_behaviour.h"

class WayPointEnemies : public engine::MonoBehaviour {
  FS_OBJECT(WayPointEnemies, engine::MonoBehaviour)
  bool IsShip = false;
  bool Isheli = false;
  int Pathindex = 0;

  void Awake() override;
  void OnDestroy() override;

  // Whether this enemy holds a path slot (one that found no free path holds none).
  bool holdsPath() const { return holds_; }

 private:
  bool holds_ = false;
  bool heldSky_ = false;  // which list the slot was taken from
};
