/*
 * Recycles game objects per template. Get pops an idle object from the template's bucket, or falls
 * through to Make when none is left; Return runs the hooks, hides the object and puts it back in
 * the bucket. The buckets live in an engine system, and the template pointer kept in an object's
 * PoolEntry leads Return to the right one. The entry's inPool_ flag keeps one object from being
 * listed as idle twice.
 */
#include "kits/launcher/object_pool.h"

#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/rigidbody.h"

namespace kits::launcher {

using namespace engine;

namespace {

// Lives with the engine, so a new engine (a test, a restart) starts with an empty pool.
class PoolSystem final : public EngineSystem {
 public:
  struct Bucket {
    std::vector<Ref<GameObject>> idle;
    // Counts objects made, not objects alive: it never goes down when one is destroyed.
    int created = 0;
  };
  std::unordered_map<const Template*, Bucket> buckets;
  Ref<GameObject> container;

  // Made on first need and again once it is gone, since the container goes with its scene while
  // the pool lives on with the engine.
  Transform* Container() {
    if (!container || container->IsBeingDestroyed()) container = GameObject::Create("ObjectPool");
    return container->transform();
  }
  // Last in, first out. Entries whose object died while waiting are popped and dropped on the way,
  // so null means the bucket holds nothing usable.
  GameObject* TakeIdle(const Template* t) {
    auto it = buckets.find(t);
    if (it == buckets.end()) return nullptr;
    auto& idle = it->second.idle;
    while (!idle.empty()) {
      GameObject* g = idle.back().Get();
      idle.pop_back();
      if (g && !g->IsBeingDestroyed()) return g;
    }
    return nullptr;
  }
};

PoolSystem* Pool(const char* what) {
  Engine* e = Engine::Current();
  if (!e) {
    Debug::LogError(std::string("ObjectPool.") + what + ": no engine is running");
    return nullptr;
  }
  return &e->System<PoolSystem>();
}

void ForEachPoolable(GameObject* g, void (IPoolable::*fn)()) {
  for (Component* c : g->components())
    if (auto* p = dynamic_cast<IPoolable*>(c)) (p->*fn)();
  for (Transform* ch : g->transform()->children()) ForEachPoolable(ch->gameObject(), fn);
}

// Reused bodies start still, wherever they were flying when handed back.
void ResetBodies(GameObject* g) {
  for (Rigidbody* rb : g->GetComponentsInChildren<Rigidbody>(true)) {
    rb->SetVelocity(Vector3::zero);
    rb->SetAngularVelocity(Vector3::zero);
  }
}

// pos and rot come as a pair: rot is dereferenced whenever pos is given. EndConstruction must run
// even when Instantiate yields nothing, so do not return early between the two calls.
GameObject* Make(PoolSystem& pool, const Template* t, const Vector3* pos, const Quaternion* rot, Transform* parent) {
  Engine* e = Engine::Current();
  // The entry must be there before the new object wakes: components look for it in Awake.
  e->BeginConstruction();
  GameObject* g = pos ? Instantiate(t, *pos, *rot, parent) : Instantiate(t, parent);
  if (g) {
    auto* entry = g->GetComponent<PoolEntry>();
    // An instance that already carries a PoolEntry keeps it; a second one would leave two inPool_
    // flags to disagree.
    if (!entry) entry = g->AddComponent<PoolEntry>();
    entry->source = t;
    ++pool.buckets[t].created;
  }
  e->EndConstruction();
  return g;
}

}  // namespace

bool PoolEntry::ReturnToPool() { return ObjectPool::Return(gameObject()); }

GameObject* ObjectPool::Get(TemplateRef t) {
  if (!t) {
    Debug::LogError("ObjectPool.Get: no template given");
    return nullptr;
  }
  PoolSystem* pool = Pool("Get");
  if (!pool) return nullptr;
  if (GameObject* g = pool->TakeIdle(t)) {
    g->transform()->SetParent(nullptr, true);
    ResetBodies(g);
    ForEachPoolable(g, &IPoolable::OnTakenFromPool);
    // Unchecked because Return admits only objects with an entry. The flag is cleared before
    // activation, so code that runs on SetActive can already hand the object back.
    g->GetComponent<PoolEntry>()->inPool_ = false;
    g->SetActive(true);
    return g;
  }
  return Make(*pool, t, nullptr, nullptr, nullptr);
}

GameObject* ObjectPool::Get(TemplateRef t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  if (!t) {
    Debug::LogError("ObjectPool.Get: no template given");
    return nullptr;
  }
  PoolSystem* pool = Pool("Get");
  if (!pool) return nullptr;
  GameObject* g = pool->TakeIdle(t);
  if (!g) return Make(*pool, t, &position, &rotation, parent);
  // Parent first, then pose: the position and rotation are set last, so the change of parent
  // cannot disturb them.
  g->transform()->SetParent(parent, true);
  g->transform()->SetPositionAndRotation(position, rotation);
  ResetBodies(g);
  ForEachPoolable(g, &IPoolable::OnTakenFromPool);
  g->GetComponent<PoolEntry>()->inPool_ = false;
  g->SetActive(true);
  return g;
}

bool ObjectPool::Return(GameObject* obj) {
  if (!obj) {
    Debug::LogError("ObjectPool.Return: no object given");
    return false;
  }
  auto* entry = obj->GetComponent<PoolEntry>();
  if (!entry) {
    Debug::LogError("ObjectPool.Return: '" + obj->name + "' has no PoolEntry; it was not made by the pool");
    return false;
  }
  if (entry->inPool_) {
    Debug::LogWarning("ObjectPool.Return: '" + obj->name + "' is already in the pool");
    return false;
  }
  PoolSystem* pool = Pool("Return");
  if (!pool) return false;
  ForEachPoolable(obj, &IPoolable::OnReturnedToPool);
  // Set before hiding: if something reacts to the deactivation by handing the object back again,
  // the check above refuses it and the idle list gets no duplicate.
  entry->inPool_ = true;
  obj->SetActive(false);
  obj->transform()->SetParent(pool->Container(), true);
  // An entry added by hand has a null source, so its object lands in the null bucket, which Get
  // never reaches because it rejects a null template.
  pool->buckets[entry->source].idle.push_back(obj);
  return true;
}

int ObjectPool::Prewarm(TemplateRef t, int count) {
  if (!t) {
    Debug::LogError("ObjectPool.Prewarm: no template given");
    return 0;
  }
  PoolSystem* pool = Pool("Prewarm");
  if (!pool) return 0;
  // Each pass makes one object and returns it at once: with 2 idle and a count of 5, three are
  // made. The break prevents an endless loop when making or returning fails. With enough idle
  // already, none is made and the result may exceed count.
  while (IdleCount(t) < count) {
    GameObject* g = Make(*pool, t, nullptr, nullptr, nullptr);
    if (!g || !Return(g)) break;
  }
  return IdleCount(t);
}

int ObjectPool::IdleCount(TemplateRef t) {
  Engine* e = Engine::Current();
  auto* pool = e ? e->FindSystem<PoolSystem>() : nullptr;
  if (!pool) return 0;
  auto it = pool->buckets.find(t);
  if (it == pool->buckets.end()) return 0;
  int n = 0;
  // Dead entries are left out of the count but stay in the list; TakeIdle clears them later.
  for (auto& r : it->second.idle) n += r && !r->IsBeingDestroyed();
  return n;
}

int ObjectPool::CreatedCount(TemplateRef t) {
  Engine* e = Engine::Current();
  auto* pool = e ? e->FindSystem<PoolSystem>() : nullptr;
  if (!pool) return 0;
  auto it = pool->buckets.find(t);
  return it == pool->buckets.end() ? 0 : it->second.created;
}

FS_REGISTER(PoolEntry) {
  t.Namespace("kits.launcher");
  t.Field("source", &PoolEntry::source);
  t.Property<bool>("inPool", [](PoolEntry& p) { return p.inPool(); }, nullptr);
  t.Op("ReturnToPool", &PoolEntry::ReturnToPool);
}

}  // namespace kits::launcher
