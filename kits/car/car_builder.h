// Car physics kit: ready-made objects. CreateCar builds a four-wheeled car (body, chassis
// collider, wheels with visuals, controller) to the given settings; the missile-launcher
// forms are the same controller under a different body size. BuildDemoScene lays out a
// small test ground to drive by hand.
#pragma once

#include <string>

#include "kits/car/car_settings.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace kits::car {

// The object's origin is at road level under the body's centre when the car rests.
engine::GameObject* CreateCar(const std::string& name, const engine::Vector3& position,
                              const engine::Quaternion& rotation = engine::Quaternion::identity,
                              const CarSettings& settings = DefaultCarSettings(),
                              engine::Transform* parent = nullptr);

// A flat static ground, top face at `center`, `size` by `size` metres. Its collider is a
// triangle mesh: ray casts against it are exact at any size, which the wheels rely on
// (the platform's ray casts against very large boxes drift by centimetres to decimetres).
engine::GameObject* CreateFlatGround(const std::string& name, const engine::Vector3& center, float size);

// A flat ground (top face at y = 0) (top face at y = 0), some loose crates, a ramp, the settings object,
// a car registered as the player's vehicle and a chase camera on it.
void BuildDemoScene(engine::Scene& scene);

}  // namespace kits::car
