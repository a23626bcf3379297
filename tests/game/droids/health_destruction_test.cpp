// Hit points and the wreck: what damage is ignored, sleeping droids that cannot be hurt,
// waking on damage, the exact-zero kill, regeneration timing, the damage flash,
// component-based droids, the wreck's pose, motion, burn and fade, its removal when the
// player drives off, and the effect clean-up.
#include <algorithm>

#include "enemies/droids/death_relays.h"
#include "enemies/droids/droid_destroyer.h"
#include "enemies/droids/particle_system_controller.h"
#include "enemies/droids/projectiles.h"
#include "platform/core/template.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/fixed_joint.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "player/damage_manager.h"
#include "tests/game/droids/droid_test_support.h"

namespace droidtest {
namespace {

MeshRenderer* Look(GameObject* g, const char* material) {
  g->AddComponent<MeshFilter>()->mesh = Mesh::Box();
  auto* r = g->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(Material::Create(material));
  return r;
}

class DroidHits : public DroidTest {
 protected:
  // Registers the wreck template that HealthyDroid hands to each droid as its debris. The child
  // names matter: Turret has a namesake in the droid and takes over its pose, while Spare has none
  // and keeps its own.
  void SetUp() override {
    DroidTest::SetUp();
    debris = Templates::Register("Wreck", [] {
      GameObject* g = GameObject::Create("Wreck");
      Look(g, "Paint");
      g->AddComponent<BoxCollider>();
      Rigidbody* rb = g->AddComponent<Rigidbody>();
      // Without gravity the wreck keeps the vertical speed it inherits, so the motion test can
      // compare velocities after a frame to within 0.01. One 0.02 s step of normal gravity would
      // already add about 0.2 m/s.
      rb->SetUseGravity(false);
      auto* d = g->AddComponent<DroidDestroyer>();
      // The times in the burn test (0.9, 1.6, 2.6, 6.9 and 7.2 s after the kill) hold for this
      // speed. Change one and the other must follow.
      d->destructionSpeed = 1;
      d->burnMaterial = Material::Create("Charred");
      GameObject* turret = GameObject::Create("Turret", g->transform());
      Look(turret, "Paint");
      GameObject* zone = GameObject::Create("Zone", g->transform());
      zone->layer = LayerMask::kIgnoreRaycast;
      zone->AddComponent<SphereCollider>()->SetRadius(4);
      zone->GetComponent<SphereCollider>()->SetIsTrigger(true);
      GameObject* fire = GameObject::Create("Fire", g->transform());
      fire->SetActive(false);
      d->effect = fire;
      GameObject* panel = GameObject::Create("Panel", g->transform());
      d->partsToDestroy.emplace_back(panel);
      GameObject* smoke = GameObject::Create("Smoke", g->transform());
      smoke->SetActive(false);
      d->burnEffects.emplace_back(smoke);
      GameObject* spare = GameObject::Create("Spare", g->transform());  // no namesake in the droid
      spare->transform()->SetLocalPosition({0, 3, 0});
      return g;
    });
  }

  // A droid with its own hit points and a health bar, attacking with a wheeled controller.
  Droid HealthyDroid(std::function<void(GameObject*)> extra = nullptr, bool kinematic = true,
                     Vector3 at = {0, 1, 0}) {
    // Needs debris, so SetUp must have run. The parts are added through the spec's callbacks while
    // MakeDroid builds the droid; the two behaviours are looked up and assigned to the AI once it
    // has returned.
    DroidSpec droidSpec;
    droidSpec.kinematic = kinematic;
    droidSpec.position = at;  // placed, not moved: a moved kinematic body reads as fast
    droidSpec.rootParts = [this, extra](GameObject* r) {
      auto* h = r->AddComponent<DroidHealth>();
      h->debris = debris;
      GameObject* bar = GameObject::Create("Bar", r->transform());
      h->helathfiller = bar->AddComponent<Image>();
      GameObject* turret = GameObject::Create("Turret", r->transform());
      turret->transform()->SetLocalPosition({0, 0.5f, 0});
      turret->transform()->SetLocalEulerAngles({0, 30, 0});
      // Runs last, so a test's callback can already find the DroidHealth and the Turret, as the
      // damage flash test does.
      if (extra) extra(r);
    };
    droidSpec.brainParts = [](GameObject* b) {
      // Both start switched off. An enabled wheeled attack wakes its droid by itself, which would
      // spoil the tests that need a sleeping one.
      b->AddComponent<WheelerAttackMoveController>()->SetEnabled(false);
      b->AddComponent<ReturnMoveController>()->SetEnabled(false);
    };
    Droid d = MakeDroid(droidSpec);
    d.ai->behaviourOnSpotted = d.Brain<WheelerAttackMoveController>();
    d.ai->behaviourOnLostTrack = d.Brain<ReturnMoveController>();
    return d;
  }
  // Sets off an explosion centred on the given point. The object stays inactive until position and
  // damage are set, so that Explosion starts with the final values. The damage is dealt inside
  // SetActive(true), which is why callers can check hit points without running a frame.
  GameObject* Explode(Vector3 at, float damage) {
    GameObject* boom = GameObject::Create("Boom");
    boom->SetActive(false);
    boom->transform()->SetPosition(at);
    boom->AddComponent<Explosion>()->effectDamage = damage;
    boom->SetActive(true);
    return boom;
  }
  static GameObject* FindWreck() { return GameObject::Find("Wreck"); }

  const Template* debris = nullptr;
};

// ---- hit points -------------------------------------------------------------------------

TEST_F(DroidHits, DamageIsIgnoredWhenInvincibleDeadNotPositiveOrComponentBased) {
  // Each row changes one condition on a fresh Health that starts with 100 points. The plain hit is
  // the control: 100 - 30 = 70 shows that the other rows stay at 100 because of their condition
  // and not because damage fails to arrive.
  const struct {
    const char* what;
    std::function<void(Health*)> setup;
    float amount;
    float expected;
  } cases[] = {
      {"plain hit", [](Health*) {}, 30, 70},
      {"invincible", [](Health* h) { h->invincible = true; }, 30, 100},
      {"dead", [](Health* h) { h->dead = true; }, 30, 100},
      {"zero", [](Health*) {}, 0, 100},
      {"negative", [](Health*) {}, -5, 100},
      {"component based", [](Health* h) { h->componentBased = true; }, 30, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* h = GameObject::Create("Thing")->AddComponent<Health>();
    c.setup(h);
    h->OnDamage(DamageInfo(DamageType::Bullet, c.amount));
    EXPECT_FLOAT_EQ(h->health, c.expected);
    EXPECT_FALSE(h->enabled());  // disabled from creation; no regeneration asked
  }
}

TEST_F(DroidHits, TheDamageReactionGetsTheDirectionInTheDroidsFrame) {
  Droid d = HealthyDroid();
  d.WakeNow();
  // With a yaw of 90 degrees the droid's forward is world +X. A hit direction of (1, 0, 0)
  // therefore becomes (0, 0, 1) in its own frame, and the animator gets the local x as damageDirX
  // = 0 and the local z as damageDirY = 1.
  d.root->transform()->SetEulerAngles({0, 90, 0});  // facing +X
  d.Root<DroidHealth>()->OnDamage(DamageInfo(DamageType::Bullet, 1, Vector3::right));
  EXPECT_NEAR(d.animator->GetFloat("damageDirX"), 0, 1e-5f);
  EXPECT_NEAR(d.animator->GetFloat("damageDirY"), 1, 1e-5f);
  EXPECT_TRUE(d.animator->GetBool("damage"));
}

TEST_F(DroidHits, ASleepingDroidTakesNoDamageAndDoesNotWake) {
  Droid d = HealthyDroid();
  Frames(1);
  ASSERT_TRUE(d.ai->IsOffline());
  Explode(d.root->transform()->position(), 30);
  EXPECT_FLOAT_EQ(d.Root<DroidHealth>()->health, 100);
  EXPECT_FALSE(d.ai->IsActive());
  EXPECT_FALSE(d.ai->IsAttacking());
}

TEST_F(DroidHits, AnAwakeDroidHitByAnExplosionLosesHealthShowsItAndAttacks) {
  Droid d = HealthyDroid();
  d.WakeNow();
  Frames(1);
  Explode(d.root->transform()->position(), 30);
  auto* h = d.Root<DroidHealth>();
  EXPECT_FLOAT_EQ(h->health, 70);
  EXPECT_FLOAT_EQ(h->helathfiller->fillAmount(), 0.7f);
  EXPECT_TRUE(d.ai->IsAttacking());
  EXPECT_NEAR(h->lastDamageTime, Time::time, 1e-6f);
}

TEST_F(DroidHits, AHitThatLeavesExactlyZeroKills) {
  // The rows sit around the limit: 100 - 99.5 leaves 0.5 and the droid lives, 100 - 100 leaves
  // exactly 0 and kills, and 100 - 150 is held at 0 instead of going to -50.
  const struct {
    float amount;
    bool dies;
  } cases[] = {{99.5f, false}, {100, true}, {150, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    Droid d = HealthyDroid();
    d.WakeNow();
    Frames(1);
    auto* h = d.Root<DroidHealth>();
    h->OnDamage(DamageInfo(DamageType::Bullet, c.amount));
    EXPECT_EQ(h->dead, c.dies);
    if (c.dies) {
      EXPECT_FLOAT_EQ(h->health, 0);
      EXPECT_FALSE(d.root->activeSelf());  // replaced by its wreck in the same frame
      ASSERT_NE(FindWreck(), nullptr);
      EXPECT_FALSE(d.ai->IsAttacking());  // a dead droid does not turn on whoever hit it
    }
    Frames(1);
    EXPECT_EQ(GameObject::Find("Droid") != nullptr, !c.dies);
    // Wreck and survivor are cleared away before the next row, because the lookups go by name and
    // would otherwise find the leftovers.
    if (GameObject* w = FindWreck()) Destroy(w);
    if (!c.dies) Destroy(d.root);
    Frames(1);
  }
}

TEST_F(DroidHits, RegenerationStartsThreeSecondsAfterTheLastHitAndTicksOncePerSecond) {
  GameObject* g = GameObject::Create("Thing");
  auto* h = g->AddComponent<Health>();
  h->regenerateSpeed = 5;
  Frames(1);
  h->OnDamage(DamageInfo(20));
  ASSERT_TRUE(h->enabled());
  const float hitAt = Time::time;
  // A second hit 1.5 s later restarts the three seconds.
  Run(1.5);
  // Leaves 100 - 20 - 5 = 75 points. If the delay still ran from the first hit, the first gain
  // would come within about 2.6 s of this one and fail the check for more than 3.
  h->OnDamage(DamageInfo(5));
  const float lastHit = Time::time;
  std::vector<float> gains;
  float before = h->health;
  while (Time::time < hitAt + 12) {
    Frames(1);
    if (h->health != before) gains.push_back(Time::time), before = h->health;
  }
  ASSERT_EQ(gains.size(), 5u);  // 75 -> 100 in steps of 5
  EXPECT_GT(gains[0] - lastHit, 3);
  EXPECT_LT(gains[0] - lastHit, 4.1f);
  // The one-second wait ends on a frame boundary, so with 0.02 s frames the gains lie between 1.00
  // and 1.04 s apart.
  for (std::size_t i = 1; i < gains.size(); ++i) EXPECT_NEAR(gains[i] - gains[i - 1], 1.02f, 0.021f);
  EXPECT_FLOAT_EQ(h->health, 100);
  EXPECT_FALSE(h->enabled());  // full again
  EXPECT_EQ(h->runningSequenceCount(), 0);
}

TEST_F(DroidHits, RegenerationNeverRunsTwiceAtOnce) {
  auto* h = GameObject::Create("Thing")->AddComponent<Health>();
  h->regenerateSpeed = 5;
  // The high maximum leaves headroom: starting from 90 points, the gains here stay far below the
  // limit, which could otherwise hide a second sequence.
  h->maxHealth = 1000;
  h->health = 100;
  h->OnDamage(DamageInfo(10));
  Run(4.5);
  // Read before the switch, so that a gain made on enabling counts. Three gains of 5 give 15 in
  // the following three seconds; a leftover sequence running beside the new one would push the sum
  // higher.
  const float start = h->health;
  h->SetEnabled(false);  // switched off and on inside a tick's wait
  h->SetEnabled(true);   // regenerates at once: the last hit is long past
  Run(3);
  EXPECT_FLOAT_EQ(h->health - start, 15);  // one gain a second, not two
}

TEST_F(DroidHits, DamageFlashRisesAndFadesOnTheSharedMaterial) {
  Droid d = HealthyDroid([](GameObject* r) {
    Look(r, "Paint");
    Look(r->transform()->Find("Turret")->gameObject(), "Trim");
    r->GetComponent<DroidHealth>()->useMaterial = true;
  });
  d.WakeNow();
  auto* h = d.Root<DroidHealth>();
  ASSERT_NE(h->material, nullptr);
  for (MeshRenderer* r : d.root->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_EQ(r->sharedMaterial(), h->material.get());
  Frames(1);
  h->OnDamage(DamageInfo(10));
  const float hitAt = Time::time;
  float peak = 0, peakAt = 0;
  // This condition is first tested before a frame has run, so the alpha must already be above 0
  // right after OnDamage; otherwise the loop is skipped and peak stays 0. The one-second bound
  // ends the loop if the flash fails to fade.
  while (h->material->GetColor("_DamageColor").a > 0 && Time::time < hitAt + 1) {
    Frames(1);
    const float a = h->material->GetColor("_DamageColor").a;
    if (a > peak) peak = a, peakAt = Time::time;
  }
  // Up in about 0.1 s, down in about 0.2 s, at the default speed.
  EXPECT_GE(peak, 1);
  EXPECT_NEAR(peakAt - hitAt, 0.1f, 0.021f);
  EXPECT_NEAR(Time::time - peakAt, 0.2f, 0.041f);
}

// ---- component-based droids -------------------------------------------------------------

class DroidParts : public DroidHits {
 protected:
  void SetUp() override {
    DroidHits::SetUp();
    d = HealthyDroid([this](GameObject* r) {
      r->AddComponent<DroidPartsDeath>();
      for (const char* name : {"LeftArm", "RightArm"}) {
        GameObject* part = GameObject::Create(name, r->transform());
        // The first letter picks the side: LeftArm lands at x = -0.6 and RightArm at 0.6. The
        // order of the names makes parts[0] the left arm.
        part->transform()->SetLocalPosition({name[0] == 'L' ? -0.6f : 0.6f, 0, 0});
        part->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        auto* ch = part->AddComponent<ComponentHealth>();
        ch->health = ch->maxHealth = 50;
        parts.push_back(ch);
      }
    });
    d.WakeNow();
    Frames(1);
  }
  Droid d;
  std::vector<ComponentHealth*> parts;
};

TEST_F(DroidParts, ExplosionsWearDownPartsButNotTheDroidsOwnHitPoints) {
  auto* h = d.Root<DroidHealth>();
  EXPECT_TRUE(h->componentBased);
  Explode(d.root->transform()->position(), 30);
  EXPECT_FLOAT_EQ(h->health, 100);
  for (ComponentHealth* p : parts) EXPECT_LT(p->health, 50);
}

TEST_F(DroidParts, OtherHitsOnAPartReachTheDroidToo) {
  auto* h = d.Root<DroidHealth>();
  // The bullet is charged twice, 50 - 10 = 40 on the arm and 100 - 10 = 90 on the droid, although
  // the droid is component based. The explosion after it takes nothing from the droid.
  parts[0]->OnDamage(DamageInfo(DamageType::Bullet, 10));
  EXPECT_FLOAT_EQ(parts[0]->health, 40);
  EXPECT_FLOAT_EQ(h->health, 90);
  parts[0]->OnDamage(DamageInfo(DamageType::Explosion, 10));
  EXPECT_FLOAT_EQ(h->health, 90);
}

TEST_F(DroidParts, ADroidWhosePartsAreAllDestroyedDies) {
  auto* h = d.Root<DroidHealth>();
  auto* watcher = d.Root<DroidPartsDeath>();
  parts[0]->OnDamage(DamageInfo(DamageType::Explosion, 60));
  EXPECT_EQ(watcher->partsDestroyed, 1);
  EXPECT_FALSE(parts[0]->enabled());
  parts[0]->OnDamage(DamageInfo(DamageType::Explosion, 5));  // no dead test: it dies again
  EXPECT_EQ(watcher->partsDestroyed, 2);
  // The count is now 2, as many as there are arms, yet the droid lives because the right arm still
  // works. A full count alone must not kill it.
  EXPECT_FALSE(h->dead);
  // Exactly the right arm's 50 points: parts, too, are destroyed on reaching zero. With no working
  // arm left, the droid dies within this call.
  parts[1]->OnDamage(DamageInfo(DamageType::Explosion, 50));
  EXPECT_TRUE(h->dead);
  EXPECT_NE(FindWreck(), nullptr);
  EXPECT_EQ(log.CountContaining("has no receiver"), 0u);
}

// ---- the wreck --------------------------------------------------------------------------

TEST_F(DroidHits, TheWreckTakesTheDroidsPoseByNameAndItsMotion) {
  Droid d = HealthyDroid(nullptr, false);
  d.WakeNow();
  d.root->transform()->SetPositionAndRotation({3, 2, 1}, Quaternion::Euler(0, 45, 0));
  d.body->SetVelocity({8, 0, 0});
  d.body->SetAngularVelocity({0, 2, 0});
  Frames(1);
  // Read after the frame and just before the kill: at 8 m/s the droid has moved about 0.16 m since
  // it was placed, so the position set above would no longer match the wreck's.
  Transform* turret = d.root->transform()->Find("Turret");
  const Vector3 turretAt = turret->position();
  const Quaternion turretRot = turret->rotation();
  const Vector3 rootAt = d.root->transform()->position();
  const Vector3 v = d.body->velocity();
  d.Root<DroidHealth>()->OnDamage(DamageInfo(100));
  GameObject* wreck = FindWreck();
  ASSERT_NE(wreck, nullptr);
  EXPECT_TRUE(wreck->activeSelf());
  EXPECT_EQ(wreck->transform()->Find("Turret")->position(), turretAt);
  EXPECT_EQ(wreck->transform()->Find("Turret")->rotation(), turretRot);
  EXPECT_EQ(wreck->transform()->position(), rootAt);
  EXPECT_NEAR(wreck->transform()->Find("Spare")->localPosition().y, 3, 1e-5f);  // no namesake: as made
  Frames(1);
  Rigidbody* rb = wreck->GetComponent<Rigidbody>();
  EXPECT_NEAR((rb->velocity() - v).magnitude(), 0, 0.01f);
  EXPECT_NEAR(v.x, 8, 0.01f);
  EXPECT_NEAR(rb->angularVelocity().y, 2, 0.05f);
}

TEST_F(DroidHits, TheWreckBurnsFreezesFadesAndGoes) {
  Droid d = HealthyDroid();
  d.WakeNow();
  Frames(1);
  d.Root<DroidHealth>()->OnDamage(DamageInfo(100));
  GameObject* wreck = FindWreck();
  const float killedAt = Time::time;
  // Kept for the whole test, because the renderer stays while its material is exchanged; that is
  // why each check reads sharedMaterial() anew. Once the wreck is gone at 7.2 s this pointer must
  // not be used.
  MeshRenderer* body = wreck->GetComponent<MeshRenderer>();
  auto* destroyer = wreck->GetComponent<DroidDestroyer>();
  // Runs frames until t seconds after the kill. The time is not added to the previous step, so the
  // calls must go upwards; a time already past does nothing.
  auto at = [&](float t) {
    while (Time::time < killedAt + t) Frames(1);
  };
  at(0.9f);
  EXPECT_FALSE(wreck->transform()->Find("Fire")->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(body->sharedMaterial()->GetFloat("_BurnLevel"), 0);
  at(1.6f);
  EXPECT_TRUE(wreck->transform()->Find("Fire")->gameObject()->activeSelf());
  const float burn = body->sharedMaterial()->GetFloat("_BurnLevel");
  EXPECT_GT(burn, 0.4f);
  EXPECT_LT(burn, 0.8f);
  // Every mesh renderer burns with the one instance.
  EXPECT_EQ(wreck->transform()->Find("Turret")->GetComponent<MeshRenderer>()->sharedMaterial(), body->sharedMaterial());
  EXPECT_EQ(body->sharedMaterial(), destroyer->material.get());
  at(2.6f);
  EXPECT_FALSE(wreck->transform()->Find("Panel")->gameObject()->activeSelf());
  EXPECT_TRUE(wreck->transform()->Find("Smoke")->gameObject()->activeSelf());
  // The burn is over and the burn material is in use. It is an instance, so fading it does not
  // alter the Charred material that the template holds.
  EXPECT_EQ(body->sharedMaterial()->name, "Charred (Instance)");
  EXPECT_EQ(wreck->GetComponent<Rigidbody>(), nullptr);
  EXPECT_TRUE(wreck->GetComponentsInChildren<Collider>(true).empty());
  const float vis = body->sharedMaterial()->GetFloat("_Visibility");
  EXPECT_GT(vis, 0.7f);
  EXPECT_LT(vis, 1);
  at(6.9f);
  ASSERT_NE(FindWreck(), nullptr);
  EXPECT_LE(body->sharedMaterial()->GetFloat("_Visibility"), 0);
  at(7.2f);
  EXPECT_EQ(FindWreck(), nullptr);
}

TEST_F(DroidHits, TheWreckGoesAtOnceWhenThePlayerDrivesOffButNotWhenItTransforms) {
  Level level;
  level.Build({0, 1, 0});
  level.robot->GetComponent<BoxCollider>()->SetSize({1, 1, 1});
  Droid d = HealthyDroid(nullptr, true, {0, 1, 2});
  d.WakeNow();
  Frames(1);
  d.Root<DroidHealth>()->OnDamage(DamageInfo(100));
  ASSERT_NE(FindWreck(), nullptr);
  Run(1);
  // The car is put in the robot's place before it is shown, so the player stays in the zone
  // through the change of form. The wreck must not take the robot's disappearance for the player
  // leaving.
  level.car->transform()->SetPosition({0, 1, 0});
  level.Show(playerstate::car);  // the robot vanishes inside the zone
  Run(0.5);
  ASSERT_NE(FindWreck(), nullptr);
  const float burn = FindWreck()->GetComponent<MeshRenderer>()->sharedMaterial()->GetFloat("_BurnLevel");
  // A burn still under way shows that the removal below comes from the player leaving; left alone,
  // the wreck would last about 7 s.
  EXPECT_LT(burn, 1);
  level.car->transform()->SetPosition({0, 1, 30});
  Frames(2);
  EXPECT_EQ(FindWreck(), nullptr);
}

TEST_F(DroidHits, ADeactivateOnlyWreckIsHiddenNotDestroyed) {
  Droid d = HealthyDroid();
  d.WakeNow();
  Frames(1);
  d.Root<DroidHealth>()->OnDamage(DamageInfo(100));
  GameObject* wreck = FindWreck();
  wreck->GetComponent<DroidDestroyer>()->deactivateOnly = true;
  wreck->GetComponent<DroidDestroyer>()->destructionSpeed = 10;
  // The Ref turns false if the object is destroyed, which a plain pointer cannot show.
  Ref<GameObject> kept = wreck;
  Run(7);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->activeSelf());
  EXPECT_FALSE(kept->IsBeingDestroyed());
}

// ---- deaths from other sources ----------------------------------------------------------

TEST_F(DroidHits, TheWeaponHitPointsDeathLeavesTheWreckOnce) {
  Droid d = HealthyDroid([](GameObject* r) {
    // This droid has two sets of hit points. The weapon damage uses up these 50, and the relay
    // passes that death on to DroidHealth, which took no hit of its own.
    r->AddComponent<DamageManager>()->HP = 50;
    r->AddComponent<DroidDeathRelay>();
  });
  d.WakeNow();
  Frames(1);
  d.Root<DamageManager>()->ApplyDamage(50);
  ASSERT_NE(FindWreck(), nullptr);
  EXPECT_TRUE(d.Root<DroidHealth>()->dead);
  d.Root<DroidDeathRelay>()->OnDead();  // a second death message leaves no second wreck
  Frames(1);
  int wrecks = 0;
  e.ForEachRoot([&](GameObject* g) { wrecks += g->name == "Wreck"; });
  EXPECT_EQ(wrecks, 1);
  EXPECT_EQ(GameObject::Find("Droid"), nullptr);
}

// ---- effect clean-up --------------------------------------------------------------------

TEST_F(DroidHits, EffectsRemoveOrHideThemselvesOnceTheirParticlesHaveDied) {
  const struct {
    bool onlyDeactivate;
    bool loop;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.onlyDeactivate) + std::to_string(c.loop));
    GameObject* fx = GameObject::Create("Effect");
    fx->SetActive(false);
    GameObject* child = GameObject::Create("Sparks", fx->transform());
    auto* ps = child->AddComponent<ParticleSystem>();
    ps->main.loop = c.loop;
    // Emission for 0.3 s and a lifetime of 0.4 s mean that the last particle dies at about 0.7 s.
    // The effect must still be there at 0.6 s and be gone or hidden by 2.1 s, unless it loops.
    ps->main.duration = 0.3f;
    ps->main.startLifetime = 0.4f;
    auto* ctl = fx->AddComponent<Varnel::Utils::ParticleSystemController>();
    ctl->OnlyDeactivate = c.onlyDeactivate;
    fx->SetActive(true);
    Run(0.6);
    EXPECT_TRUE(fx->activeSelf());  // still burning at the first check
    Run(1.5);
    if (c.loop) {
      EXPECT_TRUE(fx->activeSelf());
      Destroy(fx);
    } else if (c.onlyDeactivate) {
      EXPECT_FALSE(fx->activeSelf());
      EXPECT_FALSE(fx->IsBeingDestroyed());
      Destroy(fx);
    } else {
      EXPECT_EQ(GameObject::Find("Effect"), nullptr);
    }
    Frames(1);
  }
}

}  // namespace
}  // namespace droidtest
