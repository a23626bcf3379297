// The menu showroom's models: the selected robot, its car and its space ship on display,
// and the machines around them that react to a tap. Meshes only; the scene adds colliders
// and reactions.
//
// The robot, car and ship are the forms' own models (form_art.h), whose slot 0 robot
// selection repaints.
#pragma once

#include <memory>

#include "content/art/form_art.h"
#include "platform/math/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace content::art {

// A walking robot 2.4 m tall, centred on the origin (feet at y = -1.2), facing +Z.
std::shared_ptr<engine::Mesh> ShowroomRobotMesh();
// A sports car 1.2 m wide and 2.2 m long, centred (wheels on y = -0.35), facing +Z.
std::shared_ptr<engine::Mesh> ShowroomCarMesh();
// A space ship 2 m long with swept wings, centred, nose towards +Z.
std::shared_ptr<engine::Mesh> ShowroomShipMesh();

// The machines, each centred on the origin and filling a box of the given size.
std::shared_ptr<engine::Mesh> CraneMesh(engine::Vector3 size);  // a tower crane's mast and jib
std::shared_ptr<engine::Mesh> TruckMesh(engine::Vector3 size);  // a tow truck, cab at -Z
std::shared_ptr<engine::Mesh> MechMesh(engine::Vector3 size);   // a walker with gun arms
std::shared_ptr<engine::Mesh> DroneMesh(engine::Vector3 size);  // a quad drone's body and arms
std::shared_ptr<engine::Mesh> RadarMesh(engine::Vector3 size);  // a dish on a yoke
// The showroom floor: a turntable disc, a stage and the hall's back wall with lights.
std::shared_ptr<engine::Mesh> ShowroomHallMesh();

}  // namespace content::art
