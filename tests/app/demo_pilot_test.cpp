// The demo's pilot against a laser car: its beam starts within 20 m and runs along its nose,
// and the health bar it drains never refills. A vehicle faces it from a standoff, backs off
// with its guns on it when it comes near (sooner once the bar is down) and drives away from
// one behind it, out of its nose's line; near the city's edge it turns back in. Read from
// the stick the pilot pushes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/demo/pilot.h"
#include "enemies/road/enemy_car.h"
#include "level/main_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "player/damage_manager.h"
#include "tests/app/app_test_support.h"

using namespace engine;

namespace {

constexpr int kArmedCar = static_cast<int>(GameMode::ArmedCar);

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
  Stick Look() {
    app::demo::Pilot pilot(hand, kArmedCar);
    pilot.Step(0.5, 1.0 / 60);
    e.Frame(1.0 / 60);
    return {Input::GetAxis("Vertical"), Input::GetAxis("Horizontal")};
  }

  MainManager* m = nullptr;
  GameObject* car = nullptr;
  app::demo::Hand hand;
};

TEST_F(DemoPilot, AVehicleKeepsALaserCarAtAStandoffAndBacksOffSoonerWhenHurt) {
  struct Case {
    float ahead;  // m to a laser car ahead, facing the vehicle
    float bar;    // the health bar
    float vertical;
    const char* why;
  } cases[] = {
      {80, 100, 1, "far off: drives at it"},
      {38, 100, 0, "within the standoff: coasts, guns on it"},
      {28, 100, 0, "still out of its range: holds"},
      {28, 50, -1, "the bar down: backs off from farther"},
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

}  // namespace
