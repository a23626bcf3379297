// Drone flight kit: ready-made objects. CreateDrone builds a drone (collider, body with four
// propellers, movement controller); BuildDemoScene lays out a small field to fly it by hand
// with the keyboard (W/S, A/D, E up, Q down) and the mouse (turn).
#pragma once

#include <string>

#include "kits/drone/drone.h"
#include "platform/math/vector3.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace kits::drone {

// The drone's origin is the centre of its body.
engine::GameObject* CreateDrone(const std::string& name, const engine::Vector3& position,
                                const DroneSettings& settings = DefaultDroneSettings(),
                                engine::Transform* parent = nullptr);

// A camera object with a DroneCamera following `target` (which it then controls).
DroneCamera* CreateDroneCamera(const std::string& name, engine::GameObject* target);

// Ground, a few boxes to fly round, a drone that reads the named axes, and its camera.
void BuildDemoScene(engine::Scene& scene);

}  // namespace kits::drone
