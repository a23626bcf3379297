// The engine object: everything of the platform hangs off it. Tests create a fresh one;
// the runner keeps one for the whole run.
//
// Frame order: platform events and input; fixed steps (FixedUpdate, physics step, contact
// callbacks); Start for new behaviours, then Update; delayed calls and sequences;
// animators; LateUpdate; deferred destruction; scene switch when a load is done; render;
// preferences commit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/function_ref.h"
#include "platform/core/game_object.h"
#include "platform/scenes/scene.h"

namespace engine {

class Behaviour;
class MonoBehaviour;
class SequenceScheduler;
struct Binding;
struct Template;

// A platform service hooked into the frame (physics, animation, rendering, ...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}       // after the FixedUpdates of a step
  virtual void AfterSequences() {}              // animators and their clip events
  virtual void AfterLateUpdate() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // An object is about to be freed (its OnDestroy has run). Called for every object of
  // a destroyed tree.
  virtual void OnObjectDestroyed(GameObject* /*go*/) {}
  // An object's activeInHierarchy changed.
  virtual void OnActiveChanged(GameObject* /*go*/) {}
  // Lower runs first within each stage.
  virtual int order() const { return 0; }
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current() { return current_; }

  // Advances one frame of `unscaledDt` seconds.
  void Frame(double unscaledDt);
  // Loads a scene now, outside a frame (the runner's start scene, tests).
  bool LoadSceneNow(std::string_view name);
  bool LoadSceneNow(int buildIndex);

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // The scene new objects go to: the one being built, else the active one.
  Scene& targetScene() { return building_ ? *building_ : *active_; }

  // Every loaded object tree in hierarchy order: the active scene, then the objects that
  // survive scene loads.
  void ForEachRoot(FunctionRef<void(GameObject*)> fn) const;

  SequenceScheduler& sequences() { return *sequences_; }

  // Systems are created on first use and live as long as the engine.
  // Hot: input, physics and the like are asked for many times a frame, so the last answer
  // per type is kept, tied to this engine's serial (never reused, 0 while tearing down).
  template <class S> S& System() {
    Last<S>& last = LastOf<S>();
    if (serial_ != 0 && last.serial == serial_) return *last.system;
    S* raw = nullptr;
    auto it = systemIndex_.find(std::type_index(typeid(S)));
    if (it != systemIndex_.end()) {
      raw = static_cast<S*>(it->second);
    } else {
      auto s = std::make_unique<S>();
      raw = s.get();
      AddSystem(std::move(s), std::type_index(typeid(S)));
    }
    if (serial_ != 0) last = {serial_, raw};
    return *raw;
  }
  // Null until the system is made; once found the answer is kept like System's.
  template <class S> S* FindSystem() const {
    Last<S>& last = LastOf<S>();
    if (serial_ != 0 && last.serial == serial_) return last.system;
    auto it = systemIndex_.find(std::type_index(typeid(S)));
    if (it == systemIndex_.end()) return nullptr;
    S* raw = static_cast<S*>(it->second);
    if (serial_ != 0) last = {serial_, raw};
    return raw;
  }

  // Objects made inside a construction scope (a scene build, a template) wake together
  // when the outermost scope closes, in execution order, after the builder has set them up.
  void BeginConstruction();
  void EndConstruction();
  bool constructing() const { return !construction_.empty(); }

  // Bindings (buttons, animation events) made while constructing are resolved when the
  // scope closes; a name that resolves to nothing is logged and kept here.
  void AddPendingBinding(std::weak_ptr<Binding> b);
  const std::vector<std::string>& bindingErrors() const { return bindingErrors_; }

  void Destroy(Object* o, float delay);
  void DestroyImmediate(Object* o);

  // Delayed calls (MonoBehaviour::Invoke and friends).
  void AddInvoke(MonoBehaviour* owner, std::string name, std::int64_t delayNs, std::int64_t periodNs,
                 std::function<void()> fn);
  void CancelInvokes(const MonoBehaviour* owner, const std::string_view* name);
  bool IsInvoking(const MonoBehaviour* owner, const std::string_view* name) const;

  void RequestLoad(const SceneDef* def, std::shared_ptr<AsyncOperation> async);
  bool loadPending() const { return pendingLoad_ != nullptr; }

  // Delivered to every behaviour of the loaded scenes.
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  // Called when the store of this run commits: the end of every frame.
  void SetFrameEndHook(std::function<void()> fn) { frameEndHooks_.push_back(std::move(fn)); }

  int frameCount() const;
  std::size_t updateListSize() const;

  // ---- used by GameObject / Behaviour (not for game code) ----
  void OnBehaviourAttached(Behaviour* b);
  void RefreshBehaviour(Behaviour* b);
  void PropagateActive(GameObject* go);
  void OnRootAdded(GameObject* go);
  void MakePersistent(GameObject* go);

 private:
  struct Construction {
    std::vector<Behaviour*> pendingAwake;
    std::vector<std::weak_ptr<Binding>> bindings;
  };
  struct PendingLoad;
  struct InvokeEntry;
  struct UpdateList {
    std::map<int, std::vector<Behaviour*>> buckets;
    bool holes = false;
  };

  void AddSystem(std::unique_ptr<EngineSystem> s, std::type_index key);
  // Walks the systems in order. A system created during a walk (by a hook of another)
  // joins at the end of that walk and takes its sorted place before the next one.
  template <class F> void EachSystem(F&& f) {
    if (systemsDirty_ && systemWalks_ == 0) {
      std::stable_sort(order_.begin(), order_.end(),
                       [](const EngineSystem* a, const EngineSystem* b) { return a->order() < b->order(); });
      systemsDirty_ = false;
    }
    ++systemWalks_;
    for (std::size_t i = 0; i < order_.size(); ++i) f(order_[i]);
    --systemWalks_;
  }
  void Wake(Construction& c);
  void ResolveBindings(Construction& c);
  void AddToLists(Behaviour* b);
  void RemoveFromLists(Behaviour* b);
  void Compact(UpdateList& l, int which);
  void RunList(UpdateList& l, int which);
  void RunStarts();
  void RunInvokes();
  void RunDestruction();
  void DestroyTrees(std::vector<GameObject*>& roots);
  void DestroyComponentNow(Component* c);
  void CollectTree(GameObject* g, std::vector<GameObject*>& out);
  void TearDownCallbacks(GameObject* g);
  void ProcessLoad();
  void RunBuildStep();
  void ActivateBuiltScene(std::unique_ptr<Scene> scene, Construction& c);
  void UnloadScene(Scene& s);

  static inline Engine* current_ = nullptr;
  static inline std::uint64_t lastSerial_ = 0;
  template <class S> struct Last {
    std::uint64_t serial = 0;
    S* system = nullptr;
  };
  template <class S> static Last<S>& LastOf() {
    thread_local Last<S> last;
    return last;
  }
  std::uint64_t serial_ = ++lastSerial_;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  Scene* building_ = nullptr;
  std::unique_ptr<SequenceScheduler> sequences_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;  // owned, in creation order
  std::vector<EngineSystem*> order_;                     // walked, by order()
  int systemWalks_ = 0;
  bool systemsDirty_ = false;
  std::unordered_map<std::type_index, EngineSystem*> systemIndex_;
  std::vector<Construction> construction_;
  std::vector<std::string> bindingErrors_;

  UpdateList lists_[3];  // Update, LateUpdate, FixedUpdate
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<InvokeEntry> invokes_;
  std::vector<InvokeEntry> invokesDue_;
  // What PropagateActive walks, copied (callbacks may add components or children) onto
  // stacks that nested calls share: no heap work once they have grown.
  std::vector<Component*> activeComponents_;
  std::vector<Transform*> activeChildren_;
  std::vector<Ref<Object>> destroyQueue_;
  struct DelayedDestroy { Ref<Object> obj; std::int64_t endNs; };
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<GameObject*> scratchTree_;
  // ForEachRoot walks a copy of the roots (the callback may create objects); one copy per
  // nesting level, kept so that searches made every frame cost no heap work.
  mutable std::vector<std::unique_ptr<std::vector<GameObject*>>> rootCopies_;
  mutable std::size_t rootDepth_ = 0;
  std::unique_ptr<PendingLoad> pendingLoad_;
  std::vector<std::function<void()>> frameEndHooks_;
  std::int64_t fixedAccumNs_ = 0;
  std::int64_t fixedStepsTaken_ = 0;
  std::uint64_t invokeSerial_ = 0;
};

// Unity-style free functions over the current engine.
void Destroy(Object* o, float delay = 0);
void DestroyImmediate(Object* o);

template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
  Engine* e = Engine::Current();
  if (!e) return;
  e->ForEachRoot([&](GameObject* root) { root->GetComponentsInChildren(out, includeInactive); });
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  FindObjectsOfType(out, includeInactive);
  return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  e->ForEachRoot([&](GameObject* root) {
    if (!found) found = root->GetComponentInChildren<T>(includeInactive);
  });
  return found;
}

// Functions that reset process-wide values (the game's statics) for a fresh engine.
void RegisterStaticReset(std::function<void()> fn);
void ResetStatics();

}  // namespace engine
