// Registers every scene of the game, in build order. Called once by the runner (and by
// tests) before the first scene loads; calling it again registers the same scenes again.
#pragma once

namespace content {

void RegisterAll();

}  // namespace content
