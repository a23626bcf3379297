// What happened to the player in a level, read from the scene each frame (it changes
// nothing): every drop of the player's health pools with who caused it, and where the
// player's form is. It names the cause of a loss for the summary line and, when asked,
// writes a status line a second for whoever tunes the pilot.
#pragma once

#include <map>
#include <string>

#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace engine {
class GameObject;
}

namespace app::demo {

class Witness {
 public:
  explicit Witness(int mode) : mode_(mode) {}

  // Once a frame, after the frame ran.
  void Watch(double t);
  // Why the level was lost, as far as the scene shows it ("health 0: 190 from shots of
  // FootSoldier3 ..."); empty when nothing explains it.
  std::string LossCause() const;
  // The player's form, place, health pools and the threats near it, in one line.
  std::string Status(double t) const;

  // The lowest of the health pools, 0..200; and the laser bar.
  float health() const { return health_; }
  float bar() const { return bar_; }

 private:
  struct Drops {
    float total = 0;
    double last = -1;
  };
  void Hurt(const std::string& by, float amount, double t);
  // The enemy nearest to `at` that could have dealt a blow nobody signed.
  std::string NearestShooter(engine::Vector3 at) const;

  int mode_;
  bool seen_ = false;
  float kit_ = 0, hp_ = 0, bar_ = 100, health_ = 200;
  engine::Vector3 at_;
  float tilt_ = 0;  // degrees the form leans off upright
  std::string form_;
  std::map<std::string, Drops> by_;  // who took how much, and when last
  // The senders the pools named last frame: a changed one dealt this frame's blow.
  const engine::GameObject* kitSender_ = nullptr;
  const engine::GameObject* form_obj_ = nullptr;  // the form the pools were read from
  const engine::GameObject* hpSender_ = nullptr;
  std::string lastBy_;
  std::string lastLaser_;  // the laser car whose beam drained the bar last
  double lastAt_ = -1;
};

}  // namespace app::demo
