/*
 * Holds the population state of a level, which spawners and despawners share through the static
 * `manager`: template lists, limits, live counts and taken path slots. Awake publishes the
 * instance, Start may swap the flying list, and a delayed AssignHumans picks who appears on foot.
 * CreateAI raises the counts and Despawner lowers them; AuditCounts only compares them with the
 * objects that exist.
 */
#include "enemies/population/ai_contoller.h"

#include <algorithm>

#include "enemies/population/despawner.h"
#include "enemies/population/way_point_enemies.h"
#include "frontend/main_menu_manager.h"
#include "platform/core/engine.h"
#include "kits/spline/spline_path.h"
#include "level/progress/progress.h"
#include "platform/core/register.h"
#include "platform/time/time.h"

FS_REGISTER(AIContoller) {
  using A = AIContoller;
  t.Static("manager", &A::manager);
  t.Field("showStatus", &A::showStatus);
  t.Field("maxVehicles", &A::maxVehicles);
  t.Field("maxHumans", &A::maxHumans);
  t.Field("maxFlyingEnemies", &A::maxFlyingEnemies);
  t.Field("playerCamera", &A::playerCamera);
  t.Field("trafficCars", &A::trafficCars);
  t.Field("EnemiesVehicals", &A::EnemiesVehicals);
  t.Field("humans", &A::humans);
  t.Field("pedestrians", &A::pedestrians);
  t.Field("flyingEnemies", &A::flyingEnemies);
  t.Field("SeaEnemies", &A::SeaEnemies);
  t.Field("Enemies_Category_1", &A::Enemies_Category_1);
  t.Field("Enemies_Category_2", &A::Enemies_Category_2);
  t.Field("Enemies_Category_3", &A::Enemies_Category_3);
  t.Field("Enemies_Category_4", &A::Enemies_Category_4);
  t.Field("spawnEffect", &A::spawnEffect);
  t.Field("SeaEnemiesPath", &A::SeaEnemiesPath);
  t.Field("skyEnemiesPath", &A::skyEnemiesPath);
  t.Field("seaPathOccIndex", &A::seaPathOccIndex);
  t.Field("skyPathOccIndex", &A::skyPathOccIndex);
  t.Field("currentVehicles", &A::currentVehicles);
  t.Field("currentHumans", &A::currentHumans);
  t.Field("currentFlyingEnemies", &A::currentFlyingEnemies);
  t.Field("player", &A::player);
  t.Field("frameCount", &A::frameCount);
  t.Field("dt", &A::dt);
  t.Field("fps", &A::fps);
  t.Field("updateRate", &A::updateRate);
  t.Op("AssignHumans", &A::AssignHumans);
  t.Op("AuditCounts", &A::AuditCounts);
}

// The last instance to wake takes over `manager`. Without a playerCamera `player` is not set here,
// and while it is null Despawner skips its distance test.
void AIContoller::Awake() {
  if (playerCamera) player = playerCamera->transform();
  manager = this;
  // Until this fires, `humans` keeps the list it was set up with; while that list is empty,
  // CreateAI spawns nobody on foot.
  Invoke("AssignHumans", kAssignHumansDelay);
}

// In this mode the sea templates replace the flying ones, so they are spawned at flying nodes and
// count against maxFlyingEnemies.
void AIContoller::Start() {
  if (MainMenuManager::modeIndex == static_cast<int>(GameMode::RocketLauncher)) flyingEnemies = SeaEnemies;
}

void AIContoller::Update() {
  if (!showStatus || updateRate <= 0) return;
  ++frameCount;
  dt += engine::Time::unscaledDeltaTime;
  // At updateRate 10 a window is 0.1 s: with 16 ms frames the seventh brings dt to 0.112, fps
  // becomes 7 / 0.112 = 62.5, and 0.012 s stays in dt.
  if (dt > 1 / updateRate) {
    fps = static_cast<float>(frameCount) / dt;
    frameCount = 0;
    dt -= 1 / updateRate;
  }
}

void AIContoller::OnDestroy() {
  // A newer manager may already have replaced this one, and must stay reachable.
  if (manager == this) manager = nullptr;
}

void AIContoller::AssignHumans() {
  if (MainMenuManager::modeIndex != static_cast<int>(GameMode::Survival)) {
    humans = pedestrians;
    return;
  }
  switch (MainMenuManager::categoryIndex) {
    case 0: humans = Enemies_Category_1; break;
    case 1: humans = Enemies_Category_2; break;
    case 2: humans = Enemies_Category_3; break;
    case 3: humans = Enemies_Category_4; break;
    // An unknown category leaves `humans` as it was.
    default: break;
  }
}

void AIContoller::ReleasePath(std::vector<int>& taken, int index) {
  auto it = std::find(taken.begin(), taken.end(), index);
  if (it != taken.end()) taken.erase(it);
}

std::string AIContoller::AuditCounts() const {
  int live[4] = {0, 0, 0, 0};
  // Inactive objects are included, as they still hold their slot. Uncharged ones are tallied under
  // None, which no check reads.
  for (Despawner* d : engine::FindObjectsOfType<Despawner>(true)) ++live[static_cast<int>(d->chargedSlot())];
  std::string out;
  // One count can fail both tests: 9 with limit 8 and 8 alive reports "over its limit" and "but 8
  // alive".
  auto check = [&](const char* name, int count, int limit, int alive) {
    if (count > limit) out += std::string(name) + " " + std::to_string(count) + " over its limit " + std::to_string(limit) + "; ";
    if (count != alive) out += std::string(name) + " " + std::to_string(count) + " but " + std::to_string(alive) + " alive; ";
  };
  check("currentHumans", currentHumans, maxHumans, live[static_cast<int>(Despawner::Slot::Human)]);
  check("currentVehicles", currentVehicles, maxVehicles, live[static_cast<int>(Despawner::Slot::Vehicle)]);
  check("currentFlyingEnemies", currentFlyingEnemies, maxFlyingEnemies, live[static_cast<int>(Despawner::Slot::FlyingEnemy)]);
  std::vector<int> sky, sea;
  for (WayPointEnemies* w : engine::FindObjectsOfType<WayPointEnemies>(true))
    if (w->holdsPath()) (w->Isheli && !w->IsShip ? sky : sea).push_back(w->Pathindex);
  // Each taken entry uses up one holder, so duplicates show: taken {2, 2} with held {2} reports
  // slot 2 once as taken by nobody. `held` is a copy because matches are erased from it.
  auto paths = [&](const char* name, const std::vector<int>& taken, std::vector<int> held) {
    for (int i : taken) {
      auto it = std::find(held.begin(), held.end(), i);
      if (it == held.end()) out += std::string(name) + " slot " + std::to_string(i) + " taken by nobody; ";
      else held.erase(it);
    }
    for (int i : held) out += std::string(name) + " slot " + std::to_string(i) + " held but not taken; ";
  };
  paths("skyPathOccIndex", skyPathOccIndex, sky);
  paths("seaPathOccIndex", seaPathOccIndex, sea);
  return out;
}
