// Navigation: the mesh built from walkable colliders with obstacles carved out, agents
// walking round obstacles and stopping, mesh queries, lazy rebuilds, and scenes without
// a mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace engine;

namespace {

GameObject* Box(const char* name, Vector3 center, Vector3 size, bool walkable) {
  auto* go = GameObject::Create(name);
  go->transform()->SetPosition(center);
  go->AddComponent<BoxCollider>()->SetSize(size);
  if (walkable) go->AddComponent<NavMeshSurface>();
  return go;
}

float PathLength(const NavMeshPath& p) {
  float d = 0;
  for (std::size_t i = 1; i < p.corners.size(); ++i) d += Vector3::Distance(p.corners[i - 1], p.corners[i]);
  return d;
}

class Navigation : public ::testing::Test {
 protected:
  // A 30 x 30 floor with its top at y = 0 and a wall across the middle, x in [-6, 6].
  void Floor() { floor = Box("Floor", {0, -0.5f, 0}, {30, 1, 30}, true); }
  void Wall() { wall = Box("Wall", {0, 1, 0}, {12, 2, 1}, false); }
  NavMeshAgent* Agent(Vector3 at) {
    auto* go = GameObject::Create("Agent");
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
  void Frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) e.Frame(dt);
  }
  Engine e;
  GameObject* floor = nullptr;
  GameObject* wall = nullptr;
};

TEST_F(Navigation, AgentWalksRoundAnObstacleAndStopsWithinItsStoppingDistance) {
  Floor();
  Wall();
  NavMeshAgent* agent = Agent({0, 0, -6});
  agent->stoppingDistance = 0.5f;
  const Vector3 goal{0, 0, 6};
  ASSERT_TRUE(agent->SetDestination(goal));
  EXPECT_TRUE(agent->pathPending());
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));
  Vector3 last = agent->transform()->position();
  float walked = 0;
  int frames = 0;
  for (; frames < 600; ++frames) {
    e.Frame(0.05);
    const Vector3 p = agent->transform()->position();
    walked += Vector3::Distance(last, p);
    last = p;
    // Never through the wall (nor closer to it than the agent's radius, give or take a cell).
    EXPECT_FALSE(std::fabs(p.x) < 6.2f && std::fabs(p.z) < 0.7f) << "inside the wall at frame " << frames;
    if (!agent->pathPending() && agent->remainingDistance() < agent->stoppingDistance &&
        agent->velocity().magnitude() < 0.05f)
      break;
  }
  ASSERT_LT(frames, 600) << "did not arrive; at " << last.x << ", " << last.z;
  EXPECT_TRUE(agent->hasPath());
  EXPECT_LT(agent->remainingDistance(), agent->stoppingDistance);
  EXPECT_LT(Vector3::Distance(last, goal), agent->stoppingDistance + 0.2f);
  EXPECT_GT(walked, 17.0f);  // round the end of the wall, not through it
  EXPECT_NEAR(last.y, 0.0f, 0.2f);
}

TEST_F(Navigation, SamplePositionFindsTheNearestPointWithinItsDistance) {
  Floor();
  Wall();
  Box("Crate", {8, 2, 8}, {4, 4, 4}, false);  // tall enough to stand in, were its inside not marked
  ASSERT_TRUE(NavMesh::Build());
  EXPECT_GT(NavMesh::polygonCount(), 0);
  struct Case { Vector3 p; float maxDistance; bool found; Vector3 at; } cases[] = {
      {{3, 1.5f, 3}, 2, true, {3, 0, 3}},          // above the floor
      {{3, 1.5f, 3}, 1, false, {}},                // too far above
      {{18, 0, 0}, 4, true, {14.5f, 0, 0}},        // off the edge: the eroded edge
      {{18, 0, 18}, 4, false, {}},                 // the search box reaches the corner, the distance does not
      {{18, 0, 18}, 5.2f, true, {14.5f, 0, 14.5f}},
      {{0, 2.1f, 0}, 0.5f, false, {}},             // the wall's top is not walkable
      {{0, 0, 0}, 0.5f, false, {}},                // nor its inside
      {{8, 0.2f, 8}, 1, false, {}},                // inside a closed crate
      {{8, 4.2f, 8}, 1, false, {}},                // on the crate
      {{8, 0.2f, 5.9f}, 1, true, {8, 0, 5.5f}},    // beside it: a radius away
  };
  for (const auto& k : cases) {
    NavMeshHit hit;
    const bool found = NavMesh::SamplePosition(k.p, hit, k.maxDistance);
    EXPECT_EQ(found, k.found) << k.p.x << "," << k.p.y << "," << k.p.z << " within " << k.maxDistance;
    EXPECT_EQ(hit.hit, found);
    if (!found || !k.found) continue;
    EXPECT_LT(Vector3::Distance(hit.position, k.at), 0.25f) << k.p.x << "," << k.p.y << "," << k.p.z;
    EXPECT_NEAR(hit.distance, Vector3::Distance(k.p, hit.position), 1e-4f);
    EXPECT_LE(hit.distance, k.maxDistance);
    EXPECT_EQ(hit.mask, 1 << NavMesh::kWalkable);
  }
}

TEST_F(Navigation, PathsGoRoundObstaclesAndFollowGeometryChanges) {
  Floor();
  Wall();
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GT(path.corners.size(), 2u);
  EXPECT_GT(PathLength(path), 17.0f);
  // The wall goes: the next query sees a straight way.
  Destroy(wall);
  Frames(1);
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.corners.size(), 2u);
  EXPECT_NEAR(PathLength(path), 12.0f, 0.1f);
  // A new walkable island, unreachable from the floor: a partial path to its nearest point.
  Box("Island", {40, -0.5f, 0}, {6, 1, 6}, true);
  Frames(1);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({40, 0.5f, 0}, hit, 1));
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {40, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_LT(path.corners.back().x, 15.0f);
  // Moving a static collider counts as a change too.
  floor->transform()->SetPosition({0, -0.5f, 100});
  Frames(1);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1));
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 100}, hit, 1));
}

TEST_F(Navigation, ANewStaticColliderIsSeenWhenAnotherGoesInTheSameFrame) {
  Floor();
  auto* sensor = GameObject::Create("Sensor");
  sensor->AddComponent<SphereCollider>()->SetIsTrigger(true);
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f));
  // As many colliders as before, but an obstacle among them that the mesh lacks.
  Wall();
  DestroyImmediate(sensor);
  Frames(1);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f));
}

TEST_F(Navigation, TriggersAndBodiesComingAndGoingLeaveTheMeshAlone) {
  Floor();
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1));
  const std::uint64_t builds = e.System<NavigationSystem>().buildCount();
  // What a pool of shots and sensors does in play: none of it is walkable geometry.
  for (int i = 0; i < 3; ++i) {
    auto* shot = GameObject::Create("Shot");
    shot->transform()->SetPosition({float(i), 1, 0});
    shot->AddComponent<SphereCollider>();
    shot->AddComponent<Rigidbody>();
    auto* sensor = GameObject::Create("Sensor");
    sensor->AddComponent<BoxCollider>()->SetIsTrigger(true);
    Frames(1);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1));
    shot->SetActive(false);
    Destroy(sensor);
    Frames(1);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1));
  }
  EXPECT_EQ(e.System<NavigationSystem>().buildCount(), builds);
}

TEST_F(Navigation, WithoutWalkableGeometryEverythingSaysSo) {
  Wall();  // an obstacle and nothing to walk on
  NavMeshAgent* agent = Agent({0, 0, -3});
  LogCapture log;
  EXPECT_FALSE(NavMesh::HasMesh());
  EXPECT_EQ(NavMesh::polygonCount(), 0);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100));
  EXPECT_FALSE(hit.hit);
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 3}, NavMesh::AllAreas, path));
  EXPECT_TRUE(path.corners.empty());
  EXPECT_FALSE(agent->SetDestination({0, 0, 3}));
  EXPECT_FALSE(agent->SetDestination({0, 0, 3}));
  EXPECT_EQ(log.CountContaining("there is no navigation mesh"), 1u);
  Frames(10);
  EXPECT_EQ(agent->transform()->position(), (Vector3{0, 0, -3}));
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  EXPECT_EQ(agent->velocity(), Vector3::zero);
  // A floor arriving later is picked up, and the agent can go.
  Floor();
  Frames(1);
  EXPECT_TRUE(agent->SetDestination({5, 0, -3}));
  Frames(60);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {5, 0, -3}), 0.3f);
}

TEST_F(Navigation, StopWarpAndTeleportsKeepTheAgentOnTheMesh) {
  Floor();
  NavMeshAgent* agent = Agent({-10, 0, 0});
  ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
  Frames(20);
  EXPECT_GT(Vector3::Dot(agent->transform()->forward(), Vector3::right), 0.95f);  // turned to face its way
  agent->Stop();
  Frames(20);  // decelerates to a standstill, path kept
  const Vector3 held = agent->transform()->position();
  Frames(5);
  EXPECT_LT(Vector3::Distance(held, agent->transform()->position()), 0.01f);
  EXPECT_TRUE(agent->hasPath());
  agent->Resume();
  Frames(10);
  EXPECT_GT(agent->transform()->position().x, held.x + 0.5f);
  // Warp: at once, on the mesh, without a path.
  ASSERT_TRUE(agent->Warp({5, 1.5f, 5}));
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {5, 0, 5}), 0.1f);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->Warp({100, 0, 100}));  // nowhere near the mesh
  // Moved by other code: carries on from there to its destination.
  ASSERT_TRUE(agent->SetDestination({5, 0, -10}));
  Frames(5);
  agent->transform()->SetPosition({-5, 0, -5});
  Frames(1);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {-5, 0, -5}), 0.5f);
  Frames(200);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {5, 0, -10}), 0.3f);
}

TEST_F(Navigation, KinematicBodyIsMovedWithTheAgent) {
  Floor();
  NavMeshAgent* agent = Agent({0, 0, 0});
  auto* body = agent->gameObject()->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  agent->baseOffset = 1;
  ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
  Frames(80);
  EXPECT_LT(Vector3::Distance(body->position(), {4, 1, 0}), 0.3f);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {4, 1, 0}), 0.3f);
}

TEST_F(Navigation, BadSettingsAreRefusedAndTheOldMeshKept) {
  Floor();
  ASSERT_TRUE(NavMesh::Build());
  const int polys = NavMesh::polygonCount();
  LogCapture log;
  NavMeshBuildSettings bad;
  bad.agentRadius = 0;
  EXPECT_FALSE(NavMesh::Build(bad));
  EXPECT_EQ(log.CountContaining("agentRadius must be above 0"), 1u);
  EXPECT_EQ(NavMesh::polygonCount(), polys);
  EXPECT_EQ(NavMesh::settings().agentRadius, 0.5f);
}

TEST_F(Navigation, ScriptsSetTheDestinationThroughTheRegistry) {
  Floor();
  NavMeshAgent* agent = Agent({0, 0, 0});
  const TypeInfo& t = NavMeshAgent::StaticType();
  std::string err;
  Value goal;
  goal.kind = ValueKind::Vector3;
  goal.v[0] = 3;
  ASSERT_TRUE(t.FindField("destination")->set(agent, goal, err)) << err;
  ASSERT_TRUE(t.FindField("speed")->set(agent, Value::Float(6), err)) << err;
  Frames(40);
  EXPECT_EQ(agent->speed, 6.0f);
  EXPECT_LT(t.FindField("remainingDistance")->get(agent).f, 0.1);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {3, 0, 0}), 0.2f);
}

}  // namespace
