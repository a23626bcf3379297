// After each step the physics world refreshes the broadphase boxes of the bodies that moved,
// mostly without calling into Bullet's broadphase: the proxies must end up exactly as
// Bullet's own refresh leaves them (the box, the stage and the stage lists the broadphase
// walks to retire resting proxies), or queries and pair finding drift from Bullet's.
#include <set>

#include "physics_test_support.h"
#include "platform/physics/internal.h"

namespace {

using namespace physics_test;

class BroadphaseBoxes : public PhysicsTest {
 protected:
  btDiscreteDynamicsWorld& world() { return PhysicsWorld::Get().internal().bullet(); }
  btDbvtBroadphase& broadphase() { return *static_cast<btDbvtBroadphase*>(world().getBroadphase()); }

  // Every proxy sits once in the list of its own stage, and the lists hold nothing else.
  void ExpectStageListsConsistent() {
    btDbvtBroadphase& bp = broadphase();
    std::set<const btDbvtProxy*> listed;
    for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage) {
      const btDbvtProxy* prev = nullptr;
      for (const btDbvtProxy* p = bp.m_stageRoots[stage]; p; p = p->links[1]) {
        ASSERT_EQ(p->stage, stage);
        ASSERT_EQ(p->links[0], prev) << "back link broken in stage " << stage;
        ASSERT_TRUE(listed.insert(p).second) << "a proxy is listed twice";
        prev = p;
      }
    }
    const btCollisionObjectArray& objects = world().getCollisionObjectArray();
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(objects.size()));
    for (int i = 0; i < objects.size(); ++i)
      EXPECT_TRUE(listed.count(static_cast<const btDbvtProxy*>(objects[i]->getBroadphaseHandle())));
  }

  // A moving body's proxy holds the box Bullet's refresh would give it now, and the
  // tree leaf holds the box.
  void ExpectBodyBoxesExact() {
    const btCollisionObjectArray& objects = world().getCollisionObjectArray();
    const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    for (int i = 0; i < objects.size(); ++i) {
      const btCollisionObject* o = objects[i];
      if (o->isStaticObject() || !o->isActive()) continue;
      btVector3 mn, mx;
      o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
      mn -= pad;
      mx += pad;
      const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(proxy->m_aabbMin[k], mn[k]) << "object " << i << " axis " << k;
        EXPECT_EQ(proxy->m_aabbMax[k], mx[k]) << "object " << i << " axis " << k;
      }
      ASSERT_NE(proxy->leaf, nullptr);
      EXPECT_TRUE(proxy->leaf->volume.Contain(btDbvtVolume::FromMM(mn, mx))) << "object " << i;
    }
  }
};

TEST_F(BroadphaseBoxes, BodiesThatFallCollideTeleportAndSleepKeepExactBoxesAndWholeStageLists) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 12; ++i) {
    const Vector3 at{(i % 4) * 0.7f - 1.0f, 1.0f + i * 0.8f, (i / 4) * 0.6f - 0.6f};
    GameObject* g = i % 2 ? Sphere("Ball", at, 0.4f) : Box("Crate", at, {0.6f, 0.6f, 0.6f});
    bodies.push_back(Body(g));
  }
  Rigidbody* mover = Body(Box("Mover", {5, 0.5f, 5}), true);
  bool retired = false;  // the sleeper's proxy went over to the resting set
  for (int f = 0; f < 240; ++f) {
    mover->MovePosition({5 + 0.05f * f, 0.5f, 5});           // a kinematic sweep every step
    if (f == 80) bodies[3]->SetPosition({-6, 4, -6});         // a teleport out of its leaf
    if (f == 120) bodies[5]->Sleep();                         // put down between steps
    if (f == 160) bodies[5]->SetVelocity({0, 3, 0});          // and woken again
    Step();
    ASSERT_NO_FATAL_FAILURE(ExpectStageListsConsistent()) << "frame " << f;
    ASSERT_NO_FATAL_FAILURE(ExpectBodyBoxesExact()) << "frame " << f;
    if (HasFailure()) FAIL() << "frame " << f;
    const btCollisionObjectArray& objects = world().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (!objects[i]->isStaticObject() && !objects[i]->isActive() &&
          static_cast<const btDbvtProxy*>(objects[i]->getBroadphaseHandle())->stage == btDbvtBroadphase::STAGECOUNT)
        retired = true;
  }
  EXPECT_TRUE(retired);
}

}  // namespace
