#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps its preferences and log: $XDG_DATA_HOME/formshift, or
// $HOME/.local/share/formshift. Created when missing; if that fails the path is
// still returned (and the failure logged) so callers fall back to memory.
std::filesystem::path DefaultDataDir();

}  // namespace engine
