/*
 * Drives the frame and the lifetime of scenes, objects and systems. Frame sets the clocks, then
 * runs starts, fixed steps, updates, delayed calls, sequences and late updates, and only then
 * frees destroyed objects and advances a scene load. New behaviours wait in construction scopes
 * until the outermost one closes, or until their scene activates, and are then woken together.
 * RefreshBehaviour is where Awake, OnEnable and the OnDisable of a hidden or disabled behaviour
 * are decided; destruction makes its own callbacks.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/binding.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/prefs/prefs_store.h"
#include "platform/sequences/scheduler.h"
#include "platform/time/time.h"

namespace engine {

// ---- index ----------------------------------------------------------------------
// [lifetime] [systems] [construction] [behaviour state] [update lists] [frame]
// [invokes] [destruction] [scenes]

struct Engine::PendingLoad {
  const SceneDef* def = nullptr;
  std::shared_ptr<AsyncOperation> async;
  std::unique_ptr<Scene> scene;
  // Gathers the unwoken behaviours and unresolved bindings of every build step until the scene
  // activates.
  Construction construction;
  std::size_t stepsDone = 0;
};

struct Engine::InvokeEntry {
  Ref<MonoBehaviour> owner;
  // Only compared, never followed, so it can still match an owner whose Ref has already gone null.
  const MonoBehaviour* ownerRaw = nullptr;
  std::string name;
  std::function<void()> fn;
  std::int64_t next = 0;
  // Below zero the call runs once; zero or more makes it repeat.
  std::int64_t period = -1;
  int frame = 0;
  bool cancelled = false;
};

namespace {
std::vector<std::function<void()>>& StaticResets() {
  // A function-local static, so other files' static initialisers can register whatever order they
  // run in.
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

void RegisterStaticReset(std::function<void()> fn) { StaticResets().push_back(std::move(fn)); }
void ResetStatics() {
  for (auto& f : StaticResets()) f();
}

// [lifetime] -----------------------------------------------------------------------

Engine::Engine() {
  assert(!current_ && "one engine at a time");
  current_ = this;
  Time::Reset();
  ResetStatics();
  sequences_ = std::make_unique<SequenceScheduler>();
  active_ = std::make_unique<Scene>("Untitled", -1);
  active_->loaded_ = true;
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  persistent_->loaded_ = true;
  for (auto& l : lists_) l.buckets[0].reserve(1024);
}

Engine::~Engine() {
  serial_ = 0;  // systems go during teardown: no remembered answer outlives them
  if (pendingLoad_ && pendingLoad_->scene) UnloadScene(*pendingLoad_->scene);
  pendingLoad_.reset();
  UnloadScene(*active_);
  UnloadScene(*persistent_);
  invokes_.clear();
  sequences_.reset();  // frees frames still waiting
  // Systems go last: the objects' teardown reported to them.
  order_.clear();
  while (!systems_.empty()) systems_.pop_back();
  systemIndex_.clear();
  ResetStatics();
  current_ = nullptr;
}

// [systems] ------------------------------------------------------------------------

void Engine::AddSystem(std::unique_ptr<EngineSystem> s, std::type_index key) {
  systemIndex_[key] = s.get();
  order_.push_back(s.get());
  systems_.push_back(std::move(s));
  systemsDirty_ = true;  // sorted before the next walk that is not inside another
}

// [construction] -------------------------------------------------------------------

void Engine::BeginConstruction() { construction_.emplace_back(); }

void Engine::EndConstruction() {
  assert(!construction_.empty());
  // Taken off the stack before anything wakes, so objects that an Awake creates below do not join
  // a scope already closed; with no scope open they wake at once.
  Construction c = std::move(construction_.back());
  construction_.pop_back();
  if (!construction_.empty()) {
    // Nested (a template spawned by a builder): the outer scope wakes everything.
    auto& outer = construction_.back();
    outer.pendingAwake.insert(outer.pendingAwake.end(), c.pendingAwake.begin(), c.pendingAwake.end());
    outer.bindings.insert(outer.bindings.end(), c.bindings.begin(), c.bindings.end());
    return;
  }
  if (building_) {
    // A scene step: its objects wake when the scene activates.
    auto& pc = pendingLoad_->construction;
    pc.pendingAwake.insert(pc.pendingAwake.end(), c.pendingAwake.begin(), c.pendingAwake.end());
    pc.bindings.insert(pc.bindings.end(), c.bindings.begin(), c.bindings.end());
    return;
  }
  // Bindings come first, so an event invoked from an Awake already has its receiver.
  ResolveBindings(c);
  Wake(c);
}

void Engine::AddPendingBinding(std::weak_ptr<Binding> b) {
  // With no scope open the target is taken to be complete and the name is resolved now. Failures
  // are logged and also kept in bindingErrors_.
  if (construction_.empty()) {
    if (auto s = b.lock()) {
      std::string err;
      if (!s->Resolve(err)) {
        Debug::LogError(err);
        bindingErrors_.push_back(err);
      }
    }
    return;
  }
  construction_.back().bindings.push_back(std::move(b));
}

void Engine::ResolveBindings(Construction& c) {
  for (auto& w : c.bindings) {
    auto b = w.lock();
    if (!b) continue;
    std::string err;
    if (!b->Resolve(err)) {
      Debug::LogError(err);
      bindingErrors_.push_back(err);
    }
  }
  c.bindings.clear();
}

void Engine::Wake(Construction& c) {
  // Execution order first (the level controller wakes before its readers), then creation.
  std::stable_sort(c.pendingAwake.begin(), c.pendingAwake.end(),
                   [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; });
  // Behaviours destroyed meanwhile were removed from the list by DestroyComponentNow.
  std::vector<Ref<Behaviour>> list(c.pendingAwake.begin(), c.pendingAwake.end());
  // Every flag drops before the first Awake, because RefreshBehaviour ignores flagged behaviours.
  // If one Awake shows or enables another behaviour of this batch, that one wakes right then, and
  // its own turn in the loop below finds nothing left to do.
  for (auto& b : c.pendingAwake) b->pendingAwake_ = false;
  c.pendingAwake.clear();
  for (auto& r : list) {
    Behaviour* b = r.Get();
    if (b && !b->destroyed_) RefreshBehaviour(b);
  }
}

// [behaviour state] ----------------------------------------------------------------

void Engine::OnBehaviourAttached(Behaviour* b) {
  b->order_ = b->GetType().executionOrder;
  if (!construction_.empty()) {
    b->pendingAwake_ = true;
    construction_.back().pendingAwake.push_back(b);
    return;
  }
  RefreshBehaviour(b);
}

// Compares what a behaviour should be with what it was last told, so repeated calls without a
// change do nothing. Awake needs only a shown object: a disabled behaviour still gets it, but no
// OnEnable. One on an object not yet shown waits for both.
void Engine::RefreshBehaviour(Behaviour* b) {
  if (b->destroyed_ || b->pendingAwake_) return;
  GameObject* go = b->gameObject();
  if (go->activeInHierarchy_ && !b->awoken_) {
    b->awoken_ = true;
    b->Awake();
    if (b->destroyed_) return;
  }
  bool should = b->awoken_ && b->enabled_ && go->activeInHierarchy_ && !go->pendingDestroy_;
  if (should && !b->enabledCalled_) {
    // Flag, lists and start queue are set before OnEnable runs, so a behaviour that disables
    // itself in there is properly removed and gets its OnDisable.
    b->enabledCalled_ = true;
    AddToLists(b);
    if (!b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      pendingStart_.push_back(b);
    }
    b->OnEnable();
  } else if (!should && b->enabledCalled_) {
    b->enabledCalled_ = false;
    RemoveFromLists(b);
    b->OnDisable();
  }
}

void Engine::PropagateActive(GameObject* go) {
  Transform* p = go->transform_.parent();
  bool now = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  // Stops at objects whose state does not change. When a parent is hidden, a child already
  // switched off by itself stays as it was and its subtree is not walked.
  if (now == go->activeInHierarchy_) return;
  go->activeInHierarchy_ = now;
  // Copied: callbacks may add components or children. Nested calls push above this
  // call's entries and pop back, so indices stay valid where pointers might not.
  const std::size_t compBase = activeComponents_.size();
  activeComponents_.insert(activeComponents_.end(), go->components_.begin(), go->components_.end());
  const std::size_t compEnd = activeComponents_.size();
  for (std::size_t i = compBase; i < compEnd; ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(activeComponents_[i])) {
      RefreshBehaviour(b);
      if (!now && !b->destroyed_) b->OnHiddenInternal();
    }
  }
  activeComponents_.resize(compBase);
  EachSystem([&](EngineSystem* s) { s->OnActiveChanged(go); });
  const std::vector<Transform*>& children = go->transform_.children();
  const std::size_t kidBase = activeChildren_.size();
  activeChildren_.insert(activeChildren_.end(), children.begin(), children.end());
  const std::size_t kidEnd = activeChildren_.size();
  for (std::size_t i = kidBase; i < kidEnd; ++i) PropagateActive(activeChildren_[i]->gameObject());
  activeChildren_.resize(kidBase);
}

// [update lists] -------------------------------------------------------------------

void Engine::AddToLists(Behaviour* b) {
  // Index k stands for Update, LateUpdate and FixedUpdate, matching hook bits 1, 2 and 4. The
  // contacts bit, 8, lies outside the loop and has no list.
  for (int k = 0; k < 3; ++k) {
    if (!(b->hooks_ & (1 << k))) continue;
    auto& bucket = lists_[k].buckets[b->order_];
    b->listIndex_[k] = static_cast<std::int32_t>(bucket.size());
    bucket.push_back(b);
  }
}

void Engine::RemoveFromLists(Behaviour* b) {
  for (int k = 0; k < 3; ++k) {
    if (b->listIndex_[k] < 0) continue;
    auto& bucket = lists_[k].buckets[b->order_];
    assert(bucket[b->listIndex_[k]] == b);
    // Leaves a hole instead of erasing, since RunList may be walking this bucket by index and
    // erasing would make it skip a neighbour. Compact closes the holes at the end of the frame.
    bucket[b->listIndex_[k]] = nullptr;
    b->listIndex_[k] = -1;
    lists_[k].holes = true;
  }
}

void Engine::Compact(UpdateList& l, int which) {
  if (!l.holes) return;
  for (auto& [order, bucket] : l.buckets) {
    std::size_t w = 0;
    // Slides the entries down in order and renews their stored indices: A, hole, B becomes A, B,
    // with B's index going from 2 to 1. It must not run while a list is being walked.
    for (Behaviour* b : bucket) {
      if (!b) continue;
      b->listIndex_[which] = static_cast<std::int32_t>(w);
      bucket[w++] = b;
    }
    bucket.resize(w);
  }
  l.holes = false;
}

void Engine::RunList(UpdateList& l, int which) {
  for (auto& [order, bucket] : l.buckets) {
    // Index loop: behaviours enabled meanwhile are appended and not started yet.
    for (std::size_t i = 0; i < bucket.size(); ++i) {
      Behaviour* b = bucket[i];
      if (!b || !b->started_) continue;
      switch (which) {
        case 0: b->Update(); break;
        case 1: b->LateUpdate(); break;
        default: b->FixedUpdate(); break;
      }
    }
  }
}

std::size_t Engine::updateListSize() const {
  std::size_t n = 0;
  for (auto& [o, b] : lists_[0].buckets) n += b.size();
  return n;
}

void Engine::RunStarts() {
  // An index loop, as a Start may enable further behaviours; they join the end of this queue and
  // start in the same pass.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i].Get();
    if (!b) continue;
    b->startQueued_ = false;
    // A behaviour disabled before its turn is dropped without a Start. Its queued flag is already
    // cleared, so the next enable queues it again.
    if (b->started_ || !b->enabledCalled_ || b->destroyed_) continue;
    b->started_ = true;
    b->Start();
  }
  pendingStart_.clear();
}

// [frame] --------------------------------------------------------------------------

int Engine::frameCount() const { return Time::frameCount; }

void Engine::Frame(double unscaledDt) {
  if (unscaledDt < 0) unscaledDt = 0;
  const std::int64_t rawNs = Time::ToNs(unscaledDt);
  // The cap applies to scaled time only. With a maximum of 0.1 s, a frame of 0.5 s at time scale 2
  // moves scaled time on by 0.2 s and unscaled time by 0.5 s.
  const double capped = std::min<double>(unscaledDt, Time::maximumDeltaTime);
  const float scale = std::max(0.0f, Time::timeScale);
  const std::int64_t scaledNs = Time::ToNs(capped * scale);

  ++Time::frameCount;
  Time::unscaledTimeNs += rawNs;
  Time::timeNs += scaledNs;
  Time::unscaledDeltaTime = static_cast<float>(unscaledDt);
  Time::deltaTime = static_cast<float>(capped * scale);
  Time::unscaledTime = static_cast<float>(Time::unscaledTimeNs * 1e-9);
  Time::time = static_cast<float>(Time::timeNs * 1e-9);
  Time::realtimeSinceStartup = Time::unscaledTime;

  // After the clocks are set, because systems read them here; the audio system moves its sounds on
  // by unscaledDeltaTime.
  EachSystem([&](EngineSystem* s) { s->BeginFrame(); });

  // Behaviours that exist before the fixed steps start before their first FixedUpdate.
  RunStarts();
  // Fixed steps on scaled time; the capped frame time bounds the catch-up.
  const std::int64_t fixedNs = Time::ToNs(Time::fixedDeltaTime);
  if (fixedNs > 0) {
    fixedAccumNs_ += scaledNs;
    const float frameDelta = Time::deltaTime;
    // The remainder carries over between frames. With 20 ms steps and 16 ms frames the sum goes 16
    // (no step), 32 (one step, 12 left), 28 (one step, 8 left). The tolerance lets a step run that
    // rounding left a hair short; the sum then dips below zero and the next frame makes it up.
    while (fixedAccumNs_ + Time::kReachTolerance >= fixedNs) {
      fixedAccumNs_ -= fixedNs;
      ++fixedStepsTaken_;
      Time::inFixedTimeStep = true;
      // Code in a fixed step reads the step length as deltaTime; the frame's own value is put back
      // after the loop.
      Time::deltaTime = Time::fixedDeltaTime;
      Time::fixedTime = static_cast<float>(fixedStepsTaken_ * fixedNs * 1e-9);
      RunList(lists_[2], 2);
      EachSystem([&](EngineSystem* s) { s->FixedStep(Time::fixedDeltaTime); });
      Time::inFixedTimeStep = false;
    }
    Time::deltaTime = frameDelta;
  }

  // Catches behaviours enabled during the fixed steps, so they start before their first Update.
  RunStarts();
  RunList(lists_[0], 0);
  RunInvokes();
  sequences_->Tick();
  EachSystem([&](EngineSystem* s) { s->AfterSequences(); });
  RunStarts();  // behaviours enabled after Update get Start before their first LateUpdate
  RunList(lists_[1], 1);
  EachSystem([&](EngineSystem* s) { s->AfterLateUpdate(); });
  // Objects queued for destruction stay usable through the updates and late updates above. Once
  // they are freed no list is being walked, so the holes can be closed. A pending load comes after
  // that, and a scene activated by it is the one rendered this frame.
  RunDestruction();
  for (int k = 0; k < 3; ++k) Compact(lists_[k], k);
  ProcessLoad();
  EachSystem([&](EngineSystem* s) { s->Render(); });
  PrefsStore::Active().CommitFrame();
  for (auto& f : frameEndHooks_) f();
  EachSystem([&](EngineSystem* s) { s->EndFrame(); });
}

// [invokes] ------------------------------------------------------------------------

void Engine::AddInvoke(MonoBehaviour* owner, std::string name, std::int64_t delayNs, std::int64_t periodNs,
                       std::function<void()> fn) {
  InvokeEntry e;
  e.owner = owner;
  e.ownerRaw = owner;
  e.name = std::move(name);
  e.fn = std::move(fn);
  e.next = Time::timeNs + std::max<std::int64_t>(0, delayNs);
  e.period = periodNs;
  // A call is due only in a later frame than this one, so even a delay of zero waits for the next
  // frame.
  e.frame = Time::frameCount;
  invokes_.push_back(std::move(e));
}

// A null name cancels every call of the owner. Entries are only marked, because this may run from
// inside a due call while RunInvokes walks its list. Searching invokesDue_ as well stops calls
// that are due this frame but have not run yet.
void Engine::CancelInvokes(const MonoBehaviour* owner, const std::string_view* name) {
  for (auto& e : invokes_)
    if (e.ownerRaw == owner && (!name || e.name == *name)) e.cancelled = true;
  for (auto& e : invokesDue_)
    if (e.ownerRaw == owner && (!name || e.name == *name)) e.cancelled = true;
}

bool Engine::IsInvoking(const MonoBehaviour* owner, const std::string_view* name) const {
  for (auto& e : invokes_)
    if (!e.cancelled && e.ownerRaw == owner && e.owner && (!name || e.name == *name)) return true;
  return false;
}

void Engine::RunInvokes() {
  const std::int64_t now = Time::timeNs;
  const int frame = Time::frameCount;
  // Due calls run in the order of their due time, then of creation.
  std::size_t keep = 0;
  invokesDue_.clear();
  for (std::size_t i = 0; i < invokes_.size(); ++i) {
    InvokeEntry& e = invokes_[i];
    // Cancelled calls and calls of dead owners are dropped here by not being kept.
    if (e.cancelled || !e.owner) continue;
    if (e.frame < frame && Time::Reached(now, e.next)) {
      invokesDue_.push_back(std::move(e));
    } else {
      if (keep != i) invokes_[keep] = std::move(e);
      ++keep;
    }
  }
  invokes_.resize(keep);
  // Sorting only when out of order: stable_sort takes a buffer from the heap every call.
  const auto byTime = [](const InvokeEntry& a, const InvokeEntry& b) { return a.next < b.next; };
  if (!std::is_sorted(invokesDue_.begin(), invokesDue_.end(), byTime))
    std::stable_sort(invokesDue_.begin(), invokesDue_.end(), byTime);
  for (std::size_t i = 0; i < invokesDue_.size(); ++i) {
    InvokeEntry& e = invokesDue_[i];
    if (e.cancelled || !e.owner) continue;
    if (e.period >= 0) {
      // Re-arm before the call so CancelInvoke inside it finds the entry.
      InvokeEntry next = e;
      // Skips missed periods instead of making up for them: due at 1.0 s with period 0.5 s and the
      // clock at 2.2 s, the next time goes 1.5, 2.0, 2.5, and the call runs once now. A period of
      // 0 moves on by 1 ns and leaves the loop, so it runs once a frame.
      do next.next += std::max<std::int64_t>(next.period, 1); while (Time::Reached(now, next.next) && next.period > 0);
      next.frame = frame;
      invokes_.push_back(std::move(next));
      // The copy in invokes_ may be cancelled by the call; this one runs once now.
    }
    std::function<void()> fn = e.fn;
    fn();
  }
  invokesDue_.clear();
}

// [destruction] --------------------------------------------------------------------

void Destroy(Object* o, float delay) {
  if (Engine* e = Engine::Current()) e->Destroy(o, delay);
}
void DestroyImmediate(Object* o) {
  if (Engine* e = Engine::Current()) e->DestroyImmediate(o);
}

void Engine::Destroy(Object* o, float delay) {
  if (!o) return;
  if (dynamic_cast<Transform*>(o)) {
    Debug::LogError("Can't destroy Transform component. Destroy the GameObject instead.");
    return;
  }
  if (delay > 0) {
    // Counts on scaled time, so a time scale of 0 holds the delay up. The object is not marked as
    // pending until its time comes.
    delayedDestroy_.push_back({Ref<Object>(o), Time::timeNs + Time::ToNs(delay)});
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    if (g->pendingDestroy_) return;
    g->pendingDestroy_ = true;
  }
  destroyQueue_.push_back(Ref<Object>(o));
}

void Engine::DestroyImmediate(Object* o) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    g->pendingDestroy_ = true;
    std::vector<GameObject*> roots{g};
    DestroyTrees(roots);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    DestroyComponentNow(c);
  }
}

void Engine::CollectTree(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (Transform* t : g->transform_.children()) CollectTree(t->gameObject(), out);
}

void Engine::TearDownCallbacks(GameObject* g) {
  // OnDisable for what was enabled, then OnDestroy for what had woken; nothing after.
  std::vector<Component*> comps = g->components_;
  for (Component* c : comps) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b || b->destroyed_) continue;
    if (b->enabledCalled_) {
      // Cleared before the callback, so hiding the object from inside OnDisable does not call it a
      // second time.
      b->enabledCalled_ = false;
      RemoveFromLists(b);
      b->OnDisable();
    }
  }
  for (Component* c : comps) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b || b->destroyed_) continue;
    b->destroyed_ = true;
    b->OnHiddenInternal();
    if (auto* m = dynamic_cast<MonoBehaviour*>(b)) CancelInvokes(m, nullptr);
    if (b->awoken_) b->OnDestroy();
  }
}

void Engine::DestroyTrees(std::vector<GameObject*>& roots) {
  // Every callback of every tree runs before anything is freed.
  std::vector<GameObject*> all;
  for (GameObject* r : roots) CollectTree(r, all);
  // Marked before any callback runs: RefreshBehaviour enables nothing on a marked object, so a
  // callback cannot switch on a behaviour in a tree about to be freed.
  for (GameObject* g : all) g->pendingDestroy_ = true;
  for (GameObject* g : all) TearDownCallbacks(g);
  for (GameObject* g : all)
    EachSystem([&](EngineSystem* s) { s->OnObjectDestroyed(g); });
  for (GameObject* r : roots) {
    // Detached first, so that a surviving parent does not keep a pointer to the freed child.
    r->transform_.DetachFromParent();
    delete r;  // frees its children and components
  }
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* g = c->gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (!b->destroyed_) {
      if (b->enabledCalled_) {
        b->enabledCalled_ = false;
        RemoveFromLists(b);
        b->OnDisable();
      }
      b->destroyed_ = true;
      b->OnHiddenInternal();
      if (auto* m = dynamic_cast<MonoBehaviour*>(b)) CancelInvokes(m, nullptr);
      if (b->awoken_) b->OnDestroy();
    }
    // Open scopes and a half-built scene hold plain pointers, which Wake would follow after the
    // delete below.
    for (auto& con : construction_) std::erase(con.pendingAwake, b);
    if (pendingLoad_) std::erase(pendingLoad_->construction.pendingAwake, b);
  }
  auto& v = g->components_;
  auto it = std::find(v.begin(), v.end(), c);
  if (it != v.end()) v.erase(it);
  ++GameObject::componentListsVersion_;
  delete c;
}

void Engine::RunDestruction() {
  // Delayed destroys whose time has come join the queue.
  if (!delayedDestroy_.empty()) {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < delayedDestroy_.size(); ++i) {
      auto& d = delayedDestroy_[i];
      if (!d.obj) continue;
      if (Time::Reached(Time::timeNs, d.endNs)) {
        Object* o = d.obj.Get();
        if (auto* g = dynamic_cast<GameObject*>(o)) {
          // The mark keeps an object already queued by another Destroy from being queued twice.
          if (!g->pendingDestroy_) { g->pendingDestroy_ = true; destroyQueue_.push_back(d.obj); }
        } else {
          destroyQueue_.push_back(d.obj);
        }
      } else {
        delayedDestroy_[keep++] = d;
      }
    }
    delayedDestroy_.resize(keep);
  }
  // OnDestroy may destroy more: loop until nothing is left.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>> queue;
    // Swapped out, so destroys requested by callbacks go to an empty queue and are handled in the
    // next round.
    queue.swap(destroyQueue_);
    std::vector<GameObject*> roots;
    std::vector<Component*> comps;
    for (auto& r : queue) {
      Object* o = r.Get();
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o)) roots.push_back(g);
      else if (auto* c = dynamic_cast<Component*>(o)) comps.push_back(c);
    }
    // A tree inside another tree being destroyed goes with it.
    std::vector<GameObject*> top;
    for (GameObject* g : roots) {
      // With A and its child B both queued, only A is kept, since deleting A frees B as well. The
      // search in top also drops repeats.
      bool inside = false;
      for (Transform* p = g->transform_.parent(); p && !inside; p = p->parent())
        for (GameObject* o : roots)
          if (o == p->gameObject()) { inside = true; break; }
      if (!inside && std::find(top.begin(), top.end(), g) == top.end()) top.push_back(g);
    }
    for (Component* c : comps) {
      // A component in one of those trees is freed with its object, so it is not destroyed
      // separately.
      bool inTree = false;
      for (GameObject* g : top)
        if (c->gameObject() == g || c->gameObject()->transform()->IsChildOf(g->transform())) inTree = true;
      if (!inTree) DestroyComponentNow(c);
    }
    if (!top.empty()) DestroyTrees(top);
  }
}

// [scenes] -------------------------------------------------------------------------

void Engine::ForEachRoot(FunctionRef<void(GameObject*)> fn) const {
  // Copies: the callback may create objects (or search again, one level deeper).
  if (rootDepth_ == rootCopies_.size()) rootCopies_.push_back(std::make_unique<std::vector<GameObject*>>());
  // Each nesting level has a buffer of its own, kept between calls, so a search made inside the
  // callback does not overwrite the list being walked. The buffers are held by pointer, so this
  // reference stays valid when a deeper level adds one.
  std::vector<GameObject*>& copy = *rootCopies_[rootDepth_];
  struct Level {
    std::size_t& depth;
    ~Level() { --depth; }
  } level{++rootDepth_};
  // Room to spare: the count of roots wanders as pooled objects come and go.
  const std::size_t most = std::max(active_->roots_.size(), persistent_->roots_.size());
  // For 40 roots this reserves 40 + 20 + 16 = 76 places.
  if (copy.capacity() < most) copy.reserve(most + most / 2 + 16);
  copy.assign(active_->roots_.begin(), active_->roots_.end());
  for (GameObject* g : copy) fn(g);
  copy.assign(persistent_->roots_.begin(), persistent_->roots_.end());
  for (GameObject* g : copy) fn(g);
}

void Engine::OnRootAdded(GameObject* go) { (void)go; }

void Engine::MakePersistent(GameObject* go) {
  // Moves the whole tree: asked for a child, it makes the child's root and everything under it
  // persistent.
  GameObject* g = go->transform_.root()->gameObject();
  if (g->scene_ == persistent_.get()) return;
  if (g->scene_) g->scene_->RemoveRoot(g);
  std::vector<GameObject*> tree;
  CollectTree(g, tree);
  for (GameObject* x : tree) x->scene_ = persistent_.get();
  persistent_->AddRoot(g);
}

void Engine::UnloadScene(Scene& s) {
  std::vector<GameObject*> roots;
  roots.swap(s.roots_);
  for (GameObject* r : roots) r->scene_ = nullptr;  // no per-root removal from the list
  if (!roots.empty()) DestroyTrees(roots);
  s.roots_.clear();
  s.loaded_ = false;
}

void Engine::RequestLoad(const SceneDef* def, std::shared_ptr<AsyncOperation> async) {
  if (pendingLoad_) {
    // The newest request wins; a half-built scene is thrown away.
    if (pendingLoad_->scene) {
      Scene* s = pendingLoad_->scene.get();
      // These behaviours never woke, so the unload gives them no OnDestroy. The list is emptied
      // because it holds plain pointers to objects about to be freed.
      for (auto* b : pendingLoad_->construction.pendingAwake) b->pendingAwake_ = false;
      pendingLoad_->construction.pendingAwake.clear();
      UnloadScene(*s);
    }
    // The replaced request is reported as done although its scene never activates, so code polling
    // isDone does not wait forever.
    if (pendingLoad_->async) pendingLoad_->async->isDone = true;
  }
  pendingLoad_ = std::make_unique<PendingLoad>();
  pendingLoad_->def = def;
  pendingLoad_->async = std::move(async);
}

void Engine::RunBuildStep() {
  PendingLoad& pl = *pendingLoad_;
  // While this is set, EndConstruction hands what the step made to the pending load instead of
  // waking it.
  building_ = pl.scene.get();
  BeginConstruction();
  pl.def->steps[pl.stepsDone](*pl.scene);
  EndConstruction();
  building_ = nullptr;
  ++pl.stepsDone;
}

void Engine::ProcessLoad() {
  if (!pendingLoad_) return;
  PendingLoad& pl = *pendingLoad_;
  if (!pl.scene) pl.scene = std::make_unique<Scene>(pl.def->name, pl.def->buildIndex);
  const std::size_t total = pl.def->steps.size();
  if (pl.async) {
    // One step a frame, so the progress is seen; the switch comes in the frame after the
    // last step.
    if (pl.stepsDone < total) {
      RunBuildStep();
      // After 3 of 4 steps this gives 0.9 * 3 / 4 = 0.675. It stops at 0.9 until the scene
      // activates, which sets 1. A scene without steps never gets here, so total is not zero.
      pl.async->progress = 0.9f * static_cast<float>(pl.stepsDone) / static_cast<float>(total);
      return;
    }
    if (!pl.async->allowSceneActivation) return;
  } else {
    while (pendingLoad_ && pendingLoad_->stepsDone < total) RunBuildStep();
  }
  // Moved out of the member first: an Awake in the new scene may request another load, which then
  // gets a fresh entry of its own.
  std::unique_ptr<PendingLoad> done = std::move(pendingLoad_);
  ActivateBuiltScene(std::move(done->scene), done->construction);
  if (done->async) {
    done->async->progress = 1;
    done->async->isDone = true;
  }
}

void Engine::ActivateBuiltScene(std::unique_ptr<Scene> scene, Construction& c) {
  // The old scene is torn down completely before anything in the new one wakes; persistent objects
  // are left alone.
  UnloadScene(*active_);
  active_ = std::move(scene);
  active_->loaded_ = true;
  Time::timeScale = 1;  // every scene change starts at normal speed
  ResolveBindings(c);
  Wake(c);
}

bool Engine::LoadSceneNow(std::string_view name) {
  const SceneDef* d = SceneRegistry::Find(name);
  if (!d) {
    Debug::LogError("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  // Builds and switches within this call, replacing a load already pending. The old scene's
  // objects are freed before it returns, so plain pointers to them must not be used afterwards. An
  // unknown name changes nothing and returns false.
  RequestLoad(d, nullptr);
  ProcessLoad();
  return true;
}

bool Engine::LoadSceneNow(int buildIndex) {
  const SceneDef* d = SceneRegistry::Find(buildIndex);
  if (!d) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not registered");
    return false;
  }
  RequestLoad(d, nullptr);
  ProcessLoad();
  return true;
}

void Engine::SendApplicationPause(bool paused) {
  std::vector<Behaviour*> all;
  ForEachRoot([&](GameObject* r) { r->GetComponentsInChildren(all, true); });
  // Held as Refs because one behaviour's callback may destroy others in the list. Hidden objects
  // are included, but behaviours that never woke are passed over.
  std::vector<Ref<Behaviour>> refs(all.begin(), all.end());
  for (auto& r : refs)
    if (Behaviour* b = r.Get(); b && b->awoken_ && !b->destroyed_) b->OnApplicationPause(paused);
}

void Engine::SendApplicationQuit() {
  std::vector<Behaviour*> all;
  ForEachRoot([&](GameObject* r) { r->GetComponentsInChildren(all, true); });
  std::vector<Ref<Behaviour>> refs(all.begin(), all.end());
  for (auto& r : refs)
    if (Behaviour* b = r.Get(); b && b->awoken_ && !b->destroyed_) b->OnApplicationQuit();
}

}  // namespace engine
