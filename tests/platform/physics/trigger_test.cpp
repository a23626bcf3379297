// Trigger callbacks: exactly one enter and one exit per overlap, whether the overlap ends
// by moving apart, hiding, disabling or destroying either side.
#include "tests/platform/physics/physics_test_support.h"

#include "platform/core/register.h"

namespace physics_test {
namespace {

// Removes whatever enters it, from inside the callback.
class Crusher : public MonoBehaviour {
  FS_OBJECT(Crusher, MonoBehaviour)
 public:
  void OnTriggerEnter(Collider* other) override { DestroyImmediate(other->gameObject()); }
};
FS_REGISTER(Crusher) {}

// Turns off the collider of whatever enters it, from inside the callback.
class Switch : public MonoBehaviour {
  FS_OBJECT(Switch, MonoBehaviour)
 public:
  void OnTriggerEnter(Collider* other) override { other->SetEnabled(false); }
};
FS_REGISTER(Switch) {}

class Triggers : public PhysicsTest {
 public:
  // A zone trigger at the origin and a kinematic probe body far away.
  void SetUp() override {
    zone = Trigger("zone", {0, 0, 0}, {2, 2, 2});
    zoneLog = Log(zone);
    probe = Box("probe", {10, 0, 0}, {0.5f, 0.5f, 0.5f});
    probeBody = Body(probe, /*kinematic=*/true);
    probeLog = Log(probe);
    Step();
  }
  void MoveProbe(Vector3 p) {
    probe->transform()->SetPosition(p);
    Step();
  }
  // Each side heard exactly this many enters and exits.
  void ExpectPairs(int enters, int exits) {
    EXPECT_EQ(zoneLog->Count("TriggerEnter:probe"), enters);
    EXPECT_EQ(probeLog->Count("TriggerEnter:zone"), enters);
    EXPECT_EQ(zoneLog->Count("TriggerExit:probe"), exits);
    EXPECT_EQ(probeLog->Count("TriggerExit:zone"), exits);
  }

  GameObject* zone = nullptr;
  GameObject* probe = nullptr;
  Rigidbody* probeBody = nullptr;
  ContactLog* zoneLog = nullptr;
  ContactLog* probeLog = nullptr;
};

TEST_F(Triggers, MovingInAndOutPairsEnterWithExit) {
  MoveProbe({0.5f, 0, 0});
  ExpectPairs(1, 0);
  for (int i = 0; i < 5; ++i) MoveProbe({0.2f * i, 0, 0});  // moving about inside
  ExpectPairs(1, 0);
  MoveProbe({5, 0, 0});
  ExpectPairs(1, 1);
  MoveProbe({-0.5f, 0.5f, 0});
  MoveProbe({-5, 0, 0});
  ExpectPairs(2, 2);
}

TEST_F(Triggers, OverlapEndsWhenEitherSideGoes) {
  struct Case {
    const char* name;
    void (*end)(Triggers&);
    void (*restore)(Triggers&);
    bool probeHears;  // the probe's behaviours can still be told
    bool zoneHears;
  };
  const Case cases[] = {
      {"hide probe", [](Triggers& t) { t.probe->SetActive(false); }, [](Triggers& t) { t.probe->SetActive(true); },
       false, true},
      {"hide zone", [](Triggers& t) { t.zone->SetActive(false); }, [](Triggers& t) { t.zone->SetActive(true); }, true,
       false},
      {"disable zone collider", [](Triggers& t) { t.zone->GetComponent<Collider>()->SetEnabled(false); },
       [](Triggers& t) { t.zone->GetComponent<Collider>()->SetEnabled(true); }, true, true},
      {"disable probe collider", [](Triggers& t) { t.probe->GetComponent<Collider>()->SetEnabled(false); },
       [](Triggers& t) { t.probe->GetComponent<Collider>()->SetEnabled(true); }, true, true},
      // Without its body the probe is static, and static colliders do not meet.
      {"disable probe body", [](Triggers& t) { t.probeBody->SetEnabled(false); },
       [](Triggers& t) { t.probeBody->SetEnabled(true); }, true, true},
      {"ignore layers", [](Triggers& t) { t.probe->layer = 9; Physics::IgnoreLayerCollision(0, 9); },
       [](Triggers& t) { t.probe->layer = 0; Physics::IgnoreLayerCollision(0, 9, false); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zoneLog->Clear();
    probeLog->Clear();
    MoveProbe({0, 0, 0});
    ExpectPairs(1, 0);
    c.end(*this);
    Step(3);
    // One exit, to whoever can still hear it, and no second enter.
    EXPECT_EQ(zoneLog->Count("TriggerExit:probe"), c.zoneHears ? 1 : 0);
    EXPECT_EQ(probeLog->Count("TriggerExit:zone"), c.probeHears ? 1 : 0);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:probe") + probeLog->Count("TriggerEnter:zone"), 2);
    c.restore(*this);
    MoveProbe({10, 0, 0});
    Step();
  }
}

TEST_F(Triggers, HidingEndsTheOverlapAtOnceAndShowingStartsANewOne) {
  MoveProbe({0, 0, 0});
  probe->SetActive(false);
  EXPECT_EQ(zoneLog->Count("TriggerExit:probe"), 1);  // before any step
  Step();
  probe->SetActive(true);
  Step();
  EXPECT_EQ(zoneLog->Count("TriggerEnter:probe"), 2);
  EXPECT_EQ(zoneLog->Count("TriggerExit:probe"), 1);
}

TEST_F(Triggers, DestroyingEitherSideEndsTheOverlapOnce) {
  MoveProbe({0, 0, 0});
  Destroy(probe);
  Step(3);
  EXPECT_EQ(zoneLog->Count("TriggerEnter:probe"), 1);
  EXPECT_EQ(zoneLog->Count("TriggerExit:probe"), 1);
  EXPECT_EQ(e.System<PhysicsWorld>().touchingPairCount(), 0);

  GameObject* other = Box("other", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Body(other, true);
  ContactLog* otherLog = Log(other);
  Step();
  ASSERT_EQ(otherLog->Count("TriggerEnter:zone"), 1);
  DestroyImmediate(zone);
  EXPECT_EQ(otherLog->Count("TriggerExit:zone"), 1);
  Step(2);
  EXPECT_EQ(otherLog->events.size(), 2u);
}

TEST_F(Triggers, DestroyingTheOtherSideInsideEnterGivesOneExitAndNoFurtherCallbacks) {
  // The zone's handler removes what came in while the probe still waits for its enter.
  zone->AddComponent<Crusher>();
  MoveProbe({0, 0, 0});
  EXPECT_EQ(zoneLog->Count("TriggerEnter:probe"), 1);
  EXPECT_EQ(zoneLog->Count("TriggerExit:probe"), 1);
  EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 1);
  Step(2);
  EXPECT_EQ(zoneLog->events.size(), 2u);
}

TEST_F(Triggers, EndingThePairInsideEnterKeepsEachSidePaired) {
  // The zone hears its enter first and ends the pair before the probe hears its own: the
  // probe then hears neither, the zone both.
  zone->AddComponent<Switch>();
  MoveProbe({0, 0, 0});
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerEnter:probe", "TriggerExit:probe"}));
  EXPECT_TRUE(probeLog->events.empty());
  Step(2);
  EXPECT_TRUE(probeLog->events.empty());
}

TEST_F(Triggers, StaticAndSleepingBodiesStayInside) {
  // A dynamic body that rests (and sleeps) inside a trigger stays inside.
  Box("floor", {0, -1.5f, 0}, {10, 1, 10});
  GameObject* crate = Box("crate", {0.3f, 0, 0}, {0.5f, 0.5f, 0.5f});
  Rigidbody* rb = Body(crate);
  Step(200);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(zoneLog->Count("TriggerEnter:crate"), 1);
  EXPECT_EQ(zoneLog->Count("TriggerExit:crate"), 0);
}

TEST_F(Triggers, TwoTriggersDoNotReportEachOther) {
  probe->GetComponent<Collider>()->SetIsTrigger(true);
  MoveProbe({0, 0, 0});
  Step(2);
  EXPECT_TRUE(zoneLog->events.empty());
  EXPECT_TRUE(probeLog->events.empty());
}

TEST_F(Triggers, StaticColliderInsideAStaticTriggerIsNotReported) {
  Box("rock", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Step(3);
  EXPECT_TRUE(zoneLog->events.empty());
}

TEST_F(Triggers, TriggerChildOfABodyMovesWithItAndSkipsItsOwnBody) {
  // A sensor under a falling body sees the ground before the body lands, and never
  // reports the body it belongs to.
  Box("ground", {0, -0.5f, -20}, {10, 1, 10});
  GameObject* body = Box("body", {0, 3, -20});
  Body(body);
  GameObject* sensor = Trigger("sensor", {0, 2, -20}, {0.5f, 0.5f, 0.5f});
  sensor->transform()->SetParent(body->transform());
  ContactLog* sensorLog = Log(sensor);
  ContactLog* bodyLog = Log(body);
  Step(100);
  EXPECT_EQ(sensorLog->Count("TriggerEnter:ground"), 1);
  EXPECT_EQ(sensorLog->Count("TriggerEnter:body"), 0);
  // Trigger messages reach the body's object too.
  EXPECT_EQ(bodyLog->Count("TriggerEnter:ground"), 1);
  EXPECT_NEAR(sensor->transform()->position().y, -0.5f, 0.05f);
}

TEST_F(Triggers, MakingACollideraTriggerEndsItsCollisions) {
  Box("ground", {0, -0.5f, 30}, {10, 1, 10});
  GameObject* ball = Sphere("ball", {0, 0.5f, 30});
  Body(ball);
  ContactLog* log = Log(ball);
  Step(5);
  ASSERT_EQ(log->Count("Enter:ground"), 1);
  ball->GetComponent<Collider>()->SetIsTrigger(true);
  EXPECT_EQ(log->Count("Exit:ground"), 1);
  Step(2);
  EXPECT_EQ(log->Count("TriggerEnter:ground"), 1);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A sensing layer: triggers carried by bodies skip colliders without a body, and nothing else
// changes (a static trigger still meets moving bodies, solids still rest on the scenery).
TEST_F(PhysicsTest, TriggersOfASensingLayerSkipTheSceneryOnly) {
  Box("scenery", {0, 0, 0}, {2, 2, 2});
  GameObject* sensor = Trigger("sensor", {0, 0, 0}, {3, 3, 3});
  sensor->layer = 2;
  Body(sensor, /*kinematic=*/true);
  ContactLog* sensorLog = Log(sensor);
  GameObject* mover = Box("mover", {1, 0, 0}, {0.5f, 0.5f, 0.5f});
  Body(mover, /*kinematic=*/true);
  GameObject* zone = Trigger("zone", {1, 0, 0}, {1, 1, 1});
  zone->layer = 2;  // static: unaffected
  ContactLog* zoneLog = Log(zone);
  Step();
  EXPECT_EQ(sensorLog->Count("TriggerEnter:scenery"), 1);

  Physics::IgnoreStaticForTriggers(2);
  Step(2);
  // Turning it on ends the overlap as a layer rule does; the moving body is still met.
  EXPECT_EQ(sensorLog->Count("TriggerExit:scenery"), 1);
  EXPECT_EQ(sensorLog->Count("TriggerEnter:mover"), 1);
  EXPECT_EQ(sensorLog->Count("TriggerExit:mover"), 0);
  EXPECT_EQ(zoneLog->Count("TriggerEnter:mover"), 1);
  sensor->transform()->SetPosition({0.2f, 0, 0});
  Step(2);
  EXPECT_EQ(sensorLog->Count("TriggerEnter:scenery"), 1);

  Physics::IgnoreStaticForTriggers(2, false);
  Step();
  EXPECT_EQ(sensorLog->Count("TriggerEnter:scenery"), 2);
  EXPECT_TRUE(!Physics::GetIgnoreStaticForTriggers(2));
  LogCapture log;
  Physics::IgnoreStaticForTriggers(32);
  EXPECT_EQ(log.CountContaining("Physics::IgnoreStaticForTriggers: the layer must be 0..31 (got 32)"), 1u);
}

TEST(SensingLayers, AreResetWithTheEngine) {
  {
    Engine e;
    Physics::IgnoreStaticForTriggers(5);
    EXPECT_TRUE(Physics::GetIgnoreStaticForTriggers(5));
  }
  Engine e;
  EXPECT_FALSE(Physics::GetIgnoreStaticForTriggers(5));
}

}  // namespace
}  // namespace physics_test
