// The traffic and enemy spawner. It sits on the level's car camera; the level controller
// switches what it creates as the player changes form and stops it when the level ends.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/physics/physics.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine
namespace kits::traffic {
class RoadNode;
}
class AIContoller;

class CreateAI : public engine::MonoBehaviour {
  FS_OBJECT(CreateAI, engine::MonoBehaviour)
  bool createVehicles = true;        // vehicles (and flying enemies) are spawned
  bool createHumans = true;          // pedestrians or enemies on foot are spawned
  bool createFlyingEnemies = false;  // flying enemies are spawned
  bool isPolice = false;             // the next vehicle spawned is the police car

  static constexpr float kSearchRadius = 100;   // m around the camera searched for spawn points
  static constexpr float kMinSpawnDistance = 40;  // m: nearer points are in view of the player
  static constexpr float kNavSampleRadius = 30;   // m from a random point to the mesh
  static constexpr float kShooterClearDistance = 25;
  static constexpr float kSpawnEffectLifetime = 2;

  int nodeMask = engine::Physics::AllLayers;
  float InstantiateTime = 2;
  float enemyInstantiateTime = 10;
  float flyingEnemyInstantiateTime = 5;
  float offsetDistance = 25;
  float vehicleTimer = 0;
  float humanTimer = 0;
  float flyingEnemyTimer = 0;
  engine::Ref<AIContoller> AICScript;
  engine::Ref<engine::GameObject> AiVehicleCreated;
  engine::TemplateRef selectedTemplate = nullptr;
  int randomWay = 1;
  std::vector<engine::Ref<engine::Collider>> selectedCollider;
  engine::Ref<engine::GameObject> playerCamera;
  engine::Ref<engine::Camera> pCamera;
  int flyingEnemyLayer = 0;
  engine::Ref<engine::GameObject> ShootingCar;
  bool isTPSMode = false;
  float distance = 100;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void showPolice();

 private:
  AIContoller* Manager();
  void SpawnOnFoot(engine::TemplateRef t);
  void SpawnVehicles(AIContoller& mgr);
  void SpawnFlyingEnemies(AIContoller& mgr);
  void SpawnVehicleAt(AIContoller& mgr, kits::traffic::RoadNode& node);
  void SpawnFlyingAt(AIContoller& mgr, const engine::Vector3& point);
  // Spawn points of a query: colliders within the search radius and at least the minimum
  // distance from the camera.
  void FindSpawnPoints(int mask);
  bool Clear(const engine::Vector3& point, const char* tag) const;
  // The spawner whose police request the next vehicle placed for `mgr` serves: this one's
  // own, else one held by another spawner of the same population (a level runs more than
  // one, and the request must not wait behind the spawner that keeps winning the slots).
  CreateAI* PoliceRequester(AIContoller& mgr);

  // Kept from call to call: the spawn checks run every frame while the spawner waits, and
  // must not allocate once warm.
  mutable std::vector<engine::Collider*> overlaps_;
  std::vector<engine::Ref<engine::Collider>> found_;
};
