// Weapons and firing: the car and robot weapon panels, the missile launcher's rockets, the
// mech, the projectile hit, the laser, the particle weapons, the tank shell and gun, and
// the crosshair behind the level's panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/road/enemy_car.h"
#include "frontend/main_menu_manager.h"
#include "game/level/level_fixture.h"
#include "kits/launcher/crosshair.h"
#include "kits/launcher/launcher.h"
#include "kits/launcher/projectile.h"
#include "kits/shooter/items.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/tank/tank.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/image.h"
#include "player/damage_manager.h"
#include "player/powers_handler.h"
#include "player/robot_firearms.h"
#include "player/rocket_fire_script.h"
#include "player/weapon_hits.h"
#include "player/weapon_selection.h"
#include "player/weapons.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

// Fixture of the weapon tests. The engine is declared last and so destroyed first, while the log
// capture and the store still exist.
class Weapons : public ::testing::Test {
 protected:
  void SetUp() override { engine::PrefsStore::SetActive(&store); }
  void TearDown() override {
    // The mode is static and outlives a test. Without the reset, the rocket launcher mode set in
    // one test would change how launchers behave in the next.
    MainMenuManager::modeIndex = 0;
    engine::PrefsStore::SetActive(nullptr);
  }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so 1.4 s is 84 frames even if the division comes out
    // slightly below 84.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }
  // A box at a world position, one unit wide unless resized. With hp of 0 it gets no DamageManager
  // at all, which stands for things that have no hit points.
  static GameObject* Target(const std::string& name, const Vector3& at, int hp, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
    g->transform()->SetPosition(at);
    g->AddComponent<engine::BoxCollider>();
    if (hp > 0) g->AddComponent<DamageManager>()->HP = hp;
    return g;
  }
  // Only for objects made with hp above 0: the component is used without a null check.
  static int Hp(GameObject* g) { return g->GetComponent<DamageManager>()->HP; }
  // A weapon controller with one launcher of plain rounds.
  static kits::launcher::WeaponController* Gun(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
    auto* l = GameObject::Create(name + "Launcher", g->transform())->AddComponent<kits::launcher::Launcher>();
    l->projectile = engine::Templates::Register("abilities-round", [] {
      GameObject* r = GameObject::Create("Round");
      r->AddComponent<kits::launcher::Projectile>();
      return r;
    });
    // No pooling and no spread: every shot makes a fresh round that flies straight, so a target
    // dead ahead is hit.
    l->usePool = false;
    l->spread = 0;
    // The controller is added last, when its launcher already sits below it.
    return g->AddComponent<kits::launcher::WeaponController>();
  }
  // Counts the shots of the controller's current launcher, which here is its only one.
  static int Shots(kits::launcher::WeaponController* wc) { return wc->current()->shotsFired(); }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
};

// ---- car weapon groups --------------------------------------------------------------

class CarWeapons : public Weapons {
 protected:
  void SetUp() override {
    Weapons::SetUp();
    panel = GameObject::Create("CarWeaponPanel");
    // Hidden before the component is added, so the selection does not move until a test shows the
    // panel. That is why currentWeapon is still -1 at the start.
    panel->SetActive(false);
    sel = panel->AddComponent<WeaponSelection>();
    for (auto* list : {&sel->guns, &sel->missiles, &sel->missileGun})
      for (int i = 0; i < 2; ++i) list->emplace_back(GameObject::Create("W"));
    for (int i = 0; i < 3; ++i) sel->gunImage.emplace_back(GameObject::Create("Icon" + std::to_string(i)));
  }
  // Which group is shown, checking that exactly one is and that its icon alone is lit.
  int Shown() const {
    // Returns -1 when no group is shown. Both objects of a group and its icon must agree, so a
    // half-switched group fails here and not in the calling test.
    int shown = -1;
    const WeaponSelection::ObjList* groups[] = {&sel->guns, &sel->missiles, &sel->missileGun};
    for (int g = 0; g < 3; ++g) {
      const bool on = (*groups[g])[0]->activeSelf();
      EXPECT_EQ((*groups[g])[1]->activeSelf(), on);
      EXPECT_EQ(sel->gunImage[static_cast<std::size_t>(g)]->activeSelf(), on);
      if (on) {
        // Trips when a second group is on, since shown already holds the first one's index.
        EXPECT_EQ(shown, -1);
        shown = g;
      }
    }
    return shown;
  }
  GameObject* panel = nullptr;
  WeaponSelection* sel = nullptr;
};

TEST_F(CarWeapons, EachShowingOfThePanelMovesToTheNextGroup) {
  EXPECT_EQ(sel->currentWeapon, -1);
  // Counting starts from -1, so the first showing gives 0, and the fourth wraps from 2 back to 0.
  const int expected[] = {0, 1, 2, 0};
  for (int want : expected) {
    panel->SetActive(true);
    EXPECT_EQ(sel->currentWeapon, want);
    EXPECT_EQ(Shown(), want);
    panel->SetActive(false);
  }
}

// Showing the panel selects 0. Two steps back give 2 and then 1, and two steps forward give 2 and
// then 0, so both wraps are crossed.
TEST_F(CarWeapons, ButtonsCycleBothWays) {
  panel->SetActive(true);  // guns
  sel->PreviousWeapon();
  EXPECT_EQ(Shown(), 2);
  sel->PreviousWeapon();
  EXPECT_EQ(Shown(), 1);
  sel->NextWeapon();
  sel->NextWeapon();
  EXPECT_EQ(Shown(), 0);
}

// ---- robot firearms ------------------------------------------------------------------

class RobotFirearms : public Weapons {
 protected:
  // Builds a robot whose item manager knows four firearms, with or without the selector panel. The
  // settings and references are filled in between BeginConstruction and EndConstruction, before
  // the first frame of the test.
  void Build(bool testWeapon = false, bool withSelector = true) {
    e.BeginConstruction();
    GameObject* bot = GameObject::Create("VBotShooter");
    items = bot->AddComponent<kits::shooter::ItemManager>();
    // 11 to 13 are the panel's choices. 99 is in no list of the panel, so seeing it equipped
    // proves that the test weapon was used.
    for (int id : {11, 12, 13, 99}) {
      // A definition only makes the id known; the robot owns the item once it has been equipped.
      kits::shooter::ItemDefinition d;
      d.id = id;
      d.name = "Gun" + std::to_string(id);
      d.type = kits::shooter::ItemType::Firearm;
      items->AddDefinition(d);
    }
    equip = bot->AddComponent<EquipWeapon>();
    equip->useTestWeapon = testWeapon;
    equip->testWeaponNum = 99;
    if (withSelector) {
      selector = GameObject::Create("WeaponPanel")->AddComponent<WeaponSelectorTPS>();
      selector->weaponID = {11, 12, 13};
      selector->equipWeapon = equip;
      for (int i = 0; i < 3; ++i) selector->gunImage.emplace_back(GameObject::Create("Icon"));
    }
    e.EndConstruction();
  }
  // The id in slot 0, or -1 when nothing is equipped.
  int Equipped() const { return items->EquippedId(0); }
  kits::shooter::ItemManager* items = nullptr;
  EquipWeapon* equip = nullptr;
  WeaponSelectorTPS* selector = nullptr;
};

// One frame and 1.4 s come to about 1.42 s, just short of the 1.5 s wait, so nothing is held yet.
// Another 0.2 s passes it. The panel's icon does not wait: it is lit after the first frame.
TEST_F(RobotFirearms, TheFirstFirearmIsEquippedOneAndAHalfSecondsAfterThePanelFirstRuns) {
  Build();
  e.Frame(kFrame);
  EXPECT_EQ(selector->currentWeapon, 0);
  EXPECT_TRUE(selector->gunImage[0]->activeSelf());
  EXPECT_FALSE(selector->gunImage[1]->activeSelf());
  Run(1.4);
  EXPECT_EQ(Equipped(), -1);
  Run(0.2);
  EXPECT_EQ(Equipped(), 11);
  EXPECT_TRUE(items->HasItem(11));
}

// A tap drops the held weapon at once and equips the new one 1.5 s later. A second tap does not
// cancel the first one's wait, so with taps 0.5 s apart 12 appears for about half a second before
// 13 replaces it.
TEST_F(RobotFirearms, TwoQuickTapsEquipTheFirstChoiceBrieflyAndThenTheSecond) {
  Build();
  Run(2);
  ASSERT_EQ(Equipped(), 11);
  selector->NextWeapon();  // 12, dropped at once
  e.Frame(kFrame);
  EXPECT_EQ(Equipped(), -1);
  // The old weapon leaves the inventory as well, not just the slot.
  EXPECT_FALSE(items->HasItem(11));
  Run(0.5);
  selector->NextWeapon();  // 13
  EXPECT_TRUE(selector->gunImage[2]->activeSelf());
  Run(1.1);                // 1.6 s after the first tap
  EXPECT_EQ(Equipped(), 12);
  Run(0.5);                // 1.6 s after the second
  EXPECT_EQ(Equipped(), 13);
  EXPECT_FALSE(items->HasItem(12));
}

// The step back from index 0 goes to 2, whose id in the panel's list is 13.
TEST_F(RobotFirearms, PreviousFromTheFirstWrapsToTheThird) {
  Build();
  Run(2);
  selector->PreviousWeapon();
  EXPECT_EQ(selector->currentWeapon, 2);
  Run(1.6);
  EXPECT_EQ(Equipped(), 13);
}

// There is no selector here, so the equipping after 1.5 s comes from EquipWeapon itself.
TEST_F(RobotFirearms, ATestWeaponReplacesEveryChoiceAndIsEquippedAtStart) {
  Build(true, false);
  Run(1.4);
  EXPECT_EQ(Equipped(), -1);
  Run(0.2);
  EXPECT_EQ(Equipped(), 99);
  equip->Equip(12);
  // Two frames are far short of the 1.5 s wait. An ordinary choice would leave the slot at -1 by
  // now, while the test weapon is still held.
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_EQ(Equipped(), 99);
  EXPECT_FALSE(items->HasItem(12));
}

// ---- missile launcher ---------------------------------------------------------------

class Rockets : public Weapons {
 protected:
  // A launcher with `n` rockets; its animator rests in `state`.
  RocketFireScript* Launcher(int n, const char* state) {
    e.BeginConstruction();
    root = GameObject::Create("MissileLauncher");
    auto c = std::make_shared<engine::AnimatorController>();
    // These are the triggers the launcher and its reload can set. The controller has a single
    // state and no transitions that would use up a trigger, so one that was set can still be read
    // by a test.
    for (const char* t : {"launch", "reload1", "reload2", "reload3", "reset"})
      c->AddParameter(t, engine::AnimatorParameterType::Trigger);
    // The resting state decides what a press does: from "Idle" it raises the launcher, from
    // "MissileLaunchAnimation" it fires.
    c->baseLayer().AddState(state);
    anim = root->AddComponent<engine::Animator>();
    anim->SetController(c);
    auto* r = root->AddComponent<RocketFireScript>();
    r->MissileAnimator = anim;
    for (int i = 0; i < n; ++i) {
      GameObject* rocket = GameObject::Create("Rocket" + std::to_string(i), root->transform());
      // Each gun is a child of its rocket and is also kept in guns, in the same order as Rockets,
      // so index i means the same rocket in both.
      guns.push_back(Gun("RocketGun" + std::to_string(i), rocket));
      r->Rockets.emplace_back(rocket);
    }
    reload = GameObject::Create("ReloadRig", root->transform())->AddComponent<RocketReload>();
    e.EndConstruction();
    return r;
  }
  bool Trigger(const char* t) const { return anim->GetBool(t); }
  GameObject* root = nullptr;
  engine::Animator* anim = nullptr;
  RocketReload* reload = nullptr;
  std::vector<kits::launcher::WeaponController*> guns;
};

// Raising uses up the press: no shot, no rocket hidden, and the count stays at 0.
TEST_F(Rockets, TheFirstPressRaisesTheLauncher) {
  RocketFireScript* r = Launcher(3, "Idle");
  r->FireMissile();
  EXPECT_TRUE(Trigger("launch"));
  EXPECT_EQ(r->MissileCount, 0);
  EXPECT_TRUE(r->Rockets[0]->activeSelf());
  EXPECT_EQ(Shots(guns[0]), 0);
}

TEST_F(Rockets, InRocketLauncherPlayTheFirstPressFires) {
  // The mode is set before the launcher is built. The animator rests in "Idle" as in the test
  // above, so the mode alone makes the difference.
  MainMenuManager::modeIndex = static_cast<int>(GameMode::RocketLauncher);
  RocketFireScript* r = Launcher(3, "Idle");
  r->FireMissile();
  EXPECT_FALSE(Trigger("launch"));
  EXPECT_EQ(Shots(guns[0]), 1);
  EXPECT_FALSE(r->Rockets[0]->activeSelf());
  EXPECT_EQ(r->MissileCount, 1);
}

// The count picks the rocket to fire, 0, 1, 2, and each fired rocket is hidden. The third press
// brings it back to 0 and sets the reload trigger.
TEST_F(Rockets, ThreePressesFireAllThreeAndReload) {
  RocketFireScript* r = Launcher(3, "MissileLaunchAnimation");
  for (int i = 0; i < 3; ++i) {
    // Checked before each press, so a reload that starts too early is caught.
    EXPECT_FALSE(Trigger("reload3"));
    r->FireMissile();
    EXPECT_EQ(Shots(guns[static_cast<std::size_t>(i)]), 1);
    EXPECT_FALSE(r->Rockets[static_cast<std::size_t>(i)]->activeSelf());
  }
  EXPECT_TRUE(Trigger("reload3"));
  EXPECT_EQ(r->MissileCount, 0);
  // The reload animation's events mount them again one by one, then start over.
  for (int i = 0; i < 3; ++i) {
    // The reload keeps a MissileCount of its own, apart from the launcher's. Each call shows the
    // next rocket, and after the third the count is back at 0.
    reload->ActiveRocket();
    EXPECT_TRUE(r->Rockets[static_cast<std::size_t>(i)]->activeSelf());
  }
  EXPECT_EQ(reload->MissileCount, 0);
}

TEST_F(Rockets, TheReloadTriggerFollowsTheNumberOfRockets) {
  struct Case {
    int rockets;
    const char* trigger;
  };
  // Four rockets have no reload trigger, so none of the three may be set, yet the count must still
  // return to 0.
  for (const Case& c : {Case{1, "reload1"}, Case{2, "reload2"}, Case{4, nullptr}}) {
    SCOPED_TRACE(c.rockets);
    RocketFireScript* r = Launcher(c.rockets, "MissileLaunchAnimation");
    for (int i = 0; i < c.rockets; ++i) r->FireMissile();
    EXPECT_EQ(r->MissileCount, 0);
    for (const char* t : {"reload1", "reload2", "reload3"})
      EXPECT_EQ(Trigger(t), c.trigger && std::string(t) == c.trigger) << t;
    // Launcher appends to guns, so the list is emptied to keep the indexes right for the next
    // launcher.
    guns.clear();
  }
}

TEST_F(Rockets, HidingTheLauncherMountsEveryRocket) {
  RocketFireScript* r = Launcher(3, "MissileLaunchAnimation");
  r->FireMissile();
  r->FireMissile();
  root->SetActive(false);
  // The root is inactive now, so activeSelf is read: it tells each rocket's own state whatever its
  // parent's is.
  for (auto& rocket : r->Rockets) EXPECT_TRUE(rocket->activeSelf());
  EXPECT_TRUE(Trigger("reset"));
}

// ---- mech and the projectile hit -------------------------------------------------------

TEST_F(Weapons, MechButtonsLaunchEveryControllerOfTheirList) {
  GameObject* mech = GameObject::Create("Mech");
  auto* m = mech->AddComponent<MechShooting>();
  for (int i = 0; i < 2; ++i) m->MiniGun.emplace_back(Gun("Mini" + std::to_string(i), mech));
  for (int i = 0; i < 3; ++i) m->Misileweapon.emplace_back(Gun("Rocket" + std::to_string(i), mech));
  // One press fires both mini guns once and leaves the rockets alone; the rocket button then fires
  // all three.
  m->miniGunFire();
  for (auto& wc : m->MiniGun) EXPECT_EQ(Shots(wc.Get()), 1);
  for (auto& wc : m->Misileweapon) EXPECT_EQ(Shots(wc.Get()), 0);
  m->rocketLaunch();
  for (auto& wc : m->Misileweapon) EXPECT_EQ(Shots(wc.Get()), 1);
}

// Hit points are looked up three times: on the hit object, up through its parents and down through
// its children. The last two start at the object itself, so one with its own hit points is found
// three times and loses 3 x 7 = 21, and its parent and child are spared. Without its own, the
// nearest parent and child lose 7 each.
TEST_F(Weapons, AProjectileHitAppliesItsDamageOncePerLookupThatFindsHitPoints) {
  // parent -> hit -> child; each case says which carry hit points.
  struct Case {
    const char* name;
    bool parent, hit, child;
    int parentLoss, hitLoss, childLoss;
  };
  const Case cases[] = {
      {"on the hit object itself", false, true, false, 0, 21, 0},
      {"on its parent", true, false, false, 7, 0, 0},
      {"on its child", false, false, true, 0, 0, 7},
      {"on parent and child", true, false, true, 7, 0, 7},
      {"everywhere", true, true, true, 0, 21, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = Target("Parent", {0, 0, 0}, c.parent ? 1000 : 0);
    GameObject* hit = Target("Hit", {0, 0, 0}, c.hit ? 1000 : 0, parent);
    GameObject* child = Target("Child", {0, 0, 0}, c.child ? 1000 : 0, hit);
    GameObject* shooter = GameObject::Create("Shooter");
    auto* p = GameObject::Create("Round")->AddComponent<kits::launcher::Projectile>();
    p->damage = 7;
    p->owner = shooter;
    kits::launcher::ProjectileHit h;
    h.gameObject = hit;
    h.collider = hit->GetComponent<engine::Collider>();
    player_weapons::ProjectileHitStep(*p, h);
    if (c.parent) {
      EXPECT_EQ(1000 - Hp(parent), c.parentLoss);
    }
    if (c.hit) {
      EXPECT_EQ(1000 - Hp(hit), c.hitLoss);
      // The hit object remembers the owner of the round, not the round itself.
      EXPECT_EQ(hit->GetComponent<DamageManager>()->LatestHit.Get(), shooter);
    }
    if (c.child) {
      EXPECT_EQ(1000 - Hp(child), c.childLoss);
    }
    EXPECT_TRUE(log.Contains("Hit"));
    // Takes the hit object and the child with it, so the boxes of one case are gone before the
    // next.
    engine::DestroyImmediate(parent);
  }
}

// The damage is set on the launcher and must travel with the round. The crate has its own hit
// points, so it is found three times: 1000 - 3 x 10 = 970.
TEST_F(Weapons, AFiredRoundTakesTheGamesHitStep) {
  GameObject* mech = GameObject::Create("Mech");
  auto* m = mech->AddComponent<MechShooting>();
  kits::launcher::WeaponController* gun = Gun("Mini", mech);
  gun->current()->damage = 10;
  m->MiniGun.emplace_back(gun);
  GameObject* target = Target("Crate", {0, 0, 10}, 1000);
  // Brings the crate's new position into the physics world before the round is fired at it.
  engine::Physics::SyncTransforms();
  m->miniGunFire();
  Run(0.5);
  EXPECT_EQ(Hp(target), 970);
}

TEST_F(Weapons, AHitOnThePlayerIsReported) {
  GameObject* form = Target("Robot", {0, 0, 0}, 0);
  // This object has no hit points, so the report depends on the tag and not on a DamageManager.
  form->tag = "Player";
  auto* p = GameObject::Create("Round")->AddComponent<kits::launcher::Projectile>();
  kits::launcher::ProjectileHit h;
  h.gameObject = form;
  player_weapons::ProjectileHitStep(*p, h);
  EXPECT_TRUE(log.Contains("Player Damaged"));
}

// ---- laser and particle weapons ----------------------------------------------------------

class Laser : public Weapons {
 protected:
  void SetUp() override {
    Weapons::SetUp();
    GameObject* g = GameObject::Create("LaserGun");
    laser = g->AddComponent<LaserScript>();
    laser->laser = GameObject::Create("Beam");
    laser->laser->SetActive(false);
    laser->effect = engine::Templates::Register("abilities-laser-spark", [] { return GameObject::Create("Spark"); });
    // A car 30 m ahead; the beam leaves 2 m up.
    carObj = GameObject::Create("EnemyCar");
    carObj->transform()->SetPosition({0, 2, 30});
    // The collider sits on a child and EnemyCar on the parent, so the laser has to look upwards
    // from what it hits.
    GameObject* body = GameObject::Create("Body", carObj->transform());
    body->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    body->transform()->SetLocalPosition({0, 0, 0});
    car = carObj->AddComponent<EnemyCar>();
    // The car was moved after it was created, so the colliders are synced before a beam is cast.
    engine::Physics::SyncTransforms();
  }
  LaserScript* laser = nullptr;
  GameObject* carObj = nullptr;
  EnemyCar* car = nullptr;
};

// Ten frames at 1 each take the car from 100 to 90. The damage is counted per frame and not per
// second.
TEST_F(Laser, TheBeamTakesOnePerFrameFromACarAndLeavesASpark) {
  laser->fire();
  EXPECT_TRUE(laser->laser->activeSelf());
  for (int i = 0; i < 10; ++i) e.Frame(kFrame);
  EXPECT_FLOAT_EQ(car->currentHealth, 90);
  // The spark is looked up by its path, so it must hang below the collider that was hit and not
  // lie loose in the scene.
  engine::Ref<GameObject> spark = GameObject::Find("EnemyCar/Body/abilities-laser-spark");
  ASSERT_TRUE(spark);
  // The box is 2 deep and centred at z 30, so its near face is at 29.
  EXPECT_NEAR(spark->transform()->position().z, 29, 1e-3f);  // the car's near face
  laser->NoFire();
  EXPECT_FALSE(laser->laser->activeSelf());
  // Ten more frames with the beam off must cost the car nothing.
  for (int i = 0; i < 10; ++i) e.Frame(kFrame);
  EXPECT_FLOAT_EQ(car->currentHealth, 90);
}

TEST_F(Laser, TheBeamSparesWhatIsNotACarAndStopsAtItsRange) {
  // With its centre at 801 and half a size of 1, the car's near face is at 800, and the beam does
  // not reach it.
  carObj->transform()->SetPosition({0, 2, 801});
  GameObject* wall = Target("Wall", {5, 2, 30}, 1000);
  engine::Physics::SyncTransforms();
  laser->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 0));
  laser->fire();
  for (int i = 0; i < 5; ++i) e.Frame(kFrame);
  EXPECT_FLOAT_EQ(car->currentHealth, 100);
  EXPECT_EQ(Hp(wall), 1000);
  EXPECT_FALSE(GameObject::Find("Wall/abilities-laser-spark"));
}

// Holding the key shows the beam without setting gofire, so the key does not go through the flag.
// Key events are queued and take effect in the next frame, hence a frame after each.
TEST_F(Laser, TheKeyUShowsTheBeamWhileHeld) {
  engine::Input::System()->QueueKey(engine::KeyCode::U, true);
  e.Frame(kFrame);
  EXPECT_TRUE(laser->laser->activeSelf());
  EXPECT_FALSE(laser->gofire);
  engine::Input::System()->QueueKey(engine::KeyCode::U, false);
  e.Frame(kFrame);
  EXPECT_FALSE(laser->laser->activeSelf());
}

TEST_F(Laser, AParticleWeaponTakesTenFromEnemyCarsOnly) {
  auto* weapon = GameObject::Create("ParticleGun")->AddComponent<PlayerParticleCollision>();
  // The tag decides, not the component: the same car loses 10 as "Enemy" and nothing once it is
  // untagged, though it is an EnemyCar both times.
  carObj->tag = "Enemy";
  weapon->OnParticleCollision(carObj);
  EXPECT_FLOAT_EQ(car->currentHealth, 90);
  EXPECT_TRUE(log.Contains("the player is hitting by particles"));
  carObj->tag = "Untagged";
  weapon->OnParticleCollision(carObj);
  EXPECT_FLOAT_EQ(car->currentHealth, 90);
}

TEST_F(Weapons, FireBreathBurnsAThousandFromAnythingWithHitPoints) {
  GameObject* g = GameObject::Create("FireBreath");
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  auto* breath = g->AddComponent<FireBreath>();
  // The effect is expected to rest at a rate of 0 after its first frame; Activate then switches
  // between 500 and 0.
  e.Frame(kFrame);
  EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 0);
  breath->Activate(true);
  EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 500);
  breath->Activate(false);
  EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 0);

  GameObject* enemy = Target("Enemy", {0, 0, 3}, 5000);
  GameObject* form = Target("PlayerForm", {0, 0, 3}, 5000);
  form->GetComponent<DamageManager>()->isPlayer = true;
  // No DamageManager here: the collision must pass without one.
  GameObject* rock = Target("Rock", {0, 0, 3}, 0);
  breath->OnParticleCollision(enemy);
  breath->OnParticleCollision(form);
  breath->OnParticleCollision(rock);
  EXPECT_EQ(Hp(enemy), 4000);
  EXPECT_EQ(Hp(form), 4000);  // no test for the player's own forms
}

// ---- tank --------------------------------------------------------------------------

TEST_F(Weapons, AShellBurstHurtsWithinFiveSparesThePlayerAndIsRemoved) {
  // Counts how often the explosion is created; the template's function holds a reference to it, so
  // it must live as long as the shell may burst.
  int bursts = 0;
  GameObject* shellObj = GameObject::Create("Shell");
  shellObj->transform()->SetPosition({0, 0, 0});
  auto* shell = shellObj->AddComponent<kits::tank::TankShell>();
  shell->explosion = engine::Templates::Register("abilities-shell-burst", [&bursts] {
    ++bursts;
    return GameObject::Create("Burst");
  });
  // The centre is at 4 and the near face at 3.5, inside the radius of 5: it loses 500 of its 5000.
  GameObject* enemy = Target("Enemy", {4, 0, 0}, 5000);
  GameObject* form = Target("Form", {0, 0, 4}, 5000);
  // Unlike the fire breath, the shell looks at isPlayer, so this one keeps its 5000 though it is
  // just as near.
  form->GetComponent<DamageManager>()->isPlayer = true;
  GameObject* far = Target("Far", {7, 0, 0}, 5000);  // its face at 6.5
  // The droid has no DamageManager; its health is in the shooter kit's component, and the burst
  // takes the same 500 there: 10000 - 500 = 9500.
  GameObject* aiObj = Target("Droid", {-4, 0, 0}, 0);
  auto* ai = aiObj->AddComponent<kits::shooter::AIMelee>();
  ai->SetMaxHealth(10000);
  ai->SetHealth(10000);
  engine::Physics::SyncTransforms();
  engine::Ref<GameObject> shellRef = shellObj;

  // The burst is called directly with an empty impact, so the result depends on the shell's
  // position alone.
  player_weapons::ShellExplosion(*shell, kits::tank::ShellImpact{});
  e.Frame(kFrame);

  EXPECT_EQ(bursts, 1);
  EXPECT_EQ(Hp(enemy), 4500);
  EXPECT_EQ(Hp(form), 5000);
  EXPECT_EQ(Hp(far), 5000);
  EXPECT_FLOAT_EQ(ai->currentHealth(), 9500);
  // The reference reads as empty once its object is destroyed, which shows that the shell was
  // removed by the end of the frame.
  EXPECT_FALSE(shellRef);
}

class TankInLevel : public leveltest::LevelTest {
 protected:
  void Build() {
    // The level must run first, since mm() gives access to its buttons. The list is then padded to
    // four, so that index 3 exists for the gun sight test.
    Start(GameMode::Career);
    while (mm().tranformBtns.size() < 4) mm().tranformBtns.emplace_back(leveltest::Make("TransformButton"));
    e.BeginConstruction();
    GameObject* tank = kits::tank::CreateTank("Tank", Vector3(0, 0, 0));
    gun = tank->GetComponentInChildren<kits::tank::TankGun>();
    GameObject* camObj = GameObject::Create("TankCamera");
    cam = camObj->AddComponent<kits::tank::TankCamera>();
    cam->target = tank->transform();
    cam->gun = gun;
    // Input is off for camera and gun, so only the tests change the view and the aim.
    cam->useInput = false;
    gun->tankCamera = cam;
    gun->useInput = false;
    // The powers sit on the gun's own object, beside the TankGun whose loading they show.
    powers = gun->gameObject()->AddComponent<PowersHandler>();
    for (int i = 0; i < 3; ++i) {
      auto* img = leveltest::Make("Filler" + std::to_string(i))->AddComponent<engine::Image>();
      // All three start full, so an indicator that is written to can be told from one that is not.
      img->SetFillAmount(1);
      powers->tankFiller.emplace_back(img);
    }
    e.EndConstruction();
  }
  kits::tank::TankGun* gun = nullptr;
  kits::tank::TankCamera* cam = nullptr;
  PowersHandler* powers = nullptr;
};

TEST_F(TankInLevel, TheLoadingShowsOnTheFirstTwoIndicators) {
  Build();
  gun->loadingTime = 0;
  // 20 frames are a third of a second, so loadingTime ends near 0.33 and the first two indicators
  // follow it down from 1.
  for (int i = 0; i < 20; ++i) e.Frame(1.0 / 60);
  ASSERT_GT(gun->loadingTime, 0.3f);
  EXPECT_FLOAT_EQ(powers->tankFiller[0]->fillAmount(), gun->loadingTime);
  EXPECT_FLOAT_EQ(powers->tankFiller[1]->fillAmount(), gun->loadingTime);
  EXPECT_FLOAT_EQ(powers->tankFiller[2]->fillAmount(), 1);
  // Without its camera the gun loads but the indicators stay.
  gun->tankCamera = nullptr;
  // One frame from 0 would bring the indicators to about 0.017 if they were still updated. They
  // keep the old value above 0.3 instead.
  gun->loadingTime = 0;
  e.Frame(1.0 / 60);
  EXPECT_GT(powers->tankFiller[0]->fillAmount(), 0.3f);
}

TEST_F(TankInLevel, TheGunSightAimsDirectlyAndHidesTheFourthTransformButton) {
  Build();
  cam->SetView(kits::tank::TankView::GunSight);
  EXPECT_EQ(gun->aimMode, kits::tank::GunAim::Direct);
  // Only the button at index 3 is hidden; the one before it is checked to make sure the others are
  // not caught too. Leaving the sight shows it again.
  EXPECT_FALSE(mm().tranformBtns[3]->activeSelf());
  EXPECT_TRUE(mm().tranformBtns[2]->activeSelf());
  cam->ToggleView();
  EXPECT_EQ(gun->aimMode, kits::tank::GunAim::Orbit);
  EXPECT_TRUE(mm().tranformBtns[3]->activeSelf());
}

TEST_F(TankInLevel, TheCrosshairIsHiddenBehindThePauseCompletedAndFailedPanels) {
  Build();
  // Each panel is opened and closed in turn, so every round starts from a crosshair that is not
  // suppressed, and one panel alone must be enough to hide it.
  for (auto* panel : {&mm().pausePanel, &mm().CompletedPanel, &mm().failedPanel}) {
    SCOPED_TRACE((*panel)->name);
    (*panel)->SetActive(true);
    // The flag is static and follows the panels once a frame, so a frame is needed after each
    // change before it is read.
    e.Frame(kFrame);
    EXPECT_TRUE(kits::launcher::LockOnCrosshair::suppressed);
    (*panel)->SetActive(false);
    e.Frame(kFrame);
    EXPECT_FALSE(kits::launcher::LockOnCrosshair::suppressed);
  }
}

}  // namespace
