// The spawned population and the road enemies as templates: traffic (the police car first),
// enemy cars, pedestrians, enemies on foot for every survival category, flying, sea and sky
// enemies, the dragon, and their shots and effects.
#pragma once

#include <vector>

#include "platform/core/template.h"

namespace content {

inline constexpr const char* kPoliceCar = "PoliceCar";
inline constexpr const char* kTrafficSedan = "TrafficSedan";
inline constexpr const char* kTrafficVan = "TrafficVan";
inline constexpr const char* kTrafficCaller = "TrafficCaller";  // destroying it calls the police
inline constexpr const char* kLaserCar = "LaserCar";
inline constexpr const char* kShootingCar = "ShootingCar";
inline constexpr const char* kPedestrian = "Pedestrian";
inline constexpr const char* kPedestrianRunner = "PedestrianRunner";
inline constexpr const char* kFootSoldier = "FootSoldier";    // AI shooter
inline constexpr const char* kFootBrawler = "FootBrawler";    // AI melee
inline constexpr const char* kHeavySoldier = "HeavySoldier";  // AI shooter, tougher
inline constexpr const char* kWalkingRobot = "WalkingRobot";  // two hand guns
inline constexpr const char* kFlyingDrone = "FlyingDrone";
inline constexpr const char* kHelicopter = "Helicopter";
inline constexpr const char* kEnemyShip = "EnemyShip";
inline constexpr const char* kDragon = "Dragon";
inline constexpr const char* kEnemyBullet = "EnemyBullet";
inline constexpr const char* kEnemyRocket = "EnemyRocket";
inline constexpr const char* kSpawnEffect = "SpawnEffect";

// Registers every template above; calling it again replaces them with the same.
void RegisterEnemyTemplates();

// The lists the population manager takes, by name.
struct PopulationLists {
  std::vector<engine::TemplateRef> trafficCars, enemyCars, pedestrians, shooterModeFoot, flying, sea;
  std::vector<engine::TemplateRef> categories[4];
};
PopulationLists EnemyPopulationLists();

}  // namespace content
