// Aeroplane flight kit: ready-made objects. CreateAeroplane builds an aeroplane (body and
// wing colliders, rigid body, controller); BuildDemoScene puts one in the air over a wide
// field with a chase camera, to fly by hand (A/D roll, W/S pitch, mouse yaw, E/Q throttle).
#pragma once

#include <string>

#include "kits/aeroplane/aeroplane.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace kits::aeroplane {

// The origin is the body's centre. `speed` starts it flying along its nose.
engine::GameObject* CreateAeroplane(const std::string& name, const engine::Vector3& position,
                                    const engine::Quaternion& rotation = engine::Quaternion::identity,
                                    float speed = 0, const AeroplaneSettings& settings = DefaultAeroplaneSettings(),
                                    engine::Transform* parent = nullptr);

// A camera object with an AeroplaneCamera chasing `target`.
AeroplaneCamera* CreateAeroplaneCamera(const std::string& name, engine::GameObject* target);

void BuildDemoScene(engine::Scene& scene);

}  // namespace kits::aeroplane
