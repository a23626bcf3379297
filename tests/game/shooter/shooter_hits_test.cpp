// The shooter robot in its own level: its firearms against the enemy cars, aimed the way a
// player aims them (the view's centre on the car), from point blank to 20 m, standing and
// crossing; and the street pickups it walks into.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/enemies/enemy_templates.h"
#include "content/level/shooter_readout.h"
#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "kits/shooter/firearm.h"
#include "kits/shooter/third_person_camera.h"
#include "level/main_manager.h"
#include "level/progress/progress.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/scenes/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "player/damage_manager.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

class ShooterLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PrefsStore::SetActive(&store);
    MainMenuManager::modeIndex = 3;
    MainMenuManager::LevelNum = 0;
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow("TPSMode"));
    engine::LogConfig::SetStderr(true);
    for (GameObject* g : e.activeScene().GetRootGameObjects())
      if (g->name == "Population" || g->name == "Droids" || g->name == "DragonSpawner" || g->name == "PracticeTarget")
        g->SetActive(false);
    Run(7);  // the controls show 5 s in, and the rifle is equipped 1.5 s later
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
    bot = mm->vBotShooter.Get();
    ASSERT_TRUE(bot && bot->activeInHierarchy());
    shooter = bot->GetComponent<kits::shooter::ShooterManager>();
    ASSERT_NE(shooter->CurrentWeapon(), nullptr);
    for (auto* rig : engine::FindObjectsOfType<kits::shooter::ThirdPersonCamera>())
      if (rig->target.Get() == bot->transform()) view = rig;
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    MainMenuManager::modeIndex = 0;
    engine::PrefsStore::SetActive(nullptr);
  }
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
  }
  // Nothing else walks in: only the car under test is there to be hit.
  void Frame() {
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Enemy"))
      if (g != car) g->SetActive(false);
    e.Frame(kFrame);
  }
  // A car of `name` that stands still (its driving switched off) across the robot's way,
  // `gap` m from the robot to its near side.
  GameObject* PlaceCar(const char* name, float gap) {
    car = engine::Instantiate(engine::Templates::Find(name), bot->transform()->position() + Vector3(0, 0, 40),
                              Quaternion::identity);
    Frame();  // its agent settles it at its height over the road
    for (engine::MonoBehaviour* b : car->GetComponentsInChildren<engine::MonoBehaviour>(true))
      if (!dynamic_cast<DamageManager*>(b)) b->SetEnabled(false);
    if (auto* agent = car->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    const auto* box = car->GetComponent<engine::BoxCollider>();
    const Vector3 ahead = Flat(bot->transform()->forward());
    const Vector3 at = bot->transform()->position() + ahead * (gap + box->size().x * 0.5f);
    car->transform()->SetPositionAndRotation(Vector3(at.x, car->transform()->position().y, at.z),
                                             Quaternion::LookRotation(Vector3::Cross(Vector3::up, ahead)));
    Frame();
    return car;
  }
  static Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v.normalized();
  }
  Vector3 BodyCentre() const {
    const auto* box = car->GetComponent<engine::BoxCollider>();
    return car->transform()->TransformPoint(box->center());
  }
  // Turns the view until the camera's centre ray passes through `point`, as the player
  // puts the view's centre on what he shoots at.
  void AimAt(Vector3 point) {
    for (int i = 0; i < 4; ++i) {
      const engine::Transform* c = view->camera()->transform();
      const Vector3 to = point - c->position();
      view->SetView(std::atan2(to.x, to.z) * 57.29578f, -std::atan2(to.y, std::hypot(to.x, to.z)) * 57.29578f);
      Frame();
    }
  }
  // Fires `shots` times, each when the firearm is ready, aiming first; the hit points taken.
  int Fire(int shots) {
    auto* hp = car->GetComponent<DamageManager>();
    const int before = hp->HP;
    for (int fired = 0, frames = 0; fired < shots && frames < 600; ++frames) {
      AimAt(BodyCentre());
      if (shooter->CurrentWeapon()->CanShoot() && shooter->Shoot()) ++fired;
      Frame();
    }
    return before - hp->HP;
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
  GameObject* bot = nullptr;
  GameObject* car = nullptr;
  kits::shooter::ShooterManager* shooter = nullptr;
  kits::shooter::ThirdPersonCamera* view = nullptr;
};

// Every enemy car loses the rifle's 20 a shot to each shot with the view's centre on it:
// right against the robot (the muzzle inside the car's body) and at 5, 10 and 20 m.
TEST_F(ShooterLevel, FirearmShotsHurtEnemyCarsFromPointBlankTo20m) {
  for (const char* name : {content::kLaserCar, content::kShootingCar, content::kPoliceCar}) {
    for (float gap : {0.45f, 5.0f, 10.0f, 20.0f}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(gap) + " m");
      PlaceCar(name, gap);
      EXPECT_EQ(Fire(2), 40);
      engine::DestroyImmediate(car);
      car = nullptr;
    }
  }
}

// A laser car crossing the robot's view at 9 m/s, 8 m off, takes every shot aimed at it.
TEST_F(ShooterLevel, FirearmShotsHurtALaserCarDrivingAcross) {
  PlaceCar(content::kLaserCar, 8);
  auto* hp = car->GetComponent<DamageManager>();
  const Vector3 side = car->transform()->forward();
  const Vector3 start = car->transform()->position() - side * 12;
  int fired = 0;
  for (int frame = 0; frame < 150; ++frame) {
    car->transform()->SetPosition(start + side * (9.0f * static_cast<float>(frame * kFrame)));
    AimAt(BodyCentre());
    if (shooter->CurrentWeapon()->CanShoot() && fired < 4 && shooter->Shoot()) ++fired;
    Frame();
  }
  ASSERT_EQ(fired, 4);
  EXPECT_EQ(hp->HP, 100 - 4 * 20);
}

// Walking into the street's coins and diamonds pays the shooter robot as it pays the robot.
TEST_F(ShooterLevel, ShooterRobotCollectsCoinsAndDiamonds) {
  GameObject* pickups = nullptr;
  for (GameObject* g : e.activeScene().GetRootGameObjects())
    if (g->name == "Pickups") pickups = g;
  ASSERT_NE(pickups, nullptr);
  for (const char* name : {"Coin1", "Diamond0"}) {
    SCOPED_TRACE(name);
    GameObject* pickup = nullptr;
    for (auto* t : pickups->transform()->children())
      if (t->gameObject()->name == name) pickup = t->gameObject();
    ASSERT_TRUE(pickup && pickup->activeSelf());
    const int cash = ProgressStore::Get(ProgressStore::CashEarned, 500);
    const int gems = ProgressStore::Get(ProgressStore::DiamondsEarned, 0);
    Vector3 there = pickup->transform()->position();
    there.y = bot->transform()->position().y;
    bot->transform()->SetPosition(there);
    Run(0.3);
    EXPECT_FALSE(pickup->activeSelf());
    const bool diamond = std::string(name) == "Diamond0";
    EXPECT_EQ(ProgressStore::Get(ProgressStore::CashEarned, 500), cash + (diamond ? 0 : 100));
    EXPECT_EQ(ProgressStore::Get(ProgressStore::DiamondsEarned, 0), gems + (diamond ? 5 : 0));
  }
  // It carries no mini gun: its level lays none out.
  for (auto* t : pickups->transform()->children()) EXPECT_NE(t->gameObject()->tag, "MiniGunParticle");
}

}  // namespace

namespace {

// The shooter's HUD counts the rounds of the firearm in hand as they go, and its crosshair
// sits at the screen's centre, where the camera's centre ray aims.
TEST_F(ShooterLevel, TheHudCountsTheRoundsAndCentresTheCrosshair) {
  auto* readout = engine::FindObjectOfType<ShooterReadout>();
  ASSERT_NE(readout, nullptr);
  engine::Text* text = readout->ammoText.Get();
  ASSERT_NE(text, nullptr);
  kits::shooter::Firearm* gun = shooter->CurrentWeapon();
  EXPECT_EQ(text->text, std::to_string(gun->ammo) + " / " + std::to_string(gun->reserveAmmo));
  const int before = gun->ammo;
  ASSERT_TRUE(shooter->Shoot());
  Frame();
  EXPECT_EQ(gun->ammo, before - 1);
  EXPECT_EQ(text->text, std::to_string(before - 1) + " / " + std::to_string(gun->reserveAmmo));
  engine::GameObject* cross = nullptr;
  for (auto* rt : engine::FindObjectsOfType<engine::RectTransform>())
    if (rt->gameObject()->name == "Crosshair") cross = rt->gameObject();
  ASSERT_NE(cross, nullptr);
  EXPECT_TRUE(cross->activeInHierarchy());
  const engine::Rect r = cross->GetComponent<engine::RectTransform>()->GetWorldRect();
  EXPECT_NEAR(r.center().x / static_cast<float>(engine::Screen::width), 0.5f, 0.01f);
  EXPECT_NEAR(r.center().y / static_cast<float>(engine::Screen::height), 0.5f, 0.01f);
}

}  // namespace
