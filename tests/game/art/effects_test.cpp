// Mesh effects: they build nothing headless unless asked, play through and hide when done,
// start over when shown again (pooled objects), and follow what drives them: a beam ends
// where it hits, a trail grows with the distance flown, a breath flame shows while its
// particles emit, a wreck's fire waits for the burn and dies down as the wreck fades.
#include <gtest/gtest.h>

#include "content/art/effects.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace {

using content::art::Effects;
using engine::GameObject;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { Effects::buildHeadless = true; }
  void TearDown() override { Effects::buildHeadless = false; }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.Frame(kFrame);
  }
  // Pieces drawn now: shown, and not faded out.
  static int Shown(const content::art::EffectBase& fx) {
    int n = 0;
    for (const auto& p : fx.pieces())
      if (p.transform->gameObject()->activeInHierarchy() && p.material->color.a > 0.003f) ++n;
    return n;
  }
  engine::Engine e;
};

TEST_F(EffectsTest, HeadlessRunsBuildNothing) {
  Effects::buildHeadless = false;
  GameObject* g = GameObject::Create("Boom");
  auto* fx = content::art::AddFireball(g, 4);
  e.Frame(kFrame);
  EXPECT_FALSE(fx->built());
  EXPECT_FALSE(fx->enabled());
  EXPECT_EQ(g->transform()->childCount(), 0);
}

TEST_F(EffectsTest, FireballPlaysOutAndReplaysWhenShownAgain) {
  GameObject* g = content::art::BuildExplosion("Boom", 4);
  auto* fx = g->GetComponent<content::art::FireballEffect>();
  e.Frame(kFrame);
  ASSERT_TRUE(fx->built());
  const int early = Shown(*fx);
  EXPECT_GE(early, 3) << "flash and fire shells at the start";
  // The fire grows: the outer shell is wider a little later.
  const float first = fx->pieces()[3].transform->localScale().x;
  Run(0.3);
  EXPECT_GT(fx->pieces()[3].transform->localScale().x, first * 1.5f);
  Run(fx->duration);
  EXPECT_TRUE(fx->finished());
  EXPECT_EQ(Shown(*fx), 0) << "everything has faded when it is over";
  // A pool hands the object out again: it plays from the start.
  g->SetActive(false);
  g->SetActive(true);
  e.Frame(kFrame);
  EXPECT_FALSE(fx->finished());
  EXPECT_EQ(Shown(*fx), early);
}

TEST_F(EffectsTest, BeamEndsAtWhatItHitsAndReachesFullLengthOtherwise) {
  // The bar as the game builds it: centred 40 m ahead of the muzzle at the origin.
  GameObject* beam = GameObject::Create("LaserBeam");
  beam->transform()->SetPosition({0, 1, 40});
  beam->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box({0.1f, 0.1f, 80});
  beam->AddComponent<engine::MeshRenderer>();
  auto* fx = content::art::AddBeam(beam, engine::Color{1, 0, 0, 1}, 0.2f, 80);
  e.Frame(kFrame);
  EXPECT_FALSE(beam->GetComponent<engine::MeshRenderer>()->enabled()) << "the plain bar is not drawn";
  EXPECT_NEAR(fx->length(), 80, 0.01f);
  EXPECT_FALSE(fx->pieces()[3].transform->gameObject()->activeSelf()) << "no hit flare without a hit";

  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPosition({0, 1, 15});
  wall->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 1});
  Run(0.1);
  EXPECT_NEAR(fx->length(), 14.5f, 0.05f);
  const Vector3 flare = fx->pieces()[3].transform->position();
  EXPECT_NEAR(flare.z, 14.5f, 0.05f) << "the hit flare sits on the wall";
  EXPECT_TRUE(fx->pieces()[3].transform->gameObject()->activeSelf());
  // The drawn beam spans muzzle to wall.
  const auto* core = fx->pieces()[1].transform;
  EXPECT_NEAR(core->position().z, 7.25f, 0.05f);
}

TEST_F(EffectsTest, TrailGrowsWithTheDistanceFlownUpToItsLength) {
  GameObject* rocket = GameObject::Create("Rocket");
  auto* fx = content::art::AddTrail(rocket, engine::Color{1, 0.5f, 0, 1}, 0.1f, 5, {0, 0, -0.3f});
  e.Frame(kFrame);
  EXPECT_FLOAT_EQ(fx->trailLength(), 0);
  for (int i = 0; i < 10; ++i) {
    rocket->transform()->SetPosition({0, 0, 0.3f * static_cast<float>(i + 1)});
    e.Frame(kFrame);
  }
  EXPECT_NEAR(fx->trailLength(), 3, 0.01f);
  rocket->transform()->SetPosition({0, 0, 50});
  e.Frame(kFrame);
  EXPECT_FLOAT_EQ(fx->trailLength(), 5);
  // Taken from a pool somewhere else, it starts without a streak.
  rocket->SetActive(false);
  rocket->transform()->SetPosition({100, 0, 0});
  rocket->SetActive(true);
  e.Frame(kFrame);
  EXPECT_FLOAT_EQ(fx->trailLength(), 0);
}

TEST_F(EffectsTest, BreathFlameShowsOnlyWhileItsParticlesEmit) {
  GameObject* head = GameObject::Create("Head");
  auto* ps = head->AddComponent<engine::ParticleSystem>();
  ps->emission.rateOverTime = 0;
  auto* fx = content::art::AddFlameJet(head, Vector3::zero, 0, engine::Color{1, 0.5f, 0, 1}, 0.5f, 4, true);
  e.Frame(kFrame);
  EXPECT_FALSE(fx->showing());
  EXPECT_EQ(Shown(*fx), 0);
  ps->emission.rateOverTime = 60;
  e.Frame(kFrame);
  EXPECT_TRUE(fx->showing());
  EXPECT_EQ(Shown(*fx), 2);
  // The jet points along its parent's forward, ahead of the mouth.
  EXPECT_GT(fx->pieces()[0].transform->position().z, 0.5f);
}

TEST_F(EffectsTest, WreckFireWaitsForTheBurnAndDiesDownAsTheWreckFades) {
  GameObject* wreck = GameObject::Create("Wreck");
  wreck->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box();
  auto* body = wreck->AddComponent<engine::MeshRenderer>();
  body->SetMaterial(engine::Material::Create("Paint"));
  auto* fx = content::art::AddBurning(wreck, 2, body);
  Run(0.5);
  EXPECT_FALSE(fx->burning());
  EXPECT_EQ(Shown(*fx), 0);
  body->material()->SetFloat("_BurnLevel", 0.1f);
  Run(1.0);
  EXPECT_TRUE(fx->burning());
  EXPECT_GE(Shown(*fx), 3) << "flames and smoke";
  GameObject* blast = wreck->transform()->Find("Blast")->gameObject();
  EXPECT_TRUE(blast->activeSelf()) << "it blew up as it caught fire";
  body->material()->SetFloat("_Visibility", 0);
  e.Frame(kFrame);
  EXPECT_EQ(Shown(*fx), 0);
}

TEST_F(EffectsTest, ShockRingSweepsOutAndFades) {
  GameObject* g = GameObject::Create("Impact");
  auto* fx = content::art::AddShockwave(g, engine::Color{1, 1, 1, 1}, 10);
  e.Frame(kFrame);
  const float start = fx->pieces()[0].transform->localScale().x;
  Run(0.4);
  const float mid = fx->pieces()[0].transform->localScale().x;
  EXPECT_GT(mid, start);
  EXPECT_LE(mid, 10.01f);
  Run(0.5);
  EXPECT_EQ(Shown(*fx), 0);
}

}  // namespace
