// Scenes: registered by name and build index, built by builder functions, loaded at once
// or over several frames.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  // Roots in hierarchy order.
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  void AddRoot(GameObject* g) { roots_.push_back(g); }
  void RemoveRoot(GameObject* g);
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  std::vector<GameObject*> roots_;
};

// A scene's builder: one or more steps, each run in its own frame when the scene loads in
// the background (so progress can be shown), all at once otherwise.
using SceneStep = std::function<void(Scene&)>;

struct SceneDef {
  std::string name;
  int buildIndex = -1;
  std::vector<SceneStep> steps;
};

class SceneRegistry {
 public:
  // buildIndex -1: loadable by name only.
  static void Register(std::string name, int buildIndex, std::vector<SceneStep> steps);
  static void Register(std::string name, int buildIndex, SceneStep step) {
    Register(std::move(name), buildIndex, std::vector<SceneStep>{std::move(step)});
  }
  static const SceneDef* Find(std::string_view name);
  static const SceneDef* Find(int buildIndex);
  static const std::vector<SceneDef>& All();
  static void Clear();
};

struct AsyncOperation {
  float progress = 0;   // 0..1, 1 once the scene is active
  bool isDone = false;
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  // The switch happens at the end of the current frame (or the next one when called
  // between frames), as every scene change does.
  static bool LoadScene(std::string_view name);
  static bool LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static Scene& GetActiveScene();
  static int sceneCountInBuildSettings();
};

// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* root);

}  // namespace engine
