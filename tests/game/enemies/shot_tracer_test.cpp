// Enemy shots the player can see: every spawned enemy that fires ray-cast shots draws each
// one as a brief streak from itself to where the shot ended.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/enemies/enemy_behaviours.h"
#include "content/enemies/enemy_templates.h"
#include "game/enemies/enemies_fixture.h"
#include "kits/shooter/shooter_ai.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace enemytest {
namespace {

class ShotTracerTest : public EnemyScene {
 protected:
  ShotTracerTest() {
    content::RegisterEnemyTemplates();
    Ground(200);
    robot = PlayerRobot();
  }

  GameObject* robot = nullptr;
};

// Every list the level spawns from, by name: a shooter missing its tracer is named.
TEST_F(ShotTracerTest, EverySpawnedRayShooterHasATracer) {
  engine::LogCapture quiet;  // no navigation mesh here: the walkers say so
  const content::PopulationLists l = content::EnemyPopulationLists();
  std::vector<engine::TemplateRef> all = l.trafficCars;
  for (const auto* list : {&l.enemyCars, &l.pedestrians, &l.shooterModeFoot, &l.flying, &l.sea})
    all.insert(all.end(), list->begin(), list->end());
  for (const auto& c : l.categories) all.insert(all.end(), c.begin(), c.end());
  std::set<std::string> shooters;
  std::set<std::tuple<float, float, float>> colours;
  for (engine::TemplateRef t : all) {
    ASSERT_NE(t, nullptr);
    GameObject* g = engine::Instantiate(t, {0, 0, 150}, engine::Quaternion::identity);
    for (auto* s : g->GetComponentsInChildren<kits::shooter::AIShooter>(true)) {
      shooters.insert(t->name);
      auto* tracer = s->GetComponent<content::ShotTracer>();
      ASSERT_NE(tracer, nullptr) << t->name << "'s " << s->gameObject()->name << " fires unseen";
      colours.insert({tracer->colour.r, tracer->colour.g, tracer->colour.b});
    }
    engine::Destroy(g);
  }
  Step();
  // The police officer and both kinds of soldier, each kind in its own colour.
  EXPECT_TRUE(shooters.contains(content::kPoliceCar));
  EXPECT_TRUE(shooters.contains(content::kFootSoldier));
  EXPECT_TRUE(shooters.contains(content::kHeavySoldier));
  EXPECT_EQ(colours.size(), 3u);
}

// The first survival category's soldier stands 12 m off and fires at the player: each shot
// shows for a moment as a red streak from his eyes to the player, then goes.
TEST_F(ShotTracerTest, ASurvivalSoldiersShotsShowBrieflyFromHimToThePlayer) {
  const content::PopulationLists l = content::EnemyPopulationLists();
  ASSERT_FALSE(l.categories[0].empty());
  GameObject* soldier = engine::Instantiate(l.categories[0].front(), {0, 0, 12}, engine::Quaternion::identity);
  auto* shooter = soldier->GetComponent<kits::shooter::AIShooter>();
  auto* tracer = soldier->GetComponent<content::ShotTracer>();
  ASSERT_NE(shooter, nullptr);
  ASSERT_NE(tracer, nullptr);
  GameObject* streak = soldier->transform()->Find("ShotStreak")->gameObject();
  ASSERT_NE(streak, nullptr);
  auto* look = streak->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(look, nullptr);
  EXPECT_GT(look->sharedMaterial()->color.r, 0.9f);
  EXPECT_LT(look->sharedMaterial()->color.g, 0.4f);
  EXPECT_FALSE(tracer->showing()) << "nothing drawn before the first shot";

  int frames = 0, shown = 0, longestRun = 0, run = 0;
  bool checkedPlace = false;
  for (; frames < 6 * 60; ++frames) {
    const int before = shooter->shotsFired();
    Step();
    if (tracer->showing()) {
      ++shown;
      longestRun = std::max(longestRun, ++run);
    } else {
      run = 0;
    }
    if (shooter->shotsFired() != before) {
      // Shown in the very frame of the shot, from the shooter to the player.
      EXPECT_TRUE(tracer->showing());
      if (!checkedPlace) {
        checkedPlace = true;
        const Vector3 from = shooter->lastShotFrom(), to = shooter->lastShotTo();
        EXPECT_LT(Vector3::Distance(from, soldier->transform()->position() + Vector3(0, 1.6f, 0)), 1.0f);
        EXPECT_LT(Vector3::Distance(to, robot->transform()->position() + Vector3(0, 1, 0)), 1.5f);
        const Vector3 mid = streak->transform()->position();
        EXPECT_LT(Vector3::Distance(mid, (from + to) * 0.5f), 0.05f);
        EXPECT_NEAR(streak->transform()->lossyScale().z, Vector3::Distance(from, to), 0.05f);
        EXPECT_NEAR(streak->transform()->lossyScale().x, tracer->width, 1e-3f);
      }
    }
  }
  ASSERT_GE(shooter->shotsFired(), 3) << "he fires at the player";
  EXPECT_EQ(tracer->shotsTraced(), shooter->shotsFired()) << "every shot is drawn";
  EXPECT_TRUE(checkedPlace);
  // Brief: a few frames a shot, off between shots.
  EXPECT_GT(shown, 0);
  EXPECT_LE(longestRun, static_cast<int>(tracer->showFor * 60) + 2);
  EXPECT_LT(shown, frames / 4);
}

// Switched off mid-streak, it does not hang in the air; shots fired meanwhile are not drawn
// late when it comes back.
TEST_F(ShotTracerTest, ASwitchedOffTracerHidesAndDrawsNoStaleShot) {
  GameObject* soldier =
      engine::Instantiate(engine::Templates::Find(content::kFootSoldier), {0, 0, 12}, engine::Quaternion::identity);
  auto* shooter = soldier->GetComponent<kits::shooter::AIShooter>();
  auto* tracer = soldier->GetComponent<content::ShotTracer>();
  ASSERT_NE(tracer, nullptr);
  int frames = 0;
  while (!tracer->showing() && frames++ < 5 * 60) Step();
  ASSERT_TRUE(tracer->showing());
  tracer->SetEnabled(false);
  EXPECT_FALSE(tracer->showing());
  const int traced = tracer->shotsTraced();
  const int fired = shooter->shotsFired();
  for (frames = 0; shooter->shotsFired() == fired && frames < 5 * 60; ++frames) Step();
  ASSERT_GT(shooter->shotsFired(), fired);
  tracer->SetEnabled(true);
  Step();
  EXPECT_FALSE(tracer->showing());
  EXPECT_EQ(tracer->shotsTraced(), traced);
}

}  // namespace
}  // namespace enemytest
