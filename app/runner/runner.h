// The game's main loop: sets up the data folder, the log, the preferences store and the
// engine, builds the start-up objects and the start scene, then runs frames (or a script).
#pragma once

#include <iosfwd>

#include "app/runner/options.h"

namespace app {

// The exit code: 0 done, 1 a script check failed, 2 a bad start (scene, script file) or a
// bad script line.
int Run(const Options& options, std::ostream& out, std::ostream& err);

// The whole command line: options, --help, --version, then Run.
int Main(int argc, char** argv);

}  // namespace app
