// DroidShots and their damage: the weapon's cooldown and muzzle delay, launch points in turn,
// the fixed pool and its reuse warning, arming after the first metre, the player's three
// hit-point lookups, the homing dive and the fixed target, and the explosion's falloff and
// horizontal push.
#include <utility>

#include "enemies/droids/projectiles.h"
#include "platform/core/register.h"
#include "platform/core/template.h"
#include "player/damage_manager.h"
#include "tests/game/droids/droid_test_support.h"

namespace droidtest {

// Records each time its object is shown, and where.
class DroidLaunchLog : public MonoBehaviour {
  // The list is static, so instances made from the template share it and it outlives a test. SetUp
  // clears it before the next one counts launches.
  FS_OBJECT(DroidLaunchLog, MonoBehaviour)
  static inline std::vector<std::pair<float, Vector3>> launches;
  // The pool hands out hidden objects and the launcher shows them once they are placed, so the
  // time and position taken here are those of the launch itself.
  void OnEnable() override { launches.emplace_back(Time::time, transform()->position()); }
};
FS_REGISTER(DroidLaunchLog) {}

// Droid-style hit points that only record what they receive.
class DroidHealthProbe : public MonoBehaviour, public IHealth {
  FS_OBJECT(DroidHealthProbe, MonoBehaviour)
  std::vector<DamageInfo> received;
  // The probe never counts as dead and ignores SetDead, so no hit is held back because an earlier
  // one killed it.
  bool Dead() const override { return false; }
  void SetDead(bool) override {}
  void OnDamage(DamageInfo d) override { received.push_back(d); }
};
FS_REGISTER(DroidHealthProbe) {}

namespace {

// Fixture with three templates: a bare shot that logs its launches, a homing shot and the small
// explosion it leaves. Tests of flight go through Launch, while the weapon and pool tests use the
// bare shot or none.
class DroidShots : public DroidTest {
 protected:
  void SetUp() override {
    DroidTest::SetUp();
    DroidLaunchLog::launches.clear();
    shot = Templates::Register("Shot", [] {
      GameObject* g = GameObject::Create("Shot");
      g->AddComponent<DroidLaunchLog>();
      return g;
    });
    // The factory reads homingAcceleration through this when a shot is built, so a test has to
    // change that field before its first Launch fills the pool.
    homing = Templates::Register("Homing", [this] {
      GameObject* g = GameObject::Create("Homing");
      auto* p = g->AddComponent<ProjectileTargetable>();
      p->lifeTime = 5;
      p->acceleration = homingAcceleration;
      // Boom is registered after this template. The lookup works because it runs when a shot is
      // built, by which time SetUp has finished.
      p->explosionPrefab = Templates::Find("Boom");
      return g;
    });
    Templates::Register("Boom", [] {
      GameObject* g = GameObject::Create("Boom");
      g->AddComponent<Explosion>()->effectRadius = 0.1f;
      return g;
    });
  }
  // A pooled homing shot placed and launched like the weapon does it.
  ProjectileTargetable* Launch(Vector3 at, Quaternion rot = Quaternion::identity) {
    // The pool is made on first use, with the settings of that moment. Resetting it makes the next
    // Launch build new shots.
    if (!pool) pool = std::make_unique<SmallObjectPool>(homing, 10);
    GameObject* g = pool->Get();
    // The shot is placed while still hidden. Showing it is what launches it and picks its target,
    // so the position has to be right before SetActive.
    g->transform()->SetPositionAndRotation(at, rot);
    g->SetActive(true);
    return g->GetComponent<ProjectileTargetable>();
  }

  const Template* shot = nullptr;
  const Template* homing = nullptr;
  float homingAcceleration = 50;  // at full speed after one frame
  std::unique_ptr<SmallObjectPool> pool;
  Level level;
};

// ---- the weapon -------------------------------------------------------------------------

TEST_F(DroidShots, FiringEveryFrameLaunchesOncePerCooldownAfterTheMuzzleDelayFromEachPointInTurn) {
  e.BeginConstruction();
  GameObject* gun = GameObject::Create("Gun");
  auto* weapon = gun->AddComponent<ProjectileWeaponAI>();
  weapon->projectilePrefab = shot;
  const Vector3 points[] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  for (Vector3 p : points) {
    GameObject* s = GameObject::Create("Barrel", gun->transform());
    s->transform()->SetLocalPosition(p);
    weapon->spawnPositions.emplace_back(s->transform());
  }
  GameObject* flash = GameObject::Create("Flash", gun->transform());
  flash->SetActive(false);
  weapon->muzzle = flash;
  e.EndConstruction();

  std::vector<std::pair<float, Vector3>> flashes;
  // With a 2 s cooldown the shots are fired at about 0, 2, 4 and 6 s, and the last leaves the
  // barrel at 6.3 s. Stopping at 6.45 s lets that one out and stays well short of a fifth at 8 s.
  while (Time::time < 6.45f) {
    const float before = weapon->_lastFireTime;
    weapon->Fire();
    // Fire is called in every frame, and a changed _lastFireTime tells which calls were accepted.
    // The muzzle's position is read in the same frame, before the delayed launch.
    if (weapon->_lastFireTime != before) flashes.emplace_back(Time::time, flash->transform()->position());
    Frames(1);
  }
  ASSERT_EQ(flashes.size(), 4u);
  ASSERT_EQ(DroidLaunchLog::launches.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Vector3 point = points[i % 3];  // the fourth shot leaves from the first point
    // The tolerance covers one frame of 0.02 s. Losing a frame on each shot would add up to 0.06 s
    // by the fourth and fail here.
    EXPECT_NEAR(flashes[i].first, 2.0f * static_cast<float>(i), 0.03f);
    EXPECT_EQ(flashes[i].second, point);
    EXPECT_NEAR(DroidLaunchLog::launches[i].first - flashes[i].first, 0.3f, 0.03f);
    EXPECT_EQ(DroidLaunchLog::launches[i].second, point);
  }
  // Four shots over three points use the indices 0, 1, 2 and 0, which leaves 1 as the next.
  EXPECT_EQ(weapon->_next, 1);
}

// The states are checked in order: ready, firing during the 0.3 s muzzle delay, cooling down, and
// ready again. No prefab is set, as only the timing matters here.
TEST_F(DroidShots, CannotFireWhileFiringOrCoolingDown) {
  GameObject* gun = GameObject::Create("Gun");
  auto* weapon = gun->AddComponent<ProjectileWeaponAI>();
  EXPECT_TRUE(weapon->CanFire());  // -cooldown after creation: ready at once
  weapon->Fire();
  EXPECT_TRUE(weapon->_isFiring);
  EXPECT_FALSE(weapon->CanFire());
  Run(0.4);
  EXPECT_FALSE(weapon->_isFiring);
  EXPECT_TRUE(weapon->IsCoolingDown());
  // Together with the 0.4 s above this makes 2.1 s since the shot, just past the 2 s cooldown,
  // which counts from the call to Fire and not from the launch.
  Run(1.7);
  EXPECT_TRUE(weapon->CanFire());
  // Hidden mid-shot, the weapon is not left firing for ever.
  weapon->Fire();
  // No frame runs between Fire and here, so the muzzle delay cannot have ended by itself. Only
  // hiding and showing the object can have cleared the flag.
  gun->SetActive(false);
  gun->SetActive(true);
  EXPECT_FALSE(weapon->_isFiring);
}

// The cases are one target in range and three that each break a single limit: the cone, the
// minimum and the maximum distance.
TEST_F(DroidShots, RangeTestUsesTheTargetsBoxAndTheWeaponsCone) {
  GameObject* gun = GameObject::Create("Gun");
  auto* weapon = gun->AddComponent<WeaponAI>();
  weapon->_fov = 60;
  weapon->_rangeMin = 1;
  weapon->_rangeMax = 20;
  GameObject* target = GameObject::Create("Target");
  GameObject* body = GameObject::Create("Body", target->transform());  // the collider is on a child
  body->AddComponent<BoxCollider>();
  const struct {
    Vector3 at;
    // The target at (10, 0, 10) is 14.1 m away, within the 20 m limit, but 45 degrees off the
    // axis. It fails because a 60 degree cone reaches only 30 degrees to either side.
    bool inRange;
  } cases[] = {{{0, 0, 10}, true}, {{10, 0, 10}, false}, {{0, 0, 0.5f}, false}, {{0, 0, 25}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.x + c.at.z);
    target->transform()->SetPosition(c.at);
    Frames(1);
    EXPECT_EQ(weapon->IsInRange(target->transform()), c.inRange);
  }
}

// Pitch is positive downwards and read as 0 to 360 degrees, so looking up by 30 gives 330. A
// height of 2 over 10 m is 11.31 degrees and passes unchanged, while 45 degrees is cut to the
// limit of 30.
TEST_F(DroidShots, SeekPitchesTheWeaponWithinItsLimit) {
  GameObject* gun = GameObject::Create("Gun");
  auto* weapon = gun->AddComponent<WeaponAI>();
  weapon->seekMaxAngle = 30;
  GameObject* target = GameObject::Create("Target");
  target->AddComponent<BoxCollider>();
  target->transform()->SetPosition({0, -10, 10});  // 45 degrees below
  weapon->Seek(target->transform());
  EXPECT_EQ(gun->transform()->localRotation(), Quaternion::identity);  // seek is off
  weapon->seek = true;
  const struct {
    float y;
    float pitch;
  } cases[] = {{-10, 30}, {-2, 11.31f}, {10, 330}, {2, 348.69f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    // The weapon is levelled before each case, so the expected pitch does not depend on where the
    // previous one left it.
    gun->transform()->SetLocalRotation(Quaternion::identity);
    target->transform()->SetPosition({0, c.y, 10});
    Frames(1);
    weapon->Seek(target->transform());
    EXPECT_EQ(gun->transform()->localRotation(), Quaternion::Euler(c.pitch, 0, 0));
  }
}

// ---- the pool ---------------------------------------------------------------------------

TEST_F(DroidShots, PoolMakesItsInstancesOnceAndTakesBackTheOldestWhenAllFly) {
  SmallObjectPool shots(shot, 10);
  SmallObjectPool others(shot, 2);
  GameObject* container = GameObject::Find(SmallObjectPool::kContainerName);
  ASSERT_NE(container, nullptr);
  // Ten instances from the first pool and two from the second hang under the same container.
  EXPECT_EQ(container->transform()->childCount(), 12);  // one container for every pool
  for (int i = 0; i < 10; ++i) {
    GameObject* g = shots.pool[static_cast<std::size_t>(i)].Get();
    EXPECT_EQ(g->name, "Shot" + std::to_string(i));
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(g->transform()->parent(), container->transform());
  }
  EXPECT_TRUE(DroidLaunchLog::launches.empty());  // nothing woke while being made

  std::vector<GameObject*> flying;
  for (int i = 0; i < 10; ++i) {
    GameObject* g = shots.Get();
    EXPECT_FALSE(g->activeSelf());
    // Get leaves the object hidden. Showing it is what marks the instance as in flight for later
    // searches.
    g->SetActive(true);
    flying.push_back(g);
  }
  EXPECT_EQ(flying[0], shots.pool[0].Get());
  EXPECT_EQ(flying[9], shots.pool[9].Get());
  EXPECT_EQ(log.CountContaining("exceeds cache size"), 0u);

  // The detached shot is still active, so leaving the container does not make it free for the next
  // Get.
  flying[0]->transform()->SetParent(nullptr);  // a shot that wandered off
  GameObject* eleventh = shots.Get();
  EXPECT_TRUE(log.Contains("Spawn of Shot exceeds cache size of 10! Reusing already active object."));
  // With ten active instances the search finds none free and hands back the one in the last slot,
  // hidden again so that showing it is a new launch.
  EXPECT_EQ(eleventh, flying[9]);  // the last one looked at
  EXPECT_FALSE(eleventh->activeSelf());
  // Eleven calls over ten slots wrap round once: 11 mod 10 is 1.
  EXPECT_EQ(shots.cacheIndex, 1);

  // A free instance is found wherever the search starts.
  SmallObjectPool::Destroy(flying[0]);
  // Destroy gives the instance back instead of deleting it: it is hung under the container again,
  // and the same object is handed out below.
  EXPECT_EQ(flying[0]->transform()->parent(), container->transform());
  // Once the eleventh is shown again, slot 0 holds the only free instance. The search starts at
  // index 1 and has to go round the end to reach it.
  eleventh->SetActive(true);
  EXPECT_EQ(shots.Get(), flying[0]);
}

// ---- flight and hits --------------------------------------------------------------------

TEST_F(DroidShots, AShotIsArmedOnlyAfterItsFirstMetre) {
  // The player stands 30 m off, beyond the wall and in line with it, so the shot flies straight
  // ahead and meets nothing else in these few frames.
  level.Build({0, 1, 30});
  GameObject* wall = Wall({0, 1, 0.6f}, {4, 4, 0.2f});
  ProjectileTargetable* p = Launch({0, 1, 0});
  for (int i = 0; i < 4; ++i) {  // 0.2 m a frame: overlapping the wall all along
    Frames(1);
    EXPECT_FALSE(p->collided) << p->lifeDistance;
  }
  // Four frames make 0.8 m and six make 1.2 m, so the one metre needed for arming is passed within
  // these two.
  Frames(2);
  EXPECT_TRUE(p->collided);
  // The wall was overlapped before arming and must still count as the thing hit afterwards.
  EXPECT_EQ(p->hit.Get(), wall->GetComponent<Collider>());
}

// One hit does 5 points for each lookup that finds the component: on the form, in its parents and
// in its children. A component on the form itself is found by all three, hence 15, while one on a
// parent or child is found once.
TEST_F(DroidShots, APlayerHitHurtsEveryHitPointComponentEachOfTheThreeLookupsFinds) {
  const struct {
    const char* where;
    int expectedLoss;
  } cases[] = {{"form", 15}, {"parent", 5}, {"child", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    level.Build({0, 1, 3});
    GameObject* form = level.robot;
    GameObject* holder = form;
    if (std::string(c.where) == "parent") {
      holder = GameObject::Create("Rig");
      form->transform()->SetParent(holder->transform());
    } else if (std::string(c.where) == "child") {
      holder = GameObject::Create("Armour", form->transform());
    }
    auto* hp = holder->AddComponent<DamageManager>();
    Frames(1);
    ProjectileTargetable* p = Launch({0, 1, 0});
    Run(0.2);
    EXPECT_TRUE(p->collided);
    EXPECT_EQ(hp->HP, 100 - c.expectedLoss);
    // The next case builds a new level, so this one's forms and launchers have to go first, or the
    // next shot could meet them.
    for (GameObject* g : {level.mm->gameObject(), level.robot, level.car, level.jet}) Destroy(g);
    for (GameObject* g : level.launchers) Destroy(g);
    // A parent holder is not removed along with the form below it and needs its own Destroy.
    if (holder != form) Destroy(holder);
    level.launchers.clear();
    // The old shots go too, and the frame after it lets the destruction finish before the next
    // Build.
    pool.reset();
    Frames(1);
  }
}

// Damage taken from one shot must not shield the player from another in the same frame: two hits
// of 15 leave 70 of 100.
TEST_F(DroidShots, TwoShotsInTheSameFrameHurtIndependently) {
  level.Build({0, 1, 3});
  auto* hp = level.robot->AddComponent<DamageManager>();
  Frames(1);
  ProjectileTargetable* a = Launch({-0.5f, 1, 0});
  ProjectileTargetable* b = Launch({0.5f, 1, 0});
  Run(0.2);
  EXPECT_TRUE(a->collided);
  EXPECT_TRUE(b->collided);
  EXPECT_EQ(hp->HP, 100 - 2 * 15);
}

// Shot and target start at the same height, so any downward part in dir comes from the dive alone.
// The distances lie on either side of the 1 m limit.
TEST_F(DroidShots, HomingShotDivesOntoItsTargetInTheLastMetre) {
  homingAcceleration = 1;  // barely moving: the turn is what is measured
  const struct {
    float distance;
    bool dives;
  } cases[] = {{0.8f, true}, {1.2f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    level.Build({0, 1, c.distance});
    ProjectileTargetable* p = Launch({0, 1, 0});
    Frames(1);
    if (c.dives) {
      EXPECT_LT(p->dir.y, -0.005f);
    } else {
      EXPECT_NEAR(p->dir.y, 0, 1e-5f);
    }
    EXPECT_EQ(p->transform()->forward(), p->dir.normalized());
    pool.reset();
  }
}

// The car stands to the right and the robot straight ahead, so the sign and size of dir.x tell
// which of them the shot is chasing.
TEST_F(DroidShots, HomingShotKeepsTheFormItWasLaunchedAt) {
  level.Build({0, 1, 20});
  level.car->transform()->SetPosition({20, 1, 0});
  level.Show(playerstate::car);
  homingAcceleration = 1;
  ProjectileTargetable* p = Launch({0, 1, 0});
  EXPECT_EQ(p->targetObject.Get(), level.car);
  EXPECT_EQ(p->targetCollider.Get(), level.car->GetComponent<Collider>());
  // The player changes form in mid-flight. The shot must go on towards the car, although the robot
  // is now the form shown.
  level.Show(playerstate::robot);
  Run(1);
  EXPECT_EQ(p->targetObject.Get(), level.car);
  EXPECT_GT(p->dir.x, 0.5f);  // turning towards the car, on the right
  // Relaunched while in the sea: the previous target stays.
  level.Show(playerstate::SeaMode);
  // Hiding and showing the shot runs its launch again, which looks for a target and finds no form
  // to replace the old one.
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  EXPECT_EQ(p->targetObject.Get(), level.car);
}

TEST_F(DroidShots, WithoutATargetAShotGoesOffInItsFirstStep) {
  ProjectileTargetable* p = Launch({0, 1, 0});  // no level: no form to chase
  Frames(1);
  EXPECT_TRUE(p->collided);
  EXPECT_NE(GameObject::Find("Boom"), nullptr);
  EXPECT_FALSE(p->gameObject()->activeSelf());  // no trail to wait for: back in the pool
}

TEST_F(DroidShots, AStraightShotFastEnoughToBeArmedInItsFirstStepGoesOffOnce) {
  GameObject* g = GameObject::Create("Fast");
  // The object stays hidden until its fields are set, so the launch on SetActive already sees the
  // speed, the explosion and the trail.
  g->SetActive(false);
  auto* p = g->AddComponent<Projectile>();
  p->speed = 100;  // 2 m in its first step: armed at once
  p->lifeTime = 5;
  p->explosionPrefab = Templates::Find("Boom");
  GameObject* trail = GameObject::Create("Trail", g->transform());  // keeps it waiting
  p->particleEffect = trail;
  g->SetActive(true);
  // The first step sets the shot off, and the other four give a waiting shot the chance to go off
  // again.
  Frames(5);
  int booms = 0;
  // The roots are counted because Find would return one explosion and not show a second.
  e.ForEachRoot([&](GameObject* r) { booms += r->name == "Boom"; });
  EXPECT_EQ(booms, 1);
  EXPECT_TRUE(p->collided);
  // Had it flown on while waiting, five steps of 2 m would have put it at 10.
  EXPECT_NEAR(g->transform()->position().z, 2, 1e-4f);  // stopped where it went off
}

// There is no level and so no target, which makes the shot go off in its first step. The trail is
// added after the first launch, so the shot is launched again with it in place.
TEST_F(DroidShots, AnExplodedShotWaitsForItsTrailThenReturnsToThePool) {
  ProjectileTargetable* p = Launch({0, 1, 0});
  GameObject* trail = GameObject::Create("Trail", p->transform());
  p->particleEffect = trail;
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  Frames(3);
  ASSERT_TRUE(p->collided);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  // Hiding the trail stands for its end. The shot notices within a frame and hides itself.
  trail->SetActive(false);
  Frames(1);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

// ---- explosions -------------------------------------------------------------------------

TEST_F(DroidShots, ExplosionDamageFallsOffWithTheSquaredDistance) {
  const struct {
    float distance;
    float share;
  } cases[] = {{0, 1}, {2.5f, 0.75f}, {4, 1 - 16.0f / 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({c.distance, 0, 0});
    target->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    auto* probe = target->AddComponent<DroidHealthProbe>();
    GameObject* sensor = GameObject::Create("Sensor", target->transform());
    sensor->AddComponent<SphereCollider>()->SetIsTrigger(true);  // triggers are skipped
    // The sensor has a probe of its own, so a hit on the trigger would show up there and not be
    // mixed with the body's.
    sensor->AddComponent<DroidHealthProbe>();
    Frames(1);
    GameObject* boom = GameObject::Create("Boom");
    // An explosion does its work as it is shown, with no frame in between. It has to be turned and
    // given its damage while hidden.
    boom->SetActive(false);
    // A yaw of 90 degrees points its forward along +x, so the opposite direction expected below is
    // left.
    boom->transform()->SetEulerAngles({0, 90, 0});
    auto* ex = boom->AddComponent<Explosion>();
    ex->effectDamage = 40;
    boom->SetActive(true);
    ASSERT_EQ(probe->received.size(), 1u);
    EXPECT_EQ(probe->received[0].type, DamageType::Explosion);
    EXPECT_NEAR(probe->received[0].amount, 40 * c.share, 1e-3f);
    EXPECT_EQ(probe->received[0].direction, Vector3::left);  // against the explosion's forward
    EXPECT_TRUE(sensor->GetComponent<DroidHealthProbe>()->received.empty());
    Destroy(target);
    Destroy(boom);
    Frames(1);
  }
}

TEST_F(DroidShots, ExplosionPushesBodiesOnlyOnTheHorizontal) {
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->SetPosition({2, 1, 0});
  crate->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
  Rigidbody* rb = crate->AddComponent<Rigidbody>();
  // Without gravity, any vertical speed could come only from the explosion.
  rb->SetUseGravity(false);
  Frames(1);
  GameObject* boom = GameObject::Create("Boom");
  boom->SetActive(false);
  auto* ex = boom->AddComponent<Explosion>();
  ex->effectForce = 5;
  boom->SetActive(true);
  // f = 1 - 5 / 25 = 0.8; impulse (5 x 0.8 x 2, 0, 0) on 1 kg.
  EXPECT_NEAR(rb->velocity().x, 8, 1e-3f);
  // The crate is 1 m higher than the explosion, so a push along the full offset would give it 5 x
  // 0.8 x 1 = 4 upwards.
  EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
  EXPECT_EQ(ex->targetRigidbody.Get(), rb);
}

TEST_F(DroidShots, ExplosionRespectsItsLayers) {
  GameObject* target = GameObject::Create("Target");
  target->layer = 9;
  target->AddComponent<BoxCollider>();
  auto* probe = target->AddComponent<DroidHealthProbe>();
  Frames(1);
  GameObject* boom = GameObject::Create("Boom");
  boom->SetActive(false);
  // The mask holds every layer but 9. The target sits right on the explosion, so nothing but the
  // mask can spare it.
  boom->AddComponent<Explosion>()->effectLayers = ~(1 << 9);
  boom->SetActive(true);
  EXPECT_TRUE(probe->received.empty());
}

}  // namespace
}  // namespace droidtest
