// Road traffic kit: driving a loop of nodes, keeping distance, two-way lanes, placement,
// the hand-over to the navigation agent, and the reference object.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kits/traffic/road_node.h"
#include "kits/traffic/traffic_car.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace engine;
using namespace kits::traffic;

namespace {

// Each test constructs its own fixture, and with it an engine that moves only when the test calls
// Frame, directly or through Run.
class TrafficKit : public ::testing::Test {
 protected:
  TrafficCar* Car(const char* name = "Traffic Car") {
    GameObject* g = GameObject::Create(name);
    return g->AddComponent<TrafficCar>();
  }
  // Steps whole frames of 0.02 s. Rounding rather than truncating keeps a quotient that lands just
  // below a whole number from losing a frame; Run(2) steps 100.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) e.Frame(0.02);
  }
  // Distance of p from the line through a and b, on the ground plane, signed: positive to
  // the right of a → b.
  static float SideOf(Vector3 p, Vector3 a, Vector3 b) {
    // Height is dropped here and in the offset below, so slopes do not count. a and b must differ
    // on the ground plane, or there is no direction to measure from.
    Vector3 d = Vector3(b.x - a.x, 0, b.z - a.z).normalized();
    // For a road along +z this gives +x, so a point at x = 1 beside a northbound leg measures +1.
    Vector3 right = Vector3::Cross(Vector3::up, d);
    return Vector3::Dot(Vector3(p.x - a.x, 0, p.z - a.z), right);
  }
  Engine e;
};

TEST_F(TrafficKit, CarDrivesRoundALoopInNodeOrderInItsLane) {
  // A 60 m square, clockwise seen from above.
  auto nodes = CreateRoad({{0, 0, 0}, {0, 0, 60}, {60, 0, 60}, {60, 0, 0}}, true);
  TrafficCar* car = Car();
  ASSERT_TRUE(car->PlaceAt(nodes[0], TravelDirection::Forward, 1.0f));
  e.Frame(0.02);
  std::vector<RoadNode*> visited;
  float worstOffLane = 0;
  for (int i = 0; i < 50 * 40; ++i) {
    e.Frame(0.02);
    RoadNode* from = car->fromNode.Get();
    // Notes a node only when it changes, which turns 2000 frames into the order in which the legs
    // were driven.
    if (visited.empty() || visited.back() != from) visited.push_back(from);
    Vector3 p = car->transform()->position();
    // Metres driven along the current leg: 0 at fromNode and 60 at toNode, whatever the sideways
    // offset.
    float progress = Vector3::Dot(p - from->position(), (car->toNode->position() - from->position()).normalized());
    if (progress > 8 && progress < 52)  // away from the corners
      worstOffLane = std::max(worstOffLane, std::fabs(SideOf(p, from->position(), car->toNode->position()) - 1.0f));
  }
  // 40 s at 11 m/s is almost two laps of 240 m.
  ASSERT_GE(visited.size(), 6u);
  for (std::size_t i = 0; i < visited.size(); ++i) EXPECT_EQ(visited[i], nodes[i % 4]) << i;
  EXPECT_LT(worstOffLane, 0.3f);
  EXPECT_NEAR(car->currentSpeed(), car->speed, 2.5f);
}

TEST_F(TrafficKit, KeepsItsDistanceBehindAStoppedCar) {
  auto nodes = CreateRoad({{0, 0, 0}, {0, 0, 200}}, false);
  TrafficCar* ahead = Car("Ahead");
  ahead->PlaceAt(nodes[0], TravelDirection::Forward, 0);
  // Must follow PlaceAt, which sets the position itself. The car keeps the road and direction it
  // was given but stands 80 m along it.
  ahead->transform()->SetPosition(Vector3(0, 0, 80));
  ahead->StopDriving();
  TrafficCar* behind = Car("Behind");
  behind->PlaceAt(nodes[0], TravelDirection::Forward, 0);
  Run(2);
  // With 80 m still free the follower has to be moving, so the later standstill is a reaction to
  // the car ahead and not a car that never set off.
  EXPECT_GT(behind->currentSpeed(), 4);
  Run(15);
  float gap = ahead->transform()->position().z - behind->transform()->position().z;
  EXPECT_LT(behind->currentSpeed(), 0.01f);
  EXPECT_GE(gap, behind->safeDistance - 0.5f);
  // The upper bound fails a car that stops much too early, which the lower bound alone would let
  // through.
  EXPECT_LE(gap, behind->safeDistance + 1.5f);

  // The car ahead leaves: the one behind moves on.
  ahead->ResumeDriving();
  Run(3);
  EXPECT_GT(behind->currentSpeed(), 4);
}

TEST_F(TrafficKit, StopsShortOfASolidObstacleItsRayMeets) {
  auto nodes = CreateRoad({{0, 0, 0}, {0, 0, 200}}, false);
  GameObject* wall = GameObject::Create("Roadblock");
  wall->transform()->SetPosition(Vector3(0, 1, 60));
  // The box reaches 4 m to either side of the lane, from the ground up to 2 m, and its near face
  // is at z = 59.5.
  wall->AddComponent<BoxCollider>()->SetSize(Vector3(8, 2, 1));
  TrafficCar* car = Car();
  car->PlaceAt(nodes[0], TravelDirection::Forward, 0);
  Run(15);
  EXPECT_LT(car->currentSpeed(), 0.01f);
  // Measured from the near face of the box, not from its centre at 60.
  float gap = 59.5f - car->transform()->position().z;
  EXPECT_GE(gap, car->safeDistance - 1.0f);
  EXPECT_LE(gap, car->safeDistance + 1.5f);
}

TEST_F(TrafficKit, TwoWayLanesDriveOppositeWaysOnOppositeSides) {
  auto nodes = CreateRoad({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}, {0, 0, 150}}, false, RoadMode::TwoWay, 3.5f);
  TrafficCar* north = Car("North");
  TrafficCar* south = Car("South");
  // As a spawner places them: one lane width to the right of the chosen direction.
  ASSERT_TRUE(north->PlaceAt(nodes[0], TravelDirection::Forward, nodes[0]->laneWidth));
  ASSERT_TRUE(south->PlaceAt(nodes[3], TravelDirection::Backward, nodes[3]->laneWidth));
  Vector3 n0 = north->transform()->position(), s0 = south->transform()->position();
  // Four seconds are enough to cover 20 m from a standstill, and too few for the cars to have met
  // on the 150 m road.
  Run(4);
  Vector3 n1 = north->transform()->position(), s1 = south->transform()->position();
  EXPECT_GT(n1.z - n0.z, 20);
  EXPECT_LT(s1.z - s0.z, -20);
  EXPECT_NEAR(n1.x, 3.5f, 0.2f);   // right of northbound is +x
  EXPECT_NEAR(s1.x, -3.5f, 0.2f);  // right of southbound is -x
  // Passing each other in their own lanes, neither slows for the other.
  Run(3);
  // After seven seconds at about 11 m/s each car has driven close to half of the 150 m, so this
  // looks at them around the moment they meet.
  EXPECT_NEAR(north->currentSpeed(), north->speed, 1);
  EXPECT_NEAR(south->currentSpeed(), south->speed, 1);
}

TEST_F(TrafficKit, EndOfTwoWayRoadTurnsRoundEndOfOneWayWaits) {
  auto two = CreateRoad({{0, 0, 0}, {0, 0, 60}}, false, RoadMode::TwoWay);
  // Lies 100 m to the side of the first road, so that neither car gets in the other's way.
  auto one = CreateRoad({{100, 0, 0}, {100, 0, 60}}, false, RoadMode::OneWay);
  TrafficCar* a = Car("A");
  TrafficCar* b = Car("B");
  a->PlaceAt(two[0], TravelDirection::Forward, 3.5f);
  b->PlaceAt(one[0], TravelDirection::Forward, 0);
  // Runs until the car turns round, with 20 s as the limit so that a car that never turns fails
  // the next check instead of looping for ever.
  for (int i = 0; i < 50 * 20 && a->direction == TravelDirection::Forward; ++i) e.Frame(0.02);
  ASSERT_EQ(a->direction, TravelDirection::Backward);
  // The direction may change only near the end node at z = 60, not somewhere along the way.
  EXPECT_GT(a->transform()->position().z, 55);
  Run(4);
  EXPECT_LT(a->transform()->forward().z, -0.95f);
  EXPECT_NEAR(a->transform()->position().x, -3.5f, 0.5f);  // now in the other lane
  EXPECT_LT(b->currentSpeed(), 0.01f);
  EXPECT_NEAR(b->transform()->position().z, 60, 1.5f);
  // Together with the line above this allows 58.5 to 60: the car may stop a little short of the
  // last node but not beyond it.
  EXPECT_LE(b->transform()->position().z, 60);
}

TEST_F(TrafficKit, PlaceAtPutsTheCarOnTheLaneFacingItsNextNode) {
  auto nodes = CreateRoad({{10, 0, 10}, {40, 0, 10}}, false, RoadMode::TwoWay);
  TrafficCar* car = Car();
  ASSERT_TRUE(car->PlaceAt(nodes[1], TravelDirection::Backward, 2));
  EXPECT_EQ(car->toNode.Get(), nodes[0]);
  EXPECT_LT(car->transform()->forward().x, -0.99f);
  // Heading -x, the right side is +z.
  EXPECT_EQ(car->transform()->position(), Vector3(40, 0, 12));

  LogCapture log;
  // Even on a two-way road the last node can only be left backwards, so Forward is refused. Nodes
  // are named from 0, which makes nodes[1] 'Road Node 1'.
  EXPECT_FALSE(car->PlaceAt(nodes[1], TravelDirection::Forward, 0));
  EXPECT_EQ(log.CountContaining("node 'Road Node 1' has no next node"), 1u);
  EXPECT_FALSE(car->PlaceAt(nullptr, TravelDirection::Forward, 0));
  EXPECT_EQ(log.CountContaining("PlaceAt: no node given"), 1u);
}

TEST_F(TrafficKit, CarPlacedByHandJoinsTheNearestRoad) {
  auto nodes = CreateRoad({{0, 0, 0}, {0, 0, 100}}, false, RoadMode::TwoWay);
  TrafficCar* car = Car();
  // Facing -z at x = -3 puts the car 3 m to the right of a southbound centre line, so both its
  // heading and its side fit Backward. PlaceAt is left out on purpose: the car has to find the
  // road by itself.
  car->transform()->SetPositionAndRotation(Vector3(-3, 0, 50), Quaternion::Euler(0, 180, 0));
  Run(2);
  EXPECT_EQ(car->direction, TravelDirection::Backward);
  EXPECT_EQ(car->toNode.Get(), nodes[0]);
  // The car keeps the distance from the centre line at which it was put down, rather than moving
  // to the road's own lane width.
  EXPECT_NEAR(car->laneOffset, 3, 0.01f);
  EXPECT_LT(car->transform()->position().z, 45);
}

TEST_F(TrafficKit, StopDrivingHandsOverToTheNavigationAgent) {
  auto nodes = CreateRoad({{0, 0, 0}, {0, 0, 200}}, false);
  GameObject* g = GameObject::Create("Police");
  auto* agent = g->AddComponent<NavMeshAgent>();
  g->AddComponent<Rigidbody>();
  auto* police = g->AddComponent<TrafficCar>();
  police->isPolice = true;
  police->PlaceAt(nodes[0], TravelDirection::Forward, 0);
  // Checked before any frame has run: PlaceAt itself must switch the agent off, or two components
  // would move the same object.
  EXPECT_FALSE(agent->enabled());  // the kit drives
  EXPECT_TRUE(g->GetComponent<Rigidbody>()->isKinematic());
  Run(2);
  float z = g->transform()->position().z;
  EXPECT_GT(z, 5);

  police->StopDriving();
  EXPECT_FALSE(police->driving);
  EXPECT_TRUE(agent->enabled());
  Run(1);
  // The car halts where it was, without rolling on, and the re-enabled agent does not move it
  // either, as it was given no destination.
  EXPECT_NEAR(g->transform()->position().z, z, 0.01f);
  EXPECT_EQ(police->currentSpeed(), 0);
}

TEST_F(TrafficKit, StopsForTheReferenceObjectInItsLane) {
  auto nodes = CreateRoad({{0, 0, 0}, {0, 0, 200}}, false);
  GameObject* player = GameObject::Create("Player");
  // The player has no collider and no TrafficCar, so only SetReference below makes the car take
  // notice of it. Half a metre off the centre line still counts as in the lane.
  player->transform()->SetPosition(Vector3(0.5f, 0, 50));
  TrafficCar* car = Car();
  car->PlaceAt(nodes[0], TravelDirection::Forward, 0);
  TrafficSystem::SetReference(player->transform());
  EXPECT_EQ(TrafficSystem::reference(), player->transform());
  Run(12);
  EXPECT_LT(car->currentSpeed(), 0.01f);
  EXPECT_NEAR(50 - car->transform()->position().z, car->safeDistance, 1.5f);
  // Moved off the road, the player no longer holds the car up.
  player->transform()->SetPosition(Vector3(20, 0, 50));
  Run(3);
  EXPECT_GT(car->currentSpeed(), 4);
}

TEST_F(TrafficKit, LinkRefusesMissingAndSelfLinks) {
  RoadNode* a = CreateRoadNode("A", Vector3::zero);
  LogCapture log;
  EXPECT_FALSE(RoadNode::Link(a, nullptr));
  EXPECT_FALSE(RoadNode::Link(a, a));
  EXPECT_EQ(log.CountContaining("the second node is missing"), 1u);
  EXPECT_EQ(log.CountContaining("'A' cannot follow itself"), 1u);
  // A refused link must leave the node as it was, with nothing following it.
  EXPECT_FALSE(a->next);
  EXPECT_EQ(TrafficSystem::NearestNode(Vector3(1, 0, 1)), a);
  // The last argument limits the search: A is about 100 m away, beyond the 10 m allowed, so the
  // result is null and not the nearest node there is.
  EXPECT_EQ(TrafficSystem::NearestNode(Vector3(100, 0, 1), 10), nullptr);
}

}  // namespace
