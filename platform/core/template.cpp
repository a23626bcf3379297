/*
 * Keeps a process-wide list of named object factories and spawns object trees from them. Register
 * adds or updates an entry, and both Instantiate overloads lead to Spawn, which runs the factory
 * and places the new root between the engine's BeginConstruction and EndConstruction calls.
 */
#include "platform/core/template.h"

#include <deque>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

namespace {
std::deque<Template>& All() {  // deque: pointers stay valid as templates are added
  // Created on first use, so a registration made from another file's static initialiser still
  // finds a live list.
  static std::deque<Template> t;
  return t;
}
}  // namespace

const Template* Templates::Register(std::string name, std::function<GameObject*()> build) {
  for (Template& t : All())
    if (t.name == name) {
      t.build = std::move(build);
      return &t;
    }
  All().push_back({std::move(name), std::move(build)});
  return &All().back();
}

const Template* Templates::Find(std::string_view name) {
  for (const Template& t : All())
    if (t.name == name) return &t;
  return nullptr;
}

void Templates::ForEach(const std::function<void(const Template&)>& fn) {
  for (const Template& t : All()) fn(t);
}

// pos and rot are given together or both left null; with null, the root keeps the local pose its
// factory set.
static GameObject* Spawn(const Template* t, const Vector3* pos, const Quaternion* rot, Transform* parent) {
  Engine* e = Engine::Current();
  if (!t || !t->build || !e) {
    Debug::LogError("The object you want to instantiate is null.");
    return nullptr;
  }
  e->BeginConstruction();
  GameObject* g = t->build();
  if (g) {
    g->name = t->name;
    // Parent first, keeping local values; the world pose set next is then converted into this
    // parent's space.
    if (parent) g->transform()->SetParent(parent, false);
    if (pos) {
      g->transform()->SetPosition(*pos);
      g->transform()->SetRotation(*rot);
    }
  }
  // Reached for a null root too, so each BeginConstruction is paired.
  e->EndConstruction();
  return g;
}

GameObject* Instantiate(const Template* t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return Spawn(t, &position, &rotation, parent);
}

GameObject* Instantiate(const Template* t, Transform* parent) { return Spawn(t, nullptr, nullptr, parent); }

}  // namespace engine
