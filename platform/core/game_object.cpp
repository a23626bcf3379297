/*
 * Implements creation, teardown, activation, messaging and lookup for objects in the scene tree.
 * Objects enter a scene through Create and get behaviours through AttachBehaviour. Changes to
 * active or enabled state are stored here first and then handed to the current Engine, which acts
 * on them. Messages are dispatched by name through the registered type information, while searches
 * walk the engine's roots and skip inactive subtrees.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"

namespace engine {

FS_REGISTER(GameObject) {
  t.Field("name", &GameObject::name);
  t.Field("tag", &GameObject::tag);
  t.Field("layer", &GameObject::layer);
  // Writing goes through SetActive, so a change made by name reaches the engine just as a direct
  // call does. The null setter below leaves activeInHierarchy without a way to write it, as it is
  // derived from the tree.
  t.Property<bool>("activeSelf", [](GameObject& g) { return g.activeSelf(); },
                   [](GameObject& g, bool v) { g.SetActive(v); });
  t.Property<bool>("activeInHierarchy", [](GameObject& g) { return g.activeInHierarchy(); }, nullptr);
  t.Op("SetActive", &GameObject::SetActive);
}

FS_REGISTER(Component) {}

FS_REGISTER(Behaviour) {
  t.Property<bool>("enabled", [](Behaviour& b) { return b.enabled(); }, [](Behaviour& b, bool v) { b.SetEnabled(v); });
}

FS_REGISTER(MonoBehaviour) {}

// The transform is a member and not an entry in components_, so its back pointer is set here
// instead of in Attach.
GameObject::GameObject(std::string n) : name(std::move(n)) { transform_.gameObject_ = this; }

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine* e = Engine::Current();
  assert(e && "objects need a running engine");
  auto* g = new GameObject(std::move(name));
  // A child joins its parent's scene, even while another scene is being built; only parentless
  // objects use the engine's target scene.
  Scene& s = parent ? *parent->gameObject()->scene_ : e->targetScene();
  g->scene_ = &s;
  s.AddRoot(g);
  if (parent) {
    g->transform_.SetParent(parent, false);
  }
  return g;
}

GameObject::~GameObject() {
  // Children first, then components in reverse order of addition.
  std::vector<Transform*> kids = transform_.children_;
  // The walk uses a copy of the child list, and each child is unlinked first so that it no longer
  // points at a parent being destroyed.
  for (Transform* k : kids) {
    k->parent_ = nullptr;
    delete k->gameObject();
  }
  transform_.children_.clear();
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) delete *it;
  components_.clear();
  ++componentListsVersion_;
}

void GameObject::Attach(Component* c) {
  c->gameObject_ = this;
  components_.push_back(c);
  ++componentListsVersion_;
}

void GameObject::AttachBehaviour(Behaviour* b, std::uint8_t hooks) {
  Attach(b);
  // Owner and hooks must be in place before the engine is told about the behaviour.
  b->hooks_ = hooks;
  Engine::Current()->OnBehaviourAttached(b);
}

void GameObject::SetActive(bool active) {
  // Setting the current value again does nothing, so the engine propagates real changes only. A
  // change needs a current engine.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Engine::Current()->PropagateActive(this);
}

void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without an engine only the flag changes.
  if (Engine* e = Engine::Current()) e->RefreshBehaviour(this);
}

Component* GameObject::GetComponentByType(const TypeInfo& type) const {
  // The transform is tested separately because components_ does not hold it. After it, the
  // earliest added match wins.
  if (transform_.GetType().IsA(type)) return const_cast<Transform*>(&transform_);
  for (Component* c : components_)
    if (c->GetType().IsA(type)) return c;
  return nullptr;
}

bool GameObject::SendTo(std::string_view method, const Value& arg) const {
  bool any = false;
  // Handlers may add or destroy components, so the loop runs over a copy of weak references:
  // destroyed ones are skipped, and ones added meanwhile do not get this message.
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  std::vector<const OperationInfo*> ops;
  for (auto& r : comps) {
    Component* c = r.Get();
    if (!c) continue;
    ops.clear();
    c->GetType().FindOperations(method, ops);
    const OperationInfo* pick = nullptr;
    const std::size_t n = arg.kind == ValueKind::None ? 0 : 1;
    // The parameter count decides. With an argument, Hit(x) is preferred over Hit(), and Hit() is
    // the fallback; without one, only Hit() fits. Among equal counts the last operation found
    // wins.
    for (auto* o : ops) if (o->params.size() == n) pick = o;
    if (!pick && n == 1)
      for (auto* o : ops) if (o->params.empty()) pick = o;  // the argument is optional to a receiver
    if (!pick) continue;
    Value result;
    std::string err;
    std::span<const Value> args(&arg, pick->params.empty() ? 0 : 1);
    if (!pick->invoke(c, args, result, err)) {
      Debug::LogError("SendMessage " + std::string(method) + " on " + name + ": " + err);
      // A failed call does not count as received, so the caller may also log that there was no
      // receiver.
      continue;
    }
    any = true;
  }
  return any;
}

void GameObject::SendMessage(std::string_view method, const Value& arg, bool requireReceiver) const {
  // An inactive object drops the message silently, even when a receiver is required.
  if (!activeInHierarchy_) return;
  if (!SendTo(method, arg) && requireReceiver)
    Debug::LogError("SendMessage " + std::string(method) + " has no receiver!");
}

void GameObject::SendMessageUpwards(std::string_view method, const Value& arg, bool requireReceiver) const {
  bool any = false;
  for (const Transform* t = &transform_; t; t = t->parent()) {
    const GameObject* g = t->gameObject();
    // An inactive level is skipped but the climb goes on, since an ancestor may still be active.
    if (g->activeInHierarchy_ && g->SendTo(method, arg)) any = true;
  }
  if (!any && requireReceiver) Debug::LogError("SendMessage " + std::string(method) + " has no receiver!");
}

void GameObject::BroadcastMessage(std::string_view method, const Value& arg, bool requireReceiver) const {
  bool any = false;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    // Dropping an inactive object here also drops its whole subtree, as its children are never
    // pushed.
    if (!g->activeInHierarchy_) continue;
    if (g->SendTo(method, arg)) any = true;
    const auto& kids = g->transform_.children();
    // Pushed in reverse so that the first child is popped first: with children A and B, all of A's
    // subtree is handled before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  if (!any && requireReceiver) Debug::LogError("BroadcastMessage " + std::string(method) + " has no receiver!");
}

void Component::SendMessage(std::string_view method, const Value& arg, bool requireReceiver) const {
  gameObject_->SendMessage(method, arg, requireReceiver);
}

static GameObject* FindUnder(GameObject* g, std::string_view nameOrPath, bool rootOnlyFirst) {
  (void)rootOnlyFirst;
  // Depth first, parent before children; an inactive object hides everything below it.
  if (!g->activeInHierarchy()) return nullptr;
  if (g->name == nameOrPath) return g;
  for (Transform* t : g->transform()->children())
    if (GameObject* f = FindUnder(t->gameObject(), nameOrPath, false)) return f;
  return nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  GameObject* found = nullptr;
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  e->ForEachRoot([&](GameObject* root) {
    // ForEachRoot cannot be stopped early, so later roots return at once after a hit.
    if (found) return;
    if (isPath) {
      std::string_view p = nameOrPath;
      if (!p.empty() && p[0] == '/') p.remove_prefix(1);
      // For "A/B/C" the root must be named A, and its transform then looks up "B/C". If that
      // fails, a later root also named A is still tried.
      std::size_t slash = p.find('/');
      if (root->name != p.substr(0, slash) || !root->activeInHierarchy()) return;
      Transform* t = root->transform()->Find(p.substr(slash + 1));
      if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
    } else {
      found = FindUnder(root, nameOrPath, true);
    }
  });
  return found;
}

namespace {
// Depth first, children in order, skipping inactive subtrees; no heap work (it runs in frames).
GameObject* FindTagUnder(GameObject* g, std::string_view tag) {
  if (!g->activeInHierarchy()) return nullptr;
  if (g->tag == tag) return g;
  for (Transform* t : g->transform()->children())
    if (GameObject* f = FindTagUnder(t->gameObject(), tag)) return f;
  return nullptr;
}
}  // namespace

GameObject* GameObject::FindWithTag(std::string_view tag) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  GameObject* found = nullptr;
  e->ForEachRoot([&](GameObject* root) {
    if (!found) found = FindTagUnder(root, tag);
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  std::vector<GameObject*> stack;
  e->ForEachRoot([&](GameObject* root) {
    // One stack serves all roots, keeping its capacity. Matches come out in hierarchy order.
    stack.assign(1, root);
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      if (!g->activeInHierarchy()) continue;
      if (g->tag == tag) out.push_back(g);
      const auto& kids = g->transform()->children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
  });
  return out;
}

std::string GameObject::Path() const {
  std::string p = name;
  // Ancestors are prepended up to the root, so C under B under A gives "A/B/C". Siblings with the
  // same name share a path.
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

}  // namespace engine
