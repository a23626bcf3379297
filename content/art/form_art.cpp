#include "content/art/form_art.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/effects.h"
#include "content/art/mesh_builder.h"
#include "platform/math/quaternion.h"

namespace content::art {

using engine::Color;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kPaintShade{0.82f, 0.82f, 0.82f, 1};  // panel lines: paint a little darker
constexpr Color kTrim{0.16f, 0.17f, 0.19f, 1};
constexpr Color kSteel{0.58f, 0.60f, 0.64f, 1};
constexpr Color kGlass{0.55f, 0.85f, 1.0f, 1};
constexpr Color kLamp{1.0f, 0.95f, 0.75f, 1};
constexpr Color kRed{0.90f, 0.15f, 0.12f, 1};

// Each slot builder becomes one sub-mesh, in order.
std::shared_ptr<Mesh> Slots(const std::array<const MeshBuilder*, 3>& slots, std::string name) {
  std::vector<std::shared_ptr<Mesh>> built;
  std::vector<Mesh::Part> parts;
  for (const MeshBuilder* b : slots) {
    MeshBuilder piece = *b;
    // An empty slot still needs its range so the material slots line up.
    if (piece.empty()) piece.Box(Vector3::zero, Vector3(0.001f, 0.001f, 0.001f), kWhite);
    built.push_back(piece.Build(name));
    parts.push_back({built.back().get(), engine::Matrix4x4::identity, Color::white});
  }
  return Mesh::Merge(parts, true, std::move(name));
}

// A cylinder lying along X (wheels, axles).
void Wheel(MeshBuilder& b, Vector3 centre, float radius, float width, Color c) {
  b.Add(&UnitCylinder(), centre, Quaternion::Euler(0, 0, 90), Vector3(radius * 2, width, radius * 2), c);
}
// A cylinder lying along Z (barrels, engines).
void Barrel(MeshBuilder& b, Vector3 centre, float radius, float length, Color c) {
  b.Add(&UnitCylinder(), centre, Quaternion::Euler(90, 0, 0), Vector3(radius * 2, length, radius * 2), c);
}

}  // namespace

bool BuildLooks() { return Effects::active(); }

std::shared_ptr<engine::Material> TrimMaterial() {
  static const auto m = engine::Material::Create("ShowroomTrim", Color::white);
  return m;
}

std::shared_ptr<engine::Material> GlassMaterial() {
  static const auto m = [] {
    auto g = engine::Material::Create("ShowroomGlass", Color::white);
    g->lit = false;  // visors and lamps glow
    return g;
  }();
  return m;
}

std::shared_ptr<Mesh> RobotMesh(RobotPiece piece) {
  MeshBuilder paint, trim, glow;
  const float y0 = -1.2f;  // the feet
  const bool legs = piece != RobotPiece::Upper, upper = piece != RobotPiece::Legs;
  for (int s = -1; s <= 1; s += 2) {
    const float side = static_cast<float>(s);
    const float x = 0.22f * side;
    if (legs) {
      trim.Box(Vector3(x, y0 + 0.06f, 0.06f), Vector3(0.3f, 0.12f, 0.44f), kTrim);         // foot
      paint.Box(Vector3(x, y0 + 0.42f, 0), Vector3(0.24f, 0.6f, 0.28f), kWhite);            // shin
      trim.Sphere(Vector3(x, y0 + 0.74f, 0.02f), 0.13f, kSteel);                             // knee
      paint.Box(Vector3(x, y0 + 1.0f, 0), Vector3(0.26f, 0.5f, 0.3f), kPaintShade);          // thigh
      // Wheels on the calves: the car is in there.
      trim.Add(&UnitCylinder(), Vector3(0.36f * side, y0 + 0.45f, -0.02f), Quaternion::Euler(0, 0, 90),
               Vector3(0.34f, 0.08f, 0.34f), kTrim);
    }
    if (upper) {
      trim.Sphere(Vector3(0.52f * side, y0 + 1.9f, 0), 0.16f, kSteel);                        // shoulder joint
      paint.Box(Vector3(0.6f * side, y0 + 1.98f, 0), Vector3(0.3f, 0.22f, 0.36f), kWhite);    // pauldron
      paint.Box(Vector3(0.56f * side, y0 + 1.6f, 0), Vector3(0.18f, 0.5f, 0.2f), kPaintShade);  // upper arm
      trim.Box(Vector3(0.57f * side, y0 + 1.2f, 0.03f), Vector3(0.2f, 0.38f, 0.24f), kTrim);  // forearm
      trim.Box(Vector3(0.57f * side, y0 + 0.96f, 0.04f), Vector3(0.14f, 0.14f, 0.16f), kSteel);  // fist
      // Exhausts on the back.
      trim.Add(&UnitCylinder(), Vector3(0.16f * side, y0 + 1.95f, -0.22f), Quaternion::identity,
               Vector3(0.09f, 0.34f, 0.09f), kSteel);
    }
  }
  if (legs) trim.Box(Vector3(0, y0 + 1.28f, 0), Vector3(0.56f, 0.16f, 0.32f), kTrim);  // hips
  if (upper) {
    paint.Box(Vector3(0, y0 + 1.5f, 0), Vector3(0.5f, 0.3f, 0.3f), kPaintShade);            // waist
    paint.Box(Vector3(0, y0 + 1.84f, 0), Vector3(0.86f, 0.46f, 0.42f), kWhite);             // chest
    paint.Wedge(Vector3(0, y0 + 1.84f, 0.26f), Vector3(0.7f, 0.36f, 0.12f), kPaintShade, 180);  // bonnet plate
    glow.Box(Vector3(0, y0 + 1.9f, 0.22f), Vector3(0.22f, 0.12f, 0.04f), kGlass);           // chest light
    trim.Box(Vector3(0, y0 + 2.1f, 0), Vector3(0.16f, 0.1f, 0.16f), kTrim);                 // neck
    paint.Box(Vector3(0, y0 + 2.26f, 0), Vector3(0.3f, 0.26f, 0.3f), kWhite);               // head
    paint.Box(Vector3(0, y0 + 2.4f, -0.02f), Vector3(0.06f, 0.1f, 0.3f), kPaintShade);      // crest
    glow.Box(Vector3(0, y0 + 2.28f, 0.155f), Vector3(0.24f, 0.07f, 0.02f), kGlass);         // visor
  }
  static const char* const kNames[] = {"Robot", "RobotLegs", "RobotUpper"};
  return Slots({&paint, &trim, &glow}, kNames[static_cast<int>(piece)]);
}

std::shared_ptr<Mesh> CarMesh(bool wheels) {
  MeshBuilder paint, trim, glass;
  const float y0 = -0.35f;
  paint.Box(Vector3(0, y0 + 0.3f, 0), Vector3(1.16f, 0.26f, 2.16f), kWhite);              // body
  paint.Wedge(Vector3(0, y0 + 0.5f, 0.62f), Vector3(1.1f, 0.14f, 0.9f), kPaintShade, 180);  // bonnet slope
  paint.Box(Vector3(0, y0 + 0.5f, -0.2f), Vector3(1.0f, 0.16f, 0.9f), kWhite);            // cabin base
  glass.Box(Vector3(0, y0 + 0.62f, -0.22f), Vector3(0.9f, 0.16f, 0.72f), Color{0.35f, 0.55f, 0.7f, 1});  // windows
  paint.Box(Vector3(0, y0 + 0.72f, -0.28f), Vector3(0.92f, 0.05f, 0.6f), kWhite);         // roof
  trim.Box(Vector3(0, y0 + 0.58f, -1.02f), Vector3(1.1f, 0.05f, 0.16f), kTrim);           // spoiler
  for (int s = -1; s <= 1; s += 2) {
    const float side = static_cast<float>(s);
    trim.Box(Vector3(0.45f * side, y0 + 0.48f, -1.02f), Vector3(0.05f, 0.16f, 0.08f), kTrim);
    glass.Box(Vector3(0.38f * side, y0 + 0.32f, 1.085f), Vector3(0.24f, 0.08f, 0.02f), kLamp);
    glass.Box(Vector3(0.4f * side, y0 + 0.34f, -1.085f), Vector3(0.22f, 0.07f, 0.02f), kRed);
    // Dark wheel arches, so the body reads as a car with the wheels drawn apart from it.
    for (float z : {0.68f, -0.66f}) {
      trim.Box(Vector3(0.575f * side, y0 + 0.3f, z), Vector3(0.03f, 0.2f, 0.5f), kTrim);
      if (wheels) {
        Wheel(trim, Vector3(0.56f * side, y0 + 0.2f, z), 0.2f, 0.16f, kTrim);
        Wheel(trim, Vector3(0.645f * side, y0 + 0.2f, z), 0.11f, 0.02f, kSteel);
      }
    }
  }
  trim.Box(Vector3(0, y0 + 0.2f, 1.09f), Vector3(1.0f, 0.1f, 0.04f), kTrim);              // bumpers
  trim.Box(Vector3(0, y0 + 0.2f, -1.09f), Vector3(1.0f, 0.1f, 0.04f), kTrim);
  return Slots({&paint, &trim, &glass}, wheels ? "Car" : "CarBody");
}

std::shared_ptr<Mesh> WheelMesh(float radius, float width, int outside) {
  MeshBuilder b;
  const float face = static_cast<float>(outside < 0 ? -1 : 1) * width * 0.5f;
  Wheel(b, Vector3::zero, radius, width, kTrim);                                        // tyre
  Wheel(b, Vector3(face, 0, 0), radius * 0.62f, width * 0.12f, kSteel);                  // rim
  Wheel(b, Vector3(face * 1.12f, 0, 0), radius * 0.18f, width * 0.1f, kTrim);            // hub
  // Spokes across the rim: a plain disc would not show that it turns.
  for (int i = 0; i < 3; ++i)
    b.Add(&UnitBox(), Vector3(face * 1.06f, 0, 0), Quaternion::Euler(60.0f * static_cast<float>(i), 0, 0),
          Vector3(width * 0.08f, radius * 1.2f, radius * 0.16f), Color{0.32f, 0.33f, 0.36f, 1});
  return b.Build("Wheel");
}

std::shared_ptr<Mesh> ShipMesh() {
  MeshBuilder paint, trim, glow;
  paint.Box(Vector3(0, 0, 0), Vector3(0.46f, 0.3f, 1.3f), kWhite);                        // fuselage
  paint.Add(&UnitCone(), Vector3(0, 0, 0.9f), Quaternion::Euler(90, 0, 0), Vector3(0.46f, 0.5f, 0.3f), kWhite);  // nose
  glow.Box(Vector3(0, 0.16f, 0.35f), Vector3(0.26f, 0.1f, 0.44f), kGlass);                 // canopy
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    paint.Add(&UnitWedge(), Vector3(0.55f * x, -0.02f, -0.15f), Quaternion::Euler(0, 0, 0), Vector3(0.7f, 0.06f, 0.9f),
              kPaintShade);                                                                // wing
    trim.Box(Vector3(0.92f * x, 0.06f, -0.35f), Vector3(0.05f, 0.22f, 0.5f), kTrim);      // wing tip fin
    Barrel(trim, Vector3(0.3f * x, -0.06f, -0.55f), 0.11f, 0.5f, kSteel);                  // engine pod
    glow.Sphere(Vector3(0.3f * x, -0.06f, -0.82f), 0.09f, Color{0.4f, 0.8f, 1, 1});        // exhaust glow
  }
  trim.Box(Vector3(0, 0.28f, -0.5f), Vector3(0.05f, 0.32f, 0.34f), kTrim);                 // tail fin
  return Slots({&paint, &trim, &glow}, "Ship");
}

}  // namespace content::art
