// Weapon launcher kit: the object pool. Objects made from a template are handed out by
// Get and handed back by Return, which hides them and keeps them for the next Get of the
// same template instead of destroying them. Every pooled object carries a PoolEntry.
//
// Reuse resets state: bodies lose their velocity, and components that implement IPoolable
// hear OnTakenFromPool (before the object is shown again) and OnReturnedToPool (before it
// is hidden). Idle objects wait under one root object, "ObjectPool", in the active scene;
// they go with the scene.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kits::launcher {

class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual void OnTakenFromPool() {}
  virtual void OnReturnedToPool() {}
};

class PoolEntry : public engine::Component {
  FS_OBJECT(PoolEntry, engine::Component)
  // The template the object was made from; empty for an object given an entry by hand
  // (it is still hidden and kept when handed back, but never handed out again).
  engine::TemplateRef source = nullptr;

  bool inPool() const { return inPool_; }
  // Hands this entry's object back (ObjectPool::Return).
  bool ReturnToPool();

 private:
  friend class ObjectPool;
  bool inPool_ = false;
};

class ObjectPool {
 public:
  // A live object of template `t`: an idle one reused, or a new one. It is shown, at the
  // given pose and under `parent`. Null, with a logged error, for a null template or
  // without an engine.
  static engine::GameObject* Get(engine::TemplateRef t);
  static engine::GameObject* Get(engine::TemplateRef t, const engine::Vector3& position,
                                 const engine::Quaternion& rotation, engine::Transform* parent = nullptr);
  // Hides `obj` and keeps it for reuse. False, with a logged message, for an object that
  // has no PoolEntry or is already in the pool.
  static bool Return(engine::GameObject* obj);
  // Makes idle objects until `count` wait for `t`; returns how many are idle.
  static int Prewarm(engine::TemplateRef t, int count);
  static int IdleCount(engine::TemplateRef t);
  // Objects of `t` the pool has made (reuses not counted).
  static int CreatedCount(engine::TemplateRef t);
};

}  // namespace kits::launcher
