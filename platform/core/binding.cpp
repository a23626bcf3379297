/*
 * Turns the operation name a scene gave into a receiver and a registered operation, then calls it.
 * AddPersistentListener hands each new binding to the current engine, which resolves it at once or
 * when the construction scope closes. Invoke tries again by itself if the binding is still
 * unresolved.
 */
#include "platform/core/binding.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

static std::string Describe(const Object* o) {
  if (auto* g = dynamic_cast<const GameObject*>(o)) return g->Path();
  if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject()->Path();
  return "?";
}

bool Binding::Resolve(std::string& error) {
  resolved = false;
  op = nullptr;
  Object* t = target.Get();
  if (!t) {
    error = "Binding of " + operation + " on " + targetPath + ": the target is gone";
    return false;
  }
  std::string typeName, opName = operation;
  // The last dot splits the name: "A.B.Open" gives type "A.B" and operation "Open".
  if (auto dot = operation.rfind('.'); dot != std::string::npos) {
    typeName = operation.substr(0, dot);
    opName = operation.substr(dot + 1);
  }
  std::vector<Object*> candidates;
  if (auto* g = dynamic_cast<GameObject*>(t)) {
    // The object itself is tried first, then its components in list order; the first match wins.
    candidates.push_back(g);
    for (Component* c : g->components()) candidates.push_back(c);
  } else {
    candidates.push_back(t);
  }
  std::vector<const OperationInfo*> ops;
  for (Object* c : candidates) {
    const TypeInfo& ti = c->GetType();
    if (!typeName.empty()) {
      const TypeInfo* want = TypeRegistry::Find(typeName);
      if (!want || !ti.IsA(*want)) continue;
    }
    ops.clear();
    ti.FindOperations(opName, ops);
    // With no fixed arguments and an event passing one value, operations taking none or one both
    // fit, and the first found is used.
    for (const OperationInfo* o : ops) {
      // Fixed arguments must match; with none, the event's own values may fill them.
      if (o->params.size() == args.size() || (args.empty() && static_cast<int>(o->params.size()) == dynamicArity)) {
        receiver = c;
        op = o;
        resolved = true;
        return true;
      }
    }
  }
  error = "Binding on '" + Describe(t) + "': no operation " + operation + " taking " +
          std::to_string(args.size()) + " argument(s)";
  return false;
}

void Binding::Invoke(const std::vector<Value>& dyn) {
  if (!resolved) {
    std::string err;
    if (!Resolve(err)) {
      Debug::LogError(err);
      return;
    }
  }
  Object* r = receiver.Get();
  if (!r) return;
  const std::vector<Value>* a = &args;
  std::vector<Value> none;
  // Without fixed arguments the event's values are passed when the counts agree; an operation
  // without parameters is called with none, and otherwise nothing is called.
  if (args.empty()) {
    if (op->params.size() == dyn.size()) a = &dyn;
    else if (op->params.empty()) a = &none;
    else return;
  }
  Value result;
  std::string err;
  if (!op->invoke(r, *a, result, err)) Debug::LogError("Binding " + operation + ": " + err);
}

void EventBase::AddPersistentListener(Object* target, std::string operation, std::vector<Value> args) {
  auto b = std::make_shared<Binding>();
  b->target = target;
  b->operation = std::move(operation);
  b->args = std::move(args);
  b->dynamicArity = arity_;
  b->targetPath = target ? Describe(target) : "none";
  persistent_.push_back(b);
  if (Engine* e = Engine::Current()) e->AddPendingBinding(b);
}

void EventBase::InvokePersistent(const std::vector<Value>& dyn) {
  // The copy keeps the walk valid if a listener adds bindings to this event.
  auto copy = persistent_;
  for (auto& b : copy) b->Invoke(dyn);
}

}  // namespace engine
