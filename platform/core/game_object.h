// A scene object: a name, tag, layer, active flag, a transform and its components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace engine {

class Scene;

namespace component_cast {
// A type that names itself with FS_OBJECT: its registered chain of bases is its C++ chain
// (FS_OBJECT names the direct base), so a walk of a few pointers answers what
// dynamic_cast answers by comparing type names. Interfaces and unregistered types cast.
template <class T>
concept Registered = std::is_base_of_v<Component, T> && requires { &T::StaticType; } &&
                     std::is_same_v<decltype(&T::GetType), const TypeInfo& (T::*)() const>;

template <class T> T* As(Component* c) {
  using U = std::remove_cv_t<T>;
  if constexpr (Registered<U>) {
    const TypeInfo* want = &U::StaticType();
    for (const TypeInfo* t = &c->GetType(); t; t = t->base)
      if (t == want) return static_cast<T*>(c);
    return nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}
}  // namespace component_cast

class GameObject final : public Object {
  FS_OBJECT(GameObject, Object)
  // Creates an object in the scene being built, or else in the active scene.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    T* c = new T(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      std::uint8_t hooks = 0;
      if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) hooks |= kHookUpdate;
      if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) hooks |= kHookLateUpdate;
      if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) hooks |= kHookFixedUpdate;
      if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider*)> ||
                    !std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider*)> ||
                    !std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)> ||
                    !std::is_same_v<decltype(&T::OnCollisionStay), void (Behaviour::*)(const Collision&)> ||
                    !std::is_same_v<decltype(&T::OnCollisionExit), void (Behaviour::*)(const Collision&)>)
        hooks |= kHookContacts;
      AttachBehaviour(c, hooks);
    } else {
      Attach(c);
    }
    return c;
  }

  template <class T> T* GetComponent() const {
    for (Component* c : components_)
      if (auto* t = component_cast::As<T>(c)) return t;
    return nullptr;
  }
  template <class T> void GetComponents(std::vector<T*>& out) const {
    for (Component* c : components_)
      if (auto* t = component_cast::As<T>(c)) out.push_back(t);
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* ch : transform_.children())
      ch->gameObject()->GetComponentsInChildren(out, includeInactive);
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T> T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const GameObject* g = t->gameObject();
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (T* c = g->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<Component*>& components() const { return components_; }
  // Changes whenever any object gains or loses a component: what was worked out from an
  // object's components holds while it is unchanged, without reading them again.
  static std::uint64_t componentListsVersion() { return componentListsVersion_; }
  Component* GetComponentByType(const TypeInfo& type) const;

  // Calls the registered operation `method` on every component of this object that has
  // one. With requireReceiver, a message nobody takes is logged as an error.
  void SendMessage(std::string_view method, const Value& arg = Value(), bool requireReceiver = true) const;
  void SendMessageUpwards(std::string_view method, const Value& arg = Value(), bool requireReceiver = true) const;
  void BroadcastMessage(std::string_view method, const Value& arg = Value(), bool requireReceiver = true) const;

  // The first shown object with that name or path ("A/B"); hidden objects are not found.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  bool IsBeingDestroyed() const { return pendingDestroy_; }
  // "Root/Child/Leaf" from the scene root.
  std::string Path() const;

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  explicit GameObject(std::string n);
  void Attach(Component* c);
  void AttachBehaviour(Behaviour* b, std::uint8_t hooks);
  bool SendTo(std::string_view method, const Value& arg) const;

  Transform transform_;
  std::vector<Component*> components_;  // owned; transform_ excluded
  inline static std::uint64_t componentListsVersion_ = 1;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
};

// Component helpers that need GameObject.
inline Transform* Component::transform() const { return gameObject_->transform(); }
inline const std::string& Component::name() const { return gameObject_->name; }
inline const std::string& Component::tag() const { return gameObject_->tag; }
inline bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return gameObject_->GetComponentInParent<T>(inc); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> void Component::GetComponents(std::vector<T*>& out) const { gameObject_->GetComponents(out); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const { return gameObject_->GetComponentsInChildren<T>(inc); }

}  // namespace engine
