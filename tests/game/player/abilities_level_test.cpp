// The abilities as the level scenes wire them: the robots' launcher bodies (rack, reload
// animation, mini guns), the ship's boost on the drone kit, the keys that work the on-screen
// controls, the practice target, and every weapon and power control of the real level bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/register_all.h"
#include "content/robots/robot_kit.h"
#include "frontend/main_menu_manager.h"
#include "kits/car/car_controller.h"
#include "kits/car/car_input.h"
#include "kits/drone/drone.h"
#include "kits/launcher/launcher.h"
#include "kits/shooter/firearm.h"
#include "kits/shooter/items.h"
#include "kits/shooter/shooter_builder.h"
#include "kits/tank/tank.h"
#include "kits/touch/touch_controls.h"
#include "level/main_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scenes/scene.h"
#include "platform/ui/button.h"
#include "player/damage_manager.h"
#include "player/powers_handler.h"
#include "player/robot_firearms.h"
#include "player/rocket_fire_script.h"
#include "player/vehicle_aids.h"
#include "player/view_cameras.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

class Abilities : public ::testing::Test {
 protected:
  void SetUp() override { engine::PrefsStore::SetActive(&store); }
  void TearDown() override {
    MainMenuManager::modeIndex = 0;
    engine::PrefsStore::SetActive(nullptr);
  }
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }
  static int Mounted(const RocketFireScript& r) {
    int n = 0;
    for (const auto& g : r.Rockets) n += g && g->activeSelf();
    return n;
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
};

// ---- launcher bodies -------------------------------------------------------------------

// Every design's rack: the first press raises it, each later press fires one rocket, the
// last one plays the reload, whose events mount every rocket again in order.
TEST_F(Abilities, EveryLauncherBodyFiresItsRocketsAndReloadsThem) {
  for (int r = 0; r < content::robots::kRobots; ++r) {
    for (bool sea : {false, true}) {
      SCOPED_TRACE("robot " + std::to_string(r) + (sea ? " sea" : " land"));
      GameObject* launcher = GameObject::Create("Launcher" + std::to_string(r));
      const content::robots::LauncherBody body = content::robots::BuildLauncherBody(launcher, r, sea);
      auto* rockets = launcher->GetComponent<RocketFireScript>();
      ASSERT_NE(rockets, nullptr);
      const int n = content::robots::Design(r).rockets;
      ASSERT_EQ(static_cast<int>(rockets->Rockets.size()), n);
      ASSERT_NE(body.rig, nullptr);
      e.Frame(kFrame);

      rockets->FireMissile();  // raises
      EXPECT_EQ(rockets->MissileCount, 0);
      Run(0.6);
      EXPECT_TRUE(body.rig->GetCurrentAnimatorStateInfo(0).IsName("MissileLaunchAnimation"));
      for (int i = 0; i < n; ++i) {
        rockets->FireMissile();
        e.Frame(kFrame);
      }
      EXPECT_EQ(rockets->MissileCount, 0);
      EXPECT_EQ(Mounted(*rockets), 0);
      Run(0.5 + 0.4 * n + 0.3);  // the reload
      EXPECT_EQ(Mounted(*rockets), n);
      EXPECT_EQ(launcher->GetComponentInChildren<RocketReload>()->MissileCount, 0);
      EXPECT_TRUE(body.rig->GetCurrentAnimatorStateInfo(0).IsName("MissileLaunchAnimation"));

      // The power controller's two mini guns fire while the button is held.
      auto* powers = launcher->GetComponent<PowersHandler>();
      ASSERT_NE(powers, nullptr);
      auto* right = powers->playerMiniGunRight->GetComponent<kits::launcher::WeaponController>();
      const int before = right->current()->shotsFired();
      powers->launchWeapon(true);
      Run(0.5);
      powers->launchWeapon(false);
      const int during = right->current()->shotsFired() - before;
      EXPECT_GE(during, 5);  // 12 a second, spaced by the fire rate
      EXPECT_LE(during, 7);
      Run(0.5);
      EXPECT_EQ(right->current()->shotsFired() - before, during);
      engine::Destroy(launcher);
      e.Frame(kFrame);
    }
  }
}

// The tank's gun sight takes the screen from the level's camera and gives it back; outside
// it the turret turns to face where the hull goes.
TEST_F(Abilities, TheTankSightTakesTheViewAndTheTurretFollowsTheHullOutsideIt) {
  GameObject* level = GameObject::Create("LevelCamera");
  auto* levelCam = level->AddComponent<engine::Camera>();
  GameObject* tank = GameObject::Create("Tank");
  tank->SetActive(false);  // as the level keeps its launchers until their form is chosen
  const content::robots::LauncherBody body = content::robots::BuildLauncherBody(tank, 4, false);
  tank->SetActive(true);
  ASSERT_NE(body.tankCamera, nullptr);
  auto* sight = tank->GetComponent<TankGunSight>();
  ASSERT_NE(sight, nullptr);
  auto* gun = tank->GetComponent<kits::tank::TankGun>();
  auto* cam = body.tankCamera->GetComponent<kits::tank::TankCamera>();
  e.Frame(kFrame);
  EXPECT_FALSE(sight->sightCamera->enabled());
  EXPECT_TRUE(levelCam->enabled());

  tank->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
  Run(2);  // 60 degrees a second
  EXPECT_NEAR(gun->turretHeading(), 90, 1);

  cam->SetView(kits::tank::TankView::GunSight);
  e.Frame(kFrame);
  EXPECT_TRUE(sight->inSight);
  EXPECT_TRUE(sight->sightCamera->enabled());
  EXPECT_FALSE(levelCam->enabled());
  EXPECT_TRUE(cam->useInput);  // the look input aims through the sight
  EXPECT_FLOAT_EQ(sight->sightCamera->fieldOfView, 25);
  // The view is the barrel's: at its eye, looking along it.
  const engine::Transform* eye = gun->barrel->Find("SightEye");
  ASSERT_NE(eye, nullptr);
  EXPECT_LT(Vector3::Distance(body.tankCamera->transform()->position(), eye->position()), 1e-3f);
  EXPECT_GT(Vector3::Dot(body.tankCamera->transform()->forward(), gun->barrel->forward()), 0.999f);

  cam->SetView(kits::tank::TankView::Orbit);
  e.Frame(kFrame);
  EXPECT_FALSE(sight->inSight);
  EXPECT_FALSE(sight->sightCamera->enabled());
  EXPECT_TRUE(levelCam->enabled());
  EXPECT_FALSE(cam->useInput);

  // Hidden while in the sight (a form change), it leaves the sight too.
  cam->SetView(kits::tank::TankView::GunSight);
  tank->SetActive(false);
  EXPECT_FALSE(cam->inGunSight());
  EXPECT_TRUE(levelCam->enabled());
}

// A launcher put down in the air (the level raises it as it appears) falls onto the ground
// and rests there.
TEST_F(Abilities, LauncherBodySettlesOntoTheGround) {
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
  ground->AddComponent<engine::BoxCollider>()->SetSize(Vector3(50, 1, 50));
  GameObject* launcher = GameObject::Create("Launcher");
  content::robots::BuildLauncherBody(launcher, 0, false);
  launcher->transform()->SetPosition(Vector3(0, 4, 0));
  e.Frame(kFrame);
  EXPECT_GT(launcher->transform()->position().y, 3.5f);
  Run(0.5);
  EXPECT_GT(launcher->transform()->position().y, 0.5f);  // still falling: 4 m take about 0.9 s
  Run(1);
  EXPECT_NEAR(launcher->transform()->position().y, 0, 1e-3);
  Run(1);
  EXPECT_NEAR(launcher->transform()->position().y, 0, 1e-3);
}

// ---- space ship boost ------------------------------------------------------------------

TEST_F(Abilities, ShipBoostSpeedsTheDroneUpUntilReleasedWithoutCompounding) {
  GameObject* ship = GameObject::Create("Ship");
  auto* drone = ship->AddComponent<kits::drone::DroneMovementController>();
  drone->forwardSpeed = 20;
  auto* boost = ship->AddComponent<NitroCustomAirPlane>();
  boost->drone = drone;
  boost->onButtonDown();
  EXPECT_FLOAT_EQ(drone->forwardSpeed, 50);
  boost->onButtonDown();  // a second press while held changes nothing more
  EXPECT_FLOAT_EQ(drone->forwardSpeed, 50);
  boost->onButtonUp();
  EXPECT_FLOAT_EQ(drone->forwardSpeed, 20);
  boost->onButtonUp();
  EXPECT_FLOAT_EQ(drone->forwardSpeed, 20);
}

// ---- keys ------------------------------------------------------------------------------

class Counter : public engine::MonoBehaviour {
  FS_OBJECT(Counter, engine::MonoBehaviour)
  int presses = 0, downs = 0, ups = 0;
  void Press() { ++presses; }
  void Down() { ++downs; }
  void Up() { ++ups; }
};
FS_REGISTER(Counter) {
  t.Op("Press", &Counter::Press);
  t.Op("Down", &Counter::Down);
  t.Op("Up", &Counter::Up);
}

TEST_F(Abilities, KeysWorkTheirControlsOnlyWhileShown) {
  GameObject* host = GameObject::Create("Host");
  auto* counter = host->AddComponent<Counter>();
  GameObject* push = GameObject::Create("Push");
  push->AddComponent<engine::Button>()->onClick.AddPersistentListener(counter, "Counter.Press");
  GameObject* hold = GameObject::Create("Hold");
  auto* tb = hold->AddComponent<kits::touch::TouchButton>();
  tb->buttonName = "HoldTest";
  tb->onDown.AddPersistentListener(counter, "Counter.Down");
  tb->onUp.AddPersistentListener(counter, "Counter.Up");
  GameObject* keys = GameObject::Create("Keys");
  for (auto [k, b] : {std::pair{engine::KeyCode::F, push}, std::pair{engine::KeyCode::G, hold}}) {
    auto* map = keys->AddComponent<content::robots::KeyToButton>();
    map->key = k;
    map->button = b;
  }
  e.Frame(kFrame);

  auto* input = engine::Input::System();
  input->QueueKey(engine::KeyCode::F, true);
  e.Frame(kFrame);
  input->QueueKey(engine::KeyCode::F, false);
  e.Frame(kFrame);
  EXPECT_EQ(counter->presses, 1);

  push->SetActive(false);
  input->QueueKey(engine::KeyCode::F, true);
  e.Frame(kFrame);
  input->QueueKey(engine::KeyCode::F, false);
  e.Frame(kFrame);
  EXPECT_EQ(counter->presses, 1);  // hidden: the key does nothing

  input->QueueKey(engine::KeyCode::G, true);
  e.Frame(kFrame);
  EXPECT_TRUE(tb->isPressed());
  EXPECT_EQ(counter->downs, 1);
  for (int i = 0; i < 5; ++i) e.Frame(kFrame);
  EXPECT_EQ(counter->downs, 1);  // held, not repeated
  input->QueueKey(engine::KeyCode::G, false);
  e.Frame(kFrame);
  EXPECT_FALSE(tb->isPressed());
  EXPECT_EQ(counter->ups, 1);

  // Hiding the control while the key is held lets go of it.
  input->QueueKey(engine::KeyCode::G, true);
  e.Frame(kFrame);
  EXPECT_EQ(counter->downs, 2);
  hold->SetActive(false);
  e.Frame(kFrame);
  EXPECT_FALSE(tb->isPressed());
  EXPECT_EQ(counter->ups, 2);
}

// ---- the real level --------------------------------------------------------------------

class LevelAbilities : public Abilities {
 protected:
  void Load(const char* scene) {
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow(scene));
    engine::LogConfig::SetStderr(true);
    for (const std::string& err : e.bindingErrors()) ADD_FAILURE() << err;
  }
};

// Every control on the forms' canvases does something: push buttons call through their
// click, hold buttons through their press and release, flight buttons feed their axis.
TEST_F(LevelAbilities, EveryWeaponAndPowerControlIsBound) {
  for (const char* scene : {"GamePlayBackUp", "TPSMode"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    MainManager* mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
    int controls = 0;
    for (const auto* c : {&mm->robotCanvas, &mm->carCanvas, &mm->SpaceShipCanvas, &mm->MissileLauncherCanvas,
                          &mm->SeaMissileCanvas}) {
      GameObject* canvas = c->Get();
      ASSERT_NE(canvas, nullptr);
      for (auto* b : canvas->GetComponentsInChildren<engine::Button>(true)) {
        auto* hold = b->GetComponent<kits::touch::TouchButton>();
        // Pedals and steering buttons without a hold of their own are read by the car kit itself.
        const bool pedal = b->GetComponent<kits::car::CarPedal>() && !hold;
        if (pedal) continue;
        ++controls;
        // A flight button feeds its axis instead.
        const bool held = hold && (hold->onDown.persistentCount() > 0 || !hold->axisName.empty());
        EXPECT_TRUE(b->onClick.persistentCount() > 0 || held)
            << b->gameObject()->Path();
      }
    }
    // Five powers, the robot's three weapons, the car's three groups, the ship's guns,
    // boost and laser, and per robot at least three launcher and three sea controls.
    EXPECT_GE(controls, 5 + 3 + 3 + 3 + 6 * 6);
  }
}

TEST_F(LevelAbilities, PracticeTargetComesBackAfterItIsDestroyed) {
  Load("GamePlayBackUp");
  e.Frame(kFrame);
  GameObject* target = nullptr;
  for (GameObject* g : e.activeScene().GetRootGameObjects())
    if (g->name == "PracticeTarget") target = g;
  ASSERT_NE(target, nullptr);
  auto* post = target->GetComponentInChildren<DamageManager>();
  ASSERT_NE(post, nullptr);
  EXPECT_TRUE(post->isEnemy);
  post->ApplyDamage(post->HP);
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_EQ(target->GetComponentInChildren<DamageManager>(), nullptr);
  Run(10.5);
  auto* again = target->GetComponentInChildren<DamageManager>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->HP, 3000);
}

// The rocket-launcher mode starts on a launcher body, which the car kit drives: on the
// ground on all four wheels, moving on the throttle.
TEST_F(LevelAbilities, RocketLauncherBodyDrivesOnTheThrottle) {
  MainMenuManager::modeIndex = 1;
  Load("GamePlayBackUp");
  Run(4);  // the robot turns into the launcher, which drops onto the road
  kits::car::CarController* body = kits::car::CarController::PlayerVehicle();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->gameObject()->activeInHierarchy());
  EXPECT_EQ(body->groundedWheelCount(), 4);
  const Vector3 start = body->transform()->position();
  for (int i = 0; i < 180; ++i) {
    body->SetInput(1, 0, 0, false);
    e.Frame(kFrame);
  }
  EXPECT_GT(Vector3::Distance(body->transform()->position(), start), 5.0f);
  EXPECT_EQ(body->groundedWheelCount(), 4);
}

// The shooter mode's first level is won with the firearms alone, through the fire and
// reload buttons: the rifle's load brings the practice target down twice (two kills, the
// level's 1000 points) with rounds to spare.
TEST_F(LevelAbilities, ShooterLevelIsWonWithTheFirearmsThroughTheirButtons) {
  MainMenuManager::modeIndex = 3;
  MainMenuManager::LevelNum = 0;
  Load("TPSMode");
  Run(7);  // the controls show 5 s in, and the rifle is equipped 1.5 s later
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  GameObject* bot = mm->vBotShooter.Get();
  ASSERT_TRUE(bot && bot->activeInHierarchy());
  auto* shooter = bot->GetComponent<kits::shooter::ShooterManager>();
  ASSERT_NE(shooter->CurrentWeapon(), nullptr);
  EXPECT_EQ(bot->GetComponent<kits::shooter::ItemManager>()->EquippedId(0), kits::shooter::kRifleId);

  GameObject* fire = nullptr;
  GameObject* reload = nullptr;
  for (auto* b : mm->shooterControls[1]->GetComponentsInChildren<engine::Button>(true)) {
    if (b->gameObject()->name == "Fire") fire = b->gameObject();
    if (b->gameObject()->name == "Reload") reload = b->gameObject();
  }
  ASSERT_TRUE(fire && reload);
  GameObject* target = nullptr;
  for (GameObject* g : e.activeScene().GetRootGameObjects())
    if (g->name == "PracticeTarget") target = g;
  ASSERT_NE(target, nullptr);

  // Only the firearms score here: nothing else walks in.
  for (GameObject* g : e.activeScene().GetRootGameObjects())
    if (g->name == "Population" || g->name == "Droids" || g->name == "DragonSpawner") g->SetActive(false);

  // The post stands in the sights, 10 m ahead of the shooter.
  Vector3 ahead = bot->transform()->forward();
  ahead.y = 0;
  Vector3 at = bot->transform()->position() + ahead.normalized() * 10;
  at.y = 0;
  target->transform()->SetPosition(at);
  int reloads = 0, shots = 0;
  for (int frame = 0; frame < 120 * 60 && mm->pointsScored < 1000; ++frame) {
    // Enemies that walk in are sent away: only the post scores.
    if (frame % 30 == 0)
      for (GameObject* g : GameObject::FindGameObjectsWithTag("Enemy"))
        if (g->name != "Post") g->SetActive(false);
    kits::shooter::Firearm* gun = shooter->CurrentWeapon();
    ASSERT_NE(gun, nullptr);
    if (gun->ammo <= 3 && gun->reserveAmmo > 0 && !gun->isReloading()) {
      reload->GetComponent<engine::Button>()->Press();
      ++reloads;
    } else if (gun->CanShoot() && target->GetComponentInChildren<DamageManager>()) {  // nothing to shoot at while the post is down
      fire->GetComponent<engine::Button>()->Press();
      ++shots;
    }
    ASSERT_FALSE(gun->ammo == 0 && gun->reserveAmmo == 0) << "ran dry after " << shots << " shots";
    e.Frame(kFrame);
  }
  Run(5.5);  // the victory display, then the completion panel
  EXPECT_TRUE(mm->CompletedPanel->activeSelf()) << mm->pointsScored << " points after " << shots << " shots";
  EXPECT_GE(mm->pointsScored, 1000);
  EXPECT_GE(reloads, 5);
  kits::shooter::Firearm* gun = shooter->CurrentWeapon();
  ASSERT_NE(gun, nullptr);
  EXPECT_GT(gun->ammo + gun->reserveAmmo, 0);

  // An ammunition crate fills the reserve of the firearm in hand again, and goes.
  GameObject* crate = nullptr;
  for (auto* t : e.activeScene().GetRootGameObjects())
    if (t->name == "Pickups")
      for (auto* c : t->transform()->children())
        if (c->gameObject()->name == "AmmoCrate0") crate = c->gameObject();
  ASSERT_TRUE(crate && crate->activeSelf());
  gun->reserveAmmo = 0;
  Vector3 there = crate->transform()->position();
  there.y = bot->transform()->position().y;
  bot->transform()->SetPosition(there);
  Run(0.2);
  EXPECT_EQ(gun->reserveAmmo, 330);
  EXPECT_FALSE(crate->activeSelf());
}

}  // namespace
