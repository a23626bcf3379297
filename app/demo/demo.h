// The self-running demo: plays the game from the splash through the menu into a level of
// every mode, as a player would, through the input system only (taps on the on-screen
// buttons, named axes, keys). It prints one line per level and a closing line.
#pragma once

#include <functional>
#include <iosfwd>

namespace app::demo {

struct Host {
  // Runs one frame; false when the run must stop (the game quit, or the run's limit).
  std::function<bool()> frame;
  double dt = 1.0 / 60;
  std::ostream* out = nullptr;  // the summary lines
  std::ostream* err = nullptr;  // what went wrong
  // Game seconds a level may take before it counts as lost.
  double levelSeconds = 300;
  // The pilot leaves the controls alone in the levels (the menus are still walked): a
  // player who does nothing must lose.
  bool idle = false;
};

// 0 when every mode reached its win or loss panel without an error and the pilot won the
// career, rocket-launcher, shooter and armed-car levels; else 1.
int Run(Host host);

}  // namespace app::demo
