// ParticleSystem: emission by rate and bursts, lifetimes, stop/clear/pause, child systems,
// simulation spaces and shapes, stop actions, and what scripts reach through the registry.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/particles/particle_system.h"

using namespace engine;

namespace {

class Particles : public ::testing::Test {
 protected:
  // Starts from rate 0 and a 10 s lifetime, so a test that overrides neither sees just the
  // particles it asks for and loses none to age during its short run.
  ParticleSystem* Make(const char* name = "fx", Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 0;
    ps->main.startLifetime = 10.0f;
    return ps;
  }
  void Frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) e.Frame(dt);
  }
  Engine e;
};

// The expected count is rate times lifetime: 20 per second living 1 s gives 20. The tolerance of
// one allows for a birth or death falling on either side of a frame boundary.
TEST_F(Particles, CountFollowsRateAndLifetimeWithoutReallocating) {
  ParticleSystem* ps = Make();
  ps->emission.rateOverTime = 20;
  ps->main.startLifetime = 1.0f;
  Frames(1);
  // Taken once the first frame has run; the same address after two seconds of births and deaths
  // shows that the storage was not reallocated in between.
  const Particle* storage = ps->particles().data();
  Frames(19);  // 1 s
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  Frames(20);  // steady: as many born as die
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  EXPECT_EQ(ps->particles().data(), storage);
  ps->emission.rateOverTime = 0;
  // 1.1 s, a little over the 1 s lifetime, so the last particle born has expired.
  Frames(22);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());  // still emitting, at rate 0
  // The array is the cap: extra emission is dropped.
  ps->main.maxParticles = 10;
  // 1000 per second is 50 per 0.05 s frame, so the cap of 10 is exceeded in the first frame.
  ps->emission.rateOverTime = 1000;
  Frames(3);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(Particles, BurstsFireAtTheirTimesEachCycle) {
  // Particles live 10 s, so the counts only add up. The burst at 0 gives 5; the one at 0.5 gives 3
  // and repeats once 0.1 s later, making 8 and then 11. After the 1 s duration a looping system
  // fires the first burst again for 16, while the other stays at 11.
  struct Case { bool loop; int at005, at055, at065, at105; } cases[] = {{true, 5, 8, 11, 16}, {false, 5, 8, 11, 11}};
  for (const auto& k : cases) {
    ParticleSystem* ps = Make();
    ps->main.duration = 1;
    ps->main.loop = k.loop;
    ps->emission.bursts = {{0, 5, 1, 0.1f}, {0.5f, 3, 2, 0.1f}};
    // Stopping with a clear and playing again starts the cycle from time 0 with the settings just
    // made, which the sample times below depend on.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), k.at005) << "loop=" << k.loop;
    Frames(10);
    EXPECT_EQ(ps->particleCount(), k.at055) << "loop=" << k.loop;
    Frames(2);
    EXPECT_EQ(ps->particleCount(), k.at065) << "loop=" << k.loop;
    Frames(8);
    EXPECT_EQ(ps->particleCount(), k.at105) << "loop=" << k.loop;
    EXPECT_EQ(ps->isEmitting(), k.loop);
    // Removes this case's system before the next is made; the frame that follows lets the
    // destruction take effect.
    Destroy(ps->gameObject());
    Frames(1);
  }
}

TEST_F(Particles, StopLetsParticlesLiveOutThenIsNoLongerAlive) {
  ParticleSystem* ps = Make();
  ps->emission.rateOverTime = 50;
  ps->main.startLifetime = 0.5f;
  Frames(5);
  ASSERT_GT(ps->particleCount(), 0);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  int last = ps->particleCount();
  // 12 frames are 0.6 s, longer than the 0.5 s lifetime, so even a particle born just before Stop
  // is gone by the end. A rise in the count on the way would mean emission had gone on.
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    EXPECT_LE(ps->particleCount(), last);
    last = ps->particleCount();
  }
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  Frames(2);
  EXPECT_GT(ps->particleCount(), 0);
  // Unlike the plain Stop above, this empties the system at once, with no frame needed in between.
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, ChildSystemsCountAndFollowTheParent) {
  ParticleSystem* parent = Make("parent");
  ParticleSystem* child = Make("child", parent->transform());
  child->emission.rateOverTime = 40;
  child->main.startLifetime = 0.3f;
  Frames(3);
  // The child has been emitting for three frames, yet the parent's count covers its own particles
  // alone.
  EXPECT_EQ(parent->particleCount(), 0);
  // Passing false stops the parent by itself. Having no particles, it is then dead on its own, but
  // IsAlive() with its default argument also asks the child.
  parent->Stop(false);
  Frames(1);
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive());  // the child still emits
  parent->Stop();                  // with children
  EXPECT_FALSE(child->isEmitting());
  // 0.5 s, enough for the child's last particles to outlive their 0.3 s.
  Frames(10);
  EXPECT_FALSE(parent->IsAlive());
  parent->Play();
  EXPECT_TRUE(child->isEmitting());
  parent->Pause();
  Frames(1);
  const int frozen = child->particleCount();
  const Vector3 pos = child->particles()[0].position;
  // Paused frames must neither age, add nor move particles, hence the comparison of both the count
  // and a position.
  Frames(5);
  EXPECT_TRUE(child->isPaused());
  EXPECT_EQ(child->particleCount(), frozen);
  EXPECT_EQ(child->particles()[0].position, pos);
  // A hidden child neither plays nor keeps particles.
  parent->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(parent->IsAlive());  // the paused child holds particles
  // Deactivating takes effect immediately: the count is read with no frame run in between.
  child->gameObject()->SetActive(false);
  EXPECT_EQ(child->particleCount(), 0);
  EXPECT_FALSE(parent->IsAlive());
}

TEST_F(Particles, WorldParticlesStayBehindLocalOnesFollowTheEmitter) {
  for (auto space : {ParticleSystemSimulationSpace::World, ParticleSystemSimulationSpace::Local}) {
    ParticleSystem* ps = Make();
    ps->main.simulationSpace = space;
    ps->main.startSpeed = 2.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Point;
    Transform* t = ps->transform();
    t->SetPosition({0, 5, 0});
    t->SetRotation(Quaternion::Euler(0, 90, 0));  // forward is +X
    // Drops whatever the system did before its space, shape and pose were set, so that index 0
    // below is the particle from Emit. Emit works on a stopped system, and the particle still
    // moves.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Emit(1);
    Frames(10);  // 0.5 s
    Vector3 world = ps->particles()[0].position;
    // Local particles are stored relative to the emitter. After 0.5 s at speed 2 the stored
    // position is (0, 0, 1), which the 90 degree turn and the offset map to (1, 5, 0), the same
    // point the world case stores directly.
    if (space == ParticleSystemSimulationSpace::Local) world = t->TransformPoint(world);
    EXPECT_NEAR(world.x, 1.0f, 1e-3f);
    EXPECT_NEAR(world.y, 5.0f, 1e-3f);
    // Moving the emitter after the launch separates the two spaces: the world particle stays at z
    // = 0, while the local one is carried to z = 10.
    t->SetPosition({0, 5, 10});
    Frames(1);
    world = ps->particles()[0].position;
    if (space == ParticleSystemSimulationSpace::Local) world = t->TransformPoint(world);
    EXPECT_NEAR(world.z, space == ParticleSystemSimulationSpace::World ? 0.0f : 10.0f, 1e-3f);
    Destroy(ps->gameObject());
    Frames(1);
  }
}

TEST_F(Particles, GravityPullsParticlesDown) {
  ParticleSystem* ps = Make();
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.gravityModifier = 1;
  ps->main.startSpeed = 0.0f;
  ps->shape.shapeType = ParticleSystemShapeType::Point;  // start exactly at the origin
  ps->Emit(1);
  Frames(20);  // 1 s
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-2f);
  // The exact fall in 1 s is 4.905 m, but stepping at 0.05 s gives about 4.66 or 5.15 depending on
  // whether position or velocity is advanced first. The range accepts either order.
  EXPECT_LT(p.position.y, -4.5f);
  EXPECT_GT(p.position.y, -5.5f);
}

TEST_F(Particles, ShapesPlaceAndAimParticles) {
  struct Case { ParticleSystemShapeType type; float radius, angle; } cases[] = {
      {ParticleSystemShapeType::Cone, 0.5f, 30}, {ParticleSystemShapeType::Cone, 0, 10}, {ParticleSystemShapeType::Sphere, 2, 0}};
  for (const auto& k : cases) {
    ParticleSystem* ps = Make();
    ps->shape.shapeType = k.type;
    ps->shape.radius = k.radius;
    ps->shape.angle = k.angle;
    ps->main.startSpeed = 1.0f;
    // No frame runs before the checks, so they see positions and velocities as spawned. Directions
    // and offsets may vary between particles, so 200 are tested against bounds instead of exact
    // values.
    ps->Emit(200);
    for (const Particle& p : ps->particles()) {
      if (k.type == ParticleSystemShapeType::Cone) {
        EXPECT_LE(Vector3::Angle(Vector3::forward, p.velocity), k.angle + 0.01f);
        // A cone emits from a flat disc across its axis, so the spread is in x and y; with radius
        // 0 it shrinks to a point.
        EXPECT_NEAR(p.position.z, 0.0f, 1e-6f);
        EXPECT_LE(p.position.magnitude(), k.radius + 1e-4f);
      } else {
        EXPECT_LE(p.position.magnitude(), k.radius + 1e-4f);
        EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-4f);
      }
    }
    Destroy(ps->gameObject());
    Frames(1);
  }
}

TEST_F(Particles, FinishedSystemRunsItsStopAction) {
  ParticleSystem* ps = Make();
  ps->main.loop = false;
  ps->main.duration = 0.2f;
  ps->main.startLifetime = 0.3f;
  ps->main.stopAction = ParticleSystemStopAction::Destroy;
  ps->emission.rateOverTime = 50;
  // The stop action destroys the object, after which ps must not be used. The Ref can still be
  // tested, as it turns false once its object is gone.
  Ref<GameObject> go(ps->gameObject());
  Frames(6);  // 0.3 s: done emitting, particles alive
  ASSERT_TRUE(go);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  // Emission ends at 0.2 s and the last particles die around 0.5 s. These frames run to 0.8 s,
  // leaving time for the destruction as well.
  Frames(10);
  EXPECT_FALSE(go);
}

TEST_F(Particles, ScriptsReachPlayStopAndCount) {
  ParticleSystem* ps = Make();
  const TypeInfo& t = ParticleSystem::StaticType();
  // Looks an operation up by name and invokes the overload that takes no parameters, since one
  // name may yield several. A failed ASSERT leaves just this lambda, not the test around it.
  auto call = [&](const char* op) {
    std::vector<const OperationInfo*> ops;
    t.FindOperations(op, ops);
    const OperationInfo* zero = nullptr;
    for (auto* o : ops)
      if (o->params.empty()) zero = o;
    ASSERT_NE(zero, nullptr) << op;
    Value r;
    std::string err;
    ASSERT_TRUE(zero->invoke(ps, {}, r, err)) << err;
  };
  const FieldInfo* rate = t.FindField("rateOverTime");
  const FieldInfo* count = t.FindField("particleCount");
  ASSERT_TRUE(rate && count);
  std::string err;
  ASSERT_TRUE(rate->set(ps, Value::Float(100), err)) << err;
  call("Stop");
  call("Play");
  Frames(2);
  EXPECT_EQ(count->get(ps).i, ps->particleCount());
  // 100 per second over two 0.05 s frames is 10, which shows that the rate set through the
  // registry reached the emitter.
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  EXPECT_FALSE(count->set);  // read-only
}

}  // namespace
