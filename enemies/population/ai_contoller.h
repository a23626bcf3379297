// The population manager of a level: limits, the template lists the spawner picks from
// (chosen by game mode and survival category), the live counts and the sea and sky path
// slots. One per level, reached through `manager`.
#pragma once

#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"

namespace kits::spline {
class SplinePath;
}

class AIContoller : public engine::MonoBehaviour {
  FS_OBJECT(AIContoller, engine::MonoBehaviour)
  using Templates = std::vector<engine::TemplateRef>;
  using Paths = std::vector<engine::Ref<kits::spline::SplinePath>>;

  static inline engine::Ref<AIContoller> manager;

  static constexpr float kAssignHumansDelay = 10;  // s after creation

  bool showStatus = true;
  int maxVehicles = 8;
  int maxHumans = 8;
  int maxFlyingEnemies = 8;
  engine::Ref<engine::GameObject> playerCamera;
  Templates trafficCars;  // the first is the police car
  Templates EnemiesVehicals;
  Templates humans;       // what the spawner creates on foot
  Templates pedestrians;
  Templates flyingEnemies;
  Templates SeaEnemies;
  Templates Enemies_Category_1, Enemies_Category_2, Enemies_Category_3, Enemies_Category_4;
  engine::TemplateRef spawnEffect = nullptr;
  Paths SeaEnemiesPath;
  Paths skyEnemiesPath;
  std::vector<int> seaPathOccIndex;
  std::vector<int> skyPathOccIndex;
  int currentVehicles = 0;
  int currentHumans = 0;
  int currentFlyingEnemies = 0;
  engine::Ref<engine::Transform> player;
  // Developer frame-rate readout.
  int frameCount = 0;
  float dt = 0;
  float fps = 0;
  float updateRate = 10;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void AssignHumans();

  // "" when every live count is within its limit and equals the live spawned objects
  // charged to it, and every taken path slot belongs to a live ship or helicopter;
  // otherwise what disagrees. For soak runs and scripted checks.
  std::string AuditCounts() const;

  // Returns a path slot; only the first matching entry goes, so a slot taken twice by
  // mistake is not freed twice.
  static void ReleasePath(std::vector<int>& taken, int index);
};
