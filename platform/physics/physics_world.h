// The physics system: one Bullet world per engine, stepped once per fixed step.
//
// Before each step, transforms moved by game code are pushed to the simulation (a body
// whose transform changed since the last write-back is teleported; kinematic bodies
// follow their transforms). After it, dynamic bodies are written back to their
// transforms and contact callbacks are delivered, outside Bullet's iteration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/engine.h"

namespace engine {

namespace physics_internal {
class World;
}

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;

  // See Physics::SyncTransforms.
  void SyncTransforms();

  // For tests and tools.
  int bodyCount() const;
  int colliderCount() const;
  // Changes whenever a solid collider without a body joins or leaves the world (what a
  // navigation mesh is built from), so a change can be noticed without a scene search.
  std::uint32_t staticSolidVersion() const;
  int touchingPairCount() const;
  std::int64_t stepCount() const;
  // The pools contact algorithms and manifolds come from: the collision configuration's
  // own (4,096 elements each) and those added as a level's pairs peaked, kept until the
  // world goes.
  struct ContactPools {
    int algorithms = 0;  // elements in all
    int manifolds = 0;
    std::size_t addedBytes = 0;  // held by the added pools
  };
  ContactPools contactPools() const;

  physics_internal::World& internal() { return *world_; }

  // The world of the running engine, or null when nothing physical was made yet.
  static PhysicsWorld* Find();
  // The world of the running engine, made on first use.
  static PhysicsWorld& Get();

 private:
  std::unique_ptr<physics_internal::World> world_;
};

}  // namespace engine
