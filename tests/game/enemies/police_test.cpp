// The police car as the level spawns it: it chases the player on the navigation mesh,
// stops when it reaches him and lets its officer out, who walks the mesh to the player and
// shoots at him on his own.
#include <string>

#include "content/enemies/enemy_behaviours.h"
#include "content/enemies/enemy_templates.h"
#include "enemies/road/follow_player_by_police_car.h"
#include "game/enemies/enemies_fixture.h"
#include "kits/shooter/shooter_ai.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/rigidbody.h"

namespace enemytest {
namespace {

class PoliceTest : public EnemyScene {
 protected:
  PoliceTest() {
    content::RegisterEnemyTemplates();
    ground = Ground(200);
    ground->AddComponent<engine::NavMeshSurface>();
    robot = PlayerRobot();
  }

  GameObject* SpawnPoliceCar(Vector3 at) {
    GameObject* car = engine::Instantiate(engine::Templates::Find(content::kPoliceCar), at, engine::Quaternion::identity);
    pursuit = car->GetComponentInChildren<FollowPlayerByPoliceCar>(true);
    officer = pursuit->newDriver->gameObject();
    return car;
  }
  float OfficerToPlayer() const {
    Vector3 d = robot->transform()->position() - officer->transform()->position();
    d.y = 0;
    return d.magnitude();
  }

  GameObject* ground = nullptr;
  GameObject* robot = nullptr;
  FollowPlayerByPoliceCar* pursuit = nullptr;
  GameObject* officer = nullptr;
};

TEST_F(PoliceTest, TheCarChasesThePlayerAndStopsAtHim) {
  ASSERT_TRUE(engine::NavMesh::Build());
  GameObject* car = SpawnPoliceCar({0, 0, 45});
  engine::Ref<engine::AudioSource> siren = pursuit->siren;
  Run(10);
  ASSERT_TRUE(pursuit->isPoliceActive) << "the car is still "
                                       << Vector3::Distance(car->transform()->position(), robot->transform()->position())
                                       << " m from the player";
  EXPECT_FALSE(pursuit->enabled());
  EXPECT_FALSE(car->GetComponent<engine::NavMeshAgent>()->enabled());
  EXPECT_TRUE(siren->mute);
  EXPECT_LT(Vector3::Distance(car->transform()->position(), robot->transform()->position()), 10);
  EXPECT_EQ(officer->transform()->parent(), nullptr);
}

// The car stops against a wall on the officer's side: the door handle is inside it, off the
// walkable mesh. He steps out onto the nearest point of the mesh, with a kinematic body for
// his agent to walk, follows the player who drives off, and fires once within range.
TEST_F(PoliceTest, TheOfficerStepsOntoTheMeshWalksToThePlayerAndFires) {
  GameObject* wall = Make("Wall", {-3.5f, 1.5f, 30});
  Box(wall, {3, 3, 12});
  ASSERT_TRUE(engine::NavMesh::Build());
  GameObject* car = SpawnPoliceCar({0, 0, 30});
  car->GetComponent<engine::NavMeshAgent>()->speed = 0;  // it stays where it stopped
  Step(2);
  engine::LogCapture log;
  robot->transform()->SetPosition({0, 0, 27});  // into the pursuit sphere
  Step(3);
  ASSERT_TRUE(pursuit->isPoliceActive);
  EXPECT_EQ(officer->transform()->parent(), nullptr);
  auto* agent = officer->GetComponent<engine::NavMeshAgent>();
  ASSERT_TRUE(agent->enabled());
  EXPECT_TRUE(officer->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(officer->GetComponent<engine::Collider>()->enabled());
  EXPECT_GT(officer->transform()->position().x, wall->transform()->position().x + 1.5f) << "he stands clear of the wall";

  // The player moves off beyond the officer's range; he follows and fires.
  robot->transform()->SetPosition({30, 0, 0});
  Step();
  const float start = OfficerToPlayer();
  ASSERT_GT(start, 35);
  auto* shooter = officer->GetComponent<kits::shooter::AIShooter>();
  ASSERT_NE(shooter, nullptr);
  const int shotsBefore = shooter->shotsFired();
  auto* tracer = officer->GetComponent<content::ShotTracer>();
  ASSERT_NE(tracer, nullptr);
  int tracedFrames = 0;
  for (int i = 0; i < 12 * 60; ++i) {
    Step();
    tracedFrames += tracer->showing();
  }
  EXPECT_LT(OfficerToPlayer(), 21) << "from " << start << " m";
  EXPECT_GT(shooter->shotsFired(), shotsBefore);
  // Each shot shows as a streak for a moment, not for good.
  EXPECT_GT(tracedFrames, 0);
  EXPECT_LT(tracedFrames, 12 * 60 / 2);
  // The level's end clears him with the traffic.
  mm->DestroyAllCars();
  EXPECT_FALSE(officer->activeInHierarchy());
  for (const std::string& l : log.lines()) {
    EXPECT_EQ(l.find("is not kinematic"), std::string::npos) << l;
    EXPECT_EQ(l.find("not on the navigation mesh"), std::string::npos) << l;
  }
}

}  // namespace
}  // namespace enemytest
