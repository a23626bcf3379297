// The objects the game keeps for the whole run. The runner builds them, in this order,
// before the start scene, and marks them DontDestroyOnLoad, so a run that starts in any
// scene has them. Add new ones to the list in startup.cpp.
#pragma once

#include <vector>

namespace engine {
class GameObject;
}

namespace app {

struct StartupObject {
  const char* name;
  // Builds the object tree and returns its root.
  engine::GameObject* (*build)();
};

const std::vector<StartupObject>& StartupObjects();

// Builds every object of `list` (the game's list by default) and keeps it across scene
// loads. Returns the roots, in list order.
std::vector<engine::GameObject*> BuildStartupObjects(const std::vector<StartupObject>& list = StartupObjects());

}  // namespace app
