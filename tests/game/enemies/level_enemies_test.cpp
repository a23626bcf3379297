// The level scene's opponents as built: droids placed so every start is calm, the population
// spawning around the player with its counts in step with what is alive, and a droid killed
// by the player's weapons counted and left as a wreck.
#include <gtest/gtest.h>

#include <string>

#include "content/droids/droid_templates.h"
#include "content/enemies/enemy_templates.h"
#include "content/level/level_scene.h"
#include "enemies/droids/ai.h"
#include "enemies/droids/controllers.h"
#include "enemies/droids/droid_destroyer.h"
#include "enemies/population/ai_contoller.h"
#include "enemies/population/create_ai.h"
#include "enemies/population/despawner.h"
#include "enemies/population/way_point_enemies.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "kits/traffic/road_node.h"
#include "kits/traffic/traffic_car.h"
#include "level/main_manager.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scenes/scene.h"
#include "player/damage_manager.h"

namespace enemytest {
namespace {

using engine::GameObject;
using engine::Vector3;
namespace bb = Varnel::Brawlbots;

// Runs the level scene as the content code builds it, in fixed steps of 1/60 s, and reads the
// opponents back out of the engine. SetUp puts the shared static state in place and registers the
// templates and the scene; a test then calls Load, which picks the mode, builds the scene and
// fills mm. Run moves time forward, and the checks compare the manager's counters with the objects
// found alive. Load has to come before Starts, which reads mm.
constexpr double kStep = 1.0 / 60;

class LevelEnemies : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PrefsStore::SetActive(&store);
    engine::Application::ResetRunState();
    content::RegisterDroidTemplates();
    content::RegisterEnemyTemplates();
    engine::SceneRegistry::Register("GamePlayBackUp", 2, content::BuildGamePlayBackUp);
    PlayerSelection::material_Index = 0;
    MainMenuManager::LevelNum = 0;
    MainMenuManager::categoryIndex = 0;
  }
  void TearDown() override {
    engine::SceneRegistry::Register("GamePlayBackUp", -1, content::BuildGamePlayBackUp);
    // The store is a member of the fixture, so the static pointer to it must be cleared before the
    // fixture is destroyed.
    engine::PrefsStore::SetActive(nullptr);
  }
  // The mode is set first because the scene is built during LoadSceneNow. A failed ASSERT returns
  // from Load alone, so the test body still goes on to its next statement.
  void Load(int mode) {
    MainMenuManager::modeIndex = mode;
    ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
    ASSERT_TRUE(e.bindingErrors().empty()) << e.bindingErrors().front();
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
  }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
    // lose one: 0.1 s is 6 frames, 20 s is 1200.
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) e.Frame(kStep);
  }
  // Where the player can start: the spawn points and the launcher's pose.
  std::vector<Vector3> Starts() const {
    std::vector<Vector3> s = mm->spawnPoints;
    if (mm->RobotPos) s.push_back(mm->RobotPos->position());
    return s;
  }
  // Live objects charged with each count must match the manager's counts.
  static void ExpectCountsMatchTheLiving() {
    AIContoller* mgr = AIContoller::manager.Get();
    ASSERT_NE(mgr, nullptr);
    int humans = 0, vehicles = 0, flyers = 0;
    // Passing true takes in inactive objects too, which may still hold a slot while switched off.
    for (Despawner* d : engine::FindObjectsOfType<Despawner>(true)) {
      if (d->chargedSlot() == Despawner::Slot::Human) ++humans;
      if (d->chargedSlot() == Despawner::Slot::Vehicle) ++vehicles;
      if (d->chargedSlot() == Despawner::Slot::FlyingEnemy) ++flyers;
    }
    EXPECT_EQ(mgr->currentHumans, humans);
    EXPECT_EQ(mgr->currentVehicles, vehicles);
    EXPECT_EQ(mgr->currentFlyingEnemies, flyers);
    EXPECT_LE(mgr->currentHumans, mgr->maxHumans);
    EXPECT_LE(mgr->currentVehicles, mgr->maxVehicles);
    EXPECT_LE(mgr->currentFlyingEnemies, mgr->maxFlyingEnemies);
    int sky = 0, sea = 0;
    // A holder counts as sky when Isheli is set and IsShip is not; the other holders, one with
    // both flags included, count as sea.
    for (WayPointEnemies* w : engine::FindObjectsOfType<WayPointEnemies>(true))
      if (w->holdsPath()) (w->Isheli && !w->IsShip ? sky : sea)++;
    EXPECT_EQ(static_cast<int>(mgr->skyPathOccIndex.size()), sky);
    EXPECT_EQ(static_cast<int>(mgr->seaPathOccIndex.size()), sea);
  }

  // Members are destroyed in reverse order, so the store and the log capture exist before the
  // engine and outlive it.
  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
};

class CalmStart : public LevelEnemies, public ::testing::WithParamInterface<int> {};

TEST_P(CalmStart, NoDroidSeesOrReachesAStartInTheFirstTwentySeconds) {
  Load(GetParam());
  const auto droids = engine::FindObjectsOfType<bb::AI>(true);
  // Guards the loop below, which would pass without checking anything on a level with no droids.
  ASSERT_GE(droids.size(), 10u);
  Run(20);
  const GameObject* player = mm->Robot.Get();
  for (bb::AI* ai : engine::FindObjectsOfType<bb::AI>(true)) {
    SCOPED_TRACE(ai->character ? ai->character->gameObject()->name : std::string("?"));
    EXPECT_FALSE(ai->IsAttacking());
    const Vector3 at = ai->transform()->position();
    for (const Vector3& s : Starts()) EXPECT_GT(Vector3::Distance(at, s), 100.0f);
    if (player) {
      EXPECT_GT(Vector3::Distance(at, player->transform()->position()), 100.0f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CalmStart, ::testing::Values(0, 2, 4));

TEST_F(LevelEnemies, EveryKindOfDroidIsPlacedSomeAsleepBehindActivatorsSomePatrolling) {
  Load(0);
  Run(0.1);
  int wheeled = 0, hover = 0, turret = 0, hidden = 0, patrolling = 0;
  for (bb::AI* ai : engine::FindObjectsOfType<bb::AI>(true)) {
    GameObject* droid = ai->transform()->parent()->gameObject();
    const std::string& n = droid->name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that accepts names with something added. The bool adds 0 or 1.
    wheeled += n.rfind(content::kWheeledDroid, 0) == 0;
    hover += n.rfind(content::kHoverDroid, 0) == 0;
    turret += n.rfind(content::kTurretDroid, 0) == 0;
    hidden += !droid->activeInHierarchy();
    if (auto* ret = droid->GetComponentInChildren<bb::ReturnMoveController>(true); ret && ret->patrolRoute) ++patrolling;
  }
  EXPECT_GE(wheeled, 4);
  EXPECT_GE(hover, 2);
  EXPECT_GE(turret, 4);
  EXPECT_GE(hidden, 3);
  EXPECT_GE(patrolling, 2);
  // Turrets stand on roofs.
  for (bb::AI* ai : engine::FindObjectsOfType<bb::AI>(true))
    if (ai->transform()->parent()->gameObject()->name.rfind(content::kTurretDroid, 0) == 0) {
      EXPECT_GT(ai->transform()->position().y, 10.0f);
    }
}

TEST_F(LevelEnemies, APlayerKillOfAPlacedDroidCountsAndLeavesItsWreck) {
  Load(0);
  Run(0.5);
  GameObject* droid = nullptr;
  // Without the true argument the search leaves out inactive droids, so one asleep behind an
  // activator is not picked. With no break, the last match is kept.
  for (bb::AI* ai : engine::FindObjectsOfType<bb::AI>())
    if (ai->transform()->parent()->gameObject()->name.rfind(content::kHoverDroid, 0) == 0)
      droid = ai->transform()->parent()->gameObject();
  ASSERT_NE(droid, nullptr);
  // Both reads use the same default of 500, so the difference holds even when the key is not saved
  // yet: 500 before becomes 600 after.
  const int cash = engine::PlayerPrefs::GetInt("CashEarned", 500);
  droid->GetComponent<DamageManager>()->ApplyDamage(DamagePack(500, mm->Robot.Get()));
  Run(0.1);
  EXPECT_EQ(mm->pointsScored, 500);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CashEarned", 500), cash + 100);
  EXPECT_EQ(engine::FindObjectsOfType<bb::DroidDestroyer>().size(), 1u);
}

TEST_F(LevelEnemies, ThePopulationComesAndGoesAroundThePlayerWithCountsInStep) {
  Load(0);
  // Round the city on the car, through every street crossing.
  ASSERT_NE(kits::traffic::TrafficSystem::NearestNode(Vector3::zero, 60), nullptr);
  mm->TransformToCar();
  Run(3);
  GameObject* car = mm->Car.Get();
  ASSERT_TRUE(car->activeInHierarchy());
  int seenHumans = 0, seenVehicles = 0;
  const Vector3 corners[] = {{75, 1, 75}, {-75, 1, 75}, {-75, 1, -75}, {75, 1, -75}, {0, 1, 0}};
  // Two laps of five stops at 8 s each give 80 simulated seconds, with the counts checked after
  // each one.
  for (int lap = 0; lap < 2; ++lap)
    for (const Vector3& c : corners) {
      car->transform()->SetPosition(c);
      for (int s = 0; s < 8; ++s) {
        Run(1);
        mm->carHealth = 100;  // the laser cars' drain would end the level
        seenHumans = std::max(seenHumans, AIContoller::manager->currentHumans);
        seenVehicles = std::max(seenVehicles, AIContoller::manager->currentVehicles);
        ExpectCountsMatchTheLiving();
      }
    }
  EXPECT_FALSE(mm->isFailed);
  EXPECT_GT(seenHumans, 0);
  EXPECT_GT(seenVehicles, 0);
  EXPECT_EQ(log.CountContaining("has no receiver"), 0u);
}

}  // namespace
}  // namespace enemytest

namespace enemytest {
namespace {

TEST_F(LevelEnemies, TheAuditNamesACountOrSlotOutOfStep) {
  Load(0);
  Run(2);
  AIContoller* mgr = AIContoller::manager.Get();
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(mgr->AuditCounts(), "");
  // The count is put back before the next change, so that a message can be traced to one cause.
  mgr->currentHumans += 1;
  EXPECT_NE(mgr->AuditCounts().find("currentHumans"), std::string::npos);
  mgr->currentHumans -= 1;
  mgr->skyPathOccIndex.push_back(2);
  EXPECT_EQ(mgr->AuditCounts(), "skyPathOccIndex slot 2 taken by nobody; ");
  mgr->skyPathOccIndex.clear();
  // With a limit of -1 even a count of 0 is over it, so the check does not depend on how many
  // vehicles have spawned.
  mgr->maxVehicles = -1;
  EXPECT_NE(mgr->AuditCounts().find("over its limit"), std::string::npos);
}

}  // namespace
}  // namespace enemytest
