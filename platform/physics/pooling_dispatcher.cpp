/*
 * Hands out contact manifolds and collision algorithms from chains of fixed-size pools, so a peak
 * in pairs adds a pool instead of exhausting the first. Each chain starts with the collision
 * configuration's pool and appends its own when none has room. Freeing first finds the pool whose
 * memory holds the pointer, as an element must return to the pool it came from.
 */
#include <new>

#include "platform/physics/internal.h"

namespace engine::physics_internal {

// Only the added pools are destroyed here; first_ belongs to the collision configuration. They
// were built with placement new, so the destructor call and the aligned free are separate steps.
PoolingDispatcher::Chain::~Chain() {
  for (btPoolAllocator* p : extra_) {
    p->~btPoolAllocator();
    btAlignedFree(p);
  }
}

btPoolAllocator* PoolingDispatcher::Chain::Room() {
  if (first_->getFreeCount() > 0) return first_;
  // The bounds test covers a chain with no added pools yet.
  if (hint_ < extra_.size() && extra_[hint_]->getFreeCount() > 0) return extra_[hint_];
  for (std::size_t i = 0; i < extra_.size(); ++i) {
    if (extra_[i]->getFreeCount() > 0) {
      hint_ = i;
      return extra_[i];
    }
  }
  // As large as all before it: the number of pools stays logarithmic in the peak.
  const int count = Capacity();
  void* mem = btAlignedAlloc(sizeof(btPoolAllocator), 16);
  auto* pool = new (mem) btPoolAllocator(elementSize(), count);
  extra_.push_back(pool);
  hint_ = extra_.size() - 1;
  return pool;
}

btPoolAllocator* PoolingDispatcher::Chain::Owner(void* p) {
  if (first_->validPtr(p)) return first_;
  for (btPoolAllocator* pool : extra_)
    if (pool->validPtr(p)) return pool;
  return nullptr;
}

int PoolingDispatcher::Chain::ExtraCapacity() const {
  int n = 0;
  for (const btPoolAllocator* p : extra_) n += p->getMaxCount();
  return n;
}

int PoolingDispatcher::Chain::Used() const {
  int n = first_->getUsedCount();
  for (const btPoolAllocator* p : extra_) n += p->getUsedCount();
  return n;
}

PoolingDispatcher::PoolingDispatcher(btCollisionConfiguration* config)
    : btCollisionDispatcher(config),
      algorithms_(config->getCollisionAlgorithmPool()),
      manifolds_(config->getPersistentManifoldPool()) {}

PoolingDispatcher::~PoolingDispatcher() = default;

// Bullet's own bookkeeping runs on the pool with room (or the pool that owns the
// manifold); the configuration's pool is put back after.
btPersistentManifold* PoolingDispatcher::getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) {
  btPoolAllocator* own = m_persistentManifoldPoolAllocator;
  m_persistentManifoldPoolAllocator = manifolds_.Room();
  btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
  m_persistentManifoldPoolAllocator = own;
  return m;
}

void PoolingDispatcher::releaseManifold(btPersistentManifold* manifold) {
  btPoolAllocator* own = m_persistentManifoldPoolAllocator;
  // Without the swap, Bullet would not recognise a manifold from an added pool and would pass it
  // to btAlignedFree.
  if (btPoolAllocator* pool = manifolds_.Owner(manifold)) m_persistentManifoldPoolAllocator = pool;
  btCollisionDispatcher::releaseManifold(manifold);
  m_persistentManifoldPoolAllocator = own;
}

void* PoolingDispatcher::allocateCollisionAlgorithm(int size) {
  // Larger requests go to the heap; Owner() later finds no pool for them, which selects
  // btAlignedFree.
  if (size <= algorithms_.elementSize()) return algorithms_.Room()->allocate(size);
  return btAlignedAlloc(static_cast<std::size_t>(size), 16);
}

void PoolingDispatcher::freeCollisionAlgorithm(void* ptr) {
  if (btPoolAllocator* pool = algorithms_.Owner(ptr)) pool->freeMemory(ptr);
  else btAlignedFree(ptr);
}

}  // namespace engine::physics_internal
