// The player's forms as low-poly models: the robot, its car (body and wheels) and its space
// ship. The menu's showroom and the level draw the same meshes.
//
// Painted meshes have three material slots, so a robot's skin is one material swapped into
// slot 0: 0 the paint (white in the vertices, the material gives the colour), 1 the trim
// (dark metal, tyres), 2 glass and lights.
//
// The level dresses its forms only where frames are drawn (see BuildLooks): the looks are
// renderers on children of the forms and never touch a collider, a body or a wheel.
#pragma once

#include <memory>

#include "platform/math/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace content::art {

// Whether looks that only matter on screen are built: not in headless runs, unless a test
// asks for them (Effects::buildHeadless).
bool BuildLooks();

// The trim and glass slots' materials (shared: they never change with the robot).
std::shared_ptr<engine::Material> TrimMaterial();
std::shared_ptr<engine::Material> GlassMaterial();

// A walking robot 2.4 m tall, centred on the origin (feet at y = -1.2), facing +Z.
enum class RobotPiece {
  Whole,
  Legs,   // feet to hips
  Upper,  // waist, chest, arms and head: what leans when a power is thrown
};
std::shared_ptr<engine::Mesh> RobotMesh(RobotPiece piece = RobotPiece::Whole);
// The robot's height above its feet at the hips' joint, before any scale.
inline constexpr float kRobotHipHeight = 1.3f;

// A sports car 1.2 m wide and 2.2 m long, centred, facing +Z, with its wheels on
// x = ±0.56, z = ±0.67 (radius 0.2, centres at y = -0.15) unless `wheels` is false.
std::shared_ptr<engine::Mesh> CarMesh(bool wheels = true);
// A wheel lying along X, centred, `radius` and `width` in metres: tyre, rim and spokes (so
// that its turning shows). `outside` is +1 when the rim faces +X, -1 when it faces -X.
// One slot, vertex coloured: draw it with TrimMaterial().
std::shared_ptr<engine::Mesh> WheelMesh(float radius, float width, int outside);

// A space ship 2 m long with swept wings, centred, nose towards +Z.
std::shared_ptr<engine::Mesh> ShipMesh();

}  // namespace content::art
