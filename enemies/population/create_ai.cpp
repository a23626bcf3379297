/*
 * Spawns vehicles, flying enemies and people on foot around the player, each kind on its own
 * countdown in Update. Vehicles and flyers appear at colliders found around the camera, people at
 * random points on the navigation mesh. Each spawn checks the manager's limit, raises its live
 * count, creates the object and charges a Despawner with the slot, which gives the count back when
 * the object is destroyed. Spawners also share a list of themselves, so that a police request made
 * to one can be served by another.
 */
#include "enemies/population/create_ai.h"

#include "enemies/population/ai_contoller.h"
#include "enemies/population/despawner.h"
#include "enemies/population/flying_node.h"
#include "frontend/main_menu_manager.h"
#include "kits/traffic/road_node.h"
#include "kits/traffic/traffic_car.h"
#include "level/main_manager.h"
#include "level/progress/progress.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/time/time.h"

using engine::Vector3;

FS_REGISTER(CreateAI) {
  t.Field("createVehicles", &CreateAI::createVehicles);
  t.Field("createHumans", &CreateAI::createHumans);
  t.Field("createFlyingEnemies", &CreateAI::createFlyingEnemies);
  t.Field("isPolice", &CreateAI::isPolice);
  t.Field("nodeMask", &CreateAI::nodeMask);
  t.Field("InstantiateTime", &CreateAI::InstantiateTime);
  t.Field("enemyInstantiateTime", &CreateAI::enemyInstantiateTime);
  t.Field("flyingEnemyInstantiateTime", &CreateAI::flyingEnemyInstantiateTime);
  t.Field("offsetDistance", &CreateAI::offsetDistance);
  t.Field("vehicleTimer", &CreateAI::vehicleTimer);
  t.Field("humanTimer", &CreateAI::humanTimer);
  t.Field("flyingEnemyTimer", &CreateAI::flyingEnemyTimer);
  t.Field("AICScript", &CreateAI::AICScript);
  t.Field("AiVehicleCreated", &CreateAI::AiVehicleCreated);
  t.Field("selectedTemplate", &CreateAI::selectedTemplate);
  t.Field("randomWay", &CreateAI::randomWay);
  t.Field("selectedCollider", &CreateAI::selectedCollider);
  t.Field("playerCamera", &CreateAI::playerCamera);
  t.Field("pCamera", &CreateAI::pCamera);
  t.Field("flyingEnemyLayer", &CreateAI::flyingEnemyLayer);
  t.Field("ShootingCar", &CreateAI::ShootingCar);
  t.Field("isTPSMode", &CreateAI::isTPSMode);
  t.Field("distance", &CreateAI::distance);
  t.Op("showPolice", &CreateAI::showPolice);
}

namespace {

// Random pick from index `first` onwards, or null when nothing lies there. The upper bound is
// exclusive: five entries with first = 1 give index 1 to 4.
engine::TemplateRef PickFrom(const std::vector<engine::TemplateRef>& list, int first = 0) {
  const int n = static_cast<int>(list.size());
  if (n <= first) return nullptr;
  return list[static_cast<std::size_t>(engine::Random::Global().Range(first, n))];
}

// The spawned tree's despawner is charged with the slot just counted. A template without
// one gets one, so that its slot still comes back when it goes.
void Charge(engine::GameObject* spawned, Despawner::Slot slot, bool shootingCar = false) {
  // Inactive children are searched too, so a despawner on a hidden part is reused rather than
  // doubled. One that is found keeps its own flags, which may differ from `slot`; the count to
  // give back follows `slot` alone.
  Despawner* d = spawned->GetComponentInChildren<Despawner>(true);
  if (!d) {
    d = spawned->AddComponent<Despawner>();
    d->myRoot = spawned;
    d->myBody = spawned->GetComponentInChildren<engine::Renderer>(true);
    d->human = slot == Despawner::Slot::Human;
    d->vehicle = slot == Despawner::Slot::Vehicle;
    d->flyingEnemy = slot == Despawner::Slot::FlyingEnemy;
  }
  d->ChargeSlot(slot, shootingCar);
}

// Every spawner that has woken, so that one can serve a police request another holds.
std::vector<engine::Ref<CreateAI>> g_spawners;
// The list is a global and not tied to a level, so its clearing is registered once, during static
// initialisation.
[[maybe_unused]] const bool fs_spawners_reset = (engine::RegisterStaticReset([] { g_spawners.clear(); }), true);

}  // namespace

void CreateAI::Awake() {
  AICScript = AIContoller::manager;
  std::erase_if(g_spawners, [](const engine::Ref<CreateAI>& r) { return !r; });
  g_spawners.emplace_back(this);
}

void CreateAI::OnDestroy() {
  std::erase_if(g_spawners, [this](const engine::Ref<CreateAI>& r) { return !r || r.Get() == this; });
}

// This spawner's own request comes first, then the earliest woken other spawner with the same
// manager. Null means no police car is wanted.
CreateAI* CreateAI::PoliceRequester(AIContoller& mgr) {
  if (isPolice) return this;
  for (const auto& r : g_spawners) {
    CreateAI* s = r.Get();
    if (s && s != this && s->isPolice && s->Manager() == &mgr) return s;
  }
  return nullptr;
}

// A camera that is already set is kept; otherwise the main camera is used, or failing that the
// first one listed.
void CreateAI::Start() {
  if (!pCamera) {
    pCamera = engine::Camera::main();
    if (!pCamera) {
      const auto cams = engine::Camera::allCameras();
      if (!cams.empty()) pCamera = cams.front();
    }
  }
}

AIContoller* CreateAI::Manager() {
  if (!AICScript) AICScript = AIContoller::manager;  // the manager may wake after us
  return AICScript.Get();
}

// A timer at exactly 0 means "spawn now". MoveTowards stops at its target instead of passing it,
// so the comparison with 0 is sure to be met; a plain subtraction could skip over it.
void CreateAI::Update() {
  AIContoller* mgr = Manager();
  if (!mgr) return;
  const float dt = engine::Time::deltaTime;

  if (createHumans && !mgr->humans.empty()) {
    if (humanTimer == 0) {
      SpawnOnFoot(PickFrom(mgr->humans));
      // Restarted even if SpawnOnFoot created nobody, so a failed try costs the full interval.
      humanTimer = enemyInstantiateTime;
    } else {
      humanTimer = engine::Mathf::MoveTowards(humanTimer, 0, dt);
    }
  }

  // Flying enemies sit behind this test too: createFlyingEnemies has no effect while
  // createVehicles is off.
  if (!createVehicles) return;

  if (vehicleTimer == 0) SpawnVehicles(*mgr);
  else vehicleTimer = engine::Mathf::MoveTowards(vehicleTimer, 0, dt);

  if (createFlyingEnemies) {
    if (flyingEnemyTimer == 0) SpawnFlyingEnemies(*mgr);
    else flyingEnemyTimer = engine::Mathf::MoveTowards(flyingEnemyTimer, 0, dt);
  }
}

// Leaves its result in selectedCollider, which is empty when there is no camera. The minimum is
// measured to the collider's transform: at 39 m it is dropped, at 40 m it is kept.
void CreateAI::FindSpawnPoints(int mask) {
  selectedCollider.clear();
  if (!playerCamera) return;
  const Vector3 centre = playerCamera->transform()->position();
  // Road nodes are small triggers: the query must see triggers whatever the global setting.
  engine::Physics::OverlapSphere(centre, kSearchRadius, overlaps_, mask, engine::QueryTriggerInteraction::Collide);
  for (engine::Collider* c : overlaps_) {
    if (Vector3::Distance(centre, c->transform()->position()) >= kMinSpawnDistance) selectedCollider.push_back(c);
  }
}

// One pass tries every road node found, so several cars can appear at once, up to the limit. The
// timer restarts once a node has been tried, even if no car came of it; with no node found it
// stays at 0 and the search runs again next frame.
void CreateAI::SpawnVehicles(AIContoller& mgr) {
  FindSpawnPoints(nodeMask);
  // Spawning may change the public selectedCollider: walk a copy.
  found_.assign(selectedCollider.begin(), selectedCollider.end());
  for (const auto& c : found_) {
    // The list must not be empty here, because SpawnVehicleAt takes its front element for a police
    // car.
    if (!c || mgr.trafficCars.empty()) continue;
    auto* node = c->gameObject()->GetComponent<kits::traffic::RoadNode>();
    if (!node) continue;
    SpawnVehicleAt(mgr, *node);
    vehicleTimer = InstantiateTime;
  }
}

void CreateAI::SpawnFlyingEnemies(AIContoller& mgr) {
  FindSpawnPoints(flyingEnemyLayer);
  // Spawning may change the public selectedCollider: walk a copy.
  found_.assign(selectedCollider.begin(), selectedCollider.end());
  for (const auto& c : found_) {
    if (!c || mgr.flyingEnemies.empty()) continue;
    if (!c->gameObject()->GetComponent<FlyingNode>()) continue;
    SpawnFlyingAt(mgr, c->transform()->position());
    flyingEnemyTimer = InstantiateTime;
  }
}

// True when no collider with this tag lies within offsetDistance of the point, triggers included.
// It overwrites overlaps_, so callers must not be walking that buffer.
bool CreateAI::Clear(const Vector3& point, const char* tag) const {
  engine::Physics::OverlapSphere(point, offsetDistance, overlaps_, engine::Physics::AllLayers,
                                 engine::QueryTriggerInteraction::Collide);
  for (engine::Collider* c : overlaps_)
    if (c->CompareTag(tag)) return false;
  return true;
}

void CreateAI::SpawnVehicleAt(AIContoller& mgr, kits::traffic::RoadNode& node) {
  const Vector3 at = node.position();
  const bool free = Clear(at, "Vehicle");
  MainManager* mm = MainManager::Instance.Get();
  CreateAI* requester = PoliceRequester(mgr);
  const bool police = requester != nullptr;
  // A police request overrides the other choices. Otherwise EnemiesVehicals is used until a
  // shooting car is active, and then ordinary traffic, where starting at index 1 leaves out the
  // police car.
  if (police) selectedTemplate = mgr.trafficCars.front();
  else if (!(mm && mm->isShoootingCarActive)) selectedTemplate = PickFrom(mgr.EnemiesVehicals);
  else selectedTemplate = PickFrom(mgr.trafficCars, 1);

  if (!free || !selectedTemplate) return;
  if (mgr.currentVehicles >= mgr.maxVehicles) return;
  engine::RaycastHit hit;
  // The car needs ground below the node; it is created half a metre above the point hit.
  if (!engine::Physics::Raycast(at, Vector3::down, hit)) return;

  // The police request is used up only by the police car actually appearing.
  if (police) requester->isPolice = false;
  // Counted before creation and taken back if that fails, since no despawner would exist to return
  // the slot.
  mgr.currentVehicles += 1;
  engine::GameObject* car = engine::Instantiate(selectedTemplate, hit.point + Vector3::up * 0.5f,
                                                engine::Quaternion::identity);
  if (!car) {
    mgr.currentVehicles -= 1;
    return;
  }
  AiVehicleCreated = car;
  auto* traffic = car->GetComponentInChildren<kits::traffic::TrafficCar>(true);
  const bool shooting = traffic && traffic->isShootingCar;
  if (shooting && mm) mm->isShoootingCarActive = true;
  // Charged as the shooting car only if the flag was really set above, so that the despawner
  // clears just what this car claimed.
  Charge(car, Despawner::Slot::Vehicle, shooting && mm);

  car->name = "AIVehicle";
  // Without a TrafficCar the object stays where it was created, still counted and charged.
  if (!traffic) return;
  if (!node.twoWay()) {
    // On a one-way road the offset is random across the lane: a laneWidth of 4 gives -2 to 2.
    const float half = node.laneWidth / 2;
    traffic->PlaceAt(&node, kits::traffic::TravelDirection::Forward, engine::Random::Global().Range(-half, half));
  } else {
    // Gives 1 (forward) or 2 (backward), as the upper bound is exclusive.
    randomWay = engine::Random::Global().Range(1, 3);
    // At the end of a two-way road only one way leads on.
    if (randomWay == 1 && !node.next && node.previous) randomWay = 2;
    // The two corrections cannot undo each other: with no next but a previous node, 1 becomes 2,
    // and this line then leaves it alone. With neither neighbour the random choice stands.
    if (randomWay == 2 && !node.previous && node.next) randomWay = 1;
    traffic->PlaceAt(&node,
                     randomWay == 1 ? kits::traffic::TravelDirection::Forward : kits::traffic::TravelDirection::Backward,
                     node.laneWidth);
  }
}

// Unlike a car, the enemy is created exactly at the point, with no search for ground.
void CreateAI::SpawnFlyingAt(AIContoller& mgr, const Vector3& point) {
  const bool free = Clear(point, "Enemy");
  selectedTemplate = PickFrom(mgr.flyingEnemies);
  if (!free || !selectedTemplate || mgr.currentFlyingEnemies >= mgr.maxFlyingEnemies) return;
  mgr.currentFlyingEnemies += 1;
  engine::GameObject* enemy = engine::Instantiate(selectedTemplate, point, engine::Quaternion::identity);
  if (!enemy) {
    mgr.currentFlyingEnemies -= 1;
    return;
  }
  AiVehicleCreated = enemy;
  Charge(enemy, Despawner::Slot::FlyingEnemy);
}

void CreateAI::SpawnOnFoot(engine::TemplateRef t) {
  AIContoller* mgr = Manager();
  if (!mgr || !t) return;
  // A random point within `distance` of the spawner, usually off the ground; the mesh query moves
  // it to a walkable place or gives up.
  const Vector3 p = transform()->position() + engine::Random::Global().insideUnitSphere() * distance;
  engine::NavMeshHit hit;
  if (!engine::NavMesh::SamplePosition(p, hit, kNavSampleRadius, engine::NavMesh::AllAreas)) return;
  if (mgr->currentHumans >= mgr->maxHumans) return;
  mgr->currentHumans += 1;
  engine::GameObject* spawned = engine::Instantiate(t, hit.position, engine::Quaternion::identity);
  if (!spawned) {
    mgr->currentHumans -= 1;
    return;
  }
  Charge(spawned, Despawner::Slot::Human);
  if (MainMenuManager::modeIndex == static_cast<int>(GameMode::Shooter)) {
    // Charge has made sure that a despawner exists, so this replaces its distance for this one
    // object, not for the template.
    if (auto* d = spawned->GetComponentInChildren<Despawner>(true)) d->clearDistance = kShooterClearDistance;
  }
  // The effect is not part of the population: it takes no slot and removes itself after its
  // lifetime.
  if (mgr->spawnEffect) {
    engine::GameObject* fx = engine::Instantiate(mgr->spawnEffect, hit.position, engine::Quaternion::Euler(-90, 0, 0));
    if (fx) engine::Destroy(fx, kSpawnEffectLifetime);
  }
}

// The request is a flag, not a counter: calling this again before the car appears still yields one
// car.
void CreateAI::showPolice() {
  isPolice = true;
  engine::Debug::Log("is Police Enabled");
}
