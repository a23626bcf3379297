// The game's runner with the probe scene and types added.
#include "app/runner/runner.h"
#include "tests/scenarios/probe/probe_types.h"

int main(int argc, char** argv) {
  probe::RegisterProbeScene();
  return app::Main(argc, argv);
}
