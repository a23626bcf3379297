// The command line of the formshift executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  std::optional<std::uint64_t> seed;
  double dt = 1.0 / 60;
  std::string dataDir;   // empty: the default data folder
  std::string scene;     // empty: build index 0
  std::string script;
  bool demo = false;  // the self-running demo
  bool demoIdle = false;  // ... with a pilot that leaves the controls alone in the levels
  int width = 1280;
  int height = 720;
  bool help = false;
  bool version = false;
};

// Headless runs without a script, --frames or --seconds stop after this much game time.
inline constexpr double kDefaultHeadlessSeconds = 10.0;

// False with `error` naming the bad option or value.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string Usage();

}  // namespace app
