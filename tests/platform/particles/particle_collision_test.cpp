// Particle collisions: hits reach both objects once per step, kill or bounce the particle,
// and respect the layer mask.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"

using namespace engine;

namespace {

// Records the callbacks its own object receives: a running count, and the object named by the
// latest one. The fixture puts one on the wall and one on the emitter, so both directions of a hit
// can be checked.
class HitProbe : public MonoBehaviour {
  FS_OBJECT(HitProbe, MonoBehaviour)
  int calls = 0;
  Ref<GameObject> last;
  void OnParticleCollision(GameObject* other) override {
    ++calls;
    last = other;
  }
};
FS_REGISTER(HitProbe) {}

class ParticleCollisions : public ::testing::Test {
 protected:
  // The member e is constructed before this body runs, so the engine exists by the time objects
  // are created. The box is centred at z = 5 and 1 deep, so its near face is at 4.5 and its far
  // face at 5.5.
  ParticleCollisions() {
    target = GameObject::Create("Target");
    target->transform()->SetPosition({0, 0, 5});
    target->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    targetProbe = target->AddComponent<HitProbe>();
    auto* go = GameObject::Create("Emitter");
    ps = go->AddComponent<ParticleSystem>();
    emitterProbe = go->AddComponent<HitProbe>();
    // With no emission by rate, the particles present are those a test asks for through Emit.
    ps->emission.rateOverTime = 0;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSpeed = 10.0f;
    ps->main.startLifetime = 3.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Point;
    ps->collision.enabled = true;
  }
  Engine e;
  GameObject* target;
  HitProbe* targetProbe;
  HitProbe* emitterProbe;
  ParticleSystem* ps;
};

TEST_F(ParticleCollisions, HitsReachBothObjectsAndKillOrBounce) {
  struct Case { const char* what; float lifetimeLoss; int layer; bool hits; } cases[] = {
      {"kill", 1, 0, true}, {"bounce", 0, 0, true}, {"masked out", 1, 8, false}};
  for (const auto& k : cases) {
    // The wall, the emitter and the probes are shared by the cases, so counts and leftover
    // particles must go before the next one starts.
    targetProbe->calls = emitterProbe->calls = 0;
    target->layer = k.layer;
    ps->collision.lifetimeLoss = k.lifetimeLoss;
    // Clears bit 8 and leaves the rest set: a wall on layer 0 is hit, one on layer 8 is passed
    // through.
    ps->collision.collidesWith = ~(1 << 8);
    ps->Clear();
    ps->Emit(3);
    for (int i = 0; i < 12; ++i) e.Frame(0.05);  // 0.6 s: 6 m, past the wall's face at 4.5
    if (!k.hits) {
      EXPECT_EQ(targetProbe->calls, 0) << k.what;
      ASSERT_EQ(ps->particleCount(), 3) << k.what;
      // Beyond the far face at 5.5, so the particles went through the wall and did not merely stop
      // short of it.
      EXPECT_GT(ps->particles()[0].position.z, 5.5f) << k.what;
      continue;
    }
    // Three particles hit in the same step: one call each way.
    EXPECT_EQ(targetProbe->calls, 1) << k.what;
    EXPECT_EQ(emitterProbe->calls, 1) << k.what;
    EXPECT_EQ(targetProbe->last.Get(), ps->gameObject()) << k.what;
    EXPECT_EQ(emitterProbe->last.Get(), target) << k.what;
    if (k.lifetimeLoss >= 1) {
      EXPECT_EQ(ps->particleCount(), 0) << k.what;
    } else {
      ASSERT_EQ(ps->particleCount(), 3) << k.what;
      for (const Particle& p : ps->particles()) {
        EXPECT_LT(p.position.z, 4.5f) << k.what;
        // The speed along z is reversed in full, with the remaining collision settings left at
        // their defaults.
        EXPECT_NEAR(p.velocity.z, -10.0f, 1e-3f) << k.what;
      }
    }
  }
}

TEST_F(ParticleCollisions, EventsDescribeTheHitAndSilentModeSendsNothing) {
  ps->collision.sendCollisionMessages = false;
  ps->collision.lifetimeLoss = 1;
  ps->Emit(2);
  bool seen = false;
  // Events are read after every frame and the loop ends at the first frame that has some, because
  // a lifetimeLoss of 1 leaves no particle to hit again.
  for (int i = 0; i < 12 && !seen; ++i) {
    e.Frame(0.05);
    for (const auto& ev : ps->collisionEvents()) {
      seen = true;
      EXPECT_NEAR(ev.intersection.z, 4.5f, 1e-3f);
      EXPECT_NEAR(ev.normal.z, -1.0f, 1e-3f);
      // The event carries the incoming velocity, still towards +z, while the normal points back at
      // the emitter.
      EXPECT_NEAR(ev.velocity.z, 10.0f, 1e-3f);
      EXPECT_EQ(ev.other.Get(), target);
    }
  }
  // Without this, a run that produced no events would skip the checks in the loop and pass.
  EXPECT_TRUE(seen);
  EXPECT_EQ(targetProbe->calls, 0);
  EXPECT_EQ(emitterProbe->calls, 0);
}

}  // namespace
