// What the player's weapons really fired in a level, read from the weapons themselves and
// not from the pilot's fingers: a held fire control fires many rounds on one press, a tap on
// a weapon that is cooling down fires none. Launcher rounds (guns, cannons, rockets) come
// from each launcher's own count, firearm rounds from each shot the firearm reports, and the
// laser, a beam rather than rounds, is counted in seconds on.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"

class MainManager;

namespace kits::launcher {
class Launcher;
}
namespace kits::shooter {
class Firearm;
}
class LaserScript;

namespace engine {
class GameObject;
}

namespace app::demo {

class ShotCount {
 public:
  // Once a frame, after the frame ran; `dt` the frame's game time.
  void Watch(double dt);
  int rounds() const { return launcherRounds_ + *firearmRounds_; }
  double laserSeconds() const { return laserSeconds_; }

  // Whether `g` belongs to one of the level's player forms (the shooter's character too).
  static bool PlayerOwned(const MainManager& m, const engine::GameObject* g);

 private:
  struct Counted {
    engine::Ref<kits::launcher::Launcher> launcher;
    int seen = 0;  // its count when last read
  };
  void Find(const MainManager& m);

  std::vector<Counted> launchers_;
  std::vector<engine::Ref<kits::shooter::Firearm>> firearms_;
  std::vector<engine::Ref<LaserScript>> lasers_;
  int launcherRounds_ = 0;
  // Shared with the firearms' listeners, which may outlive this count.
  std::shared_ptr<int> firearmRounds_ = std::make_shared<int>(0);
  double laserSeconds_ = 0;
  double sinceFind_ = 1e9;
};

}  // namespace app::demo
