// The droid templates as a level uses them: each is assembled the way its brain expects,
// and a wheeled droid, a hovering droid and a turret each spot, wake, close in or aim, and
// hurt the player; a kill by the player's weapons leaves the burning wreck.
#include "content/droids/droid_templates.h"
#include "enemies/droids/ai_activator.h"
#include "enemies/droids/projectiles.h"
#include "platform/core/template.h"
#include "player/damage_manager.h"
#include "tests/game/droids/droid_test_support.h"

namespace droidtest {
namespace {

// Fixture with the real droid templates, a ground and a player 12 m ahead whose hit points show
// whether a droid got him. Tests move the player to set the distance and then run frames until the
// droid reacts.
class DroidTemplates : public DroidTest {
 protected:
  void SetUp() override {
    DroidTest::SetUp();
    content::RegisterDroidTemplates();
    Ground();
    level.Build({0, 1, 12});
    playerHp = level.robot->AddComponent<DamageManager>();
  }
  GameObject* Spawn(const char* name, Vector3 at) {
    return Instantiate(Templates::Find(name), at, Quaternion::identity);
  }
  // The search includes inactive objects, so the brain is found even when its object is switched
  // off.
  static AI* BrainOf(GameObject* droid) { return droid->GetComponentInChildren<AI>(true); }
  // Runs until `done` holds or the time is up; true when it held.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    // The condition is checked before each frame and once more after the last, so something that
    // comes true in the final frame still counts.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  void TearDown() override {
    // The simulated time is read before the base class tears the engine state down.
    RecordProperty("simulated_s", std::to_string(Time::time));
    DroidTest::TearDown();
  }

  Level level;
  DamageManager* playerHp = nullptr;
};

// No frame runs between spawning and checking, so the links must be there as soon as the droid is
// instantiated. Each behaviour must also point back to the brain that owns it, or it would steer
// nothing or another droid.
TEST_F(DroidTemplates, EveryDroidIsAssembledAsItsBrainExpects) {
  for (const char* name : {content::kWheeledDroid, content::kHoverDroid, content::kTurretDroid}) {
    SCOPED_TRACE(name);
    GameObject* droid = Spawn(name, {30, 1, 30});
    AI* ai = BrainOf(droid);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->character.Get(), droid->transform());
    EXPECT_NE(ai->animator.Get(), nullptr);
    EXPECT_NE(ai->sight.Get(), nullptr);
    EXPECT_NE(ai->weapon.Get(), nullptr);
    EXPECT_NE(ai->behaviourOnSpotted.Get(), nullptr);
    EXPECT_NE(ai->behaviourOnLostTrack.Get(), nullptr);
    EXPECT_EQ(ai->behaviourOnSpotted->ai(), ai);
    EXPECT_EQ(ai->behaviourOnLostTrack->ai(), ai);
    EXPECT_TRUE(ai->IsOffline());
    EXPECT_NE(droid->GetComponent<DroidHealth>()->debris, nullptr);
    auto* weapon = droid->GetComponent<ProjectileWeaponAI>();
    ASSERT_NE(weapon->projectiles, nullptr);
    EXPECT_EQ(weapon->projectiles->pool.size(), 10u);
    EXPECT_EQ(weapon->projectiles->name, content::kDroidHomingShot);
    EXPECT_TRUE(droid->GetComponent<DamageManager>()->isEnemy);
  }
  // This covers the three droids spawned above: no reference asked for during their assembly may
  // be left unresolved.
  EXPECT_TRUE(e.bindingErrors().empty());
  EXPECT_NE(Templates::Find(content::kDroidStraightShot), nullptr);
}

// Records what enters a droid's spotting volume.
class SpottingLog : public engine::MonoBehaviour {
  FS_OBJECT(SpottingLog, engine::MonoBehaviour)
 public:
  std::vector<std::string> entered;
  // Names are kept instead of pointers, so the log can be read whatever happens to the objects
  // later.
  void OnTriggerEnter(Collider* other) override { entered.push_back(other->gameObject()->name); }
};
FS_REGISTER(SpottingLog) {}

TEST_F(DroidTemplates, SpottingVolumesMeetThePlayerButNotOtherDroids) {
  // At 40 m the player is outside the spotting volumes, so whatever enters them in the first
  // frames is not he.
  level.robot->transform()->SetPosition({0, 1, 40});
  GameObject* a = Spawn(content::kWheeledDroid, {0, 0.45f, 0});
  GameObject* b = Spawn(content::kWheeledDroid, {3, 0.45f, 0});
  GameObject* hover = Spawn(content::kHoverDroid, {-3, 2, 0});
  for (GameObject* d : {a, b, hover}) {
    EXPECT_EQ(d->layer, content::kDroidLayer);
    // The spotting volume is on the layer that rays ignore, and that layer is set not to meet the
    // droids' own.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(LayerMask::kIgnoreRaycast, content::kDroidLayer));
  }
  // The log sits on the brain's object so that it gets the same trigger events as the brain.
  auto* log = BrainOf(a)->gameObject()->AddComponent<SpottingLog>();
  Frames(3);
  // The other two droids stand about 3 m away, well inside the volume, so only the layer rule can
  // keep them out of the log.
  for (const std::string& n : log->entered) EXPECT_EQ(n.find("Droid"), std::string::npos) << n << " was met";
  EXPECT_FALSE(BrainOf(a)->IsAttacking());
  // The droids' bodies are still hit by rays and still collide with each other.
  RaycastHit hit;
  // The ray starts inside the spotting spheres and must still reach the body of the droid at x =
  // 3.
  ASSERT_TRUE(Physics::Raycast({3, 0.45f, 10}, Vector3::back, hit, 20));
  EXPECT_EQ(hit.collider->gameObject(), b);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(content::kDroidLayer, content::kDroidLayer));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(content::kDroidLayer, LayerMask::kDefault));
  level.robot->transform()->SetPosition({0, 1, 8});
  ASSERT_TRUE(RunUntil([&] { return BrainOf(a)->IsAttacking(); }, 1));
  EXPECT_NE(std::find(log->entered.begin(), log->entered.end(), level.robot->name), log->entered.end());
}

TEST_F(DroidTemplates, SpottingVolumesSkipTheSceneryButStillMeetMovingBodiesAndSpotThePlayer) {
  level.robot->transform()->SetPosition({0, 1, 40});
  GameObject* droid = Spawn(content::kWheeledDroid, {0, 0.45f, 0});
  // Static colliders are left out for triggers on this layer alone. Other triggers, on the default
  // layer, still meet the scenery.
  EXPECT_TRUE(Physics::GetIgnoreStaticForTriggers(LayerMask::kIgnoreRaycast));
  EXPECT_FALSE(Physics::GetIgnoreStaticForTriggers(LayerMask::kDefault));
  Wall({4, 1, 0}, {1, 2, 6});  // scenery well inside the 14 m sphere, tagged as the player's
  // This wall carries the player's tag, so a filter by tag would let it in. It has to be kept out
  // for being static.
  Wall({-4, 1, 0}, {1, 2, 6})->tag = "Player";
  // A moving body that is not the player's form: met, but it is not the one watched.
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->SetPosition({0, 0.5f, -5});
  crate->AddComponent<BoxCollider>();
  // The kinematic body makes the crate count as moving and not as scenery, while it stays where it
  // was put.
  crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* log = BrainOf(droid)->gameObject()->AddComponent<SpottingLog>();
  Frames(3);
  for (const std::string& n : log->entered) EXPECT_TRUE(n != "Wall" && n != "Ground") << n << " was met";
  EXPECT_NE(std::find(log->entered.begin(), log->entered.end(), "Crate"), log->entered.end());
  EXPECT_FALSE(BrainOf(droid)->IsAttacking());
  // Solid bodies still stand on the ground and stop at walls, and rays still see them.
  EXPECT_GT(droid->transform()->position().y, 0.3f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({4, 1, 10}, Vector3::back, hit, 20));
  EXPECT_EQ(hit.collider->gameObject()->name, "Wall");
  level.robot->transform()->SetPosition({0, 1, 8});
  ASSERT_TRUE(RunUntil([&] { return BrainOf(droid)->IsAttacking(); }, 1));
  EXPECT_NE(std::find(log->entered.begin(), log->entered.end(), level.robot->name), log->entered.end());
}

// The stages are waited for one after another: spotted, awake, then the first damage. The time
// limits are upper bounds, so a failure shows which stage did not come.
TEST_F(DroidTemplates, AWheeledDroidSpotsWakesChasesAndHurtsThePlayer) {
  level.robot->transform()->SetPosition({0, 1, 20});
  GameObject* droid = Spawn(content::kWheeledDroid, {0, 0.45f, 0});
  AI* ai = BrainOf(droid);
  Frames(2);
  EXPECT_FALSE(ai->IsAttacking());  // outside its spotting volume
  // The volume reaches 14 m: the player was outside at 20 and is inside at 12.
  level.robot->transform()->SetPosition({0, 1, 12});
  ASSERT_TRUE(RunUntil([&] { return ai->IsAttacking(); }, 1));
  ASSERT_TRUE(RunUntil([&] { return ai->IsReady(); }, 2));
  // The start is taken only when the droid is ready, so movement during waking does not count as
  // the chase.
  const float startZ = droid->transform()->position().z;
  ASSERT_TRUE(RunUntil([&] { return playerHp->HP < 100; }, 15));
  EXPECT_GT(droid->transform()->position().z, startZ + 3);  // it drove at the player
  EXPECT_TRUE(ai->IsAttacking());
}

TEST_F(DroidTemplates, AHoveringDroidRisesToItsHeightAndShootsFromAfar) {
  GameObject* droid = Spawn(content::kHoverDroid, {0, 0.6f, 0});
  AI* ai = BrainOf(droid);
  level.robot->transform()->SetPosition({0, 1, 12});
  // Spotting is called directly, so this test depends on flight and fire and not on the trigger
  // volume.
  ai->OnSpotted();
  ASSERT_TRUE(RunUntil([&] { return playerHp->HP < 100; }, 15));
  EXPECT_GT(droid->transform()->position().y, 1.0f);
  // It keeps some distance from its aim point instead of ramming the player.
  EXPECT_GT((droid->transform()->position() - level.robot->transform()->position()).magnitude(), 4);
}

// The homing shots could reach the player from a badly aimed head, so the loss of hit points is
// not enough and the head's direction is checked as well.
TEST_F(DroidTemplates, ATurretTurnsItsHeadToThePlayerAndFires) {
  GameObject* turret = Spawn(content::kTurretDroid, {0, 0.5f, 0});
  AI* ai = BrainOf(turret);
  level.robot->transform()->SetPosition({10, 1, 10});
  ai->OnSpotted();
  ASSERT_TRUE(RunUntil([&] { return playerHp->HP < 100; }, 10));
  const Vector3 aim = turret->transform()->Find("Head")->forward();
  // A dot product of 0.95 allows about 18 degrees of error. A head still facing +z would score
  // only 0.71.
  EXPECT_GT(Vector3::Dot(aim, Vector3(1, 0, 1).normalized()), 0.95f);
}

TEST_F(DroidTemplates, AKillByThePlayersWeaponsLeavesTheBurningWreck) {
  GameObject* droid = Spawn(content::kWheeledDroid, {5, 0.45f, 0});
  Frames(1);
  // The position is read after one frame, as the wreck must appear where the droid is when it dies
  // and not where it was spawned.
  const Vector3 at = droid->transform()->position();
  droid->GetComponent<DamageManager>()->ApplyDamage(500);
  GameObject* wreck = GameObject::Find(content::kWheeledDroidDebris);
  ASSERT_NE(wreck, nullptr);
  EXPECT_LT((wreck->transform()->position() - at).magnitude(), 0.01f);
  // The wreck appears within the killing call, while the droid itself still exists until the next
  // frame. That is why their wheels can be compared here.
  EXPECT_EQ(wreck->transform()->Find("LeftWheel")->position(), droid->transform()->Find("LeftWheel")->position());
  Frames(1);
  EXPECT_EQ(GameObject::Find(content::kWheeledDroid), nullptr);
  EXPECT_EQ(log.CountContaining("has no receiver"), 0u);
}

TEST_F(DroidTemplates, AnActivatedDroidSwitchesOffWhenThePlayerLeavesItsSphere) {
  level.robot->transform()->SetPosition({0, 1, 100});
  GameObject* droid = Spawn(content::kWheeledDroid, {0, 0.45f, 0});
  auto* activator = droid->GetComponentInChildren<AIActivator>();
  Frames(1);
  activator->Deactivate();
  Frames(1);
  EXPECT_FALSE(droid->activeInHierarchy());
  level.robot->transform()->SetPosition({0, 1, 40});
  Frames(2);
  EXPECT_TRUE(droid->activeInHierarchy());
  // Between the radius and 1.1 times it the droid keeps its state, so a player walking along the
  // edge does not switch it on and off. At 49 m it stays on, and at 80 m it goes off.
  level.robot->transform()->SetPosition({0, 1, 49});  // past the radius, inside 1.1 times it
  Frames(2);
  EXPECT_TRUE(droid->activeInHierarchy());
  level.robot->transform()->SetPosition({0, 1, 80});
  Frames(2);
  EXPECT_FALSE(droid->activeInHierarchy());
}

}  // namespace
}  // namespace droidtest
