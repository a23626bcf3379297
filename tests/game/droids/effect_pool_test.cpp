// Pooled shot explosions: an explosion shown again for a later shot hurts, reaches and lasts
// exactly as a freshly spawned one; steady fire reuses the instances it has; an instance
// lost with what it rode on is replaced.
#include "content/droids/droid_templates.h"
#include "enemies/droids/effect_pool.h"
#include "enemies/droids/projectiles.h"
#include "platform/core/template.h"
#include "platform/core/transform.h"
#include "platform/particles/particle_system.h"
#include "tests/game/droids/droid_test_support.h"

namespace droidtest {

// Droid-style hit points that only record what they receive.
class PoolHealthProbe : public MonoBehaviour, public IHealth {
  FS_OBJECT(PoolHealthProbe, MonoBehaviour)
  std::vector<DamageInfo> received;
  bool Dead() const override { return false; }
  void SetDead(bool) override {}
  void OnDamage(DamageInfo d) override { received.push_back(d); }
};
FS_REGISTER(PoolHealthProbe) {}

namespace {

class PooledExplosions : public DroidTest {
 protected:
  void SetUp() override {
    DroidTest::SetUp();
    content::RegisterDroidTemplates();
    boom = Templates::Find(content::kDroidShotExplosion);
  }
  PoolHealthProbe* Target(Vector3 at) {
    GameObject* g = GameObject::Create("Target");
    g->transform()->SetPosition(at);
    g->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    return g->AddComponent<PoolHealthProbe>();
  }
  // Frames until `g` is gone or hidden: how long the effect lasts.
  int Lifetime(const Ref<GameObject>& g) {
    int frames = 0;
    while (g && g->activeSelf() && frames < 1000) Frames(1), ++frames;
    return frames;
  }

  const Template* boom = nullptr;
};

TEST_F(PooledExplosions, ARecycledExplosionHurtsReachesAndLastsAsAFreshOne) {
  const float radius = 3, damage = 10;  // the shot explosion's settings, checked below
  // Half the radius away: f = 1 - 1/4.
  const float expected = damage * 0.75f;
  PoolHealthProbe* near1 = Target({radius / 2, 0, 0});
  PoolHealthProbe* near2 = Target({100 + radius / 2, 0, 0});
  PoolHealthProbe* outside2 = Target({100, 0, radius + 0.5f});
  Frames(1);

  // The unpooled spawn, for reference: it removes itself when its particles have died.
  Ref<GameObject> fresh = Instantiate(boom, {0, 0, 0}, Quaternion::identity);
  ASSERT_EQ(fresh->GetComponent<Explosion>()->effectRadius, radius);
  ASSERT_EQ(fresh->GetComponent<Explosion>()->effectDamage, damage);
  ASSERT_EQ(near1->received.size(), 1u);
  EXPECT_NEAR(near1->received[0].amount, expected, 1e-3f);
  const int freshLife = Lifetime(fresh);
  EXPECT_FALSE(fresh);
  near1->received.clear();

  // First pooled spawn: made new, and handed back (hidden, under the container) when done.
  Ref<GameObject> first = EffectPool::Spawn(boom, {0, 0, 0}, Quaternion::identity);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, content::kDroidShotExplosion);
  ASSERT_EQ(near1->received.size(), 1u);
  EXPECT_NEAR(near1->received[0].amount, expected, 1e-3f);
  first->transform()->SetLocalScale({3, 3, 3});  // something about it changed while it played
  EXPECT_EQ(Lifetime(first), freshLife);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(first->transform()->parent(), EffectPool::Container()->transform());
  EXPECT_EQ(EffectPool::Idle(boom), 1);

  // Reused far away and turned: the same instance, placed, scaled and shown afresh.
  const Quaternion turned = Quaternion::Euler(0, 90, 0);
  Ref<GameObject> again = EffectPool::Spawn(boom, {100, 0, 0}, turned);
  ASSERT_EQ(again.Get(), first.Get());
  EXPECT_EQ(EffectPool::Size(boom), 1);
  EXPECT_EQ(again->transform()->parent(), nullptr);
  EXPECT_EQ(again->transform()->position(), Vector3(100, 0, 0));
  EXPECT_EQ(again->transform()->localScale(), Vector3::one);
  EXPECT_TRUE(near1->received.size() == 1) << "the old spot is not hurt again";
  ASSERT_EQ(near2->received.size(), 1u);
  EXPECT_NEAR(near2->received[0].amount, expected, 1e-3f);
  EXPECT_EQ(near2->received[0].direction, -(turned * Vector3::forward));
  EXPECT_TRUE(outside2->received.empty());
  EXPECT_EQ(again->GetComponent<Explosion>()->targetHealth.Get(), near2);
  Frames(1);
  auto* ps = again->GetComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GT(ps->particleCount(), 0) << "its burst fires again";
  EXPECT_EQ(1 + Lifetime(again), freshLife);
  EXPECT_EQ(EffectPool::Idle(boom), 1);
}

TEST_F(PooledExplosions, SteadyFireReusesTheExplosionsItHas) {
  Ground();
  Level level;
  level.Build({0, 1, 12});
  Engine::Current()->BeginConstruction();
  GameObject* gun = GameObject::Create("Gun");
  gun->transform()->SetPosition({0, 1, 0});
  auto* w = gun->AddComponent<ProjectileWeaponAI>();
  w->projectilePrefab = Templates::Find(content::kDroidHomingShot);
  w->cooldown = 0.4f;
  Engine::Current()->EndConstruction();

  auto fireFor = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      w->Fire();
      Frames(1);
    }
  };
  fireFor(10);
  const int warm = EffectPool::Size(boom);
  ASSERT_GT(warm, 1) << "shots reached the player and went off";
  fireFor(30);  // 75 more shots
  EXPECT_EQ(EffectPool::Size(boom), warm);
  EXPECT_LE(EffectPool::Container()->transform()->childCount(), warm);
}

TEST_F(PooledExplosions, AnExplosionLostWithWhatItRodeOnIsReplaced) {
  GameObject* carrier = GameObject::Create("Carrier");
  Ref<GameObject> first = EffectPool::Spawn(boom, {0, 0, 0}, Quaternion::identity);
  first->transform()->SetParent(carrier->transform());
  Destroy(carrier);
  Frames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(EffectPool::Size(boom), 0);

  PoolHealthProbe* target = Target({0, 0, 1});
  Frames(1);
  Ref<GameObject> next = EffectPool::Spawn(boom, {0, 0, 0}, Quaternion::identity);
  ASSERT_TRUE(next);
  EXPECT_EQ(target->received.size(), 1u);
  EXPECT_EQ(EffectPool::Size(boom), 1);
  // Something that is no pooled instance is not taken.
  EXPECT_FALSE(EffectPool::Release(target->gameObject()));
  EXPECT_TRUE(target->gameObject()->activeSelf());
}

}  // namespace
}  // namespace droidtest
