// Player health: the mirror that keeps the four forms at one health, the hit points and
// deaths of player forms, enemies and traffic cars, and the low-health refill offer.
#include <filesystem>
#include <functional>

#include "game/level/level_fixture.h"
#include "kits/launcher/object_pool.h"
#include "kits/shooter/shooter_ai.h"
#include "platform/core/binding.h"
#include "platform/core/register.h"
#include "player/sensitivity_handler.h"

// Counts the "OnDead" messages its object receives.
class OnDeadCounter : public engine::MonoBehaviour {
  FS_OBJECT(OnDeadCounter, engine::MonoBehaviour)
  int heard = 0;
  void OnDead() { ++heard; }
};
// Ties the message name to the method, so that a message sent by the name "OnDead" reaches the
// counter.
FS_REGISTER(OnDeadCounter) { t.Op("OnDead", &OnDeadCounter::OnDead); }

namespace leveltest {
namespace {

using kits::shooter::ShooterCharacter;

// The order matters: kForms follows it, KitMirrorCase::truncated is indexed by it, and a failing
// trace shows the form as its number, from 0 for the robot to 3 for the jet.
enum class Form { Robot, Car, Launcher, Jet };

class Health : public LevelTest {
 protected:
  LevelRig& Level(int robot = 0) { return Start(GameMode::Career, 0, robot); }
  GameObject* FormObject(Form f) const {
    switch (f) {
      case Form::Robot: return rig->robot;
      case Form::Car: return rig->car;
      // The rig holds several launchers; this takes the one selected at the moment of the call, so
      // the level has to be started first.
      case Form::Launcher: return rig->launchers[static_cast<std::size_t>(PlayerSelection::material_Index)];
      case Form::Jet: return rig->jet;
    }
    return nullptr;
  }
  // A form keeps its health twice: as a float in the kit's character and as a whole number in
  // DamageManager::HP. The tests compare both, because the mirror writes to both.
  ShooterCharacter* Kit(Form f) const { return HealthManager::KitHealthOf(FormObject(f)); }
  DamageManager* HP(Form f) const { return FormObject(f)->GetComponent<DamageManager>(); }
  HealthManager* Mirror(Form f) const { return FormObject(f)->GetComponent<HealthManager>(); }
  static constexpr Form kForms[] = {Form::Robot, Form::Car, Form::Launcher, Form::Jet};

  // An object that is not a player form, with hit points.
  DamageManager* Target(const std::string& name, int hp, bool enemy, bool traffic) {
    // The flags and hit points are set before EndConstruction, since tests read start-up results
    // such as an enemy's deathVFX right after it, without running a frame.
    e.BeginConstruction();
    GameObject* g = Make(name);
    // The enemy test depends on this spot: it expects the death effect 1.5 above it.
    g->transform()->SetPosition(Vector3(4, 0, 9));
    auto* d = g->AddComponent<DamageManager>();
    d->HP = hp;
    d->isEnemy = enemy;
    d->isTrafficCar = traffic;
    g->AddComponent<OnDeadCounter>();
    e.EndConstruction();
    return d;
  }
  // Needs an OnDeadCounter on the same object. Target() adds one; a test on a player form has to
  // add its own.
  static int Heard(DamageManager* d) { return d->GetComponent<OnDeadCounter>()->heard; }
  // Live objects of that name, shown or hidden.
  static int Count(const std::string& name) {
    int n = 0;
    // A std::function, so that the lambda can call itself for the children. An object already
    // marked for destruction is not counted, but its children are still visited.
    std::function<void(GameObject*)> visit = [&](GameObject* g) {
      if (g->name == name && !g->IsBeingDestroyed()) ++n;
      for (engine::Transform* c : g->transform()->children()) visit(c->gameObject());
    };
    engine::Engine::Current()->ForEachRoot(visit);
    return n;
  }
};

// ---- the mirror of the kit's health -------------------------------------------------

struct KitMirrorCase {
  Form source;
  // Whether each form's kit health ends as h (false) or h cut to a whole number (true),
  // in the order robot, car, launcher, space ship; the source keeps its own.
  bool truncated[4];
};

class KitMirror : public Health, public ::testing::WithParamInterface<KitMirrorCase> {};

TEST_P(KitMirror, CopiesTheSourcesHealthIntoEveryForm) {
  const KitMirrorCase& c = GetParam();
  Level(2);
  // The fraction tells a cut from a rounding: 87.6 cut is 87, rounded it would be 88.
  Kit(c.source)->SetHealth(87.6f);
  Mirror(c.source)->damageReceived();
  for (std::size_t i = 0; i < 4; ++i) {
    const Form f = kForms[i];
    SCOPED_TRACE(static_cast<int>(f));
    EXPECT_EQ(HP(f)->HP, 87);  // every form's hit points, the source's too
    // The source is checked apart, so its own entry in truncated is not read. With the launcher as
    // source the robot must end at 87.6, the car and the jet at 87.
    if (f == c.source) EXPECT_FLOAT_EQ(Kit(f)->currentHealth(), 87.6f);
    else EXPECT_FLOAT_EQ(Kit(f)->currentHealth(), c.truncated[i] ? 87.0f : 87.6f);
  }
  // The HUD agrees with the robot's kit health whatever the source was: 87.6 when the car was
  // mirrored, 87 when the jet was.
  EXPECT_FLOAT_EQ(rig->hud->shownHealth(), Kit(Form::Robot)->currentHealth());
}

// The cut depends on the pair of forms: the car hands its fraction to all the others, the launcher
// to the robot alone, the robot and the jet to none. Making the copies uniform would fail some of
// these rows.
INSTANTIATE_TEST_SUITE_P(Sources, KitMirror,
                         ::testing::Values(KitMirrorCase{Form::Launcher, {false, true, false, true}},
                                           KitMirrorCase{Form::Car, {false, false, false, false}},
                                           KitMirrorCase{Form::Robot, {false, true, true, true}},
                                           KitMirrorCase{Form::Jet, {true, true, true, false}}));

TEST_F(Health, TheFirstFlagInItsOrderNamesTheSource) {
  Level();
  Kit(Form::Car)->SetHealth(150);
  // Far from the car's 150, so the hit points show which source was taken: 40 for the launcher,
  // 150 for the car.
  Kit(Form::Launcher)->SetHealth(40.5f);
  HealthManager* m = Mirror(Form::Car);
  m->isMissileLauncher = true;  // tested before isCar
  m->damageReceived();
  for (Form f : kForms) EXPECT_EQ(HP(f)->HP, 40);
  EXPECT_FLOAT_EQ(Kit(Form::Robot)->currentHealth(), 40.5f);

  m->isMissileLauncher = m->isCar = false;
  // A new value in the car's kit health: if the mirror still copied from the car, the robot's hit
  // points would read 10 instead of 40.
  Kit(Form::Car)->SetHealth(10);
  m->damageReceived();  // no flag: nothing is copied
  EXPECT_EQ(HP(Form::Robot)->HP, 40);
}

TEST_F(Health, InRocketLauncherModeTheMirrorUsesTheSeaLauncher) {
  Start(GameMode::RocketLauncher, 0, 3);
  auto* sea = rig->seaLaunchers[3];
  HealthManager::KitHealthOf(sea)->SetHealth(66);
  Mirror(Form::Robot)->damageReceived();
  EXPECT_EQ(Mirror(Form::Robot)->MissleLauncher.Get(), sea);
  // Compared with the robot's health as it stands after the call, so this checks that the two
  // forms agree, not a fixed number.
  EXPECT_EQ(sea->GetComponent<DamageManager>()->HP, static_cast<int>(Kit(Form::Robot)->currentHealth()));
}

// ---- the mirror of the hit points ----------------------------------------------------

class HitPointMirror : public Health, public ::testing::WithParamInterface<Form> {};

TEST_P(HitPointMirror, AHitOnAnyFormLeavesAllFourEqual) {
  Level(1);
  const Form hit = GetParam();
  HP(hit)->ApplyDamage(DamagePack(33, nullptr));  // the player form mirrors at once
  for (Form f : kForms) {
    SCOPED_TRACE(static_cast<int>(f));
    // A form starts at 200, and 200 - 33 = 167. A hit taken off twice, once directly and once
    // through the mirror, would show as 134.
    EXPECT_EQ(HP(f)->HP, 167);
    EXPECT_FLOAT_EQ(Kit(f)->currentHealth(), 167);
  }
  EXPECT_FLOAT_EQ(rig->hud->shownHealth(), 167);
}

INSTANTIATE_TEST_SUITE_P(Forms, HitPointMirror,
                         ::testing::Values(Form::Robot, Form::Car, Form::Launcher, Form::Jet));

TEST_F(Health, TransformingAfterDamageKeepsTheHealth) {
  Level();
  HP(Form::Robot)->ApplyDamage(45);
  mm().TransformToCar();
  // Ends the change by hand instead of running frames until its animation is over.
  mm().robotToCar->GetComponent<TransformAnimationHandler>()->CompleteRobotToCar();
  EXPECT_FLOAT_EQ(Kit(Form::Car)->currentHealth(), 155);
  // Hits the car after the change, so the damage has to travel back to the robot that is no longer
  // played: 200 - 45 - 5 = 150.
  HP(Form::Car)->ApplyDamage(5);
  EXPECT_FLOAT_EQ(Kit(Form::Robot)->currentHealth(), 150);
}

TEST_F(Health, AnObjectWithoutKitHealthMirrorsNothing) {
  Level();
  e.BeginConstruction();
  GameObject* g = Make("Prop");
  g->AddComponent<DamageManager>()->HP = 5;
  // The isCar flag makes this object a candidate source. It has no kit health, so its 5 hit points
  // must not reach the real car, which stays at 200.
  g->AddComponent<HealthManager>()->isCar = true;
  e.EndConstruction();
  e.Frame(kFrame);
  g->GetComponent<HealthManager>()->damageReceivedTraffic();
  EXPECT_EQ(HP(Form::Car)->HP, 200);
  EXPECT_FLOAT_EQ(Kit(Form::Car)->currentHealth(), 200);
}

// ---- damage and death ----------------------------------------------------------------

TEST_F(Health, APlayerFormDiesAtZeroAgainBelowAndThenTakesNoMore) {
  Level();
  DamageManager* d = HP(Form::Robot);
  d->gameObject()->AddComponent<OnDeadCounter>();
  GameObject* fire = Hidden("Fire");
  d->fire = fire;
  // A hit of exactly the remaining points lands on 0, which already counts as dead.
  d->HP = 10;
  d->ApplyDamage(10);
  EXPECT_EQ(d->HP, 0);
  EXPECT_TRUE(d->isDead);
  EXPECT_EQ(Heard(d), 1);
  EXPECT_TRUE(Shown(fire));
  d->ApplyDamage(DamagePack(5, rig->car));  // exactly 0 still takes one more
  EXPECT_EQ(d->HP, -5);
  EXPECT_EQ(d->LatestHit.Get(), rig->car);
  EXPECT_EQ(Heard(d), 2);
  d->ApplyDamage(DamagePack(5, rig->jet));  // negative: ignored
  EXPECT_EQ(d->HP, -5);
  EXPECT_EQ(d->LatestHit.Get(), rig->car);
  EXPECT_EQ(Heard(d), 2);
  EXPECT_EQ(mm().pointsScored, 0);  // a player form's death is no kill
  e.Frame(kFrame);
  // The enemy, traffic and plain objects below are gone or on their way out after their death; a
  // player form stays in the scene and visible.
  EXPECT_TRUE(Shown(d->gameObject()));
}

TEST_F(Health, AnEnemyCountsOneKillAndLeavesItsDeathEffect) {
  Level();
  DamageManager* d = Target("Enemy", 50, true, false);
  EXPECT_EQ(d->deathVFX, rig->deathFx);  // picked from the level's list
  GameObject* shooter = Make("Shooter");
  // More damage than the 50 points left: the overshoot changes neither the score of 500 nor the
  // single OnDead message.
  d->ApplyDamage(DamagePack(60, shooter));
  EXPECT_EQ(d->LatestHit.Get(), shooter);
  EXPECT_TRUE(d->isDead);
  EXPECT_EQ(mm().pointsScored, 500);
  EXPECT_EQ(Heard(d), 1);
  GameObject* fx = GameObject::Find("TestDeathFx");
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(Vector3::Distance(fx->transform()->position(), Vector3(4, 1.5f, 9)) < 1e-4f);
  // Calls the death directly, past the hit point check in ApplyDamage, so it is Dead() itself that
  // must not score again.
  d->Dead();  // counted once
  EXPECT_EQ(mm().pointsScored, 500);
  e.Frame(kFrame);
  EXPECT_EQ(Count("Enemy"), 0);
  // The effect lives for about 2 seconds: it is still there after one frame and 1.9 seconds, and
  // gone 0.2 seconds later.
  Run(1.9);
  EXPECT_EQ(Count("TestDeathFx"), 1);
  Run(0.2);
  EXPECT_EQ(Count("TestDeathFx"), 0);
}

TEST_F(Health, AnEnemyShootersKitHealthTakesTheSameDamage) {
  Level();
  e.BeginConstruction();
  GameObject* g = Make("Gunner");
  auto* ai = g->AddComponent<kits::shooter::AIShooter>();
  auto* d = g->AddComponent<DamageManager>();
  d->isEnemy = true;
  e.EndConstruction();
  d->ApplyDamage(30);
  // The kit's own health starts at 100 here, not at a player form's 200, so a hit of 30 leaves 70.
  EXPECT_FLOAT_EQ(ai->currentHealth(), 70);
}

TEST_F(Health, ATrafficCarCountsOnceAndSwitchesThePolice) {
  Level();
  CreateAI* spawner = engine::FindObjectOfType<CreateAI>();
  ASSERT_NE(spawner, nullptr);
  // Cleared first, so that the true value below can come only from the death of a car with
  // enablePolice set.
  spawner->isPolice = false;
  DamageManager* d = Target("AIVehicle", 20, false, true);
  d->enablePolice = true;
  d->ApplyDamage(25);
  EXPECT_TRUE(spawner->isPolice);
  EXPECT_EQ(mm().pointsScored, 200);
  EXPECT_EQ(Count("TestDeathFx"), 1);
  d->Dead();
  EXPECT_EQ(mm().pointsScored, 200);
  e.Frame(kFrame);
  EXPECT_EQ(Count("AIVehicle"), 0);
}

TEST_F(Health, APooledObjectGoesBackToItsPool) {
  Level();
  e.BeginConstruction();
  GameObject* g = Make("PooledCar");
  // The DamageManager on the same object finds this entry by the end of construction and keeps it
  // as objPool, which turns its death into a return to the pool.
  auto* entry = g->AddComponent<kits::launcher::PoolEntry>();
  auto* d = g->AddComponent<DamageManager>();
  d->isTrafficCar = true;
  d->HP = 1;
  e.EndConstruction();
  EXPECT_EQ(d->objPool.Get(), entry);
  d->ApplyDamage(1);
  Run(1);
  EXPECT_EQ(mm().pointsScored, 200);
  EXPECT_EQ(Count("PooledCar"), 1);  // kept, not destroyed
  // Count() includes hidden objects, so both checks are needed: the car still exists, but it is
  // hidden and waits in the pool. Its kill has scored 200 like that of any other traffic car here.
  EXPECT_FALSE(Shown(g));
  EXPECT_TRUE(entry->inPool());
}

TEST_F(Health, APlainObjectIsDestroyedAtItsDeath) {
  Level();
  DamageManager* d = Target("Crate", 5, false, false);
  // With neither flag set the death scores nothing, yet the object is still removed.
  d->ApplyDamage(5);
  EXPECT_EQ(mm().pointsScored, 0);
  e.Frame(kFrame);
  EXPECT_EQ(Count("Crate"), 0);
}

TEST_F(Health, TheSuperJumpCrushesACarOnce) {
  Level();
  DamageManager* d = Target("AIVehicle", 100, false, true);
  d->DestroyCarUsingSuperJump();
  // The first call has set isDead, so the second adds no points: 200 in total, not 400.
  d->DestroyCarUsingSuperJump();
  EXPECT_EQ(mm().pointsScored, 200);
  EXPECT_TRUE(d->isDead);
  // The crushed car is not removed at once: it is still there after 0.05 seconds and gone by 0.15.
  Run(0.05);
  EXPECT_EQ(Count("AIVehicle"), 1);
  Run(0.1);
  EXPECT_EQ(Count("AIVehicle"), 0);

  DamageManager* dead = Target("Wreck", 100, false, true);
  dead->isDead = true;
  dead->DestroyCarUsingSuperJump();
  EXPECT_EQ(mm().pointsScored, 200);
  // Longer than the delay above, so a removal started by mistake would have finished by now.
  Run(0.2);
  EXPECT_EQ(Count("Wreck"), 1);
}

TEST_F(Health, ScriptsHitWithADamagePack) {
  Level();
  DamageManager* d = Target("Dummy", 100, false, false);
  // The null pointer is never read; its type alone selects the record description of DamagePack.
  const engine::RecordInfo& pack = FsRecordInfo(static_cast<DamagePack*>(nullptr));
  ASSERT_FALSE(pack.ctors.empty());
  std::vector<engine::Value> args{engine::Value::Int(30), engine::Value::ObjectRef(rig->robot)};
  // Wraps the built pack as a record value, the form in which a binding takes a struct argument.
  engine::Value v;
  v.kind = engine::ValueKind::Record;
  v.record = &pack;
  std::string err;
  ASSERT_TRUE(pack.ctors[0].make(args, v.recordData, err)) << err;
  engine::Binding b;
  b.target = d;
  // ApplyDamage takes a plain number or a pack, and the record argument has to lead to the pack
  // version. LatestHit proves it below, since a plain number carries no hitter.
  b.operation = "ApplyDamage";
  b.args = {v};
  ASSERT_TRUE(b.Resolve(err)) << err;
  b.Invoke();
  EXPECT_EQ(d->HP, 70);
  EXPECT_EQ(d->LatestHit.Get(), rig->robot);
}

// ---- the refill offer ----------------------------------------------------------------

class Refill : public Health {
 protected:
  // Created on first use, so the level has to be started before the first call: the rig supplies
  // the player and Make() needs the scene.
  SensitivityHandler* Handler() {
    if (!handler_) {
      handler_ = Make("Settings")->AddComponent<SensitivityHandler>();
      handler_->_player = rig->robotBody;
      handler_->videoPanel = Hidden("VideoPanel");
    }
    return handler_;
  }
  // Not owned here: the component belongs to its game object.
  SensitivityHandler* handler_ = nullptr;
};

TEST_F(Refill, TheOfferComesAtSeventyAndADeclinedOfferStaysUsed) {
  Level();
  SensitivityHandler* h = Handler();
  rig->robotBody->SetHealth(71);
  h->CheckHealth();
  EXPECT_FALSE(Shown(h->videoPanel));
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  // The threshold itself counts as low: 71 brings no offer, 70 does.
  rig->robotBody->SetHealth(70);
  h->CheckHealth();
  EXPECT_TRUE(Shown(h->videoPanel));
  EXPECT_TRUE(h->isHealthGiven);
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  h->dontWatchVideo();
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_TRUE(h->isHealthGiven);
  rig->robotBody->SetHealth(20);
  h->CheckHealth();  // no second offer in this level
  EXPECT_FALSE(Shown(h->videoPanel));
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(Refill, TheCoinRefillMayGoNegativeAndIsSavedAtOnce) {
  // The seed and the fixture's address go into the name, to keep runs side by side out of each
  // other's folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("formshift_refill_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(store.Open(dir));
  Level();
  SetPref("CashEarned", 400);
  SensitivityHandler* h = Handler();
  rig->robotBody->SetHealth(60);
  h->CheckHealth();
  h->deductCoinsForHealth();
  // The refill costs 1000 and is granted without enough coins: 400 - 1000 = -600.
  EXPECT_EQ(Pref("CashEarned"), -600);
  EXPECT_EQ(store.PendingCount(), 0u);  // flushed, not left for the frame's end
  EXPECT_FLOAT_EQ(rig->robotBody->currentHealth(), 200);
  for (Form f : kForms) EXPECT_EQ(HP(f)->HP, 200);
  // A paid refill makes the offer available again, unlike a declined one, which leaves the flag
  // set.
  EXPECT_FALSE(h->isHealthGiven);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_TRUE(Shown(RewardManager::instance->successHealthReward));
  std::filesystem::remove_all(dir);
}

TEST_F(Refill, TheVideoRewardRefillsAndMakesTheOfferAvailableAgain) {
  Level();
  SensitivityHandler* h = Handler();
  rig->robotBody->SetHealth(50);
  // SetHealth changed the kit's health alone; this hit brings the hit points to the same value,
  // 200 - 150 = 50, and mirrors it to the other forms.
  HP(Form::Robot)->ApplyDamage(150);
  h->CheckHealth();
  h->watchVideoForHealth();  // no video is ready: nothing is granted
  EXPECT_FLOAT_EQ(rig->robotBody->currentHealth(), 50);
  h->GiveHealthReward();  // what the ad manager runs once the reward is earned
  EXPECT_FLOAT_EQ(rig->robotBody->currentHealth(), 200);
  for (Form f : kForms) EXPECT_FLOAT_EQ(Kit(f)->currentHealth(), 200);
  EXPECT_FALSE(h->isHealthGiven);
  // Stops game time, so a notice that counted scaled seconds would stay open for good.
  engine::Time::timeScale = 0;
  Run(2.05);  // the notice closes after 2 real seconds and resumes play
  EXPECT_FALSE(Shown(RewardManager::instance->successHealthReward));
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

// The offer covers the HUD: once it is answered it goes, or the fire, power, form and pause
// buttons stay under it until the next hit. A video that never came leaves it up to answer.
TEST_F(Refill, AnAnsweredOfferClosesItsPanel) {
  Level();
  SensitivityHandler* h = Handler();
  struct Case {
    const char* answer;
    void (SensitivityHandler::*op)();
    bool shownAfter;
  } cases[] = {
      {"no thanks", &SensitivityHandler::dontWatchVideo, false},
      {"coins", &SensitivityHandler::deductCoinsForHealth, false},
      {"video reward", &SensitivityHandler::GiveHealthReward, false},
      {"video asked, none ready", &SensitivityHandler::watchVideoForHealth, true},
  };
  for (const Case& c : cases) {
    // Declining leaves the flag set, which would block the next offer, so it is cleared for each
    // answer.
    h->isHealthGiven = false;
    rig->robotBody->SetHealth(60);
    h->CheckHealth();
    // Without this, a panel that had not opened at all would pass the cases that expect it closed.
    // The case that leaves it open stands last, so it cannot satisfy this check for another.
    ASSERT_TRUE(Shown(h->videoPanel)) << c.answer;
    (h->*c.op)();
    EXPECT_EQ(Shown(h->videoPanel), c.shownAfter) << c.answer;
  }
}

// The refill fills the form being played and mirrors from it: mirrored from the first shown
// form's old health instead, a vehicle's refill (paid for) would be undone at once.
TEST_F(Refill, InAVehicleTheRefillReachesEveryForm) {
  Level();
  SensitivityHandler* h = Handler();
  HP(Form::Robot)->ApplyDamage(120);  // all forms at 80
  mm().TransformToCar();
  mm().robotToCar->GetComponent<TransformAnimationHandler>()->CompleteRobotToCar();
  ASSERT_EQ(SensitivityHandler::PlayedForm(), rig->car);
  // Called directly, so the 80 points need not be under the offer's threshold. The car is filled
  // first and the hidden robot gets its 200 from it.
  h->GiveHealthReward();
  for (Form f : kForms) {
    SCOPED_TRACE(static_cast<int>(f));
    EXPECT_FLOAT_EQ(Kit(f)->currentHealth(), 200);
    EXPECT_EQ(HP(f)->HP, 200);
  }
}

}  // namespace
}  // namespace leveltest
