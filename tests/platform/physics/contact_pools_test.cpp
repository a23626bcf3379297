// The physics world's dispatcher keeps contact algorithms and manifolds in pools that grow
// and stay: past the configuration's pools, steps stop allocating once the pairs peak,
// and the simulation is the one Bullet's own dispatcher gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/physics/internal.h"

namespace {

using engine::physics_internal::PoolingDispatcher;
using engine::physics_internal::ReservingSolver;

int g_allocs = 0;
void* CountedAlloc(std::size_t n) {
  ++g_allocs;
  return std::malloc(n);
}
void CountedFree(void* p) { std::free(p); }

// Balls and pills dropped in a heap on a triangle-mesh floor, with pools of 8 elements so
// that a small scene runs past them.
template <class Dispatcher>
struct Heap {
  btDefaultCollisionConstructionInfo info = [] {
    btDefaultCollisionConstructionInfo i;
    i.m_defaultMaxPersistentManifoldPoolSize = 8;
    i.m_defaultMaxCollisionAlgorithmPoolSize = 8;
    return i;
  }();
  btDefaultCollisionConfiguration config{info};
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  ReservingSolver solver;  // as the physics world's: its arrays never grow in a step
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btBvhTriangleMeshShape> floorShape;
  btSphereShape ball{0.5f};
  btCapsuleShape pill{0.4f, 1.0f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  Heap() {
    const int n = 8;  // 8 x 8 quads of 2 m
    for (int z = 0; z <= n; ++z)
      for (int x = 0; x <= n; ++x) vertices.emplace_back(2.0f * x - n, 0, 2.0f * z - n);
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                        3 * static_cast<int>(sizeof(int)),
                                                        static_cast<int>(vertices.size()), &vertices[0][0],
                                                        static_cast<int>(sizeof(btVector3)));
    floorShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    Add(floorShape.get(), 0, btVector3(0, 0, 0));
    for (int i = 0; i < 40; ++i) {
      const btVector3 at(-3.0f + 1.1f * (i % 6), 0.6f + 1.1f * (i / 12), -3.0f + 1.1f * ((i / 6) % 2) + 0.05f * i);
      Add(i % 4 == 3 ? static_cast<btCollisionShape*>(&pill) : &ball, 1, at);
    }
    solver.Reserve(static_cast<int>(bodies.size()));
  }
  ~Heap() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(ci));
    bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }
  // Heap allocations Bullet made during the steps.
  int Steps(int n) {
    g_allocs = 0;
    btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
    for (int i = 0; i < n; ++i) world.stepSimulation(1.0f / 50, 0);
    btAlignedAllocSetCustom(nullptr, nullptr);
    return g_allocs;
  }
};

TEST(ContactPools, StepsPastTheConfiguredPoolsStopAllocating) {
  // Bullet's own dispatcher keeps allocating a contact algorithm for each triangle touched.
  Heap<btCollisionDispatcher> plain;
  plain.Steps(100);
  EXPECT_GT(plain.Steps(50), 50);

  Heap<PoolingDispatcher> pooled;
  pooled.Steps(100);
  EXPECT_GT(pooled.dispatcher.extraAlgorithmCapacity(), 0);
  EXPECT_GT(pooled.dispatcher.extraManifoldCapacity(), 0);
  EXPECT_GT(pooled.dispatcher.getNumManifolds(), 8);
  EXPECT_EQ(pooled.Steps(50), 0);
}

TEST(ContactPools, TheSimulationIsBulletsOwn) {
  Heap<btCollisionDispatcher> plain;
  Heap<PoolingDispatcher> pooled;
  plain.Steps(150);
  pooled.Steps(150);
  ASSERT_EQ(plain.dispatcher.getNumManifolds(), pooled.dispatcher.getNumManifolds());
  for (std::size_t i = 0; i < plain.bodies.size(); ++i) {
    const btVector3 a = plain.bodies[i]->getWorldTransform().getOrigin();
    const btVector3 b = pooled.bodies[i]->getWorldTransform().getOrigin();
    EXPECT_EQ(a, b) << "body " << i;
  }
}

TEST(ContactPools, PairsThatEndGiveTheirElementsBack) {
  Heap<PoolingDispatcher> heap;
  for (int round = 0; round < 3; ++round) {
    heap.Steps(300);
    EXPECT_GT(heap.dispatcher.usedManifolds(), 8) << "round " << round;
    EXPECT_GT(heap.dispatcher.usedAlgorithms(), 8) << "round " << round;
    // Lift the heap apart: every pair ends, and its algorithm and manifold go back to
    // whichever pool they came from.
    for (std::size_t i = 1; i < heap.bodies.size(); ++i) {
      btRigidBody* b = heap.bodies[i].get();
      btTransform t = b->getWorldTransform();
      t.setOrigin(btVector3(t.getOrigin().x(), 20 + 2.0f * static_cast<float>(i), t.getOrigin().z()));
      b->setWorldTransform(t);
      b->setLinearVelocity(btVector3(0, 0, 0));
      b->setAngularVelocity(btVector3(0, 0, 0));
    }
    heap.Steps(60);  // the broadphase drops pairs that ended a few at a time
    EXPECT_EQ(heap.dispatcher.getNumManifolds(), 0) << "round " << round;
    EXPECT_EQ(heap.dispatcher.usedManifolds(), 0) << "round " << round;
    EXPECT_EQ(heap.dispatcher.usedAlgorithms(), 0) << "round " << round;
  }
  heap.Steps(300);
  for (auto& b : heap.bodies) heap.world.removeRigidBody(b.get());
  heap.bodies.clear();
  EXPECT_EQ(heap.dispatcher.usedManifolds(), 0);
  EXPECT_EQ(heap.dispatcher.usedAlgorithms(), 0);
}

}  // namespace
