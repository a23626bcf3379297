/*
 * Runs a table of builder functions against the current engine, which must already exist, and
 * marks each root they return to outlive scene loads.
 */
#include "app/runner/startup.h"

#include "app/runner/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/scenes/scene.h"
#include "frontend/settings.h"
#include "services/services_startup.h"

namespace app {

const std::vector<StartupObject>& StartupObjects() {
  static const std::vector<StartupObject> list = {
      {"AppServices", &BuildAppServices},
      {"GameServices", &BuildGameServices},
      {"GameSettings", &BuildGameSettings},
  };
  return list;
}

std::vector<engine::GameObject*> BuildStartupObjects(const std::vector<StartupObject>& list) {
  std::vector<engine::GameObject*> roots;
  engine::Engine* e = engine::Engine::Current();
  for (const auto& s : list) {
    // One construction scope each: the object wakes once it is fully built.
    e->BeginConstruction();
    engine::GameObject* root = s.build();
    e->EndConstruction();
    // A builder may return null; its entry then adds nothing to the result, so there can be fewer
    // roots than list entries.
    if (!root) continue;
    engine::DontDestroyOnLoad(root);
    roots.push_back(root);
  }
  return roots;
}

}  // namespace app
