// Scene bindings: a button's click or an animation event calls a registered operation.
// The name is resolved once, when the scene (or template) is built; a misspelt name is
// reported then, not in play.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/type_info.h"
#include "platform/core/value.h"

namespace engine {

struct Binding {
  Ref<Object> target;       // a GameObject or a component
  std::string operation;    // "Type.Operation", or "Operation" on a component target
  std::vector<Value> args;  // fixed arguments given by the scene

  Ref<Object> receiver;     // resolved
  const OperationInfo* op = nullptr;
  bool resolved = false;
  std::string targetPath;   // for messages, recorded when made
  int dynamicArity = 0;     // how many values the event itself passes

  bool Resolve(std::string& error);
  // Calls the operation; `dynamicArgs` are the event's own values, passed when the scene
  // gave no fixed arguments and the operation takes them.
  void Invoke(const std::vector<Value>& dynamicArgs = {});
};

// A list of listeners: those the scene bound (kept) and those code adds at run time
// (RemoveAllListeners removes only these).
class EventBase {
 public:
  void AddPersistentListener(Object* target, std::string operation, std::vector<Value> args = {});
  int persistentCount() const { return static_cast<int>(persistent_.size()); }
  const std::vector<std::shared_ptr<Binding>>& persistent() const { return persistent_; }

 protected:
  explicit EventBase(int arity) : arity_(arity) {}
  void InvokePersistent(const std::vector<Value>& dyn);
  int arity_;
  std::vector<std::shared_ptr<Binding>> persistent_;
};

template <class... A>
class EventT : public EventBase {
 public:
  EventT() : EventBase(static_cast<int>(sizeof...(A))) {}
  // A copy has listeners of its own: removing one from it leaves the original's.
  EventT(const EventT& o) : EventBase(o), nextId_(o.nextId_) { CopyListeners(o); }
  EventT& operator=(const EventT& o) {
    if (this == &o) return *this;
    EventBase::operator=(o);
    RemoveAllListeners();
    CopyListeners(o);
    nextId_ = o.nextId_;
    return *this;
  }
  ~EventT() {
    // Destroyed by one of its own listeners: the running dispatches finish on the list.
    if (!dispatch_) return;
    Dispatch* outermost = dispatch_;
    while (outermost->outer) outermost = outermost->outer;
    outermost->orphaned = std::move(runtime_);
    for (Dispatch* d = dispatch_; d; d = d->outer) {
      d->gone = true;
      d->list = &outermost->orphaned;
    }
  }
  int AddListener(std::function<void(A...)> fn) {
    runtime_.push_back(std::make_shared<L>(L{++nextId_, std::move(fn), 0}));
    return nextId_;
  }
  void RemoveListener(int id) {
    for (auto& l : runtime_)
      if (l->id == id && l->live()) l->removedAt = ++serial_;
    if (!dispatch_) Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : runtime_)
      if (l->live()) l->removedAt = ++serial_;
    if (!dispatch_) Compact();
  }
  int runtimeCount() const {
    int n = 0;
    for (auto& l : runtime_) n += l->live();
    return n;
  }
  void Invoke(A... a);

 private:
  // A dispatch calls the listeners there were when it began, removed or not since, and none
  // added during it (as if it walked a copy of the list, which it does not take). Entries
  // are dropped from the list only once no dispatch is running.
  struct L {
    int id;
    std::function<void(A...)> fn;
    std::uint64_t removedAt;  // the removal's serial; 0 while listening
    bool live() const { return fn && removedAt == 0; }
  };
  using List = std::vector<std::shared_ptr<L>>;
  // One per running dispatch, on its stack; nested ones chain outwards.
  struct Dispatch {
    Dispatch* outer = nullptr;
    List* list = nullptr;
    bool gone = false;  // the event was destroyed during it
    List orphaned;      // the outermost one keeps the list of a destroyed event
  };
  void CopyListeners(const EventT& o) {
    for (const auto& l : o.runtime_)
      if (l->live()) runtime_.push_back(std::make_shared<L>(L{l->id, l->fn, 0}));
  }
  void Compact() {
    std::erase_if(runtime_, [](const std::shared_ptr<L>& l) { return l->removedAt != 0; });
  }
  // Nodes keep a running listener's function in place while the list grows.
  List runtime_;
  int nextId_ = 0;
  std::uint64_t serial_ = 0;
  Dispatch* dispatch_ = nullptr;
};

using Event = EventT<>;

}  // namespace engine

#include "platform/core/register.h"

namespace engine {
template <class... A>
void EventT<A...>::Invoke(A... a) {
  if (!persistent_.empty()) {
    std::vector<Value> dyn;
    if constexpr (sizeof...(A) > 0) (dyn.push_back(ValueTraits<std::decay_t<A>>::To(a)), ...);
    InvokePersistent(dyn);
  }
  if (runtime_.empty()) return;
  // A listener may add or remove listeners, this one included, invoke the event again or
  // destroy it.
  Dispatch d;
  d.outer = dispatch_;
  d.list = &runtime_;
  dispatch_ = &d;
  struct Leave {
    EventT* e;
    Dispatch* d;
    ~Leave() {
      if (d->gone) return;
      e->dispatch_ = d->outer;
      if (!e->dispatch_) e->Compact();
    }
  } leave{this, &d};
  const std::size_t n = runtime_.size();
  const std::uint64_t began = serial_;
  for (std::size_t i = 0; i < n && i < d.list->size(); ++i) {
    L* l = (*d.list)[i].get();  // nodes stay while any dispatch runs
    if (!l->fn || (l->removedAt != 0 && l->removedAt <= began)) continue;
    l->fn(a...);
  }
}
}  // namespace engine
