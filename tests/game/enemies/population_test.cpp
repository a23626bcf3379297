// The population: spawn rules of vehicles, enemies on foot and flying enemies, the
// template lists by mode, path slots of ships, and the despawner with its count returns.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "enemies/population/ai_contoller.h"
#include "enemies/population/create_ai.h"
#include "enemies/population/despawner.h"
#include "enemies/population/flying_node.h"
#include "enemies/population/way_point_enemies.h"
#include "game/enemies/enemies_fixture.h"
#include "kits/spline/spline_mover.h"
#include "kits/spline/spline_path.h"
#include "kits/traffic/road_node.h"
#include "kits/traffic/traffic_car.h"
#include "platform/core/template.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/screen.h"
#include "player/damage_manager.h"

namespace enemytest {
namespace {

using kits::traffic::RoadNode;

// A spawnable car: a traffic car tagged "Vehicle" with its despawner.
const engine::Template* CarTemplate(const std::string& name, bool police = false, bool shooting = false) {
  // The builder runs when the template is built, which may be after this function has returned, so
  // it captures its arguments by value.
  return engine::Templates::Register(name, [name, police, shooting] {
    GameObject* g = GameObject::Create(name);
    g->tag = "Vehicle";
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 1.5f, 4});
    auto* car = g->AddComponent<kits::traffic::TrafficCar>();
    car->isPolice = police;
    car->isShootingCar = shooting;
    // A car that does not move stays at the node where it was spawned, which keeps the distances
    // in the tests fixed.
    car->speed = 0;
    auto* d = g->AddComponent<Despawner>();
    // The flag states the kind and takes no slot by itself; a slot is held once ChargeSlot has
    // been called.
    d->vehicle = true;
    return g;
  });
}

const engine::Template* Walker(const std::string& name) {
  return engine::Templates::Register(name, [name] {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<Despawner>()->human = true;
    return g;
  });
}

// Base scene for the population tests: a manager, one spawner on the camera and three car
// templates, with spawning on foot switched off until a test asks for it. The camera stands at
// height 1, the same height as the nodes, so a node's distance from it is purely horizontal.
class PopulationTest : public EnemyScene {
 protected:
  PopulationTest() {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    ground = Ground(400);
    // The manager's and the spawner's references and lists are filled in before EndConstruction,
    // so they are complete by the first frame.
    e.BeginConstruction();
    camera = Make("CarCamera", {0, 1, 0});
    camera->AddComponent<engine::Camera>();
    GameObject* mgrObj = Make("AIController");
    mgr = mgrObj->AddComponent<AIContoller>();
    mgr->playerCamera = camera;
    spawner = camera->AddComponent<CreateAI>();
    spawner->playerCamera = camera;
    spawner->createHumans = false;
    police = CarTemplate("PoliceCar", true);
    traffic = CarTemplate("TrafficSedan");
    enemy = CarTemplate("LaserCar");
    // The police template has to stay first in the list: the tests expect a police call to bring
    // it and ordinary traffic to pass over it.
    mgr->trafficCars = {police, traffic};
    mgr->EnemiesVehicals = {enemy};
    e.EndConstruction();
  }

  // A node `d` metres from the camera along `dir`, linked to a far one so that traffic
  // can be placed on it.
  RoadNode* NodeAt(float d, Vector3 dir = Vector3::forward, kits::traffic::RoadMode mode = kits::traffic::RoadMode::OneWay) {
    // dir must be a unit vector for d to be the true distance. With d = 60 and forward, the node
    // is at (0, 1, 60) and its partner at (0, 1, 360), well outside the spawning range. The
    // counter goes up twice per call, so names do not repeat: Node0, Far1, Node2, Far3.
    RoadNode* n = kits::traffic::CreateRoadNode("Node" + std::to_string(nodes_++), dir * d + Vector3{0, 1, 0}, mode);
    RoadNode* far = kits::traffic::CreateRoadNode("Far" + std::to_string(nodes_++), dir * (d + 300) + Vector3{0, 1, 0}, mode);
    RoadNode::Link(n, far);
    RoadNode::Link(far, n);
    return n;
  }
  // Picks out the spawner's cars by the name it gives them, so a car that a test instantiates
  // itself is left out. A car already marked for destruction is skipped although it is still in
  // the list.
  static std::vector<GameObject*> Spawned() {
    std::vector<GameObject*> out;
    for (auto* t : kits::traffic::TrafficCar::All())
      if (t->gameObject()->name == "AIVehicle" && !t->gameObject()->IsBeingDestroyed()) out.push_back(t->gameObject());
    return out;
  }

  GameObject* ground = nullptr;
  GameObject* camera = nullptr;
  AIContoller* mgr = nullptr;
  CreateAI* spawner = nullptr;
  const engine::Template* police = nullptr;
  const engine::Template* traffic = nullptr;
  const engine::Template* enemy = nullptr;
  int nodes_ = 0;
};

// ---- vehicles -----------------------------------------------------------------------

struct NodeCase {
  float distance;
  // Metres from the node to a parked vehicle. Zero would be a blocker on the node itself, so a
  // negative value has to stand for none.
  float blockerFromNode;  // < 0: none
  // Cars expected after five seconds, 0 or 1; it is compared with both the cars found and the
  // manager's count.
  int spawned;
};
class VehicleNodeTest : public PopulationTest, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(VehicleNodeTest, SpawnsOnlyAtFarFreeNodes) {
  const NodeCase c = GetParam();
  RoadNode* node = NodeAt(c.distance);
  if (c.blockerFromNode >= 0) {
    // The blocker is moved sideways along x while the node lies ahead on z, so its centre is
    // exactly blockerFromNode metres from the node. At height 1 the half-metre box also clears the
    // ground.
    GameObject* b = Make("Parked", node->position() + Vector3{c.blockerFromNode, 0, 0});
    b->tag = "Vehicle";
    Box(b, {0.5f, 0.5f, 0.5f});
  }
  // Five seconds give the spawner several rounds. One node still yields one car, because the first
  // car stands there and keeps the node taken.
  Run(5);
  const auto cars = Spawned();
  // Fatal on a mismatch, because cars[0] is read below and must exist.
  ASSERT_EQ(static_cast<int>(cars.size()), c.spawned);
  EXPECT_EQ(mgr->currentVehicles, c.spawned);
  if (c.spawned == 1) {
    EXPECT_EQ(spawner->AiVehicleCreated.Get(), cars[0]);
    EXPECT_EQ(cars[0]->GetComponent<kits::traffic::TrafficCar>()->fromNode.Get(), node);
  }
}
// The distances bracket the allowed band: 39 is too near and 60 is accepted, 99 is accepted and
// 105 is too far. At 60 m, a vehicle 20 m from the node blocks it and one 30 m away does not.
INSTANTIATE_TEST_SUITE_P(Nodes, VehicleNodeTest,
                         ::testing::Values(NodeCase{39, -1, 0}, NodeCase{60, -1, 1}, NodeCase{60, 20, 0},
                                           NodeCase{60, 30, 1}, NodeCase{99, -1, 1}, NodeCase{105, -1, 0}));

// A two-way road's end node leads on only one way: every car spawned there takes it.
TEST_F(PopulationTest, AtATwoWayRoadsEndTrafficTakesTheWayThatLeadsOn) {
  engine::LogCapture log;
  for (int i = 0; i < 6; ++i) {
    // The ends stand at x = -150, -90, -30, 30, 90 and 150. Those at -30 and 30 are about 67 m
    // from the camera and in range; the next pair is already 108 m away. The two in range come
    // from i = 2 and i = 3, so one has its link from the far node and the other has its link to
    // it.
    RoadNode* end = kits::traffic::CreateRoadNode("End" + std::to_string(i), Vector3{-150.0f + 60 * i, 1, 60},
                                                  kits::traffic::RoadMode::TwoWay);
    RoadNode* on = kits::traffic::CreateRoadNode("On" + std::to_string(i), Vector3{-150.0f + 60 * i, 1, 160},
                                                 kits::traffic::RoadMode::TwoWay);
    // Alternate which link the end has, so both ways are needed.
    if (i % 2) RoadNode::Link(end, on);
    else RoadNode::Link(on, end);
  }
  // Set far above the number of nodes, so the limit plays no part in what is spawned.
  mgr->maxVehicles = 100;
  Run(3);
  const auto cars = Spawned();
  // Two cars mean that both nodes in range were used, and with them both directions.
  ASSERT_GE(cars.size(), 2u);
  for (GameObject* c : cars) {
    auto* t = c->GetComponent<kits::traffic::TrafficCar>();
    ASSERT_NE(t->fromNode.Get(), nullptr) << c->name;
    ASSERT_NE(t->toNode.Get(), nullptr);
  }
  EXPECT_EQ(log.CountContaining("has no"), 0u);
}

TEST_F(PopulationTest, TheLimitHoldsAndADestroyedCarFreesItsSlotAtOnce) {
  mgr->maxVehicles = 2;
  NodeAt(60, Vector3::forward);
  NodeAt(60, Vector3::back);
  NodeAt(60, Vector3::right);
  // One frame is enough, because a single round goes on to further nodes until the limit is
  // reached: two of the three get a car.
  Step();
  EXPECT_EQ(Spawned().size(), 2u);
  EXPECT_EQ(mgr->currentVehicles, 2);
  Run(5);
  EXPECT_EQ(Spawned().size(), 2u);
  engine::Destroy(Spawned()[0]);
  // This frame falls between two spawning rounds, so the count can be seen at 1. The next round,
  // within the 2.5 s that follow, fills the slot again.
  Step();
  EXPECT_EQ(mgr->currentVehicles, 1);
  Run(2.5);
  EXPECT_EQ(mgr->currentVehicles, 2);
  EXPECT_EQ(Spawned().size(), 2u);
}

TEST_F(PopulationTest, ThePoliceCarComesOnceAfterTheCall) {
  RoadNode* node = NodeAt(60);
  // The call only leaves a request; the car itself comes with the spawner's next round, which also
  // clears the flag.
  spawner->showPolice();
  EXPECT_TRUE(spawner->isPolice);
  Step();
  auto cars = Spawned();
  ASSERT_EQ(cars.size(), 1u);
  EXPECT_TRUE(cars[0]->GetComponent<kits::traffic::TrafficCar>()->isPolice);
  EXPECT_FALSE(spawner->isPolice);
  engine::Destroy(cars[0]);
  // Long enough for another round, which has to bring an ordinary car now that the request has
  // been used up.
  Run(2.5);
  cars = Spawned();
  ASSERT_EQ(cars.size(), 1u);
  EXPECT_FALSE(cars[0]->GetComponent<kits::traffic::TrafficCar>()->isPolice);
  (void)node;
}

TEST_F(PopulationTest, APoliceCallWaitsForAFreeNode) {
  RoadNode* node = NodeAt(60);
  GameObject* b = Make("Parked", node->position());
  b->tag = "Vehicle";
  Box(b, {0.5f, 0.5f, 0.5f});
  spawner->showPolice();
  // Rounds pass in these three seconds without a free node. The request must survive them, or the
  // call would be lost.
  Run(3);
  EXPECT_TRUE(Spawned().empty());
  EXPECT_TRUE(spawner->isPolice);
  engine::Destroy(b);
  Run(3);
  auto cars = Spawned();
  ASSERT_EQ(cars.size(), 1u);
  EXPECT_TRUE(cars[0]->GetComponent<kits::traffic::TrafficCar>()->isPolice);
}

// The level runs a second spawner (riding on the player's form) that fills vehicle slots
// too. Hunting enemy cars hold every slot but the police-calling car's; when that car is
// destroyed its slot must go to the police car, even though the other spawner, which holds
// no request, comes round first.
TEST_F(PopulationTest, APoliceCallIsServedWhicheverSpawnerComesRoundFirst) {
  e.BeginConstruction();
  // The rider stands where the camera stands, so the nodes are 60 m from both spawners and either
  // one can use them.
  GameObject* rider = Make("EnemySpawner", {0, 1, 0});
  auto* second = rider->AddComponent<CreateAI>();
  second->playerCamera = rider;
  second->createHumans = false;
  e.EndConstruction();
  const engine::Template* caller = engine::Templates::Register("TrafficCaller", [] {
    GameObject* g = GameObject::Create("TrafficCaller");
    g->tag = "Vehicle";
    g->AddComponent<engine::BoxCollider>()->SetSize({2, 1.5f, 4});
    g->AddComponent<kits::traffic::TrafficCar>()->speed = 0;
    auto* hp = g->AddComponent<DamageManager>();
    hp->HP = 100;
    hp->isTrafficCar = true;
    hp->enablePolice = true;
    g->AddComponent<Despawner>()->vehicle = true;
    return g;
  });
  mgr->trafficCars = {police, traffic, caller};
  mgr->maxVehicles = 8;
  // Twelve nodes on a circle of radius 60, about 30 degrees apart. Neighbours are roughly 30.9 m
  // from each other (2 * 60 * sin 0.26), a little more than the 30 m at which the node cases above
  // count a node as free.
  for (int i = 0; i < 12; ++i) NodeAt(60, Vector3(std::cos(i * 0.52f), 0, std::sin(i * 0.52f)));
  // Seven hunters, then the caller in the last slot.
  mgr->maxVehicles = 7;
  Step();
  ASSERT_EQ(mgr->currentVehicles, 7);
  mgr->maxVehicles = 8;
  GameObject* called = engine::Instantiate(caller, {0, 0, 30}, engine::Quaternion::identity);
  mgr->currentVehicles += 1;
  // A car placed by hand needs both steps that go with a spawn: the raised count and the charged
  // slot. With just one of them AuditCounts would report a mismatch, and the slot would not come
  // back properly when the car is destroyed.
  called->GetComponent<Despawner>()->ChargeSlot(Despawner::Slot::Vehicle);
  Run(3);
  ASSERT_EQ(mgr->currentVehicles, 8);
  EXPECT_EQ(mgr->AuditCounts(), "");

  called->GetComponent<DamageManager>()->ApplyDamage(DamagePack(1000, camera));
  // The request may land on either spawner, so the test finds out which one holds it and builds
  // the rest around that.
  CreateAI* requester = spawner->isPolice ? spawner : second;
  ASSERT_TRUE(requester->isPolice);
  CreateAI* other = requester == spawner ? second : spawner;
  EXPECT_FALSE(other->isPolice);
  Step();  // the wreck goes and hands its slot back
  // The slot must still be free here. Had a round already filled it, the timers set below would
  // prove nothing.
  ASSERT_EQ(mgr->currentVehicles, 7);
  other->vehicleTimer = 0;  // the spawner without the request comes round first
  // A timer above zero keeps the requester from having its own round in the next frame, so the
  // police car can come only through the other spawner.
  requester->vehicleTimer = 1.5f;
  Step();
  int policeCars = 0;
  for (GameObject* c : Spawned()) policeCars += c->GetComponent<kits::traffic::TrafficCar>()->isPolice;
  EXPECT_EQ(policeCars, 1);
  // Both flags must be down: serving the call through one spawner has to clear the request held by
  // the other.
  EXPECT_FALSE(spawner->isPolice);
  EXPECT_FALSE(second->isPolice);
  EXPECT_EQ(mgr->currentVehicles, 8);
  EXPECT_EQ(mgr->AuditCounts(), "");
  // Served once: the request does not bring a second police car.
  Run(3);
  policeCars = 0;
  for (GameObject* c : Spawned()) policeCars += c->GetComponent<kits::traffic::TrafficCar>()->isPolice;
  EXPECT_EQ(policeCars, 1);
  EXPECT_EQ(mgr->AuditCounts(), "");
}

TEST_F(PopulationTest, OneShootingCarAtATime) {
  // The list holds nothing but a shooting car, so the second spawn cannot take another enemy and
  // has to fall back on ordinary traffic.
  mgr->EnemiesVehicals = {CarTemplate("ShootingCar", false, true)};
  NodeAt(60, Vector3::forward);
  NodeAt(60, Vector3::back);
  Step();
  auto cars = Spawned();
  ASSERT_EQ(cars.size(), 2u);
  int shooting = 0, police = 0;
  for (auto* c : cars) {
    shooting += c->GetComponent<kits::traffic::TrafficCar>()->isShootingCar;
    police += c->GetComponent<kits::traffic::TrafficCar>()->isPolice;
  }
  EXPECT_EQ(shooting, 1);
  EXPECT_EQ(police, 0);  // ordinary traffic only, never the first template
  EXPECT_TRUE(mm->isShoootingCarActive);
  for (auto* c : cars)
    if (!c->GetComponent<kits::traffic::TrafficCar>()->isShootingCar) engine::Destroy(c);
  Step();
  EXPECT_TRUE(mm->isShoootingCarActive);  // an ordinary car does not clear it
  // Spawned is asked again because cars still holds a pointer to the ordinary car destroyed a
  // frame ago.
  for (auto* c : Spawned())
    if (c->GetComponent<kits::traffic::TrafficCar>()->isShootingCar) engine::Destroy(c);
  Step();
  EXPECT_FALSE(mm->isShoootingCarActive);
}

TEST_F(PopulationTest, SwitchedOffVehiclesSpawnNothingNotEvenFlyers) {
  // Flying enemies depend on this switch as well: the template, the point and the layer mask below
  // are in place, and still none may appear.
  spawner->createVehicles = false;
  spawner->createFlyingEnemies = true;
  mgr->flyingEnemies = {Walker("Drone")};
  NodeAt(60);
  GameObject* point = Make("FlyPoint", {0, 20, 60});
  point->AddComponent<FlyingNode>();
  Box(point, {1, 1, 1})->SetIsTrigger(true);
  // The mask takes in every layer, so the flying points need no layer of their own.
  spawner->flyingEnemyLayer = engine::Physics::AllLayers;
  Run(3);
  EXPECT_EQ(mgr->currentVehicles, 0);
  EXPECT_EQ(mgr->currentFlyingEnemies, 0);
}

TEST_F(PopulationTest, FlyingEnemiesAppearAtFlyingPointsUpToTheLimit) {
  spawner->createFlyingEnemies = true;
  spawner->flyingEnemyLayer = engine::Physics::AllLayers;
  // Two points are offered and one enemy is allowed, so it is the limit that stops the second.
  mgr->maxFlyingEnemies = 1;
  mgr->flyingEnemies = {engine::Templates::Register("Heli", [] {
    GameObject* g = GameObject::Create("Heli");
    g->AddComponent<Despawner>()->flyingEnemy = true;
    return g;
  })};
  mm->currentState = playerstate::car;  // a robot would send flyers away at once
  for (Vector3 at : {Vector3{0, 20, 60}, Vector3{0, 20, -60}}) {
    GameObject* point = Make("FlyPoint", at);
    point->AddComponent<FlyingNode>();
    Box(point, {1, 1, 1})->SetIsTrigger(true);
  }
  Step();
  EXPECT_EQ(mgr->currentFlyingEnemies, 1);
  GameObject* heli = GameObject::Find("Heli");
  ASSERT_NE(heli, nullptr);
  // The points are at height 20, so this shows that the enemy starts at a point and not on the
  // ground.
  EXPECT_GT(heli->transform()->position().y, 19);
}

// ---- on foot ------------------------------------------------------------------------

TEST_F(PopulationTest, OnFootSpawnsOnTheNavigationMesh) {
  ground->SetActive(false);  // only the walkable slab below takes part
  GameObject* walk = Ground(80);
  walk->AddComponent<engine::NavMeshSurface>();
  ASSERT_TRUE(engine::NavMesh::Build());
  MainMenuManager::modeIndex = 3;
  mgr->humans = {Walker("Pedestrian")};
  mgr->pedestrians = mgr->humans;  // what the 10 s reassignment gives outside survival
  // The effect is a bare named object, which lets the test find it and see when it is gone.
  mgr->spawnEffect = engine::Templates::Register("Puff", [] { return GameObject::Create("Puff"); });
  spawner->createHumans = true;
  spawner->createVehicles = false;
  spawner->distance = 20;
  Step();
  EXPECT_EQ(mgr->currentHumans, 1);
  GameObject* walker = GameObject::Find("Pedestrian");
  ASSERT_NE(walker, nullptr);
  const Vector3 at = walker->transform()->position();
  EXPECT_NEAR(at.y, 0, 0.5f);
  EXPECT_LE(Vector3::Distance(at, camera->transform()->position()), 20 + 30 + 1);
  EXPECT_FLOAT_EQ(walker->GetComponent<Despawner>()->clearDistance, 25);
  GameObject* puff = GameObject::Find("Puff");
  ASSERT_NE(puff, nullptr);
  EXPECT_NEAR(puff->transform()->eulerAngles().x, 270, 1e-2f);
  // A Ref turns false once its object is destroyed, which the raw pointer could not show.
  engine::Ref<GameObject> fx(puff);
  Run(2.1);
  EXPECT_FALSE(fx);
  EXPECT_EQ(mgr->currentHumans, 1);  // the next attempt waits 10 s
  // Together with the earlier frames this makes about 10.6 s: past the 10 s wait for the second
  // attempt and well short of a third.
  Run(8.5);
  EXPECT_EQ(mgr->currentHumans, 2);
}

// The ground has no NavMeshSurface here and the test builds no mesh, so a walker has nowhere to be
// placed, although the template and the switch are ready.
TEST_F(PopulationTest, OnFootNeedsTheNavigationMesh) {
  mgr->humans = {Walker("Pedestrian")};
  spawner->createHumans = true;
  spawner->createVehicles = false;
  spawner->distance = 20;
  Run(12);
  EXPECT_EQ(mgr->currentHumans, 0);
  EXPECT_EQ(GameObject::Find("Pedestrian"), nullptr);
}

// ---- template lists -----------------------------------------------------------------

struct ListCase {
  int mode;
  int category;
  // Has to be one of the six keys registered in the test, since looking up an unknown key in the
  // map would add a null template.
  const char* expected;  // "scene", "pedestrians", "cat1".."cat4"
};
class FootListTest : public PopulationTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(FootListTest, TenSecondsInTheFootListFollowsTheMode) {
  const ListCase c = GetParam();
  MainMenuManager::modeIndex = c.mode;
  MainMenuManager::categoryIndex = c.category;
  std::map<std::string, const engine::Template*> lists;
  for (const char* n : {"scene", "pedestrians", "cat1", "cat2", "cat3", "cat4"}) lists[n] = Walker(std::string("W_") + n);
  mgr->humans = {lists["scene"]};
  mgr->pedestrians = {lists["pedestrians"]};
  mgr->Enemies_Category_1 = {lists["cat1"]};
  mgr->Enemies_Category_2 = {lists["cat2"]};
  mgr->Enemies_Category_3 = {lists["cat3"]};
  mgr->Enemies_Category_4 = {lists["cat4"]};
  // The two runs bracket the change at 10 s: after 594 frames the scene's own list must still be
  // there, and after 606 it must have been replaced.
  Run(9.9);
  ASSERT_EQ(mgr->humans.size(), 1u);
  EXPECT_EQ(mgr->humans[0], lists["scene"]);
  Run(0.2);
  ASSERT_EQ(mgr->humans.size(), 1u);
  EXPECT_EQ(mgr->humans[0], lists[c.expected]);
}
// In mode 2 the category picks the list, counted from zero: 0 gives cat1, 2 gives cat3 and 3 gives
// cat4. Category 7 has no list, so the scene's stays. In mode 0 the category is ignored, and 2
// still gives the pedestrians.
INSTANTIATE_TEST_SUITE_P(Modes, FootListTest,
                         ::testing::Values(ListCase{2, 0, "cat1"}, ListCase{2, 2, "cat3"}, ListCase{2, 3, "cat4"},
                                           ListCase{2, 7, "scene"}, ListCase{0, 2, "pedestrians"},
                                           ListCase{3, 0, "pedestrians"}));

// Uses the bare scene without a ready-made manager, so that the mode is set before each manager is
// built; the list is expected to be swapped within its first frame.
TEST_F(EnemyScene, RocketLauncherModeFliesTheSeaList) {
  for (int mode : {1, 0}) {
    MainMenuManager::modeIndex = mode;
    e.BeginConstruction();
    auto* m = Make("Manager")->AddComponent<AIContoller>();
    const auto* sky = Walker("SkyEnemy");
    const auto* sea = Walker("SeaEnemy");
    m->flyingEnemies = {sky};
    m->SeaEnemies = {sea};
    e.EndConstruction();
    Step();
    ASSERT_EQ(m->flyingEnemies.size(), 1u);
    EXPECT_EQ(m->flyingEnemies[0], mode == 1 ? sea : sky) << "mode " << mode;
    engine::Destroy(m->gameObject());
    // Lets the destruction finish, so that the second pass does not run beside the first manager.
    Step();
  }
}

// ---- despawner ----------------------------------------------------------------------

struct FormCase {
  bool human;
  bool flying;
  playerstate form;
  bool removed;
};
class FormDespawnTest : public PopulationTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormDespawnTest, TheNewFormSendsAwayWhatItCannotMeet) {
  const FormCase c = GetParam();
  spawner->createVehicles = false;
  GameObject* g = Make("Spawned", {0, 0, 10});
  auto* d = g->AddComponent<Despawner>();
  d->human = c.human;
  d->flyingEnemy = c.flying;
  // Charge and count are set by hand to agree, as a spawn would leave them. The choice by human
  // alone works because each case sets exactly one of the two kinds.
  d->ChargeSlot(c.human ? Despawner::Slot::Human : Despawner::Slot::FlyingEnemy);
  mgr->currentHumans = c.human ? 1 : 0;
  mgr->currentFlyingEnemies = c.flying ? 1 : 0;
  // Starts in a form that sends neither kind away, so a removal later on can only come from the
  // change of form.
  mm->currentState = playerstate::car;
  Step();
  engine::Ref<GameObject> ref(g);
  ASSERT_TRUE(ref);
  mm->currentState = c.form;
  Step(2);
  EXPECT_EQ(!ref, c.removed);
  EXPECT_EQ(mgr->currentHumans + mgr->currentFlyingEnemies, c.removed ? 0 : 1);
}
// The robot form removes flyers and keeps people on foot; the missile launcher does the reverse.
// As a car the player keeps flyers.
INSTANTIATE_TEST_SUITE_P(Forms, FormDespawnTest,
                         ::testing::Values(FormCase{false, true, playerstate::robot, true},
                                           FormCase{true, false, playerstate::MissileLauncher, true},
                                           FormCase{true, false, playerstate::robot, false},
                                           FormCase{false, true, playerstate::MissileLauncher, false},
                                           FormCase{false, true, playerstate::car, false}));

TEST_F(PopulationTest, FarObjectsGoOnlyOnceOffScreen) {
  spawner->createVehicles = false;
  mm->currentState = playerstate::car;
  auto makeBodyAt = [&](const char* name, float z) {
    GameObject* g = Make(name, {0, 1, z});
    g->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box();
    auto* r = g->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(engine::Material::Create("m"));
    auto* d = g->AddComponent<Despawner>();
    d->myBody = r;
    return engine::Ref<GameObject>(g);
  };
  auto far = makeBodyAt("Far", 160);
  auto near = makeBodyAt("Near", -140);
  // Visibility is known from the first drawn frame on.
  far->GetComponent<Despawner>()->clearDistance = 1000;
  Step();
  far->GetComponent<Despawner>()->clearDistance = 150;
  Step(10);
  EXPECT_TRUE(far);  // in view of the camera
  camera->transform()->SetEulerAngles({0, 180, 0});
  Step(3);
  EXPECT_FALSE(far);
  EXPECT_TRUE(near);  // in view now, and within 150 m anyway
  // Now the near object is off screen at 140 m. It must stay, since being out of view is not
  // enough without the distance.
  camera->transform()->SetEulerAngles({0, 0, 0});
  Step(3);
  EXPECT_TRUE(near);
}

TEST_F(PopulationTest, CountsComeBackHoweverTheObjectGoes) {
  spawner->createVehicles = false;
  mm->currentState = playerstate::car;
  auto charged = [&](const char* name, Despawner::Slot slot, GameObject* parent = nullptr) {
    GameObject* g = Make(name, {0, 0, 5}, parent);
    g->AddComponent<Despawner>()->ChargeSlot(slot);
    return g;
  };
  // The counts match the charges made below: two vehicles, one human and one flyer. The
  // hand-placed object is left out on purpose.
  mgr->currentVehicles = 2;
  mgr->currentHumans = 1;
  mgr->currentFlyingEnemies = 1;
  GameObject* a = charged("A", Despawner::Slot::Vehicle);
  GameObject* holder = Make("Holder");
  charged("B", Despawner::Slot::Vehicle, holder);
  GameObject* h = charged("H", Despawner::Slot::Human);
  GameObject* f = charged("F", Despawner::Slot::FlyingEnemy);
  GameObject* placed = Make("HandPlaced", {0, 0, 5});
  placed->AddComponent<Despawner>()->vehicle = true;
  Step();

  engine::Destroy(a);  // destroyed directly
  Step();
  EXPECT_EQ(mgr->currentVehicles, 1);
  engine::Destroy(holder);  // with the tree it hangs in
  Step();
  EXPECT_EQ(mgr->currentVehicles, 0);
  engine::Destroy(placed);  // took no slot, returns none
  Step();
  // An object without a charge must not lower the count, which would otherwise read -1.
  EXPECT_EQ(mgr->currentVehicles, 0);
  // These objects have no myBody to be seen, so distance alone decides.
  h->transform()->SetPosition({0, 0, 500});  // despawned by distance
  f->transform()->SetPosition({0, 0, -500});
  Step(2);
  EXPECT_EQ(mgr->currentHumans, 0);
  EXPECT_EQ(mgr->currentFlyingEnemies, 0);
}

// ---- path slots ---------------------------------------------------------------------

class ShipPathTest : public PopulationTest {
 protected:
  ShipPathTest() {
    spawner->createVehicles = false;
    // As a robot the player would send the ships away, because they count as flying enemies.
    mm->currentState = playerstate::car;
    for (int i = 0; i < 3; ++i) {
      auto* p = Make("SeaPath" + std::to_string(i))->AddComponent<kits::spline::SplinePath>();
      p->useChildren = false;
      // The paths run side by side, 10 m apart, from z = 20 to z = 80.
      p->SetPoints({{float(i) * 10, 0, 20}, {float(i) * 10, 0, 80}});
      mgr->SeaEnemiesPath.push_back(p);
    }
    ship = engine::Templates::Register("Ship", [] {
      GameObject* g = GameObject::Create("Ship");
      g->AddComponent<kits::spline::SplineMover>()->speed = 0;
      g->AddComponent<WayPointEnemies>()->IsShip = true;
      auto* d = g->AddComponent<Despawner>();
      d->flyingEnemy = true;
      return g;
    });
  }
  // Stands in for the spawner by charging the slot and raising the count. The ship takes its path
  // during Instantiate, so Pathindex can be read without stepping a frame.
  WayPointEnemies* Launch() {
    GameObject* g = engine::Instantiate(ship, {0, 0, 30}, engine::Quaternion::identity);
    g->GetComponent<Despawner>()->ChargeSlot(Despawner::Slot::FlyingEnemy);
    mgr->currentFlyingEnemies += 1;
    return g->GetComponent<WayPointEnemies>();
  }
  const engine::Template* ship = nullptr;
};

TEST_F(ShipPathTest, ThreeShipsTakeThreePathsAndAFourthRemovesItself) {
  std::set<int> taken;
  std::vector<WayPointEnemies*> ships;
  for (int i = 0; i < 3; ++i) {
    ships.push_back(Launch());
    taken.insert(ships.back()->Pathindex);
    EXPECT_EQ(ships.back()->GetComponent<kits::spline::SplineMover>()->path.Get(),
              mgr->SeaEnemiesPath[static_cast<std::size_t>(ships.back()->Pathindex)].Get());
  }
  // The set drops duplicates, so a size of three means that no two ships share a path.
  EXPECT_EQ(taken.size(), 3u);
  EXPECT_EQ(mgr->seaPathOccIndex.size(), 3u);

  engine::Ref<GameObject> fourth(Launch()->gameObject());
  Step();
  EXPECT_FALSE(fourth);
  // The fourth ship raised the count to 4 on launch and gave its slot back when it went.
  EXPECT_EQ(mgr->currentFlyingEnemies, 3);
  // The ship that found no path held none: the three paths stay taken.
  EXPECT_EQ(std::set<int>(mgr->seaPathOccIndex.begin(), mgr->seaPathOccIndex.end()).size(), 3u);
  // If the fourth had released a path it did not hold, this ship would find one free and stay.
  engine::Ref<GameObject> fifth(Launch()->gameObject());
  Step();
  EXPECT_FALSE(fifth);

  // Read before the ship is destroyed, because the pointer is of no use afterwards.
  const int freed = ships[1]->Pathindex;
  engine::Destroy(ships[1]->gameObject());
  Step();
  EXPECT_EQ(mgr->seaPathOccIndex.size(), 2u);
  WayPointEnemies* next = Launch();
  // One path is free, so the new ship has to get exactly that one, however it chooses.
  EXPECT_EQ(next->Pathindex, freed);
  EXPECT_EQ(mgr->seaPathOccIndex.size(), 3u);
}

}  // namespace
}  // namespace enemytest
