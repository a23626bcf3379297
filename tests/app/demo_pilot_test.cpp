// The demo's pilot against a laser car: its beam starts within 20 m and runs along its nose,
// and the health bar it drains never refills. A vehicle closes in on it at half pedal, backs
// off with its guns on it within the standoff (never over the city's edge) and drives away
// from one behind it, out of its nose's line; near the city's edge it turns back in. A walker in
// the line of a standing beam steps out of it, away from the line; the career robot waits for
// its cannons, then stands and fights one. Read from the stick the pilot pushes. And which on-screen controls the pilot takes for shots.
#include <gtest/gtest.h>

#include <cmath>

#include "app/demo/pilot.h"
#include "content/robots/robot_kit.h"
#include "enemies/road/enemy_car.h"
#include "kits/shooter/third_person_controller.h"
#include "kits/touch/touch_controls.h"
#include "level/main_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "player/damage_manager.h"
#include "tests/app/app_test_support.h"

using namespace engine;

namespace {

constexpr int kArmedCar = static_cast<int>(GameMode::ArmedCar);
constexpr int kShooter = static_cast<int>(GameMode::Shooter);
constexpr int kCareer = static_cast<int>(GameMode::Career);

class DemoPilot : public apptest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The level controller only names the form; kept inactive, it runs nothing of its own.
    GameObject* level = GameObject::Create("Level");
    level->SetActive(false);
    m = level->AddComponent<MainManager>();
    MainManager::Instance = m;
    m->currentState = playerstate::car;
    car = GameObject::Create("Car");
    car->transform()->SetForward(Vector3::forward);
    m->Car = car;
  }
  void TearDown() override {
    MainManager::Instance = nullptr;
    ScriptTest::TearDown();
  }

  GameObject* LaserCar(Vector3 at, Vector3 facing) {
    GameObject* g = GameObject::Create("LaserCar");
    g->transform()->SetPosition(at);
    g->transform()->SetForward(facing);
    auto* hp = g->AddComponent<DamageManager>();
    hp->isEnemy = true;
    hp->HP = 100;
    g->AddComponent<EnemyCar>();
    return g;
  }

  // The stick after the pilot's first look at the scene.
  struct Stick {
    float vertical = 0, horizontal = 0;
  };
  Stick Look(int mode = kArmedCar) {
    app::demo::Pilot pilot(hand, mode);
    pilot.Step(0.5, 1.0 / 60);
    e.Frame(1.0 / 60);
    return {Input::GetAxis("Vertical"), Input::GetAxis("Horizontal")};
  }

  MainManager* m = nullptr;
  GameObject* car = nullptr;
  app::demo::Hand hand;
};

TEST_F(DemoPilot, AVehicleClosesInOnALaserCarAtHalfPedalThenBacksOffWithItsGunsOnIt) {
  struct Case {
    float ahead;  // m to a laser car ahead, facing the vehicle
    float bar;    // the health bar
    float vertical;
    const char* why;
  } cases[] = {
      {90, 100, 1, "far off: drives at it"},
      {60, 100, 0.5f, "nearing: half pedal, so it is not still rolling on when it backs off"},
      {38, 100, -1, "within the standoff: backs off, guns on it"},
      {28, 50, -1, "the bar down: backs off"},
      {15, 100, -1, "inside its range: backs off"},
  };
  for (const Case& c : cases) {
    GameObject* laser = LaserCar(Vector3(0, 0, c.ahead), Vector3::back);
    m->carHealth = c.bar;
    const Stick s = Look();
    EXPECT_FLOAT_EQ(s.vertical, c.vertical) << c.why;
    e.DestroyImmediate(laser);
    hand.ReleaseAll();
    e.Frame(1.0 / 60);
  }
}

TEST_F(DemoPilot, AVehicleNeverBacksOffOverTheCitysEdge) {
  // Near the south edge, facing north at a laser car: backing off would take it over the
  // drop, so it holds or goes forward instead.
  car->transform()->SetPosition(Vector3(0, 0, -175));
  LaserCar(Vector3(0, 0, -140), Vector3::back);
  const Stick s = Look();
  EXPECT_GE(s.vertical, 0);
}

TEST_F(DemoPilot, AVehicleDrivesAwayFromALaserCarBehindItAndOutOfItsLine) {
  // Right behind, its nose on the vehicle's tail: full ahead, turning off the line.
  LaserCar(Vector3(0, 0, -12), Vector3::forward);
  const Stick s = Look();
  EXPECT_FLOAT_EQ(s.vertical, 1);
  EXPECT_GT(std::fabs(s.horizontal), 0.3f) << "straight ahead stays in its beam";
}

TEST_F(DemoPilot, AVehicleTurnsBackInBeforeTheCitysEdge) {
  // An enemy due east, the vehicle facing it: well inside it drives straight at it; near
  // the east edge, whose drop fails the level, it turns round instead.
  struct Case {
    float x;
    bool turns;
  } cases[] = {{60, false}, {170, true}};
  for (const Case& c : cases) {
    car->transform()->SetPosition(Vector3(c.x, 0, 0));
    car->transform()->SetForward(Vector3::right);
    GameObject* droid = GameObject::Create("Droid");
    droid->transform()->SetPosition(Vector3(c.x + 60, 0, 0));
    auto* hp = droid->AddComponent<DamageManager>();
    hp->isEnemy = true;
    const Stick s = Look();
    if (c.turns) {
      EXPECT_FLOAT_EQ(std::fabs(s.horizontal), 1) << c.x;
      EXPECT_LT(s.vertical, 1) << c.x;
    } else {
      EXPECT_NEAR(s.horizontal, 0, 1e-3) << c.x;
      EXPECT_FLOAT_EQ(s.vertical, 1) << c.x;
    }
    e.DestroyImmediate(droid);
    hand.ReleaseAll();
    e.Frame(1.0 / 60);
  }
}

TEST_F(DemoPilot, AWalkerStepsOutOfAStandingBeamAwayFromItsLine) {
  // The shooter robot facing north, a laser car 12 m ahead burning along its nose, which
  // passes 1.5 m to one side of the robot: the step goes on to that side's far side,
  // never across the line.
  struct Case {
    float carX;  // the line runs this far east of the robot
    float horizontal;
  } cases[] = {{1.5f, -1}, {-1.5f, 1}};
  for (const Case& c : cases) {
    GameObject* bot = GameObject::Create("ShooterRobot");
    bot->AddComponent<kits::shooter::ThirdPersonController>();
    m->vBotShooter = bot;
    GameObject* laser = LaserCar(Vector3(c.carX, 0, 12), Vector3::back);
    laser->GetComponent<EnemyCar>()->canFire = true;
    const Stick s = Look(kShooter);
    EXPECT_NEAR(s.horizontal, c.horizontal, 0.05f) << "line " << c.carX << " m east";
    EXPECT_NEAR(s.vertical, 0, 0.05f) << "square off the line, not along it";
    e.DestroyImmediate(laser);
    e.DestroyImmediate(bot);
    hand.ReleaseAll();
    e.Frame(1.0 / 60);
  }
}

TEST(DemoPilotControls, WeaponChangesAndReloadsAreNoShots) {
  using app::demo::Use;
  struct Case {
    const char* op;
    Use use;
  } cases[] = {
      {"ShooterManager.Shoot", Use::Fire},
      {"MainManager.RocketFire", Use::Fire},
      {"PowersHandler.ShootSuperMissile", Use::Fire},
      {"WeaponSelectorTPS.NextWeapon", Use::Other},
      {"WeaponSelectorTPS.PreviousWeapon", Use::Other},
      {"ReloadCustom.ReloadWeaponCustom", Use::Other},
      {"MainManager.TransformFunction", Use::Form},
  };
  for (const Case& c : cases) EXPECT_EQ(app::demo::UseOfOp(c.op), c.use) << c.op;
}

}  // namespace

TEST_F(DemoPilot, TheCareerRobotWaitsForItsCannonsThenStandsAndFightsALaserCar) {
  // The robot facing north at a laser car whose burning beam passes 0.5 m east of it (a
  // walker in the shooter steps out of that). The level shows FIRE only once its objective
  // panel is gone.
  struct Case {
    float ahead;
    bool fireShown;
    float vertical, horizontal;
    const char* why;
  } cases[] = {
      {40, false, 0, 0, "no cannons yet: waits rather than walk into the beam"},
      {40, true, 1, 0, "cannons up, far off: walks at it"},
      {12, true, 0, 0, "in its beam, cannons up: stands, body on it, no side step"},
  };
  m->currentState = playerstate::robot;
  GameObject* bot = GameObject::Create("Robot");
  bot->AddComponent<kits::shooter::ThirdPersonController>();
  m->Robot = bot;
  for (const Case& c : cases) {
    GameObject* fire = nullptr;
    if (c.fireShown) {
      fire = GameObject::Create("Fire");
      auto* guns = fire->AddComponent<content::robots::HoldFire>();
      fire->AddComponent<kits::touch::TouchButton>()->onDown.AddPersistentListener(guns, "HoldFire.Press");
    }
    GameObject* laser = LaserCar(Vector3(0.5f, 0, c.ahead), Vector3::back);
    laser->GetComponent<EnemyCar>()->canFire = true;
    const Stick s = Look(kCareer);
    EXPECT_NEAR(s.vertical, c.vertical, 0.05f) << c.why;
    EXPECT_NEAR(s.horizontal, c.horizontal, 0.05f) << c.why;
    e.DestroyImmediate(laser);
    if (fire) e.DestroyImmediate(fire);
    hand.ReleaseAll();
    e.Frame(1.0 / 60);
  }
}
