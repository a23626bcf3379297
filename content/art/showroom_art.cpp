/*
 * Makes the still models for a showroom and the hall around them, each as a single mesh with its
 * colours in the vertices. The functions that take a size add boxes, cylinders and spheres to a
 * MeshBuilder and build a new mesh on each call, so a caller that wants to share one has to keep
 * it. Crane, truck and mech are laid out upward from a bottom at half the height below the origin,
 * whereas the hall has its floor at y 0. Many details have fixed measurements and do not follow
 * the size given.
 */
#include "content/art/showroom_art.h"

#include <cmath>

#include "content/art/form_art.h"
#include "content/art/mesh_builder.h"
#include "platform/math/quaternion.h"

namespace content::art {

using engine::Color;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr Color kTrim{0.16f, 0.17f, 0.19f, 1};
constexpr Color kSteel{0.58f, 0.60f, 0.64f, 1};
constexpr Color kGlass{0.55f, 0.85f, 1.0f, 1};
constexpr Color kRed{0.90f, 0.15f, 0.12f, 1};
constexpr Color kYellow{0.95f, 0.75f, 0.10f, 1};

// A cylinder lying along X (wheels, axles).
void Wheel(MeshBuilder& b, Vector3 centre, float radius, float width, Color c) {
  // The scale applies before the turn: the unit cylinder stands along Y, so the width goes in the
  // Y factor, and the quarter turn about Z then lays it along X.
  b.Add(&UnitCylinder(), centre, Quaternion::Euler(0, 0, 90), Vector3(radius * 2, width, radius * 2), c);
}
// A cylinder lying along Z (barrels, engines).
void Barrel(MeshBuilder& b, Vector3 centre, float radius, float length, Color c) {
  // The same idea as for a wheel, with the turn about X, so that the length ends up along Z.
  b.Add(&UnitCylinder(), centre, Quaternion::Euler(90, 0, 0), Vector3(radius * 2, length, radius * 2), c);
}

}  // namespace

std::shared_ptr<Mesh> ShowroomRobotMesh() { return RobotMesh(RobotPiece::Whole); }
std::shared_ptr<Mesh> ShowroomCarMesh() { return CarMesh(true); }
std::shared_ptr<Mesh> ShowroomShipMesh() { return ShipMesh(); }

std::shared_ptr<Mesh> CraneMesh(Vector3 size) {
  MeshBuilder b;
  // The origin is at half height: a crane 6 m tall runs from -3 to 3.
  const float h = size.y, bottom = -h * 0.5f;
  b.Box(Vector3(0, bottom + 0.15f, 0), Vector3(size.x * 1.4f, 0.3f, size.z * 1.4f), kTrim);  // base
  // A lattice mast: four posts and cross bars.
  const float w = size.x * 0.32f;
  // The posts are 0.3 shorter than the crane and centred, so their lower ends stop halfway inside
  // the base, 0.15 above the bottom.
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sz = -1; sz <= 1; sz += 2)
      b.Box(Vector3(w * static_cast<float>(sx), 0, w * static_cast<float>(sz)), Vector3(0.08f, h - 0.3f, 0.08f), kYellow);
  // Rings of four bars every 0.7 m, ending below the cab, whose underside is 0.6 under the top.
  // For a height of 6 they sit at -2.2, -1.5 and so on up to 2.0, seven in all. A crane less than
  // 1.4 tall gets none.
  for (float y = bottom + 0.8f; y < h * 0.5f - 0.6f; y += 0.7f) {
    b.Box(Vector3(0, y, w), Vector3(w * 2, 0.06f, 0.06f), kYellow);
    b.Box(Vector3(0, y, -w), Vector3(w * 2, 0.06f, 0.06f), kYellow);
    b.Box(Vector3(w, y, 0), Vector3(0.06f, 0.06f, w * 2), kYellow);
    b.Box(Vector3(-w, y, 0), Vector3(0.06f, 0.06f, w * 2), kYellow);
  }
  const float top = h * 0.5f;
  b.Box(Vector3(0, top - 0.35f, 0), Vector3(0.8f, 0.5f, 0.8f), Shade(kYellow, 0.8f));    // cab
  b.Box(Vector3(0, top - 0.3f, 0.41f), Vector3(0.6f, 0.25f, 0.02f), kGlass);
  // The jib runs from x -2.7 to 0.5 and the counter jib from 0.3 to 1.5, so they overlap above the
  // mast. These lengths are fixed, whatever the width of the crane.
  b.Box(Vector3(-1.1f, top - 0.05f, 0), Vector3(3.2f, 0.16f, 0.22f), kYellow);             // jib
  b.Box(Vector3(0.9f, top - 0.05f, 0), Vector3(1.2f, 0.16f, 0.22f), kYellow);            // counter jib
  b.Box(Vector3(1.3f, top - 0.3f, 0), Vector3(0.45f, 0.4f, 0.4f), kSteel);               // counterweight
  // The cable hangs from inside the jib down to 1.5 below the top, where it ends just within the
  // hook block.
  b.Box(Vector3(-2.4f, top - 0.8f, 0), Vector3(0.02f, 1.4f, 0.02f), kTrim);                // cable
  b.Box(Vector3(-2.4f, top - 1.55f, 0), Vector3(0.2f, 0.12f, 0.2f), kRed);                 // hook block
  return b.Build("Crane");
}

std::shared_ptr<Mesh> TruckMesh(Vector3 size) {
  MeshBuilder b;
  // Heights are fixed distances above this, so size.y only decides where the bottom lies. At a
  // height of 2 it is at -1, and the cab's roof, 1.5 higher, is at 0.5.
  const float bottom = -size.y * 0.5f;
  const Color body{0.30f, 0.42f, 0.55f, 1};
  b.Box(Vector3(0, bottom + 0.45f, 0), Vector3(size.x * 0.95f, 0.25f, size.z * 0.9f), kTrim);  // chassis
  b.Box(Vector3(-size.x * 0.3f, bottom + 1.0f, 0), Vector3(size.x * 0.36f, 1.0f, size.z), body);  // cab
  // Centred 0.01 outside the cab's face and 0.02 thick, so the glass lies on the surface without
  // sharing a plane with the cab's front.
  b.Box(Vector3(-size.x * 0.3f, bottom + 1.2f, -size.z * 0.5f - 0.01f), Vector3(size.x * 0.3f, 0.4f, 0.02f), kGlass);
  b.Box(Vector3(-size.x * 0.3f, bottom + 1.55f, 0), Vector3(0.3f, 0.1f, size.z * 0.6f), kYellow);  // beacon bar
  b.Box(Vector3(size.x * 0.2f, bottom + 0.7f, 0), Vector3(size.x * 0.6f, 0.3f, size.z), Shade(body, 0.8f));  // bed
  b.Box(Vector3(size.x * 0.25f, bottom + 1.15f, 0), Vector3(size.x * 0.5f, 0.1f, 0.15f), kSteel);  // boom
  for (int s = -1; s <= 1; s += 2)
    for (float x : {-size.x * 0.3f, size.x * 0.3f})
      Wheel(b, Vector3(x, bottom + 0.3f, size.z * 0.45f * static_cast<float>(s)), 0.3f, 0.2f, kTrim);
  return b.Build("Truck");
}

std::shared_ptr<Mesh> MechMesh(Vector3 size) {
  MeshBuilder b;
  // As with the truck, the pieces stack at fixed heights from here: feet, lower legs, upper legs,
  // hips at 1.5 to 1.8, trunk from 1.8 to 2.6 and head on top. Only widths and some depths follow
  // the size.
  const float bottom = -size.y * 0.5f;
  const Color armour{0.45f, 0.52f, 0.58f, 1};
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s) * size.x * 0.2f;
    b.Box(Vector3(x, bottom + 0.08f, 0.1f), Vector3(0.4f, 0.16f, 0.7f), kTrim);
    b.Box(Vector3(x, bottom + 0.55f, 0), Vector3(0.3f, 0.8f, 0.4f), armour);
    b.Box(Vector3(x, bottom + 1.2f, -0.05f), Vector3(0.34f, 0.6f, 0.44f), Shade(armour, 0.8f));
    b.Box(Vector3(static_cast<float>(s) * size.x * 0.55f, bottom + 2.0f, 0.1f), Vector3(0.3f, 0.3f, 0.9f), kTrim);  // gun arm
    // Starts at z 0.5, inside the gun arm that ends at 0.55, and sticks out to 0.9.
    Barrel(b, Vector3(static_cast<float>(s) * size.x * 0.55f, bottom + 2.0f, 0.7f), 0.08f, 0.4f, kSteel);
  }
  b.Box(Vector3(0, bottom + 1.65f, 0), Vector3(size.x * 0.7f, 0.3f, 0.6f), kTrim);
  b.Box(Vector3(0, bottom + 2.2f, 0), Vector3(size.x * 0.8f, 0.8f, size.z * 0.8f), armour);
  b.Box(Vector3(0, bottom + 2.3f, size.z * 0.41f), Vector3(0.5f, 0.2f, 0.02f), kGlass);
  b.Box(Vector3(0, bottom + 2.7f, -0.1f), Vector3(0.5f, 0.25f, 0.4f), Shade(armour, 1.15f));
  return b.Build("Mech");
}

std::shared_ptr<Mesh> DroneMesh(Vector3 size) {
  MeshBuilder b;
  const Color shell{0.2f, 0.22f, 0.26f, 1};
  b.Box(Vector3::zero, Vector3(size.x * 0.4f, size.y * 0.8f, size.z * 0.4f), shell);
  b.Sphere(Vector3(0, -size.y * 0.35f, size.z * 0.15f), 0.14f, kGlass);  // camera
  for (int i = 0; i < 4; ++i) {
    // Gives 45, 135, 225 and 315 degrees, so the arms form an X seen from above.
    const float yaw = 45.0f + 90.0f * static_cast<float>(i);
    // The reach follows size.x alone. Each arm is `r` long and centred halfway out, so it runs
    // from the middle to the pod at its end: 0.45 for a width of 1.
    const float r = size.x * 0.45f, a = yaw * 3.14159265f / 180;
    b.Box(Vector3(std::sin(a) * r * 0.5f, 0.05f, std::cos(a) * r * 0.5f), Vector3(0.08f, 0.06f, r), kTrim, yaw);
    b.Cylinder(Vector3(std::sin(a) * r, 0.1f, std::cos(a) * r), 0.12f, 0.12f, kRed);
  }
  return b.Build("Drone");
}

std::shared_ptr<Mesh> RadarMesh(Vector3 size) {
  MeshBuilder b;
  // The origin here is the centre of the dish, and the mast hangs below it, from 0.4 to 1.4 times
  // size.y down. Whoever places the mesh has to allow for that.
  b.Cylinder(Vector3(0, -size.y * 0.9f, 0), 0.08f, size.y, kSteel);  // mast
  b.Box(Vector3(0, -size.y * 0.35f, 0), Vector3(0.3f, 0.2f, 0.3f), kTrim);
  // The dish: a flat cone facing -Z (the showroom's camera side).
  b.Add(&UnitCone(), Vector3(0, 0, 0), Quaternion::Euler(-90, 0, 0), Vector3(size.x, 0.3f, size.y), kSteel);
  b.Sphere(Vector3(0, 0, -0.35f), 0.08f, kRed);
  return b.Build("Radar");
}

std::shared_ptr<Mesh> ShowroomHallMesh() {
  MeshBuilder b;
  const Color floor{0.30f, 0.32f, 0.36f, 1};
  // The tiles below lie 5 mm above this quad, so the two don't flicker where they overlap. The
  // parity test on x + z also works for the negative indices.
  b.Quad(Vector3(0, 0, 0), engine::Vector2(40, 40), floor);
  // Floor tiles in a checker to show depth.
  for (int x = -5; x <= 5; ++x)
    for (int z = -3; z <= 4; ++z)
      if (((x + z) & 1) == 0)
        b.Quad(Vector3(static_cast<float>(x) * 2.5f, 0.005f, static_cast<float>(z) * 2.5f), engine::Vector2(2.5f, 2.5f),
               Shade(floor, 1.08f));
  // The turntable and the stage the forms stand on.
  b.Cylinder(Vector3(0, 0.04f, 0), 1.3f, 0.08f, kTrim);
  // Reaches just above the turntable's top at 0.08 and is narrower, which leaves a dark rim round
  // it.
  b.Cylinder(Vector3(0, 0.085f, 0), 1.15f, 0.02f, Color{0.25f, 0.7f, 0.95f, 1});
  b.Box(Vector3(0, 0.05f, -1), Vector3(6, 0.1f, 1.6f), Shade(floor, 0.7f));
  // The back wall, with a skyline of dim towers above it: kept dark and quiet, as the
  // menus' titles are drawn over it.
  const Color wall{0.20f, 0.23f, 0.30f, 1};
  // Stands on the floor and is 8 tall, with its front face at z 13.5.
  b.Box(Vector3(0, 4, 14), Vector3(40, 8, 1), wall);
  for (int i = -9; i <= 9; ++i) {
    const float h = 1.5f + static_cast<float>((i * 7 + 20) % 4);
    b.Box(Vector3(static_cast<float>(i) * 2.1f, h * 0.5f + 8, 14.5f), Vector3(1.9f, h, 0.8f), Color{0.28f, 0.36f, 0.5f, 1});
  }
  // Light strips along the wall, low, under the menus' text.
  b.Box(Vector3(0, 1.2f, 13.45f), Vector3(36, 0.12f, 0.05f), Color{0.3f, 0.8f, 1, 1});
  // Both strips end at z 13.475, just clear of the wall's front, so they are drawn whole.
  b.Box(Vector3(0, 3.0f, 13.45f), Vector3(36, 0.12f, 0.05f), Color{1, 0.6f, 0.2f, 1});
  return b.Build("ShowroomHall");
}

}  // namespace content::art
