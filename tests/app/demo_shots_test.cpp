// What the demo's summary counts as shots: the rounds the player's weapons fired, read from
// the weapons, in the real career level. A held fire control fires round after round on one
// press; the laser is counted in seconds on; a weapon of anything else is not the player's.
#include <gtest/gtest.h>

#include "app/demo/hand.h"
#include "app/demo/shot_count.h"
#include "content/register_all.h"
#include "enemies/population/create_ai.h"
#include "frontend/main_menu_manager.h"
#include "kits/launcher/launcher.h"
#include "kits/launcher/projectile.h"
#include "kits/shooter/firearm.h"
#include "kits/touch/touch_controls.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/core/transform.h"
#include "platform/scenes/scene.h"
#include "platform/ui/button.h"
#include "tests/app/app_test_support.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

class DemoShots : public apptest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Load("GamePlayBackUp", 0);
  }
  void Load(const char* scene, int mode) {
    MainMenuManager::modeIndex = mode;
    MainMenuManager::LevelNum = 0;
    content::RegisterAll();
    LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow(scene));
    m = MainManager::Instance.Get();
    ASSERT_NE(m, nullptr);
    // Nothing else in the level: only what the test fires.
    for (GameObject* g : e.activeScene().GetRootGameObjects())
      if (g->name == "Population" || g->name == "Droids" || g->name == "DragonSpawner") g->SetActive(false);
    for (auto* spawner : FindObjectsOfType<CreateAI>()) spawner->SetEnabled(false);
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Enemy")) g->SetActive(false);
    m->carHealth = 100000;  // what got in anyway does not end the level
    Play(6);  // the robot's controls show 5 s in
  }
  void TearDown() override {
    MainMenuManager::modeIndex = 0;
    LogConfig::SetStderr(true);
    ScriptTest::TearDown();
  }
  // Frames as the demo runs them: the hand first, the count after.
  void Play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
      hand.BeginFrame();
      e.Frame(kFrame);
      shots.Watch(kFrame);
    }
  }
  // The robot's shown hold control of that name.
  GameObject* Control(const std::string& name) {
    for (auto* b : FindObjectsOfType<kits::touch::TouchButton>())
      if (b->gameObject()->name == name && b->gameObject()->activeInHierarchy()) return b->gameObject();
    return nullptr;
  }
  int RobotRounds() const {
    int n = 0;
    for (auto* l : m->Robot->GetComponentsInChildren<kits::launcher::Launcher>(true)) n += l->shotsFired();
    return n;
  }

  MainManager* m = nullptr;
  app::demo::Hand hand;
  app::demo::ShotCount shots;
};

TEST_F(DemoShots, AHeldFireControlCountsEveryRoundItFires) {
  GameObject* fire = Control("Fire");
  ASSERT_NE(fire, nullptr);
  const int before = RobotRounds();
  std::string why;
  ASSERT_TRUE(hand.Hold(fire, why)) << why;
  Play(2);
  hand.Let(fire);
  Play(0.5);
  const int fired = RobotRounds() - before;
  EXPECT_GT(fired, 2) << "one press held for 2 s fires round after round";
  EXPECT_EQ(shots.rounds(), RobotRounds());
  EXPECT_EQ(shots.laserSeconds(), 0);
}

TEST_F(DemoShots, TheLaserCountsTheSecondsItIsOn) {
  GameObject* laser = Control("Laser");
  ASSERT_NE(laser, nullptr);
  std::string why;
  ASSERT_TRUE(hand.Hold(laser, why)) << why;
  Play(1.5);
  hand.Let(laser);
  Play(1);
  EXPECT_NEAR(shots.laserSeconds(), 1.5, 0.1);
  EXPECT_EQ(shots.rounds(), 0);
}

// The shooter's firearm is tapped, a round a tap when it is ready; picked up in play, it is
// counted from its first round.
TEST_F(DemoShots, EachRoundOfTheShootersFirearmCounts) {
  Load("TPSMode", static_cast<int>(GameMode::Shooter));
  Play(1.5);  // the controls show 5 s in, and the rifle is equipped 1.5 s later
  GameObject* bot = m->vBotShooter.Get();
  ASSERT_TRUE(bot && bot->activeInHierarchy());
  auto* shooter = bot->GetComponent<kits::shooter::ShooterManager>();
  ASSERT_NE(shooter, nullptr);
  kits::shooter::Firearm* gun = shooter->CurrentWeapon();
  ASSERT_NE(gun, nullptr);
  GameObject* fire = nullptr;
  for (auto* b : m->shooterControls[1]->GetComponentsInChildren<Button>(true))
    if (b->gameObject()->name == "Fire") fire = b->gameObject();
  ASSERT_NE(fire, nullptr);
  const int before = shots.rounds();
  const int ammo = gun->ammo;
  int taps = 0;
  for (int i = 0; i < 20; ++i) {
    std::string why;
    ASSERT_TRUE(hand.Tap(fire, why)) << why;
    ++taps;
    Play(0.15);  // slower than the rifle fires: every tap is a round
  }
  EXPECT_EQ(ammo - gun->ammo, taps);
  EXPECT_EQ(shots.rounds() - before, taps);
}

TEST_F(DemoShots, AWeaponThatIsNotThePlayersIsNotCounted) {
  const TemplateRef round = Templates::Register("demo-shots-round", [] {
    GameObject* g = GameObject::Create("Round");
    g->AddComponent<kits::launcher::Projectile>()->speed = 50;
    return g;
  });
  GameObject* enemy = GameObject::Create("EnemyGun");
  enemy->transform()->SetPosition(Vector3(30, 1, 30));
  auto* gun = enemy->AddComponent<kits::launcher::Launcher>();
  gun->projectile = round;
  gun->usePool = false;
  for (int i = 0; i < 60; ++i) {
    gun->Launch();
    Play(kFrame);
  }
  ASSERT_GT(gun->shotsFired(), 2);
  EXPECT_EQ(shots.rounds(), 0);
  EXPECT_TRUE(app::demo::ShotCount::PlayerOwned(*m, GameObject::Create("Gun", m->Robot->transform())));
}

}  // namespace
