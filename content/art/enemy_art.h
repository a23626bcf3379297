// Models for what the player meets in the streets, the sea and the sky: road cars (sedan,
// van, taxi, police with its light bar, the gun car), the laser car, the walking robot, the
// helicopter (its rotors spin), the enemy ship and the dragon. People and the flying drone
// are in people_art.h.
//
// Each Dress call takes an enemy as its template built it (plain boxes that hold the
// colliders, hit points and the renderer the population watches) and only changes what is
// drawn: the renderer that stands for the body draws the model instead of its box, keeping
// its own material in slot 0 (its paint, which burns and fades as before), and the other
// plain parts stop drawing. Nothing is built in headless runs (BuildLooks).
#pragma once

#include "platform/math/vector3.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace content::art {

enum class RoadCar { Sedan, Van, Taxi, Police, Gunner };

// `shell` draws the car's body box of `size`, centred on its own object.
void DressRoadCar(engine::GameObject* car, engine::MeshRenderer* shell, engine::Vector3 size, RoadCar kind);
// `torso` draws the robot's chest box; the robot stands on its origin, `height` tall.
void DressWalkingRobot(engine::GameObject* robot, engine::MeshRenderer* torso, float height);
// `hull` draws the box of `size` centred on the enemy's origin.
void DressHelicopter(engine::GameObject* heli, engine::MeshRenderer* hull, engine::Vector3 size);
// The laser car's loose panels (Hull, Canopy, Emitter) each draw a model of their own box.
void DressLaserCar(engine::GameObject* car);
void DressEnemyShip(engine::GameObject* ship, engine::MeshRenderer* hull, engine::Vector3 size);
// The dragon's body box of `size` is centred on its origin, head towards +Z.
void DressDragon(engine::GameObject* dragon, engine::Vector3 size);

}  // namespace content::art
