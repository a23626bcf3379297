// Weapon launcher kit: fire rate, ammunition and reload; the object pool; projectile
// impacts and the hit step; the lock-on crosshair.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/launcher/crosshair.h"
#include "kits/launcher/launcher.h"
#include "kits/launcher/object_pool.h"
#include "kits/launcher/projectile.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace engine;
using namespace kits::launcher;

namespace {

// Counts the pool's reset calls and what Awake saw.
class PoolProbe : public MonoBehaviour, public IPoolable {
  FS_OBJECT(PoolProbe, MonoBehaviour)
  int taken = 0, returned = 0;
  bool entryAtAwake = false;
  // Awake can find only what is already on the object, so this is true only if the pool attached
  // its PoolEntry before Awake ran.
  void Awake() override { entryAtAwake = GetComponent<PoolEntry>() != nullptr; }
  void OnTakenFromPool() override { ++taken; }
  void OnReturnedToPool() override { ++returned; }
};

// Stands in for a target with health. It adds the damage up instead of keeping the last value, so
// a hit delivered twice would show as a doubled total.
class DamageTaker : public MonoBehaviour {
  FS_OBJECT(DamageTaker, MonoBehaviour)
  int taken = 0;
  void ApplyDamage(int d) { taken += d; }
};

FS_REGISTER(PoolProbe) {}
// Publishes the method under the name "ApplyDamage". Nothing in this test hands the projectile a
// DamageTaker, so the default hit step relies on this registration to deliver its damage.
FS_REGISTER(DamageTaker) { t.Op("ApplyDamage", &DamageTaker::ApplyDamage); }

// Registers two templates before each test: a bullet that flies and a crate with a physics body.
// The template pointers double as the keys with which the pool is asked for objects and counts.
// Launchers made here fire the bullet, while the crate serves the pool tests.
class LauncherKit : public ::testing::Test {
 protected:
  void SetUp() override {
    // The function builds a complete object on each call, so what a test changes on one bullet
    // does not reach the next one built.
    bullet = Templates::Register("kit-test-bullet", [] {
      GameObject* g = GameObject::Create("Bullet");
      g->AddComponent<Projectile>()->speed = 50;
      g->AddComponent<PoolProbe>();
      return g;
    });
    crate = Templates::Register("kit-test-crate", [] {
      GameObject* g = GameObject::Create("Crate");
      g->AddComponent<BoxCollider>();
      // The body gives the pool a velocity to clear when a crate is used again.
      g->AddComponent<Rigidbody>();
      g->AddComponent<PoolProbe>();
      return g;
    });
  }
  Launcher* MakeLauncher(float fireRate, int magazine, float reloadTime) {
    GameObject* g = GameObject::Create("Gun");
    auto* l = g->AddComponent<Launcher>();
    l->projectile = bullet;
    l->fireRate = fireRate;
    // The magazine starts full, so a test can fire at once without reloading.
    l->magazineSize = l->ammo = magazine;
    l->reloadTime = reloadTime;
    // Without spread the shots fly straight along the aim, which the impact tests need for exact
    // hit points.
    l->spread = 0;
    return l;
  }
  // z is the middle of the wall. With the default thickness of 0.1 the near face lies 0.05 in
  // front of it.
  GameObject* Wall(float z, Vector3 size = Vector3(10, 10, 0.1f)) {
    GameObject* w = GameObject::Create("Wall");
    w->transform()->SetPosition(Vector3(0, 0, z));
    w->AddComponent<BoxCollider>()->SetSize(size);
    return w;
  }
  // Asks the launcher to fire every frame for `seconds`; returns the shots it took.
  int Hold(Launcher* l, float seconds) {
    int shots = 0;
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) {
      // Launch returns a bool that counts as 0 or 1. It is called before the frame is stepped, so
      // the first shot falls at time 0 and the frame after the last call is still run.
      shots += l->Launch();
      e.Frame(0.02);
    }
    return shots;
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) e.Frame(0.02);
  }

  Engine e;
  const Template* bullet = nullptr;
  const Template* crate = nullptr;
};

// ---- fire rate, ammunition, reload ---------------------------------------------------

class FireRate : public LauncherKit, public ::testing::WithParamInterface<std::pair<float, int>> {};

TEST_P(FireRate, HeldTriggerFiresAtTheFireRate) {
  auto [rate, expected] = GetParam();
  // The magazine of 1000 keeps reloads out of the count, leaving only the fire rate to limit it.
  Launcher* l = MakeLauncher(rate, 1000, 1);
  EXPECT_EQ(Hold(l, 2), expected);
}
// Two seconds at rate 2 give shots at 0, 0.5, 1 and 1.5, so 4. Rate 25 fires every second frame,
// giving 50 shots in 100 frames; an interval that drifted by a frame would miss that number.
INSTANTIATE_TEST_SUITE_P(Rates, FireRate,
                         ::testing::Values(std::pair{2.0f, 4}, std::pair{5.0f, 10}, std::pair{25.0f, 50}));

TEST_F(LauncherKit, MagazineRunsDryThenReloadsAfterTheReloadTime) {
  Launcher* l = MakeLauncher(10, 5, 1);
  EXPECT_EQ(Hold(l, 0.5f), 5);  // t = 0, 0.1, ... 0.4
  EXPECT_EQ(l->ammo, 0);
  EXPECT_TRUE(l->isReloading());
  EXPECT_EQ(Hold(l, 0.8f), 0);  // the reload began with the last shot, at 0.4
  // The time is now 1.3 s and the reload began at 0.4, so about 0.9 of it is done.
  EXPECT_GT(l->reloadProgress(), 0.7f);
  // This takes the time to 1.5 s, past the end of the reload at 1.4.
  Run(0.2f);
  EXPECT_FALSE(l->isReloading());
  EXPECT_EQ(l->ammo, 5);
  EXPECT_TRUE(l->Launch());
}

TEST_F(LauncherKit, ReserveLimitsReloads) {
  Launcher* l = MakeLauncher(50, 5, 0.1f);
  l->reserveAmmo = 7;
  // The first reload takes 5 of the 7 in reserve and the second takes the last 2, a partly filled
  // magazine.
  EXPECT_EQ(Hold(l, 3), 12);  // 5 + 5 + 2
  EXPECT_EQ(l->reserveAmmo, 0);
  EXPECT_EQ(l->ammo, 0);
  // With magazine and reserve both empty, a reload has nothing to load and must not start.
  EXPECT_FALSE(l->Reload());
  EXPECT_FALSE(l->Launch());
}

TEST_F(LauncherKit, ManualReloadRefillsWithoutAutoReload) {
  Launcher* l = MakeLauncher(10, 3, 0.5f);
  l->autoReload = false;
  // At rate 10 a second would allow ten shots; the magazine of 3 ends the fire early and no reload
  // follows by itself.
  EXPECT_EQ(Hold(l, 1), 3);
  EXPECT_FALSE(l->isReloading());
  EXPECT_TRUE(l->Reload());
  EXPECT_FALSE(l->Reload());  // already running
  Run(0.6f);
  EXPECT_EQ(l->ammo, 3);
  EXPECT_FALSE(l->Reload());  // full
}

TEST_F(LauncherKit, BadlySetUpLauncherRefusesWithAMessage) {
  Launcher* l = MakeLauncher(10, 5, 1);
  l->projectile = nullptr;
  LogCapture log;
  EXPECT_FALSE(l->Launch());
  // The second call checks that a trigger held on a badly set up launcher does not fill the log:
  // the message appears once.
  EXPECT_FALSE(l->Launch());
  EXPECT_EQ(log.CountContaining("Launcher 'Gun': no projectile template"), 1u);
  // A refused shot must not cost ammunition.
  EXPECT_EQ(l->ammo, 5);
  l->projectile = bullet;
  l->fireRate = 0;
  EXPECT_FALSE(l->Launch());
  EXPECT_EQ(log.CountContaining("Launcher 'Gun': fireRate must be above 0"), 1u);
}

TEST_F(LauncherKit, ControllerFiresItsCurrentLauncher) {
  GameObject* g = GameObject::Create("Weapons");
  auto* a = GameObject::Create("A", g->transform())->AddComponent<Launcher>();
  auto* b = GameObject::Create("B", g->transform())->AddComponent<Launcher>();
  a->projectile = b->projectile = bullet;
  // The controller is added after the launchers, because the next line expects its list to be
  // filled at once, before a frame has run. The order of the children sets the index: A is 0 and B
  // is 1.
  auto* w = g->AddComponent<WeaponController>();
  ASSERT_EQ(w->launchers.size(), 2u);
  EXPECT_TRUE(w->Launch());
  EXPECT_EQ(a->shotsFired(), 1);
  EXPECT_EQ(b->shotsFired(), 0);
  EXPECT_TRUE(w->SwitchLauncher(1));
  e.Frame(0.02);
  EXPECT_TRUE(w->Launch());
  EXPECT_EQ(b->shotsFired(), 1);
  LogCapture log;
  // With two launchers the valid indices are 0 and 1. A bad index is refused and B stays current.
  EXPECT_FALSE(w->SwitchLauncher(2));
  EXPECT_EQ(log.CountContaining("no launcher 2 (there are 2)"), 1u);
  // B is the last in the list, so the next one wraps round to A.
  w->NextLauncher();
  EXPECT_EQ(w->current(), a);
}

// ---- the pool ------------------------------------------------------------------------

TEST_F(LauncherKit, HandedBackObjectIsHiddenThenReusedWithItsStateReset) {
  GameObject* c = ObjectPool::Get(crate, Vector3(0, 5, 0), Quaternion::identity);
  ASSERT_NE(c, nullptr);
  auto* probe = c->GetComponent<PoolProbe>();
  EXPECT_TRUE(probe->entryAtAwake);  // the entry is there for Awake
  e.Frame(0.02);
  // Gives the crate some motion, so that the zero velocity checked after reuse proves a reset.
  c->GetComponent<Rigidbody>()->SetVelocity(Vector3(3, 4, 5));
  e.Frame(0.02);

  ASSERT_TRUE(ObjectPool::Return(c));
  // A returned object is switched off and kept, not destroyed, which is why the pointer c may
  // still be used below.
  EXPECT_FALSE(c->activeSelf());
  EXPECT_TRUE(c->GetComponent<PoolEntry>()->inPool());
  EXPECT_EQ(ObjectPool::IdleCount(crate), 1);
  EXPECT_EQ(probe->returned, 1);

  GameObject* again = ObjectPool::Get(crate, Vector3(7, 1, 0), Quaternion::identity);
  EXPECT_EQ(again, c);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_EQ(again->transform()->parent(), nullptr);
  EXPECT_EQ(again->transform()->position(), Vector3(7, 1, 0));
  EXPECT_EQ(again->GetComponent<Rigidbody>()->velocity(), Vector3::zero);
  // Two Gets have run but the count is 1: the callback comes when an object is reused and not when
  // it is first created. Set-up for a new object therefore belongs in Awake.
  EXPECT_EQ(probe->taken, 1);
  EXPECT_EQ(ObjectPool::CreatedCount(crate), 1);
  EXPECT_EQ(ObjectPool::IdleCount(crate), 0);

  // A second Get while the first is out makes a new one.
  GameObject* other = ObjectPool::Get(crate);
  EXPECT_NE(other, c);
  EXPECT_EQ(ObjectPool::CreatedCount(crate), 2);
}

TEST_F(LauncherKit, PoolRefusesWhatItCannotTake) {
  LogCapture log;
  GameObject* c = ObjectPool::Get(crate);
  ASSERT_TRUE(ObjectPool::Return(c));
  // If an object were kept twice, two later Gets could hand the same one to two users.
  EXPECT_FALSE(ObjectPool::Return(c));
  EXPECT_EQ(ObjectPool::IdleCount(crate), 1);  // not kept twice
  EXPECT_EQ(log.CountContaining("'kit-test-crate' is already in the pool"), 1u);

  GameObject* stray = GameObject::Create("Stray");
  EXPECT_FALSE(ObjectPool::Return(stray));
  // An object the pool refuses is left as it was, still active, and remains the caller's to deal
  // with.
  EXPECT_TRUE(stray->activeSelf());
  EXPECT_EQ(log.CountContaining("'Stray' has no PoolEntry"), 1u);
  EXPECT_EQ(ObjectPool::Get(nullptr), nullptr);
  EXPECT_EQ(log.CountContaining("ObjectPool.Get: no template given"), 1u);
}

TEST_F(LauncherKit, PrewarmedObjectsServeTheFirstShots) {
  EXPECT_EQ(ObjectPool::Prewarm(bullet, 3), 3);
  // The rate of 100 is above the 50 frames a second, so one shot leaves on each of the three
  // frames.
  Launcher* l = MakeLauncher(100, 100, 1);
  EXPECT_EQ(Hold(l, 0.06f), 3);
  EXPECT_EQ(ObjectPool::CreatedCount(bullet), 3);
  // All three shots are still in flight. Together with a created count of 3, this shows that each
  // shot used a prewarmed object.
  EXPECT_EQ(ObjectPool::IdleCount(bullet), 0);
}

TEST_F(LauncherKit, DestroyedPooledObjectsAreSkipped) {
  GameObject* c = ObjectPool::Get(crate);
  ObjectPool::Return(c);
  Destroy(c);
  // Destroy takes effect with the frame, so the count is read only after one has run.
  e.Frame(0.02);
  EXPECT_EQ(ObjectPool::IdleCount(crate), 0);
  // The pool still had this crate on record when it was destroyed, so Get has to pass over it and
  // build a new one.
  GameObject* fresh = ObjectPool::Get(crate);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->activeInHierarchy());
}

// ---- projectiles ---------------------------------------------------------------------

class Impact : public LauncherKit, public ::testing::WithParamInterface<float> {};

TEST_P(Impact, HitStepRunsOncePerImpactThenTheShotReturnsToThePool) {
  GameObject* wall = Wall(20);
  Launcher* l = MakeLauncher(10, 10, 1);
  l->projectileSpeed = GetParam();
  int calls = 0;
  Collider* hitCollider = nullptr;
  Vector3 point;
  // hitStep is static and shared by all projectiles without their own onHit. The function holds
  // references to locals of this test, so it must not be called after the test body ends.
  Projectile::hitStep = [&](Projectile& p, const ProjectileHit& h) {
    ++calls;
    hitCollider = h.collider;
    point = h.point;
    // The shot is marked spent before the step runs, so code inside the step already sees it as
    // used up.
    EXPECT_TRUE(p.spent());
  };
  ASSERT_TRUE(l->Launch());
  Run(1.5f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(hitCollider, wall->GetComponent<Collider>());
  // The hit point lies on the near face of the wall: 20 - 0.05 = 19.95.
  EXPECT_NEAR(point.z, 19.95f, 0.01f);
  EXPECT_EQ(ObjectPool::IdleCount(bullet), 1);

  ASSERT_TRUE(l->Launch());  // the same projectile, reused
  Run(1.5f);
  // A second hit is reported only if reuse cleared the spent mark from the first flight.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(ObjectPool::CreatedCount(bullet), 1);
}
// At 30 the shot needs about 0.67 s to reach the wall. At 900 it covers 18 m in one frame, 180
// times the wall's thickness, so checking only its position after each step would let it pass
// straight through.
INSTANTIATE_TEST_SUITE_P(Speeds, Impact, ::testing::Values(30.0f, 900.0f));

TEST_F(LauncherKit, OwnHitStepWinsAndOwnerIsNotHit) {
  Wall(20);
  GameObject* tank = GameObject::Create("Shooter");
  GameObject* shield = GameObject::Create("Shield", tank->transform());
  // The shield stands between the gun and the wall but belongs to the same shooter, so the shot
  // has to ignore it and fly on.
  shield->transform()->SetPosition(Vector3(0, 0, 5));
  shield->AddComponent<BoxCollider>()->SetSize(Vector3(4, 4, 0.5f));
  GameObject* gun = GameObject::Create("Gun", tank->transform());
  auto* l = gun->AddComponent<Launcher>();
  l->projectile = bullet;
  // Without the pool a spent shot is destroyed, which the last check of this test relies on.
  l->usePool = false;
  int global = 0, own = 0;
  std::string hitName;
  Projectile::hitStep = [&](Projectile&, const ProjectileHit&) { ++global; };
  // onLaunch gets the new shots before they have flown, which is the moment to give a single shot
  // its own hit step.
  l->onLaunch = [&](Launcher&, const std::vector<GameObject*>& shots) {
    // In a lambda ASSERT_EQ leaves only the lambda and not the test. It is here to guard the
    // access to shots[0].
    ASSERT_EQ(shots.size(), 1u);
    shots[0]->GetComponent<Projectile>()->onHit = [&](Projectile& p, const ProjectileHit& h) {
      ++own;
      hitName = h.gameObject->name;
      // The owner is the shooter above the gun, not the gun itself; that is what covers the shield
      // as well.
      EXPECT_EQ(p.owner.Get(), tank);
    };
  };
  ASSERT_TRUE(l->Launch());
  Run(1);
  EXPECT_EQ(own, 1);
  // A shot's own step replaces the shared one; the two do not both run.
  EXPECT_EQ(global, 0);
  EXPECT_EQ(hitName, "Wall");
  EXPECT_EQ(FindObjectOfType<Projectile>(), nullptr);  // not pooled: destroyed
}

TEST_F(LauncherKit, DefaultHitStepSendsTheDamage) {
  Wall(15)->AddComponent<DamageTaker>();
  Launcher* l = MakeLauncher(10, 10, 1);
  l->damage = 35;
  ASSERT_TRUE(l->Launch());
  Run(1);
  // The damage set on the launcher travels with the shot and arrives once: a second delivery would
  // make it 70.
  EXPECT_EQ(FindObjectOfType<DamageTaker>()->taken, 35);
}

TEST_F(LauncherKit, ShotWithoutAHitIsSpentAtTheEndOfItsLifetime) {
  Launcher* l = MakeLauncher(10, 10, 1);
  int calls = 0;
  Projectile::hitStep = [&](Projectile&, const ProjectileHit&) { ++calls; };
  ASSERT_TRUE(l->Launch());
  // The checks at 2.9 and 3.1 seconds bracket the default lifetime, which neither the template nor
  // the launcher set-up changes here.
  Run(2.9f);
  EXPECT_EQ(ObjectPool::IdleCount(bullet), 0);
  Run(0.2f);
  EXPECT_EQ(ObjectPool::IdleCount(bullet), 1);
  // Running out of time is not an impact, so the hit step stays silent although the shot goes back
  // to the pool.
  EXPECT_EQ(calls, 0);
}

// ---- lock-on crosshair ---------------------------------------------------------------

class Crosshair : public LauncherKit {
 protected:
  void SetUp() override {
    // The base set-up has to run as well, since it registers the bullet that the last test fires.
    LauncherKit::SetUp();
    GameObject* g = GameObject::Create("Player");
    cross = g->AddComponent<LockOnCrosshair>();
    cross->marker = GameObject::Create("Marker");
  }
  // The tag decides whether an object can be locked at all, so a test can pass another one to get
  // a target that must be ignored.
  GameObject* Target(Vector3 at, const char* tag = "Enemy") {
    GameObject* t = GameObject::Create("Target");
    t->tag = tag;
    t->transform()->SetPosition(at);
    t->AddComponent<BoxCollider>();
    return t;
  }
  LockOnCrosshair* cross = nullptr;
};

TEST_F(Crosshair, LocksTheTargetInItsConeOnly) {
  struct Case { Vector3 at; const char* tag; bool locks; };
  const Case cases[] = {
      {{0, 0, 40}, "Enemy", true},     // ahead
      {{8, 0, 40}, "Enemy", true},     // 11° off the aim
      {{20, 0, 40}, "Enemy", false},   // 27° off
      {{0, 0, -40}, "Enemy", false},   // behind
      {{0, 0, 150}, "Enemy", false},   // out of range
      {{0, 0, 40}, "Untagged", false},
  };
  for (const Case& c : cases) {
    GameObject* t = Target(c.at, c.tag);
    // Two frames pass before each check, giving the new target time to be picked up and the marker
    // time to follow.
    e.Frame(0.02);
    e.Frame(0.02);
    // With no lock, target() differs from this target's transform, so the same comparison serves
    // the cases that must not lock.
    EXPECT_EQ(cross->target() == t->transform(), c.locks) << c.at.x << "," << c.at.z << " " << c.tag;
    EXPECT_EQ(cross->marker->activeSelf(), c.locks);
    Destroy(t);
    // The frame completes the Destroy, so the old target cannot be locked in the next case.
    e.Frame(0.02);
  }
}

TEST_F(Crosshair, PicksTheTargetNearestTheAimAndNeedsASightLine) {
  Target(Vector3(6, 0, 40));
  // This target is farther away, but only about 1 degree off the aim against 8.5 for the other.
  // The angle decides, not the distance.
  GameObject* middle = Target(Vector3(1, 0, 60));
  e.Frame(0.02);
  e.Frame(0.02);
  EXPECT_EQ(cross->target(), middle->transform());
  // The wall reaches 2 m to each side. At z = 30 the line to the middle target passes at x = 0.5
  // and is blocked, while the line to the other passes at 4.5 and stays clear.
  Wall(30, Vector3(4, 4, 0.2f));  // hides the middle one only
  e.Frame(0.02);
  e.Frame(0.02);
  // Checked first, because losing the lock altogether would also satisfy the comparison below.
  ASSERT_NE(cross->target(), nullptr);
  EXPECT_NE(cross->target(), middle->transform());
}

TEST_F(Crosshair, SuppressedHidesTheMarkerButKeepsTheLock) {
  Target(Vector3(0, 0, 40));
  e.Frame(0.02);
  e.Frame(0.02);
  ASSERT_TRUE(cross->locked());
  // The flag is static and acts on every crosshair at once. It hides the marker without touching
  // the search, so the lock is still there when the flag is cleared.
  LockOnCrosshair::suppressed = true;
  e.Frame(0.02);
  EXPECT_TRUE(cross->locked());
  EXPECT_FALSE(cross->marker->activeSelf());
  // A static value outlives the fixture, so a test that sets it has to set it back.
  LockOnCrosshair::suppressed = false;
  e.Frame(0.02);
  EXPECT_TRUE(cross->marker->activeSelf());
}

TEST_F(Crosshair, ControllerAimsAtTheLockedTarget) {
  // The target is 8 m to the side, about 11 degrees off the aim. With no spread, a hit shows that
  // the controller turned the shot towards the lock.
  GameObject* t = Target(Vector3(8, 0, 40));
  auto* l = cross->gameObject()->AddComponent<Launcher>();
  l->projectile = bullet;
  l->spread = 0;
  auto* w = cross->gameObject()->AddComponent<WeaponController>();
  w->crosshair = cross;
  int hits = 0;
  // Counts only hits on this target, so a shot that ended on anything else would leave the count
  // at 0.
  Projectile::hitStep = [&](Projectile&, const ProjectileHit& h) { hits += h.gameObject == t; };
  // The lock has to exist before Launch is called, because the shot takes its aim from it.
  e.Frame(0.02);
  e.Frame(0.02);
  ASSERT_TRUE(w->Launch());
  Run(1.5f);
  EXPECT_EQ(hits, 1);
}

}  // namespace
