// The road and scripted enemies in the real level, in every mode: laser cars come and burn
// the player, a destroyed police-calling car brings a police car whose officer steps out and
// shoots, walking robots run up and fire their hand guns, and the dragon breathes fire at
// the player. The player goes round the streets; his health is topped up as he goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "content/droids/droid_templates.h"
#include "content/enemies/enemy_templates.h"
#include "content/level/level_scene.h"
#include "enemies/population/ai_contoller.h"
#include "enemies/population/create_ai.h"
#include "enemies/road/enemy_car.h"
#include "enemies/road/follow_player_by_police_car.h"
#include "enemies/road/player_target.h"
#include "enemies/road/robot_enemy_ai.h"
#include "enemies/road/dragon_spawner.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "kits/launcher/launcher.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/shooter/shooter_character.h"
#include "level/main_manager.h"
#include "platform/animation/animator.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/time/time.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scenes/scene.h"
#include "player/damage_manager.h"

namespace enemytest {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr double kStep = 1.0 / 60;

// What the enemies did to the player over a run.
struct Engagement {
  int laserCars = 0, laserFrames = 0, drains = 0;
  int policeCars = 0, officersOut = 0, officerShots = 0;
  int robots = 0, robotsShooting = 0, robotShots = 0;
  int dragons = 0, dragonShots = 0;
  int formHits = 0;
};

struct Case {
  int mode = 0;
  int category = 0;
  bool robots = false;  // walking robots are among the mode's enemies on foot
  // Not yet shown on this round (see the cases below).
  bool police = true;
  bool hits = true;
};

class EnemiesEngage : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    engine::PrefsStore::SetActive(&store);
    engine::Application::ResetRunState();
    engine::LogConfig::SetStderr(false);
    content::RegisterDroidTemplates();
    content::RegisterEnemyTemplates();
    engine::SceneRegistry::Register("GamePlayBackUp", 2, content::BuildGamePlayBackUp);
    engine::SceneRegistry::Register("TPSMode", 3, content::BuildTPSMode);
    PlayerSelection::material_Index = 0;
    MainMenuManager::LevelNum = 0;
  }
  void TearDown() override {
    engine::SceneRegistry::Register("GamePlayBackUp", -1, content::BuildGamePlayBackUp);
    engine::SceneRegistry::Register("TPSMode", -1, content::BuildTPSMode);
    engine::PrefsStore::SetActive(nullptr);
    engine::LogConfig::SetStderr(true);
  }

  // The player's body: his current form, or the shooter mode's character standing in for it.
  GameObject* Form() { return road::FollowForm(body_); }

  // A tenth of a second, and what it showed.
  void Sample(Engagement& g) {
    for (int i = 0; i < 6; ++i) e.Frame(kStep);
    for (EnemyCar* c : engine::FindObjectsOfType<EnemyCar>()) {
      if (!c->isDead && c->canFire) ++g.laserFrames;
    }
    g.laserCars = std::max(g.laserCars, static_cast<int>(engine::FindObjectsOfType<EnemyCar>().size()));
    if (mm->carHealth < 100) ++g.drains, mm->carHealth = 100;
    for (FollowPlayerByPoliceCar* p : engine::FindObjectsOfType<FollowPlayerByPoliceCar>(true)) {
      if (!seenPolice_.contains(p->GetInstanceID())) seenPolice_.insert(p->GetInstanceID()), ++g.policeCars;
      if (p->isPoliceActive && !seenOfficer_.contains(p->GetInstanceID())) seenOfficer_.insert(p->GetInstanceID()), ++g.officersOut;
    }
    int officerShots = 0;
    for (kits::shooter::AIShooter* s : engine::FindObjectsOfType<kits::shooter::AIShooter>())
      if (s->gameObject()->name == "Officer") officerShots += s->shotsFired();
    g.officerShots = std::max(g.officerShots, officerShots);
    for (RobotEnemyAI* r : engine::FindObjectsOfType<RobotEnemyAI>()) {
      if (!seenRobot_.contains(r->GetInstanceID())) seenRobot_.insert(r->GetInstanceID()), ++g.robots;
      if (auto* a = r->GetComponent<engine::Animator>(); a && a->GetBool("shoot")) ++g.robotsShooting;
      for (auto& gun : r->handGuns)
        if (GameObject* o = gun.Get())
          if (auto* l = o->GetComponent<kits::launcher::Launcher>()) robotShots_[o->GetInstanceID()] = l->shotsFired();
    }
    g.robotShots = 0;
    for (auto& [id, n] : robotShots_) g.robotShots += n;
    for (DeadDragon* d : engine::FindObjectsOfType<DeadDragon>()) {
      if (!seenDragon_.contains(d->GetInstanceID())) seenDragon_.insert(d->GetInstanceID()), ++g.dragons;
      if (auto* l = d->GetComponentInChildren<kits::launcher::Launcher>()) dragonShots_[d->GetInstanceID()] = l->shotsFired();
    }
    g.dragonShots = 0;
    for (auto& [id, n] : dragonShots_) g.dragonShots += n;
    // Hits on the body's hit points or its character's health since the last sample; both
    // are topped up again.
    GameObject* f = Form();
    if (!f) return;
    const bool same = f == lastForm_;
    lastForm_ = f;
    if (auto* hp = f->GetComponent<DamageManager>()) {
      if (same && hp->HP < lastHp_) ++g.formHits;
      lastHp_ = hp->HP = std::max(hp->HP, 400);
    }
    if (auto* sc = f->GetComponent<kits::shooter::ShooterCharacter>()) {
      if (same && sc->currentHealth() < lastShooterHp_) ++g.formHits;
      sc->ResetHealth();
      lastShooterHp_ = sc->currentHealth();
    }
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
  std::set<std::int64_t> seenPolice_, seenOfficer_, seenRobot_, seenDragon_;
  std::map<std::int64_t, int> robotShots_, dragonShots_;
  engine::Ref<GameObject> body_;
  int lastHp_ = 0;
  float lastShooterHp_ = 0;
  GameObject* lastForm_ = nullptr;
};

// The player goes round the city's streets, 10 s at each of eight crossings, three times;
// once a car that calls the police comes by he destroys it, so a police car comes. His
// health is topped up as he goes.
TEST_P(EnemiesEngage, EveryRoadEnemyComesForThePlayer) {
  const Case c = GetParam();
  MainMenuManager::modeIndex = c.mode;
  MainMenuManager::categoryIndex = c.category;
  ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
  mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  Engagement g;
  bool calledPolice = false;
  const Vector3 crossings[] = {{75, 1, 75}, {0, 1, 75},   {-75, 1, 75}, {-75, 1, 0},
                               {-75, 1, -75}, {0, 1, -75}, {75, 1, -75}, {75, 1, 0}};
  for (int tick = 0; tick < 3 * 8 * 100; ++tick) {
    if (tick % 100 == 0)
      if (GameObject* f = Form()) f->transform()->SetPosition(crossings[(tick / 100) % 8]);
    Sample(g);
    if (calledPolice || engine::Time::time < 10) continue;
    for (DamageManager* d : engine::FindObjectsOfType<DamageManager>())
      if (d->enablePolice && !d->isDead) {
        d->ApplyDamage(DamagePack(10000, Form()));
        calledPolice = true;
        break;
      }
  }
  EXPECT_FALSE(mm->isFailed);
  // No enemy asked its agent for a way before there was a mesh, and no walking robot
  // fought its own body.
  EXPECT_EQ(log.CountContaining("there is no navigation mesh"), 0u);
  EXPECT_EQ(log.CountContaining("'WalkingRobot': its Rigidbody is not kinematic"), 0u);
  // The officer walks the mesh as an agent from the moment he steps out.
  EXPECT_EQ(log.CountContaining("Officer': its Rigidbody is not kinematic"), 0u);
  EXPECT_EQ(log.CountContaining("Officer': is not on the navigation mesh"), 0u);
  if (c.police) {
    ASSERT_TRUE(calledPolice) << "no police-calling car came by";
  }
  EXPECT_GT(g.laserCars, 0);
  EXPECT_GT(g.laserFrames, 0) << "a laser car came within 20 m and fired";
  EXPECT_GT(g.drains, 0) << "its beam burnt the player";
  if (c.police) {
    EXPECT_GT(g.policeCars, 0);
    EXPECT_GT(g.officersOut, 0) << "the police car reached the player and let its officer out";
    EXPECT_GT(g.officerShots, 0) << "the officer shoots at the player on his own";
  }
  EXPECT_EQ(g.dragons, 1);
  EXPECT_GT(g.dragonShots, 0) << "the dragon breathed fire at the player";
  if (c.robots) {
    EXPECT_GT(g.robots, 0);
    EXPECT_GT(g.robotsShooting, 0) << "a walking robot ran up and stood to shoot";
    EXPECT_GT(g.robotShots, 0);
  }
  if (c.hits) {
    EXPECT_GT(g.formHits, 0) << "the player was hit";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EnemiesEngage,
                         ::testing::Values(Case{0, 0, false}, Case{1, 0, false}, Case{2, 2, true}, Case{3, 0, false},
                                           Case{4, 0, false}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

}  // namespace
}  // namespace enemytest
