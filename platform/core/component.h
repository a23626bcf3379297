// Components attach to a GameObject; behaviours are components with a lifecycle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/type_info.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Engine;

class Component : public Object {
  FS_OBJECT(Component, Object)
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> void GetComponents(std::vector<T*>& out) const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Messages by name to every component of this object (see GameObject::SendMessage).
  void SendMessage(std::string_view method, const Value& arg = Value(), bool requireReceiver = true) const;

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
};

// Which per-frame hooks a behaviour type overrides, found at compile time so that the
// update lists hold only behaviours that do work in them.
// kHookContacts: a trigger or collision callback, so physics tells it of contacts.
enum HookBits : std::uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4, kHookContacts = 8 };

class Behaviour : public Component {
  FS_OBJECT(Behaviour, Component)
  Behaviour() = default;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object shown in the hierarchy (and woken).
  bool isActiveAndEnabled() const { return enabledCalled_; }
  // Its type overrides a trigger or collision callback.
  bool takesContacts() const { return (hooks_ & kHookContacts) != 0; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionStay(const Collision& /*c*/) {}
  virtual void OnCollisionExit(const Collision& /*c*/) {}
  virtual void OnParticleCollision(GameObject* /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Called by the engine when the object is hidden (after OnDisable) or destroyed.
  virtual void OnHiddenInternal() {}

 private:
  friend class Engine;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;
  bool started_ = false;
  bool pendingAwake_ = false;  // created inside a construction scope not yet closed
  bool startQueued_ = false;
  bool destroyed_ = false;
  std::uint8_t hooks_ = 0;
  int order_ = 0;
  std::int32_t listIndex_[3] = {-1, -1, -1};
};

}  // namespace engine
