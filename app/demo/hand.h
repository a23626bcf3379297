// The demo's hands: fingers on the screen and a stick, through the input system as the
// window's touches and a gamepad would feed it. A tap is a touch down in one frame and up
// in the next, on the centre of what it presses, and only when that is what the finger
// would hit there (shown, on the screen, not covered).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/vector2.h"

namespace engine {
class GameObject;
}

namespace app::demo {

// The input source name of the demo's stick.
inline constexpr std::string_view kStickSource = "demo";

class Hand {
 public:
  // Where a finger lands to press `g`; false with `why` when it cannot be pressed there.
  static bool Reach(engine::GameObject* g, engine::Vector2& at, std::string& why);

  // Before every frame: lifts the fingers of the taps of the frame before.
  void BeginFrame();
  // A touch goes down on `g` for the coming frame and comes up in the next.
  bool Tap(engine::GameObject* g, std::string& why);
  // Holds a finger on `g` until Let is called (or `g` cannot be reached any more).
  bool Hold(engine::GameObject* g, std::string& why);
  void Let(engine::GameObject* g);
  bool Holding(engine::GameObject* g) const;
  // The stick: a named axis at a value (0 lets go of it).
  void Axis(std::string_view axis, float value);
  // Every finger up, every axis at rest.
  void ReleaseAll();

 private:
  struct Finger {
    int id = 0;
    engine::Vector2 at;
    engine::Ref<engine::GameObject> on;
  };
  int NextId();

  std::vector<Finger> lifting_;  // tapped in the frame before
  std::vector<Finger> held_;
  std::vector<std::string> axes_;
  int nextId_ = 0;
};

}  // namespace app::demo
