// Super powers: the area attacks and whom they spare, the dino and horse powers, the
// pickups and the mini gun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/presentation/particle_handler.h"
#include "game/level/level_fixture.h"
#include "kits/launcher/launcher.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/tween/tween.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/time/time.h"
#include "player/damage_manager.h"
#include "player/powers_handler.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Powers are called directly on a PowersHandler, and their results are read from hit points, AI
// health, saved currency, active flags and shot counts. The area attacks need no level: boxes are
// placed around an attacker, the physics is synchronised and one attack is called. The other tests
// start a career level and use its robot, handing pickups straight to OnTriggerEnter instead of
// walking into them. The mini gun tests also give that robot two simple guns and run time forward
// to check mounting, spin and rate of fire.
constexpr double kFrame = 1.0 / 60;

// The collider lets an attack find the body. It keeps its default size, so the near face is half a
// unit closer than the position.
GameObject* Body(const std::string& name, const Vector3& at, const std::string& tag = "Untagged") {
  GameObject* g = GameObject::Create(name);
  g->tag = tag;
  g->transform()->SetPosition(at);
  g->AddComponent<engine::BoxCollider>();
  return g;
}
DamageManager* Hp(GameObject* g, int hp, bool player = false) {
  auto* dm = g->AddComponent<DamageManager>();
  dm->HP = hp;
  dm->isPlayer = player;
  return dm;
}
// Works with any component offering SetMaxHealth and SetHealth. The maximum is raised first, so
// that 10000 is within range when the health is set; a blow of 500 then leaves 9500.
template <class Ai>
Ai* Kit(GameObject* g) {
  auto* ai = g->AddComponent<Ai>();
  ai->SetMaxHealth(10000);
  ai->SetHealth(10000);
  return ai;
}

class AreaAttacks : public ::testing::Test {
 protected:
  void SetUp() override { engine::PrefsStore::SetActive(&store); }
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }

  // The attacker at the origin, with its charge particles shown.
  PowersHandler* Attacker() {
    GameObject* g = GameObject::Create("Robot");
    auto* p = g->AddComponent<PowersHandler>();
    // Five entries, as many as the effects in the spawn test, where index 3 picks one from each
    // list.
    for (int i = 0; i < 5; ++i) p->RobotPowerParticles.emplace_back(GameObject::Create("Charge" + std::to_string(i)));
    return p;
  }

  engine::PrefsStore store;
  engine::Engine e;
};

// The targets to be hurt stand 5 units away or less, and Far stands at 20. The player's form is
// also only 5 away, so its flag spares it, not its distance.
TEST_F(AreaAttacks, HurtEveryKindOfTargetInReachAndSpareThePlayersForms) {
  PowersHandler* p = Attacker();
  DamageManager* enemy = Hp(Body("Enemy", {5, 0, 0}), 5000);
  DamageManager* form = Hp(Body("CarForm", {0, 0, 5}), 5000, true);
  DamageManager* far = Hp(Body("Far", {20, 0, 0}), 5000);
  GameObject* shooterObj = Body("Shooter", {-5, 0, 0});
  auto* shooter = Kit<kits::shooter::AIShooter>(shooterObj);
  auto* melee = Kit<kits::shooter::AIMelee>(Body("Melee", {0, 0, -5}));
  // One object with hit points and both kinds of AI is hurt by each.
  GameObject* mixed = Body("Mixed", {3, 0, 3});
  DamageManager* mixedHp = Hp(mixed, 5000);
  auto* mixedShooter = Kit<kits::shooter::AIShooter>(mixed);
  auto* mixedMelee = Kit<kits::shooter::AIMelee>(mixed);
  std::vector<kits::shooter::KitDamage> blows;
  shooter->onReceiveDamage.AddListener([&](kits::shooter::KitDamage d) { blows.push_back(d); });
  // No frame runs between placing the bodies and striking, so the physics has to be told of their
  // positions here; otherwise the attack could search outdated ones.
  engine::Physics::SyncTransforms();

  p->SuperKickCollider();

  EXPECT_EQ(enemy->HP, 4500);
  EXPECT_EQ(form->HP, 5000);
  EXPECT_EQ(far->HP, 5000);
  EXPECT_FLOAT_EQ(shooter->currentHealth(), 9500);
  EXPECT_FLOAT_EQ(melee->currentHealth(), 9500);
  EXPECT_EQ(mixedHp->HP, 4500);
  EXPECT_FLOAT_EQ(mixedShooter->currentHealth(), 9500);
  EXPECT_FLOAT_EQ(mixedMelee->currentHealth(), 9500);
  // Exactly one blow per attack, so hitting the same target twice fails. It is an ASSERT because
  // the next lines read blows[0], which an empty list does not have.
  ASSERT_EQ(blows.size(), 1u);
  EXPECT_FALSE(blows[0].hitReaction);
  EXPECT_EQ(blows[0].reactionId, 0);
  EXPECT_EQ(Vector3::Distance(blows[0].hitPosition, Vector3::zero), 0.f);
  EXPECT_EQ(shooter->lastDamageSender.Get(), p->gameObject());
  // All five charges are hidden, although no particular power was started.
  for (auto& c : p->RobotPowerParticles) EXPECT_FALSE(c->activeSelf());
}

// The boxes bracket the radius however distance is measured: the inner one ends at 14.9 on its far
// face, and the outer one begins at 15.1.
TEST_F(AreaAttacks, TheReachIsFifteen) {
  PowersHandler* p = Attacker();
  DamageManager* inside = Hp(Body("Inside", {14.4f, 0, 0}), 5000);   // its face at 13.9
  DamageManager* outside = Hp(Body("Outside", {0, 0, 15.6f}), 5000); // its face at 15.1
  engine::Physics::SyncTransforms();
  p->DinoBite();
  EXPECT_EQ(inside->HP, 4500);
  EXPECT_EQ(outside->HP, 5000);
}

TEST_F(AreaAttacks, OtherPowersSpawnTheEffectOfThePowerLastStartedAndRemoveItAfterOneAndAHalfSeconds) {
  PowersHandler* p = Attacker();
  int spawned = 0;
  std::vector<const engine::Template*> effects;
  // Each factory holds its own i by value because it runs after the loop has ended, while spawned
  // is shared by reference so that all five count into one total.
  for (int i = 0; i < 5; ++i)
    effects.push_back(engine::Templates::Register("abilities-impact-" + std::to_string(i), [&spawned, i] {
      ++spawned;
      return GameObject::Create("Impact" + std::to_string(i));
    }));
  p->superKickParticles = effects;
  // Moved off the origin, so that the position check below can tell the attacker's place from a
  // default of zero.
  p->transform()->SetPosition({1, 2, 3});
  DamageManager* enemy = Hp(Body("Enemy", {4, 2, 3}), 5000);
  engine::Physics::SyncTransforms();

  // Has to come before the attack: the index given here decides which effect OtherSuperPower
  // spawns.
  p->activePowerParticles(3);
  EXPECT_TRUE(p->RobotPowerParticles[3]->activeSelf());
  p->OtherSuperPower();

  EXPECT_EQ(enemy->HP, 4500);
  EXPECT_FALSE(p->RobotPowerParticles[3]->activeSelf());
  EXPECT_EQ(spawned, 1);
  // Found under the template's name, not the Impact3 set by its factory. The Ref turns false once
  // the object is destroyed, which the checks after the frames rely on.
  engine::Ref<GameObject> fx = GameObject::Find("abilities-impact-3");
  ASSERT_TRUE(fx);
  EXPECT_EQ(Vector3::Distance(fx->transform()->position(), Vector3(1, 2, 3)), 0.f);
  // Turned -90 degrees about x: its forward points up.
  EXPECT_NEAR(Vector3::Distance(fx->transform()->forward(), Vector3::up), 0, 1e-4f);
  for (int i = 0; i < 80; ++i) e.Frame(kFrame);  // 1.33 s
  EXPECT_TRUE(fx);
  // 100 frames in total, or 1.67 s, which is past the 1.5 s lifetime.
  for (int i = 0; i < 20; ++i) e.Frame(kFrame);
  EXPECT_FALSE(fx);
}

TEST_F(AreaAttacks, TheHorsePowerStrikesAroundItsBitePoint) {
  PowersHandler* p = Attacker();
  p->HorsePowerEffect = GameObject::Create("HorseCharge");
  p->HorsePowerEffect->SetActive(false);
  p->dinoBitePos = GameObject::Create("BitePos")->transform();
  // The bite point is far from the horse so that the two centres give opposite results: NearBite
  // is 10 from the point but 50 from the horse, and NearHorse is 5 from the horse but 45 from the
  // point.
  p->dinoBitePos->SetPosition({40, 0, 0});
  DamageManager* nearBite = Hp(Body("NearBite", {50, 0, 0}), 5000);
  DamageManager* nearHorse = Hp(Body("NearHorse", {-5, 0, 0}), 5000);
  engine::Physics::SyncTransforms();

  // The power has two stages: this call only shows the charge, and HorsePower then strikes and
  // hides it.
  p->HorseSuperPower();
  EXPECT_TRUE(p->HorsePowerEffect->activeSelf());
  p->HorsePower();
  EXPECT_FALSE(p->HorsePowerEffect->activeSelf());
  EXPECT_EQ(nearBite->HP, 4500);
  EXPECT_EQ(nearHorse->HP, 5000);
}

// ---- in a level: pickups, the fade panel, the roar, the mini gun ---------------------

class PowersInLevel : public leveltest::LevelTest {
 protected:
  // Starts the level as a side effect, so each test calls it once, before using mm() or making
  // pickups.
  PowersHandler& Robot() {
    Start(GameMode::Career);
    return *rig->robot->GetComponent<PowersHandler>();
  }
  // The tag decides what the pickup pays. The collider is returned because that is what
  // OnTriggerEnter takes.
  static engine::Collider* Pickup(const std::string& tag, bool splash) {
    GameObject* g = Body("Pickup" + tag, {100, 0, 100}, tag);
    if (splash) g->AddComponent<particleHandler>();
    return g->GetComponent<engine::Collider>();
  }
  // Tests compare balances before and after, so the starting amount does not matter.
  static int Cash() { return Pref("CashEarned", 500); }
  static int Gems() { return Pref("DiamondsEarned", 0); }
};

TEST_F(PowersInLevel, PickupsPayByTag) {
  PowersHandler& p = Robot();
  struct Case {
    const char* tag;
    int coins, diamonds;
    bool pickupStays, coinsNotice, diamondsNotice;
  };
  const Case cases[] = {
      {"Coin", 100, 0, false, true, false},
      {"Diamond", 0, 5, false, false, true},
      {"Ramps", 100, 0, true, true, false},
      {"Untagged", 0, 0, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // Both notices are hidden before each case, so one that is showing afterwards was raised by
    // this pickup.
    mm().coins->SetActive(false);
    mm().diamonds->SetActive(false);
    const int cash = Cash(), gems = Gems();
    // Ramps get no particleHandler. The std::string makes this compare text; two char pointers
    // would compare addresses.
    engine::Collider* pickup = Pickup(c.tag, std::string(c.tag) != "Ramps");
    p.OnTriggerEnter(pickup);
    EXPECT_EQ(Cash() - cash, c.coins);
    EXPECT_EQ(Gems() - gems, c.diamonds);
    EXPECT_EQ(pickup->gameObject()->activeSelf(), c.pickupStays);
    EXPECT_EQ(mm().coins->activeSelf(), c.coinsNotice);
    EXPECT_EQ(mm().diamonds->activeSelf(), c.diamondsNotice);
  }
}

// Three passes at 100 coins each give 300, so a ramp must not be marked as used.
TEST_F(PowersInLevel, ARampPaysOnEveryPassAndStays) {
  PowersHandler& p = Robot();
  engine::Collider* ramp = Pickup("Ramps", false);
  const int cash = Cash();
  for (int i = 0; i < 3; ++i) p.OnTriggerEnter(ramp);
  EXPECT_EQ(Cash() - cash, 300);
  EXPECT_TRUE(ramp->gameObject()->activeSelf());
}

TEST_F(PowersInLevel, ACoinPlaysItsSplash) {
  PowersHandler& p = Robot();
  engine::Collider* coin = Pickup("Coin", true);
  auto* splash = coin->GetComponent<particleHandler>();
  splash->isCoins = true;
  // Counting inside the factory shows that the splash was created exactly once, without searching
  // the scene.
  int spawned = 0;
  splash->coinSplashPrefab = engine::Templates::Register("abilities-coin-splash", [&spawned] {
    ++spawned;
    return GameObject::Create("Splash");
  });
  p.OnTriggerEnter(coin);
  EXPECT_EQ(spawned, 1);
}

TEST_F(PowersInLevel, TheFadePanelAndTheCloseCamera) {
  PowersHandler& p = Robot();
  mm().fadePanel->SetActive(true);
  p.OnCompleteSuperKick();
  EXPECT_FALSE(mm().fadePanel->activeSelf());

  // Both cameras start in the opposite state to the one expected, so each check depends on
  // DisableCamera.
  p.cameraTPS->SetActive(true);
  mm().tpsCamera->SetActive(false);
  p.DisableCamera();
  EXPECT_FALSE(p.cameraTPS->activeSelf());
  EXPECT_TRUE(mm().tpsCamera->activeSelf());

  // The dino's roar: the trigger, the fade and the roar played again from the start.
  leveltest::AddAnimator(p.gameObject());
  auto* roar = GameObject::Create("Roar")->AddComponent<engine::AudioSource>();
  // One second of silence: 44100 samples on one channel at 44100 a second, long enough to be still
  // playing when checked.
  roar->clip = engine::AudioClip::Create("roar", std::vector<float>(44100, 0.0f), 1, 44100);
  p.dinoRoarSource = roar;
  p.DinoSuperPower();
  EXPECT_TRUE(mm().fadePanel->activeSelf());
  EXPECT_TRUE(roar->isPlaying());
  // Checked with no frame in between, before the animator could use up the trigger.
  EXPECT_TRUE(p.GetComponent<engine::Animator>()->GetBool("SuperPower"));
}

class MiniGun : public PowersInLevel {
 protected:
  // Despite the name, miniGun and gunBar start hidden; only the two firing guns are put in place.
  PowersHandler& Mounted() {
    PowersHandler& p = Robot();
    p.isRobot = true;
    p.miniGun = leveltest::Hidden("MiniGun");
    p.gunBar = leveltest::Hidden("GunBar");
    // Loops over pointers to the handler's two gun fields, so that the assignment at the end fills
    // each one in turn.
    for (auto* side : {&p.playerMiniGunRight, &p.playerMiniGunLeft}) {
      GameObject* gun = GameObject::Create(side == &p.playerMiniGunRight ? "Right" : "Left");
      auto* launcher = GameObject::Create("Barrel", gun->transform())->AddComponent<kits::launcher::Launcher>();
      launcher->projectile = engine::Templates::Register("abilities-minigun-round", [] {
        return GameObject::Create("Round");
      });
      launcher->usePool = false;
      launcher->fireRate = 10;
      // Added last, once the launcher is in place as a child and set up.
      gun->AddComponent<kits::launcher::WeaponController>();
      *side = gun;
    }
    return p;
  }
  static int Shots(const engine::Ref<GameObject>& gun) {
    return gun->GetComponentInChildren<kits::launcher::Launcher>()->shotsFired();
  }
};

TEST_F(MiniGun, APickupMountsItForFifteenSeconds) {
  PowersHandler& p = Mounted();
  engine::Collider* pickup = Pickup("MiniGunParticle", false);
  p.OnTriggerEnter(pickup);
  EXPECT_FALSE(pickup->gameObject()->activeSelf());
  EXPECT_TRUE(p.miniGun->activeSelf());
  EXPECT_TRUE(p.gunBar->activeSelf());
  // 14.9 s and then 15.1 s bracket the mounting time.
  Run(14.9);
  EXPECT_TRUE(p.miniGun->activeSelf());
  Run(0.2);
  EXPECT_FALSE(p.miniGun->activeSelf());
  EXPECT_FALSE(p.gunBar->activeSelf());
}

TEST_F(MiniGun, ASecondPickupDoesNotExtendTheFirstMount) {
  PowersHandler& p = Mounted();
  p.OnTriggerEnter(Pickup("MiniGunParticle", false));
  Run(10);
  p.OnTriggerEnter(Pickup("MiniGunParticle", false));
  // 15.1 s after the first pickup but only 5.1 s after the second. Had the second restarted the
  // time, the gun would stay mounted until 25 s.
  Run(5.1);
  EXPECT_FALSE(p.miniGun->activeSelf());
}

TEST_F(MiniGun, ThePickupSpinsBothGunsHalfASecondAfterATenthOfASecond) {
  PowersHandler& p = Mounted();
  p.OnTriggerEnter(Pickup("MiniGunParticle", false));
  EXPECT_TRUE(kits::tween::Tween::IsTweening(p.playerMiniGunRight.Get()));
  EXPECT_TRUE(kits::tween::Tween::IsTweening(p.playerMiniGunLeft.Get()));
  // Still inside the 0.1 s delay, so the tween exists but has not yet moved the gun.
  Run(0.05);
  EXPECT_NEAR(p.playerMiniGunRight->transform()->localEulerAngles().z, 0, 1e-3f);
  Run(0.3);  // into the turn: linear, 180 full turns in 0.5 s
  // Checked by tween state, not by angle: 180 turns in 0.5 s is 6 whole turns a frame, so the gun
  // can look unmoved at each frame.
  EXPECT_TRUE(kits::tween::Tween::IsTweening(p.playerMiniGunRight.Get()));
  Run(0.35);
  EXPECT_FALSE(kits::tween::Tween::IsTweening(p.playerMiniGunRight.Get()));
  EXPECT_FALSE(kits::tween::Tween::IsTweening(p.playerMiniGunLeft.Get()));
  // Whole turns: the guns end as they began.
  EXPECT_NEAR(std::abs(p.playerMiniGunRight->transform()->localRotation().w), 1, 1e-3f);
}

// isRobot decides only the spin; the mounting happens either way.
TEST_F(MiniGun, NotOnARobotThePickupDoesNotSpinTheGuns) {
  PowersHandler& p = Mounted();
  p.isRobot = false;
  p.OnTriggerEnter(Pickup("MiniGunParticle", false));
  EXPECT_TRUE(p.miniGun->activeSelf());
  EXPECT_FALSE(kits::tween::Tween::IsTweening(p.playerMiniGunRight.Get()));
}

TEST_F(MiniGun, HoldingTheButtonFiresBothGunsAtTheirRateUntilReleased) {
  PowersHandler& p = Mounted();
  p.launchWeapon(true);
  Run(1.0);
  const int right = Shots(p.playerMiniGunRight), left = Shots(p.playerMiniGunLeft);
  // 10 shots a second, fired from the first held frame.
  EXPECT_GE(right, 10);
  // Shots come at 0, 0.1, 0.2 s and so on, so one second holds ten or eleven, depending on which
  // side of the last frame the final one falls.
  EXPECT_LE(right, 11);
  EXPECT_EQ(left, right);
  p.launchWeapon(false);
  // Long enough for about five more shots if the release had not stopped the guns.
  Run(0.5);
  EXPECT_EQ(Shots(p.playerMiniGunRight), right);
}

TEST_F(MiniGun, TheSuperMissileLaunchesOncePerCall) {
  PowersHandler& p = Mounted();
  // The right gun's controller serves as the missile launcher, so its barrel counts the launch,
  // and the left gun at 0 shows that only superPowerOne fired.
  p.superPowerOne = p.playerMiniGunRight->GetComponent<kits::launcher::WeaponController>();
  p.ShootSuperMissile();
  EXPECT_EQ(Shots(p.playerMiniGunRight), 1);
  EXPECT_EQ(Shots(p.playerMiniGunLeft), 0);
}

TEST_F(MiniGun, HideGunUnmountsAtOnce) {
  PowersHandler& p = Mounted();
  p.Open();
  // No time passes after Open, so the 15 s limit cannot be what hides the gun.
  p.hideGun();
  EXPECT_FALSE(p.miniGun->activeSelf());
  EXPECT_FALSE(p.gunBar->activeSelf());
}

}  // namespace
