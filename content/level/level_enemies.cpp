// The level's opponents and the traffic they move among: the road network over the streets,
// the population manager and its spawners, flying points, the sea and sky paths, the dragon's
// flight, and the hand-placed droids.
//
// Every start is calm: the droids sleep far from every place the player can start (the
// spawn points and the launcher's pose), and nothing is spawned in his sight.
#include <cmath>
#include <string>
#include <vector>

#include "content/droids/droid_templates.h"
#include "content/enemies/enemy_behaviours.h"
#include "content/enemies/enemy_templates.h"
#include "content/level/level_parts.h"
#include "enemies/droids/ai.h"
#include "enemies/droids/ai_activator.h"
#include "enemies/droids/controllers.h"
#include "enemies/population/ai_contoller.h"
#include "enemies/population/create_ai.h"
#include "enemies/population/flying_node.h"
#include "enemies/road/dragon_spawner.h"
#include "kits/spline/spline_path.h"
#include "kits/traffic/road_node.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/renderer.h"

namespace content::level {

namespace {

using engine::GameObject;
using engine::Vector3;
namespace bb = Varnel::Brawlbots;

constexpr float kStreet = kBlockPitch * 0.5f;                       // first street off the centre
constexpr float kOuterRing = kBlockPitch * kBlocksOut + kStreet;    // the road round the city
constexpr float kFieldEdge = kOuterRing + 30;                       // the open ground beyond it
// Road nodes sit just above the road, so the spawner's ray down from a node finds it.
constexpr float kNodeHeight = 0.1f;
constexpr int kNodeLayerMask = 1 << engine::LayerMask::kIgnoreRaycast;

GameObject* Group(const std::string& name, GameObject* parent) {
  return GameObject::Create(name, parent ? parent->transform() : nullptr);
}

// ---- roads --------------------------------------------------------------------------

// Two-way streets along the grid's gaps, each way, and a one-way ring round the city.
void BuildRoads(GameObject* parent) {
  constexpr float kNodeStep = kBlockPitch * 0.5f;
  const int n = static_cast<int>(2 * kOuterRing / kNodeStep);
  std::vector<float> lines;
  for (float s = kStreet; s < kOuterRing; s += kBlockPitch) {
    lines.push_back(s);
    lines.push_back(-s);
  }
  int road = 0;
  for (float line : lines)
    for (bool alongZ : {true, false}) {
      std::vector<Vector3> pts;
      for (int i = 0; i <= n; ++i) {
        const float t = -kOuterRing + kNodeStep * i;
        pts.push_back(alongZ ? Vector3(line, kNodeHeight, t) : Vector3(t, kNodeHeight, line));
      }
      GameObject* g = Group("Road" + std::to_string(road++), parent);
      kits::traffic::CreateRoad(pts, false, kits::traffic::RoadMode::TwoWay, 3.5f, g->transform());
    }
  std::vector<Vector3> ring;
  const float r = kOuterRing;
  for (int i = 0; i < n; ++i) ring.push_back({-r + kNodeStep * i, kNodeHeight, -r});
  for (int i = 0; i < n; ++i) ring.push_back({r, kNodeHeight, -r + kNodeStep * i});
  for (int i = 0; i < n; ++i) ring.push_back({r - kNodeStep * i, kNodeHeight, r});
  for (int i = 0; i < n; ++i) ring.push_back({-r, kNodeHeight, r - kNodeStep * i});
  kits::traffic::CreateRoad(ring, true, kits::traffic::RoadMode::OneWay, 3.5f, Group("RingRoad", parent)->transform());
}

// ---- flying points and paths --------------------------------------------------------

void BuildFlyingNodes(GameObject* parent) {
  int i = 0;
  for (float x = -150; x <= 150; x += kBlockPitch)
    for (float z = -150; z <= 300; z += kBlockPitch) {
      GameObject* g = GameObject::Create("FlyingNode" + std::to_string(i++), parent->transform());
      g->transform()->SetPosition({x, 25, z});
      g->layer = engine::LayerMask::kIgnoreRaycast;
      auto* s = g->AddComponent<engine::SphereCollider>();
      s->SetRadius(1);
      s->SetIsTrigger(true);
      g->AddComponent<FlyingNode>();
    }
}

kits::spline::SplinePath* Loop(const std::string& name, GameObject* parent, Vector3 centre, float rx, float rz,
                               int points) {
  GameObject* g = GameObject::Create(name, parent->transform());
  g->transform()->SetPosition(centre);
  auto* p = g->AddComponent<kits::spline::SplinePath>();
  p->closed = true;
  std::vector<Vector3> pts;
  for (int i = 0; i < points; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
    pts.push_back({rx * std::cos(a), 0, rz * std::sin(a)});
  }
  p->SetPoints(pts);
  return p;
}

// ---- droids -------------------------------------------------------------------------

GameObject* Droid(const char* name, Vector3 at, float yaw, GameObject* parent) {
  GameObject* d = engine::Instantiate(engine::Templates::Find(name), at, engine::Quaternion::Euler(0, yaw, 0));
  if (d) d->transform()->SetParent(parent->transform());
  return d;
}

// The droid waits hidden under its activator until the player comes near.
void SwitchOff(GameObject* droid) {
  auto* a = droid ? droid->GetComponentInChildren<bb::AIActivator>(true) : nullptr;
  if (!a) return;
  a->targetCharacter = droid;
  a->sphereCollider = a->GetComponent<engine::SphereCollider>();
  if (a->sphereCollider) a->activeRadius = a->sphereCollider->radius();
  a->Deactivate();
}

void BuildDroids(GameObject* parent) {
  // East: a squad of wheeled droids asleep behind their activators.
  GameObject* east = Group("DroidSquadEast", parent);
  for (int i = 0; i < 3; ++i)
    SwitchOff(Droid(kWheeledDroid, {kFieldEdge, 0.45f, -30.0f + 12 * i}, 270, east));
  // West: hovering droids, shown and asleep.
  GameObject* west = Group("DroidSquadWest", parent);
  for (int i = 0; i < 3; ++i) Droid(kHoverDroid, {-kFieldEdge, 1.2f, 20.0f - 15 * i}, 90, west);
  // South: a patrol driving up and down the field, awake from the start.
  GameObject* south = Group("DroidPatrolSouth", parent);
  GameObject* route = GameObject::Create("PatrolRoute", south->transform());
  route->transform()->SetPosition({0, 0.45f, -kFieldEdge});
  auto* patrol = route->AddComponent<bb::PatrolRoute>();
  patrol->pingPong = true;
  patrol->points = {{-60, 0, 0}, {-20, 0, 8}, {20, 0, -8}, {60, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    GameObject* d = Droid(kWheeledDroid, {-60.0f + 30 * i, 0.45f, -kFieldEdge}, 90, south);
    auto* ai = d->GetComponentInChildren<bb::AI>(true);
    auto* ret = static_cast<bb::ReturnMoveController*>(ai->behaviourOnLostTrack.Get());
    ret->patrolRoute = patrol;
    ret->nextPatrolPoint = i + 1;
    ret->SetEnabled(true);
  }
  // Turrets on the roofs of the far corner blocks.
  GameObject* roofs = Group("RoofTurrets", parent);
  const float corner = kBlockPitch * kBlocksOut;
  for (float x : {-corner, corner})
    for (float z : {-corner, corner})
      if (GameObject* t = Droid(kTurretDroid, {x, 0.5f, z}, 0, roofs)) t->AddComponent<RoofMount>();
}

// Enemies know the player by the "Player" tag (activators, droid shots, police, debris) and
// aim at his form's collider; forms still without one when the level starts get one.
void MarkPlayerForms(MainManager& m, GameObject* root) {
  for (GameObject* f : PlayerForms(m))
    if (f->tag == "Untagged") f->tag = "Player";
  root->AddComponent<PlayerFormBodies>();
}

}  // namespace

void BuildEnemies(LevelParts& parts) {
  MainManager& m = parts.m;
  GameObject* root = Group("Enemies", nullptr);
  MarkPlayerForms(m, root);

  // Foot enemies, pedestrians, laser cars and police walk and drive the navigation mesh
  // over the ground, round the buildings.
  root->AddComponent<NavMeshBake>();

  GameObject* roads = Group("Roads", root);
  BuildRoads(roads);
  GameObject* flying = Group("FlyingPoints", root);
  BuildFlyingNodes(flying);

  // The spawners: the traffic spawner on the car camera, and the enemy spawner that rides on
  // the player's form whatever it is, whose flying step serves the launcher mode's ships.
  const PopulationLists lists = EnemyPopulationLists();
  CreateAI* enemySpawner = nullptr;
  for (const auto& s : m.AiCreateScript) {
    CreateAI* spawner = s.Get();
    if (!spawner) continue;
    spawner->flyingEnemyLayer = kNodeLayerMask;
    // In the shooter level enemies on foot go once 25 m away and out of sight: they appear
    // within reach.
    spawner->distance = parts.shooterLevel ? 20 : 80;
    spawner->isTPSMode = parts.shooterLevel;
    if (m.carCamera && spawner->gameObject() == m.carCamera.Get()) {
      spawner->playerCamera = m.carCamera;
    } else {
      enemySpawner = spawner;
      spawner->playerCamera = spawner->gameObject();
      spawner->gameObject()->AddComponent<FollowPlayerForm>();
      spawner->gameObject()->AddComponent<SeaEnemySwitch>();
    }
  }

  GameObject* population = Group("Population", root);
  auto* mgr = population->AddComponent<AIContoller>();
  mgr->showStatus = false;
  mgr->playerCamera = enemySpawner ? enemySpawner->gameObject() : m.carCamera.Get();
  mgr->trafficCars = lists.trafficCars;
  mgr->EnemiesVehicals = lists.enemyCars;
  mgr->pedestrians = parts.shooterLevel ? lists.shooterModeFoot : lists.pedestrians;
  mgr->humans = mgr->pedestrians;  // until the mode's list replaces it
  mgr->flyingEnemies = lists.flying;
  mgr->SeaEnemies = lists.sea;
  mgr->Enemies_Category_1 = lists.categories[0];
  mgr->Enemies_Category_2 = lists.categories[1];
  mgr->Enemies_Category_3 = lists.categories[2];
  mgr->Enemies_Category_4 = lists.categories[3];
  mgr->spawnEffect = engine::Templates::Find(kSpawnEffect);
  GameObject* paths = Group("EnemyPaths", root);
  for (int i = 0; i < 3; ++i) {
    mgr->SeaEnemiesPath.emplace_back(Loop("SeaPath" + std::to_string(i), paths,
                                          {-120.0f + 120 * i, 0.5f, kCoastZ + 90.0f + 15 * i}, 45, 30, 10));
    mgr->skyEnemiesPath.emplace_back(Loop("SkyPath" + std::to_string(i), paths,
                                          {-80.0f + 80 * i, 35.0f + 5 * i, -40.0f + 40 * i}, 70, 55, 12));
  }

  // The dragon circles over the rooftops (the tallest reach 36 m), some while into the
  // level, near enough the streets for its breath (80 m) to reach the player anywhere in
  // the city at some point of its round.
  GameObject* lair = Group("DragonSpawner", root);
  kits::spline::SplinePath* flight = Loop("DragonFlight", lair, {0, 45, 0}, 60, 55, 14);
  auto* dragons = lair->AddComponent<DragonSpawner>();
  dragons->dragon = engine::Templates::Find(kDragon);
  dragons->waypointManager = flight;
  lair->AddComponent<DragonSchedule>();

  BuildDroids(Group("Droids", root));
}

}  // namespace content::level
