#include "enemies/droids/effect_pool.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"

namespace Varnel::Brawlbots {

using engine::GameObject;

FS_REGISTER(PooledEffect) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("prefab", &PooledEffect::prefab);
  t.Field("inUse", &PooledEffect::inUse);
  t.Field("spawnScale", &PooledEffect::spawnScale);
}

namespace {

struct Entry {
  engine::TemplateRef prefab = nullptr;
  std::vector<engine::Ref<GameObject>> all;   // every instance made that may still exist
  std::vector<engine::Ref<GameObject>> idle;  // handed back, newest last
};

// A handful of effect templates at most: a list beats a map.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

engine::Ref<GameObject>& SharedContainer() {
  static engine::Ref<GameObject> container;
  return container;
}

Entry& EntryFor(engine::TemplateRef prefab) {
  std::vector<Entry>& entries = Entries();
  for (Entry& e : entries)
    if (e.prefab == prefab) return e;
  entries.push_back(Entry{prefab, {}, {}});
  return entries.back();
}

[[maybe_unused]] const bool fs_pool_reset = (engine::RegisterStaticReset([] { EffectPool::Reset(); }), true);

}  // namespace

GameObject* EffectPool::Container() {
  engine::Ref<GameObject>& c = SharedContainer();
  if (!c) c = GameObject::Create(kContainerName);
  return c.Get();
}

PooledEffect* EffectPool::Pooled(GameObject* g) { return g ? g->GetComponent<PooledEffect>() : nullptr; }

GameObject* EffectPool::Spawn(engine::TemplateRef prefab, const engine::Vector3& position,
                              const engine::Quaternion& rotation, engine::Transform* parent) {
  if (!prefab) return nullptr;
  Entry& e = EntryFor(prefab);
  while (!e.idle.empty()) {
    GameObject* g = e.idle.back().Get();
    e.idle.pop_back();
    PooledEffect* p = Pooled(g);
    // Gone with a scene or with what it was riding on, or shown again by someone else.
    if (!p || p->inUse || g->activeSelf()) continue;
    p->inUse = true;
    engine::Transform* t = g->transform();
    // Placed as a fresh spawn is, then shown: its behaviours wake at the final pose.
    t->SetParent(parent, false);
    t->SetLocalScale(p->spawnScale);
    t->SetPosition(position);
    t->SetRotation(rotation);
    g->SetActive(true);
    return g;
  }

  // None idle: a new one, marked in the same construction scope so it wakes as one piece.
  engine::Engine* en = engine::Engine::Current();
  if (!en) return nullptr;
  en->BeginConstruction();
  GameObject* g = engine::Instantiate(prefab, position, rotation, parent);
  if (g) {
    auto* p = g->AddComponent<PooledEffect>();
    p->prefab = prefab;
    p->inUse = true;
    p->spawnScale = g->transform()->localScale();
    std::erase_if(e.all, [](const engine::Ref<GameObject>& r) { return !r; });
    e.all.emplace_back(g);
  }
  en->EndConstruction();
  return g;
}

bool EffectPool::Release(GameObject* instance) {
  PooledEffect* p = Pooled(instance);
  if (!p || !p->inUse || !p->prefab) return false;
  p->inUse = false;
  // Hidden where it is first, so it says goodbye to its old parent as a destroyed one would.
  instance->SetActive(false);
  engine::Transform* container = Container()->transform();
  if (instance->transform()->parent() != container) instance->transform()->SetParent(container, false);
  EntryFor(p->prefab).idle.emplace_back(instance);
  return true;
}

int EffectPool::Size(engine::TemplateRef prefab) {
  int n = 0;
  for (const Entry& e : Entries())
    if (e.prefab == prefab)
      for (const auto& r : e.all) n += r ? 1 : 0;
  return n;
}

int EffectPool::Idle(engine::TemplateRef prefab) {
  int n = 0;
  for (const Entry& e : Entries())
    if (e.prefab == prefab)
      for (const auto& r : e.idle)
        if (PooledEffect* p = Pooled(r.Get()); p && !p->inUse) ++n;
  return n;
}

void EffectPool::Reset() {
  Entries().clear();
  SharedContainer() = nullptr;
}

}  // namespace Varnel::Brawlbots
