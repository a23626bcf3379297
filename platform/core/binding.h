// Scene bindings: a button's click or an animation event calls a registered operation.
// The name is resolved once, when the scene (or template) is built; a misspelt name is
// reported then, not in play.
#pragma once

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
  int AddListener(std::function<void(A...)> fn) {
    runtime_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void RemoveListener(int id) {
    for (auto& l : runtime_)
      if (l.id == id) l.fn = nullptr;
  }
  void RemoveAllListeners() { runtime_.clear(); }
  int runtimeCount() const {
    int n = 0;
    for (auto& l : runtime_) n += l.fn != nullptr;
    return n;
  }
  void Invoke(A... a);

 private:
  struct L { int id; std::function<void(A...)> fn; };
  std::vector<L> runtime_;
  int nextId_ = 0;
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
  // Copy: a listener may add or remove listeners.
  auto listeners = runtime_;
  for (auto& l : listeners)
    if (l.fn) l.fn(a...);
}
}  // namespace engine
