/*
 * Keeps the table of registered scenes and passes load requests to the current engine.
 * SceneRegistry fills and searches one shared list; SceneManager looks a scene up there and goes
 * through Request, which only queues the load with the engine. Scenes must therefore be registered
 * before they are requested.
 */
#include "platform/scenes/scene.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

void Scene::RemoveRoot(GameObject* g) {
  // Erasing shifts the later roots down, so hierarchy order holds; an object that isn't a root is
  // ignored.
  auto it = std::find(roots_.begin(), roots_.end(), g);
  if (it != roots_.end()) roots_.erase(it);
}

namespace {
std::vector<SceneDef>& Defs() {
  // Built on first use, so registration works even from another file's static initialisers.
  static std::vector<SceneDef> d;
  return d;
}
}  // namespace

void SceneRegistry::Register(std::string name, int buildIndex, std::vector<SceneStep> steps) {
  auto& d = Defs();
  for (auto& s : d) {
    // Registering a known name again replaces its index and steps in place, keeping one entry per
    // name.
    if (s.name == name) {
      s.buildIndex = buildIndex;
      s.steps = std::move(steps);
      return;
    }
  }
  d.reserve(64);  // pointers handed out stay valid: scenes are registered once at start-up
  d.push_back({std::move(name), buildIndex, std::move(steps)});
}

const SceneDef* SceneRegistry::Find(std::string_view name) {
  for (auto& s : Defs())
    if (s.name == name) return &s;
  return nullptr;
}

const SceneDef* SceneRegistry::Find(int buildIndex) {
  // Name-only scenes carry -1; without this check, looking up -1 would return the first of them.
  if (buildIndex < 0) return nullptr;
  for (auto& s : Defs())
    if (s.buildIndex == buildIndex) return &s;
  return nullptr;
}

const std::vector<SceneDef>& SceneRegistry::All() { return Defs(); }
// Ends the life of every SceneDef, so pointers from Find must not be used afterwards.
void SceneRegistry::Clear() { Defs().clear(); }

static bool Request(const SceneDef* d, std::shared_ptr<AsyncOperation> async, const std::string& what) {
  Engine* e = Engine::Current();
  if (!d) {
    Debug::LogError("Scene '" + what + "' couldn't be loaded because it has not been added to the build settings");
    // Marks the operation finished so that a caller polling isDone doesn't wait forever; progress
    // stays 0.
    if (async) async->isDone = true;
    return false;
  }
  if (!e) return false;
  e->RequestLoad(d, std::move(async));
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  return Request(SceneRegistry::Find(name), nullptr, std::string(name));
}
bool SceneManager::LoadScene(int buildIndex) {
  return Request(SceneRegistry::Find(buildIndex), nullptr, std::to_string(buildIndex));
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  Request(SceneRegistry::Find(name), op, std::string(name));
  return op;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  Request(SceneRegistry::Find(buildIndex), op, std::to_string(buildIndex));
  return op;
}

// Needs a current engine, since the reference comes straight from it.
Scene& SceneManager::GetActiveScene() { return Engine::Current()->activeScene(); }

int SceneManager::sceneCountInBuildSettings() {
  int n = 0;
  // The comparison adds 0 or 1: indices 0, 1 and -1 count as 2.
  for (auto& s : Defs()) n += s.buildIndex >= 0;
  return n;
}

void DontDestroyOnLoad(GameObject* root) {
  Engine* e = Engine::Current();
  if (e && root) e->MakePersistent(root);
}

}  // namespace engine
