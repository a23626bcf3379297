/*
 * Builds the robot, car, ship and launcher models out of simple shapes, and swings the limbs of
 * those that walk. Shapes are sorted into one builder per material, and Slots or PaintAndGlow
 * merges the builders into sub-meshes in a fixed order. Launcher models carry their paint in the
 * vertices; LauncherForm makes one for each model and colour and keeps it. A limb is modelled
 * around its joint, so turning its transform is enough to swing it. For that, WalkCycle passes its
 * position to Gait::Measure each unpaused frame, asks Gait::Posing whether a pose is needed, and
 * turns each limb by Gait::Angle.
 */
#include "content/art/form_art.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/effects.h"
#include "content/art/mesh_builder.h"
#include "platform/core/register.h"
#include "platform/math/quaternion.h"
#include "platform/time/time.h"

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
  // Keeps the pieces alive for the raw pointers in `parts` until the merge is done.
  std::vector<std::shared_ptr<Mesh>> built;
  std::vector<Mesh::Part> parts;
  for (const MeshBuilder* b : slots) {
    // The copy lets an empty slot be filled without touching the caller's builder.
    MeshBuilder piece = *b;
    // An empty slot still needs its range so the material slots line up.
    if (piece.empty()) piece.Box(Vector3::zero, Vector3(0.001f, 0.001f, 0.001f), kWhite);
    built.push_back(piece.Build(name));
    parts.push_back({built.back().get(), engine::Matrix4x4::identity, Color::white});
  }
  return Mesh::Merge(parts, true, std::move(name));
}

// Paint (vertex coloured) and glow, one sub-mesh each.
std::shared_ptr<Mesh> PaintAndGlow(const MeshBuilder& paint, const MeshBuilder& glow, std::string name) {
  // Two ranges come out even when nothing glows, as with the legs below. Body and limbs can
  // therefore take the same pair of materials.
  std::vector<std::shared_ptr<Mesh>> built;
  std::vector<Mesh::Part> parts;
  for (const MeshBuilder* b : {&paint, &glow}) {
    MeshBuilder piece = *b;
    if (piece.empty()) piece.Box(Vector3::zero, Vector3(0.001f, 0.001f, 0.001f), kWhite);
    built.push_back(piece.Build(name));
    parts.push_back({built.back().get(), engine::Matrix4x4::identity, Color::white});
  }
  return Mesh::Merge(parts, true, std::move(name));
}

// A cylinder lying along X (wheels, axles).
void Wheel(MeshBuilder& b, Vector3 centre, float radius, float width, Color c) {
  // A unit cylinder stands along Y, so 90 degrees about Z lays it on its side and its y scale
  // becomes the width.
  b.Add(&UnitCylinder(), centre, Quaternion::Euler(0, 0, 90), Vector3(radius * 2, width, radius * 2), c);
}
// A cylinder lying along Z (barrels, engines).
void Barrel(MeshBuilder& b, Vector3 centre, float radius, float length, Color c) {
  // Here the turn is about X, which brings the cylinder's upright axis round to +Z.
  b.Add(&UnitCylinder(), centre, Quaternion::Euler(90, 0, 0), Vector3(radius * 2, length, radius * 2), c);
}

}  // namespace

// Asked afresh on each call, so the answer follows whether the effects are running at that moment.
bool BuildLooks() { return Effects::active(); }

std::shared_ptr<engine::Material> TrimMaterial() {
  // One material for all users, made on first use. It is white so that the colours in the vertices
  // decide what is seen. A change made to it shows on everything that has trim.
  static const auto m = engine::Material::Create("ShowroomTrim", Color::white);
  return m;
}

std::shared_ptr<engine::Material> GlassMaterial() {
  // The lambda runs once, and `lit` is switched off before any caller can get hold of the
  // material.
  static const auto m = [] {
    auto g = engine::Material::Create("ShowroomGlass", Color::white);
    g->lit = false;  // visors and lamps glow
    return g;
  }();
  return m;
}

namespace {
constexpr float kFeet = -1.2f;  // the robot model's feet
// The joints the walking rig turns about.
constexpr float kHipY = kFeet + 1.25f, kHipX = 0.22f;
// Worked out, the hips are at y = 0.05 and the shoulders at y = 0.68 in the robot's space.
constexpr float kShoulderY = kFeet + 1.88f, kShoulderX = 0.56f;
}  // namespace

// Gives the point a limb piece is modelled around, in the space of the whole robot. A limb placed
// at this point stands where the whole robot has it. Other pieces get zero because they are drawn
// in the robot's own space already.
Vector3 RobotJoint(RobotPiece piece) {
  switch (piece) {
    case RobotPiece::LegLeft: return Vector3(-kHipX, kHipY, 0);
    case RobotPiece::LegRight: return Vector3(kHipX, kHipY, 0);
    case RobotPiece::ArmLeft: return Vector3(-kShoulderX, kShoulderY, 0);
    case RobotPiece::ArmRight: return Vector3(kShoulderX, kShoulderY, 0);
    default: return Vector3::zero;
  }
}

// The whole robot and its separate pieces come from the same lines, so a change of shape reaches
// all of them. Legs and Upper are the robot in two halves; Hips, Torso and the four limbs are the
// finer split for walking.
std::shared_ptr<Mesh> RobotMesh(RobotPiece piece) {
  MeshBuilder paint, trim, glow;
  const float y0 = kFeet;
  using P = RobotPiece;
  const bool whole = piece == P::Whole, legsPiece = piece == P::Legs, upperPiece = piece == P::Upper;
  // Hips and torso are decided apart from the limbs, so Legs takes hips and both legs, while Upper
  // takes torso and both arms.
  const bool hips = whole || legsPiece || piece == P::Hips;
  const bool torso = whole || upperPiece || piece == P::Torso;
  // Which sides' legs and arms this piece holds.
  const auto legSide = [&](int s) {
    // Left is negative x, which is s < 0 in the loop below.
    return whole || legsPiece || (piece == P::LegLeft && s < 0) || (piece == P::LegRight && s > 0);
  };
  const auto armSide = [&](int s) {
    return whole || upperPiece || (piece == P::ArmLeft && s < 0) || (piece == P::ArmRight && s > 0);
  };
  // A limb piece is built around its joint.
  const Vector3 o = RobotJoint(piece);
  // Positions are written as for the whole robot and then shifted by the joint. The left foot at
  // (-0.22, -1.14, 0.06) less the hip (-0.22, 0.05, 0) becomes (0, -1.19, 0.06), straight below
  // the point the leg turns about. For pieces without a joint nothing is shifted.
  const auto at = [&](float x, float y, float z) { return Vector3(x, y, z) - o; };
  for (int s = -1; s <= 1; s += 2) {
    const float side = static_cast<float>(s);
    const float x = kHipX * side;
    if (legSide(s)) {
      // Half the sole's height is 0.06, so its underside is exactly at kFeet.
      trim.Box(at(x, y0 + 0.06f, 0.06f), Vector3(0.3f, 0.12f, 0.44f), kTrim);         // foot
      paint.Box(at(x, y0 + 0.42f, 0), Vector3(0.24f, 0.6f, 0.28f), kWhite);            // shin
      trim.Sphere(at(x, y0 + 0.74f, 0.02f), 0.13f, kSteel);                             // knee
      paint.Box(at(x, y0 + 1.0f, 0), Vector3(0.26f, 0.5f, 0.3f), kPaintShade);          // thigh
      // Wheels on the calves: the car is in there.
      trim.Add(&UnitCylinder(), at(0.36f * side, y0 + 0.45f, -0.02f), Quaternion::Euler(0, 0, 90),
               Vector3(0.34f, 0.08f, 0.34f), kTrim);
    }
    // Only the paired parts of the torso are added in this loop; those on the centre line follow
    // after it, so that they aren't built twice.
    if (torso) {
      trim.Sphere(at(0.52f * side, y0 + 1.9f, 0), 0.16f, kSteel);                        // shoulder joint
      paint.Box(at(0.6f * side, y0 + 1.98f, 0), Vector3(0.3f, 0.22f, 0.36f), kWhite);    // pauldron
      // Exhausts on the back.
      trim.Add(&UnitCylinder(), at(0.16f * side, y0 + 1.95f, -0.22f), Quaternion::identity,
               Vector3(0.09f, 0.34f, 0.09f), kSteel);
    }
    if (armSide(s)) {
      paint.Box(at(0.56f * side, y0 + 1.6f, 0), Vector3(0.18f, 0.5f, 0.2f), kPaintShade);  // upper arm
      trim.Box(at(0.57f * side, y0 + 1.2f, 0.03f), Vector3(0.2f, 0.38f, 0.24f), kTrim);  // forearm
      trim.Box(at(0.57f * side, y0 + 0.96f, 0.04f), Vector3(0.14f, 0.14f, 0.16f), kSteel);  // fist
    }
  }
  if (hips) trim.Box(at(0, y0 + 1.28f, 0), Vector3(0.56f, 0.16f, 0.32f), kTrim);
  if (torso) {
    paint.Box(at(0, y0 + 1.5f, 0), Vector3(0.5f, 0.3f, 0.3f), kPaintShade);            // waist
    paint.Box(at(0, y0 + 1.84f, 0), Vector3(0.86f, 0.46f, 0.42f), kWhite);             // chest
    paint.Wedge(at(0, y0 + 1.84f, 0.26f), Vector3(0.7f, 0.36f, 0.12f), kPaintShade, 180);  // bonnet plate
    // The chest's face is at z = 0.21 and this light reaches 0.24, so it stands out of the paint
    // and isn't buried in it.
    glow.Box(at(0, y0 + 1.9f, 0.22f), Vector3(0.22f, 0.12f, 0.04f), kGlass);           // chest light
    trim.Box(at(0, y0 + 2.1f, 0), Vector3(0.16f, 0.1f, 0.16f), kTrim);                 // neck
    paint.Box(at(0, y0 + 2.26f, 0), Vector3(0.3f, 0.26f, 0.3f), kWhite);               // head
    paint.Box(at(0, y0 + 2.4f, -0.02f), Vector3(0.06f, 0.1f, 0.3f), kPaintShade);      // crest
    // Half sunk into the head: the face is at 0.15 and the visor covers 0.145 to 0.165.
    glow.Box(at(0, y0 + 2.28f, 0.155f), Vector3(0.24f, 0.07f, 0.02f), kGlass);         // visor
  }
  static const char* const kNames[] = {"Robot",    "RobotLegs", "RobotUpper", "RobotHips",    "RobotLegLeft",
                                       "RobotLegRight", "RobotTorso", "RobotArmLeft", "RobotArmRight"};
  // The piece's number picks the name, so the table must keep the order of RobotPiece. A new piece
  // needs a name here too, or the index runs past the end.
  return Slots({&paint, &trim, &glow}, kNames[static_cast<int>(piece)]);
}

// With `wheels` false the arches stay and only the wheels are left out, for a car whose wheels are
// separate objects that turn.
std::shared_ptr<Mesh> CarMesh(bool wheels) {
  MeshBuilder paint, trim, glass;
  // The road under the car: wheels of radius 0.2 have their centres 0.2 above it. The model's
  // origin is therefore 0.35 over the ground.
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
      // Reaches x = 0.59, just outside the body's side at 0.58, while a wheel reaches 0.64 and
      // covers the middle of it.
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
  // The side that carries rim, spokes and hub. Zero counts as +X, so only a negative `outside`
  // turns the wheel to face the other way.
  const float face = static_cast<float>(outside < 0 ? -1 : 1) * width * 0.5f;
  Wheel(b, Vector3::zero, radius, width, kTrim);                                        // tyre
  // Each layer stands a little further out than the one before, so none hides the next. For a
  // width of 0.16 the tyre ends at 0.08, the rim at 0.0896, the spokes at 0.0912 and the hub at
  // 0.0976.
  Wheel(b, Vector3(face, 0, 0), radius * 0.62f, width * 0.12f, kSteel);                  // rim
  Wheel(b, Vector3(face * 1.12f, 0, 0), radius * 0.18f, width * 0.1f, kTrim);            // hub
  // Spokes across the rim: a plain disc would not show that it turns.
  for (int i = 0; i < 3; ++i)
    b.Add(&UnitBox(), Vector3(face * 1.06f, 0, 0), Quaternion::Euler(60.0f * static_cast<float>(i), 0, 0),
          Vector3(width * 0.08f, radius * 1.2f, radius * 0.16f), Color{0.32f, 0.33f, 0.36f, 1});
  // The three bars run right across the rim, so they show as six spokes. All parts are centred on
  // the X axis and the wheel rolls without wobbling when turned about it.
  return b.Build("Wheel");
}

std::shared_ptr<Mesh> ShipMesh() {
  MeshBuilder paint, trim, glow;
  paint.Box(Vector3(0, 0, 0), Vector3(0.46f, 0.3f, 1.3f), kWhite);                        // fuselage
  // The cone's base lies at 0.9 - 0.25 = 0.65, right on the fuselage's front face, and has the
  // same width and height.
  paint.Add(&UnitCone(), Vector3(0, 0, 0.9f), Quaternion::Euler(90, 0, 0), Vector3(0.46f, 0.5f, 0.3f), kWhite);  // nose
  glow.Box(Vector3(0, 0.16f, 0.35f), Vector3(0.26f, 0.1f, 0.44f), kGlass);                 // canopy
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    paint.Add(&UnitWedge(), Vector3(0.55f * x, -0.02f, -0.15f), Quaternion::Euler(0, 0, 0), Vector3(0.7f, 0.06f, 0.9f),
              kPaintShade);                                                                // wing
    trim.Box(Vector3(0.92f * x, 0.06f, -0.35f), Vector3(0.05f, 0.22f, 0.5f), kTrim);      // wing tip fin
    Barrel(trim, Vector3(0.3f * x, -0.06f, -0.55f), 0.11f, 0.5f, kSteel);                  // engine pod
    // The pod ends at z = -0.8, so a ball centred at -0.82 shows as a glowing cap behind it.
    glow.Sphere(Vector3(0.3f * x, -0.06f, -0.82f), 0.09f, Color{0.4f, 0.8f, 1, 1});        // exhaust glow
  }
  trim.Box(Vector3(0, 0.28f, -0.5f), Vector3(0.05f, 0.32f, 0.34f), kTrim);                 // tail fin
  return Slots({&paint, &trim, &glow}, "Ship");
}

// ---- the launcher forms --------------------------------------------------------------------

namespace {

constexpr Color kBone{0.95f, 0.92f, 0.82f, 1};
constexpr Color kHair{0.18f, 0.12f, 0.08f, 1};
constexpr Color kEye{1.0f, 0.85f, 0.1f, 1};

// A positive pitch leans the upper end of an upright part towards +Z, a negative one towards -Z.
Quaternion Pitch(float deg) { return Quaternion::Euler(deg, 0, 0); }
// Tilts about the box's own centre, so `centre` stays where the part is whatever the pitch.
void Tilted(MeshBuilder& b, Vector3 centre, Vector3 size, float pitch, Color c) {
  b.Add(&UnitBox(), centre, Pitch(pitch), size, c);
}
// A cone whose point is along +Z (pitch 90) or -Z (pitch -90), or down (180).
void Point(MeshBuilder& b, Vector3 centre, float radius, float length, float pitch, Color c) {
  b.Add(&UnitCone(), centre, Pitch(pitch), Vector3(radius * 2, length, radius * 2), c);
}

// `phase` is a share of the walking cycle from 0 to 1, not an angle; `swing` is the widest turn in
// degrees.
LimbModel Limb(const MeshBuilder& paint, const MeshBuilder& glow, const std::string& name, Vector3 joint,
               float phase, float swing) {
  return {PaintAndGlow(paint, glow, name), joint, phase, swing};
}

// Stands on y = 0, unlike the robot, whose feet are below its origin. A hip at 2.0 with a foot
// that ends 2.0 below it puts the soles on the ground, so change joint height and leg length
// together.
FormModel Dino(Color p) {
  MeshBuilder b, g;
  const Color belly = Shade(p, 1.35f), dark = Shade(p, 0.65f);
  b.Box(Vector3(0, 2.1f, 0), Vector3(1.7f, 1.5f, 3.0f), p);                    // torso
  b.Box(Vector3(0, 2.15f, -1.1f), Vector3(1.8f, 1.4f, 1.2f), Shade(p, 0.92f));  // haunches
  b.Box(Vector3(0, 2.3f, 1.3f), Vector3(1.5f, 1.3f, 1.0f), p);                  // chest
  b.Box(Vector3(0, 1.45f, 0.3f), Vector3(1.35f, 0.5f, 2.4f), belly);
  Tilted(b, Vector3(0, 2.95f, 1.85f), Vector3(0.95f, 1.2f, 0.9f), 25, p);        // neck
  b.Box(Vector3(0, 3.6f, 2.45f), Vector3(1.05f, 0.75f, 1.3f), p);              // skull
  b.Box(Vector3(0, 3.5f, 3.25f), Vector3(0.85f, 0.5f, 0.7f), p);               // snout
  b.Box(Vector3(0, 3.1f, 2.85f), Vector3(0.9f, 0.25f, 1.3f), dark);            // jaw
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    // Four teeth on each side, from z = 2.65 to 3.4, with a pitch of 180 so that the points hang
    // down from the upper jaw.
    for (int i = 0; i < 4; ++i)
      Point(b, Vector3(0.34f * x, 3.2f, 2.65f + 0.25f * static_cast<float>(i)), 0.05f, 0.16f, 180, kBone);  // teeth
    g.Sphere(Vector3(0.5f * x, 3.78f, 2.7f), 0.1f, kEye);
    b.Box(Vector3(0.42f * x, 3.95f, 2.62f), Vector3(0.26f, 0.1f, 0.42f), dark);  // brow
    b.Box(Vector3(0.2f * x, 3.6f, 3.61f), Vector3(0.1f, 0.08f, 0.02f), kTrim);    // nostril
    // Short arms with claws.
    Tilted(b, Vector3(0.72f * x, 2.05f, 1.6f), Vector3(0.22f, 0.55f, 0.22f), -30, dark);
    b.Box(Vector3(0.72f * x, 1.8f, 1.85f), Vector3(0.18f, 0.18f, 0.4f), dark);
    Point(b, Vector3(0.72f * x, 1.78f, 2.12f), 0.05f, 0.18f, 90, kBone);
  }
  for (int i = 0; i < 4; ++i) {
    const float f = static_cast<float>(i);
    // Segments 1.0 long follow every 0.85, so they overlap as the tail drops and narrows. The
    // fourth is 0.45 wide, 0.41 high and centred at y = 1.15.
    b.Box(Vector3(0, 2.05f - 0.3f * f, -2.1f - 0.85f * f), Vector3(1.2f - 0.25f * f, 0.95f - 0.18f * f, 1.0f),
          Shade(p, 0.95f - 0.04f * f));                                        // tail
    b.Cone(Vector3(0, 2.7f - 0.38f * f, -2.1f - 0.85f * f), 0.16f - 0.02f * f, 0.45f, dark);  // plates
  }
  Point(b, Vector3(0, 1.0f, -5.6f), 0.18f, 0.7f, -90, Shade(p, 0.8f));         // tail tip
  for (int i = 0; i < 2; ++i) b.Cone(Vector3(0, 3.5f + 0.2f * static_cast<float>(i), 1.45f + 0.35f * static_cast<float>(i)), 0.14f, 0.4f, dark);
  FormModel m{PaintAndGlow(b, g, "DinoBody"), {}};
  for (int s = -1; s <= 1; s += 2) {
    // `none` stays empty on purpose: a leg has nothing that glows, and PaintAndGlow fills that
    // range with its speck.
    MeshBuilder leg, none;
    leg.Box(Vector3(0, -0.35f, 0.1f), Vector3(0.6f, 1.1f, 1.0f), Shade(p, 0.9f));   // thigh
    Tilted(leg, Vector3(0, -1.1f, -0.2f), Vector3(0.42f, 0.8f, 0.45f), -15, Shade(p, 0.85f));  // shin
    leg.Box(Vector3(0, -1.88f, 0.15f), Vector3(0.55f, 0.24f, 0.95f), dark);         // foot
    for (float cx : {-0.16f, 0.0f, 0.16f}) Point(leg, Vector3(cx, -1.9f, 0.72f), 0.05f, 0.22f, 90, kBone);
    // Phases 0 and 0.5 are half a cycle apart, where the sine has opposite signs, so one leg goes
    // forward while the other goes back.
    m.limbs.push_back(Limb(leg, none, "DinoLeg", Vector3(0.78f * static_cast<float>(s), 2.0f, -0.5f),
                           s < 0 ? 0.0f : 0.5f, 25));
  }
  return m;
}

FormModel Horse(Color p) {
  MeshBuilder b, g;
  b.Box(Vector3(0, 1.8f, 0), Vector3(1.0f, 0.9f, 2.2f), p);                      // barrel
  b.Box(Vector3(0, 1.85f, 1.05f), Vector3(0.95f, 0.95f, 0.6f), Shade(p, 1.05f));  // chest
  b.Box(Vector3(0, 1.9f, -1.05f), Vector3(1.05f, 0.95f, 0.7f), Shade(p, 0.95f));  // rump
  b.Box(Vector3(0, 1.38f, 0), Vector3(0.8f, 0.15f, 1.8f), Shade(p, 1.2f));        // belly
  Tilted(b, Vector3(0, 2.55f, 1.55f), Vector3(0.45f, 1.1f, 0.6f), 30, p);         // neck
  // The mane shares the neck's pitch of 30, so it lies along it; a change to one needs the other.
  Tilted(b, Vector3(0, 2.7f, 1.38f), Vector3(0.14f, 1.05f, 0.3f), 30, kHair);     // mane
  Tilted(b, Vector3(0, 3.05f, 2.15f), Vector3(0.42f, 0.42f, 0.95f), 35, p);       // head
  Tilted(b, Vector3(0, 2.78f, 2.55f), Vector3(0.36f, 0.3f, 0.3f), 35, Shade(p, 0.75f));  // muzzle
  Tilted(b, Vector3(0, 1.65f, -1.55f), Vector3(0.18f, 0.9f, 0.28f), 20, kHair);   // tail
  b.Box(Vector3(0, 2.3f, -0.1f), Vector3(1.05f, 0.14f, 0.85f), Color{0.5f, 0.1f, 0.1f, 1});  // saddle
  b.Box(Vector3(0, 2.42f, 0.25f), Vector3(0.2f, 0.16f, 0.12f), Color{0.4f, 0.08f, 0.08f, 1});
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    b.Cone(Vector3(0.12f * x, 3.36f, 1.95f), 0.05f, 0.22f, p);                    // ears
    b.Sphere(Vector3(0.21f * x, 3.1f, 2.2f), 0.05f, kTrim);                       // eyes
    b.Box(Vector3(0.55f * x, 1.95f, -0.1f), Vector3(0.04f, 0.55f, 0.06f), kTrim);  // stirrup straps
    b.Box(Vector3(0.55f * x, 1.66f, -0.1f), Vector3(0.08f, 0.05f, 0.16f), kSteel);
  }
  FormModel m{PaintAndGlow(b, g, "HorseBody"), {}};
  for (int i = 0; i < 4; ++i) {
    // Odd numbers are on the right and the first two in front: 0 front left, 1 front right, 2 back
    // left, 3 back right.
    const float x = i % 2 ? 0.32f : -0.32f, z = i < 2 ? 0.95f : -0.95f;
    MeshBuilder leg, none;
    leg.Box(Vector3(0, -0.3f, 0), Vector3(0.28f, 0.65f, 0.36f), Shade(p, 0.9f));
    leg.Box(Vector3(0, -0.9f, 0), Vector3(0.18f, 0.6f, 0.2f), Shade(p, 0.85f));
    leg.Box(Vector3(0, -1.22f, 0.02f), Vector3(0.2f, 0.14f, 0.22f), kBone);       // socks
    // The hoof ends at -1.37 - 0.08 = -1.45 and the joint is at 1.45, so the horse stands on y =
    // 0.
    leg.Box(Vector3(0, -1.37f, 0.03f), Vector3(0.24f, 0.16f, 0.28f), kTrim);      // hooves
    // A trot: the diagonal pairs step together.
    const bool pair = (i == 0) || (i == 3);
    // Legs 0 and 3, and legs 1 and 2, are opposite corners. The first pair gets phase 0 and the
    // second 0.5.
    m.limbs.push_back(Limb(leg, none, "HorseLeg", Vector3(x, 1.45f, z), pair ? 0.0f : 0.5f, 28));
  }
  return m;
}

FormModel Mech(Color p) {
  MeshBuilder b, g;
  b.Box(Vector3(0, 2.2f, 0), Vector3(1.4f, 0.45f, 0.9f), kTrim);                 // pelvis
  Wheel(b, Vector3(0, 2.15f, 0), 0.25f, 1.6f, kSteel);                            // hip axle
  b.Box(Vector3(0, 2.6f, 0), Vector3(1.2f, 0.5f, 1.0f), kTrim);                  // waist
  b.Box(Vector3(0, 3.2f, -0.05f), Vector3(2.0f, 1.3f, 1.5f), p);                // torso
  b.Wedge(Vector3(0, 2.95f, 0.85f), Vector3(1.8f, 0.5f, 0.3f), Shade(p, 0.85f), 180);  // chest plate
  g.Box(Vector3(0, 3.55f, 0.72f), Vector3(1.1f, 0.4f, 0.1f), Color{0.95f, 0.75f, 0.2f, 1});  // cockpit
  // Larger than the cockpit glass but 0.02 further back at its face, so it shows only as a frame
  // around it.
  b.Box(Vector3(0, 3.55f, 0.71f), Vector3(1.24f, 0.52f, 0.08f), kTrim);
  b.Box(Vector3(0, 4.0f, 0.2f), Vector3(0.6f, 0.3f, 0.6f), Shade(p, 1.1f));      // sensor head
  g.Box(Vector3(0, 4.02f, 0.51f), Vector3(0.44f, 0.08f, 0.02f), kGlass);
  b.Box(Vector3(0, 3.3f, -0.85f), Vector3(1.4f, 1.0f, 0.3f), kTrim);             // back pack
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    Barrel(b, Vector3(0.45f * x, 3.0f, -1.0f), 0.1f, 0.2f, kSteel);              // exhausts
    b.Box(Vector3(1.3f * x, 3.6f, 0), Vector3(0.6f, 0.6f, 0.9f), Shade(p, 1.15f));  // shoulders
    // Rocket pods above the shoulders, their tubes' mouths forward.
    b.Box(Vector3(1.35f * x, 4.1f, 0.05f), Vector3(0.55f, 0.42f, 0.8f), Shade(p, 0.8f));
    // t counts through a block of two by two: its lowest bit picks the column, and t < 2 the upper
    // row.
    for (int t = 0; t < 4; ++t)
      Barrel(b, Vector3(1.35f * x + (t % 2 ? 0.12f : -0.12f), 4.1f + (t < 2 ? 0.1f : -0.1f), 0.46f), 0.06f, 0.04f,
             kTrim);
    // Arms down to the gun housings the arm guns fire from.
    b.Sphere(Vector3(1.35f * x, 3.3f, 0), 0.2f, kSteel);
    b.Box(Vector3(1.35f * x, 3.0f, 0.05f), Vector3(0.38f, 0.6f, 0.42f), Shade(p, 0.9f));
    b.Sphere(Vector3(1.35f * x, 2.7f, 0.05f), 0.18f, kSteel);
    // The arm guns use this housing as their place of fire, so moving it would part the shots from
    // the model.
    b.Box(Vector3(1.35f * x, 2.6f, 0.35f), Vector3(0.45f, 0.45f, 0.9f), kTrim);
    b.Box(Vector3(1.35f * x, 2.86f, 0.35f), Vector3(0.47f, 0.08f, 0.7f), p);
  }
  FormModel m{PaintAndGlow(b, g, "MechBody"), {}};
  for (int s = -1; s <= 1; s += 2) {
    MeshBuilder leg, none;
    leg.Box(Vector3(0, -0.1f, 0), Vector3(0.55f, 0.45f, 0.75f), Shade(p, 0.85f));  // hip armour
    leg.Box(Vector3(0, -0.55f, 0), Vector3(0.45f, 0.8f, 0.6f), Shade(p, 0.8f));    // thigh
    leg.Sphere(Vector3(0, -1.05f, 0.12f), 0.26f, kSteel);                          // knee
    leg.Box(Vector3(0, -1.05f, 0.35f), Vector3(0.45f, 0.4f, 0.15f), p);
    leg.Box(Vector3(0, -1.5f, 0.05f), Vector3(0.55f, 0.85f, 0.7f), Shade(p, 0.75f));  // shin
    leg.Box(Vector3(0, -1.97f, 0.05f), Vector3(0.35f, 0.15f, 0.35f), kTrim);          // ankle
    // Sole at -2.05 - 0.1 = -2.15, the height of the hip joint below, which sets the mech on y =
    // 0.
    leg.Box(Vector3(0, -2.05f, 0.25f), Vector3(0.75f, 0.2f, 1.2f), kTrim);            // foot
    m.limbs.push_back(Limb(leg, none, "MechLeg", Vector3(0.6f * static_cast<float>(s), 2.15f, 0), s < 0 ? 0.0f : 0.5f,
                           22));
  }
  return m;
}

// Hull, turret and barrel are separate models so that each can turn by itself. None has limbs, so
// their lists stay empty. Only the hull is drawn from the ground up; the other two are built
// around their own origins.
FormModel TankHull(Color p) {
  MeshBuilder b, g;
  b.Box(Vector3(0, 0.72f, 0), Vector3(2.0f, 0.45f, 4.2f), Shade(p, 0.85f));      // lower hull
  b.Box(Vector3(0, 1.12f, -0.1f), Vector3(2.6f, 0.36f, 4.0f), p);                // upper hull
  b.Wedge(Vector3(0, 1.12f, 2.12f), Vector3(2.5f, 0.36f, 0.45f), Shade(p, 0.9f), 180);  // glacis
  for (int i = 0; i < 4; ++i)
    b.Box(Vector3(0, 1.31f, -1.6f + 0.25f * static_cast<float>(i)), Vector3(1.6f, 0.02f, 0.12f), kTrim);  // engine grille
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    b.Box(Vector3(1.45f * x, 0.98f, 0), Vector3(0.6f, 0.06f, 4.5f), Shade(p, 0.8f));  // fenders
    b.Box(Vector3(1.45f * x, 0.5f, 0), Vector3(0.55f, 0.7f, 4.1f), kTrim);            // track
    // A wheel as thick as the track is high sits at each end, where the track's box stops, and
    // rounds off its square corners.
    for (float z : {-2.05f, 2.05f}) {
      Wheel(b, Vector3(1.45f * x, 0.5f, z), 0.35f, 0.55f, kTrim);
      Wheel(b, Vector3(1.74f * x, 0.55f, z), 0.25f, 0.06f, kSteel);                  // sprockets
    }
    // Five wheels from z = -1.6 to 1.6. They reach x = 1.77 where the track's side is at 1.725, so
    // they show on its outer face.
    for (int w = 0; w < 5; ++w) {
      const float z = -1.6f + 0.8f * static_cast<float>(w);
      Wheel(b, Vector3(1.74f * x, 0.42f, z), 0.28f, 0.06f, kSteel);                  // road wheels
      Wheel(b, Vector3(1.78f * x, 0.42f, z), 0.08f, 0.03f, kTrim);
    }
    g.Box(Vector3(0.9f * x, 1.15f, 2.06f), Vector3(0.2f, 0.12f, 0.05f), kLamp);
    Barrel(b, Vector3(0.6f * x, 1.0f, -2.15f), 0.1f, 0.3f, kTrim);                    // exhausts
  }
  return {PaintAndGlow(b, g, "TankHull"), {}};
}

FormModel TankTurret(Color p) {
  MeshBuilder b, g;
  // Lighter than the hull's paint, which sets the turret apart from the deck it sits on.
  const Color t = Shade(p, 1.15f);
  b.Box(Vector3(0, 0, -0.1f), Vector3(1.7f, 0.5f, 1.8f), t);
  b.Wedge(Vector3(0, 0, 0.95f), Vector3(1.5f, 0.5f, 0.3f), t, 180);              // sloped front
  b.Box(Vector3(0, 0.02f, -1.15f), Vector3(1.4f, 0.4f, 0.5f), p);                // bustle
  b.Cylinder(Vector3(0.4f, 0.3f, -0.3f), 0.28f, 0.12f, Shade(p, 0.9f));          // hatch
  b.Box(Vector3(0.4f, 0.4f, -0.1f), Vector3(0.2f, 0.12f, 0.1f), kTrim);          // periscope
  // Comes 0.005 out of the periscope's front face, enough to be seen.
  g.Box(Vector3(0.4f, 0.4f, -0.045f), Vector3(0.16f, 0.06f, 0.02f), kGlass);
  b.Cylinder(Vector3(-0.6f, 0.55f, -1.1f), 0.02f, 0.6f, kTrim);                  // antenna
  for (int s = -1; s <= 1; s += 2)
    for (int i = 0; i < 2; ++i)  // smoke dischargers
      Barrel(b, Vector3(0.9f * static_cast<float>(s), 0.05f + 0.14f * static_cast<float>(i), 0.3f), 0.06f, 0.25f, kTrim);
  return {PaintAndGlow(b, g, "TankTurret"), {}};
}

FormModel TankBarrel(Color p) {
  MeshBuilder b, g;
  // The origin is inside the mantlet, so pitching the model swings the muzzle while this end stays
  // in the turret.
  b.Box(Vector3(0, 0, 0.1f), Vector3(0.7f, 0.42f, 0.35f), Shade(p, 0.9f));      // mantlet
  Barrel(b, Vector3(0, 0, 1.25f), 0.12f, 2.3f, Shade(p, 0.7f));                  // tube
  Barrel(b, Vector3(0, 0, 1.5f), 0.17f, 0.4f, Shade(p, 0.8f));                   // fume extractor
  // The tube ends at 1.25 + 1.15 = 2.4, within this block, which carries the model's front on to
  // about 2.5.
  b.Box(Vector3(0, 0, 2.38f), Vector3(0.3f, 0.22f, 0.25f), kTrim);               // muzzle brake
  return {PaintAndGlow(b, g, "TankBarrel"), {}};
}

FormModel Laser(Color p) {
  MeshBuilder b, g;
  // Both colours go to the glow builder and are not shaded from the paint, so they look the same
  // on a vehicle of whatever colour.
  const Color hover{0.2f, 1, 0.9f, 1}, beam{1, 0.25f, 0.65f, 1};
  b.Box(Vector3(0, 0.95f, -0.3f), Vector3(2.0f, 0.45f, 3.2f), p);                // hull
  b.Wedge(Vector3(0, 0.95f, 1.75f), Vector3(2.0f, 0.45f, 0.9f), Shade(p, 0.9f), 180);  // nose
  g.Box(Vector3(0, 1.35f, 0.5f), Vector3(1.1f, 0.35f, 1.1f), Color{0.3f, 0.9f, 1, 1});  // canopy
  b.Box(Vector3(0, 1.54f, 0.5f), Vector3(1.16f, 0.04f, 0.5f), kTrim);
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    b.Box(Vector3(1.15f * x, 0.8f, -0.2f), Vector3(0.45f, 0.45f, 3.6f), Shade(p, 0.75f));  // side pods
    b.Wedge(Vector3(1.15f * x, 0.8f, 1.85f), Vector3(0.45f, 0.45f, 0.5f), Shade(p, 0.75f), 180);
    g.Box(Vector3(1.15f * x, 0.55f, -0.2f), Vector3(0.35f, 0.06f, 3.4f), hover);           // hover glow
    for (float z : {-1.1f, 1.1f}) g.Cylinder(Vector3(0.6f * x, 0.7f, z), 0.3f, 0.04f, hover);
    b.Box(Vector3(0.7f * x, 1.4f, -1.7f), Vector3(0.06f, 0.5f, 0.6f), Shade(p, 0.7f));   // fins
    // The hull ends at z = -1.9 and the discs reach just beyond it, to -1.945.
    Barrel(g, Vector3(0.5f * x, 0.95f, -1.92f), 0.16f, 0.05f, hover);                     // thrusters
  }
  // The emitter: housing, barrel with rings, and the lens the beam leaves from.
  b.Box(Vector3(0, 1.28f, 1.6f), Vector3(0.35f, 0.3f, 0.7f), kTrim);
  b.Box(Vector3(0, 1.5f, 1.45f), Vector3(0.6f, 0.5f, 0.5f), Shade(p, 0.6f));
  Barrel(b, Vector3(0, 1.5f, 2.0f), 0.2f, 1.2f, kSteel);
  // Rings at 1.8, 2.05 and 2.3 lie along a barrel that runs from 1.4 to 2.6. Their radius of 0.27
  // against 0.2 lets them stand out all round.
  for (int i = 0; i < 3; ++i) Barrel(g, Vector3(0, 1.5f, 1.8f + 0.25f * static_cast<float>(i)), 0.27f, 0.08f, beam);
  // Centred just past the barrel's mouth and slightly wider than it, so the lens bulges out of the
  // end.
  g.Sphere(Vector3(0, 1.5f, 2.62f), 0.22f, beam);
  return {PaintAndGlow(b, g, "LaserBody"), {}};
}

FormModel Boat(Color p) {
  MeshBuilder b, g;
  const Color hull = Shade(p, 0.9f), keel{0.5f, 0.12f, 0.1f, 1}, deck{0.8f, 0.72f, 0.55f, 1}, white{0.92f, 0.92f, 0.94f, 1};
  // The bow is the hull's box turned on its corner, so it comes to a point.
  const auto part = [&](float y, float h, float grow, Color c) {
    b.Box(Vector3(0, y, -0.5f), Vector3(2.5f + grow, h, 4.0f + grow), c);
    // A square of 1.77 turned by 45 degrees is 1.77 * 1.414, about 2.5, from corner to corner: as
    // wide as the hull. Centred on the hull's front face at z = 1.5, its side corners meet the
    // hull's sides and its front corner makes the bow at about 2.75. A new beam needs a new
    // square.
    b.Box(Vector3(0, y, 1.5f), Vector3(1.77f + grow, h, 1.77f + grow), c, 45);
  };
  // The layers share one outline. A positive `grow` brings a band slightly out of the hull so that
  // its colour shows, and the negative one draws the deck in, which leaves a rim around it.
  part(0.55f, 0.9f, 0, hull);
  part(0.15f, 0.3f, 0.02f, keel);
  part(0.78f, 0.14f, 0.04f, p);
  part(1.02f, 0.06f, -0.14f, deck);
  b.Box(Vector3(0, 1.5f, 0.6f), Vector3(1.5f, 0.9f, 1.4f), white);              // cabin
  g.Box(Vector3(0, 1.7f, 1.31f), Vector3(1.3f, 0.25f, 0.03f), kGlass);
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    g.Box(Vector3(0.755f * x, 1.7f, 0.6f), Vector3(0.03f, 0.25f, 1.1f), kGlass);
    b.Box(Vector3(1.15f * x, 1.3f, -0.6f), Vector3(0.04f, 0.04f, 3.6f), kSteel);  // rails
    for (int i = 0; i < 4; ++i) b.Box(Vector3(1.15f * x, 1.17f, -2.3f + 1.2f * static_cast<float>(i)), Vector3(0.04f, 0.26f, 0.04f), kSteel);
  }
  b.Box(Vector3(0, 1.99f, 0.6f), Vector3(1.6f, 0.08f, 1.5f), p);                 // roof
  b.Cylinder(Vector3(0, 2.15f, 0.5f), 0.05f, 0.3f, kSteel);                      // mast
  b.Box(Vector3(0, 2.32f, 0.5f), Vector3(0.6f, 0.06f, 0.12f), kTrim);            // radar
  g.Sphere(Vector3(0, 2.05f, 1.2f), 0.06f, kRed);
  b.Box(Vector3(0, 0.9f, -2.65f), Vector3(0.6f, 0.7f, 0.35f), kTrim);            // outboard
  return {PaintAndGlow(b, g, "BoatBody"), {}};
}

}  // namespace

// Returns the same model for the same pair of model and colour, and the reference stays good for
// the rest of the run. The colour has to match exactly, so a paint that changes bit by bit would
// leave a new entry at each step.
const FormModel& LauncherForm(LauncherModel model, Color paint) {
  struct Entry {
    LauncherModel model;
    Color paint;
    FormModel form;
  };
  // Entries are held by pointer because callers keep references to the forms. When the vector
  // grows it moves the pointers and the forms stay where they are.
  static std::vector<std::unique_ptr<Entry>> made;
  for (const auto& e : made)
    if (e->model == model && e->paint == paint) return e->form;
  FormModel f;
  // There is no default: a new LauncherModel needs a case here, or its empty form would be stored
  // and returned from then on.
  switch (model) {
    case LauncherModel::Dino: f = Dino(paint); break;
    case LauncherModel::Horse: f = Horse(paint); break;
    case LauncherModel::Mech: f = Mech(paint); break;
    case LauncherModel::TankHull: f = TankHull(paint); break;
    case LauncherModel::TankTurret: f = TankTurret(paint); break;
    case LauncherModel::TankBarrel: f = TankBarrel(paint); break;
    case LauncherModel::Laser: f = Laser(paint); break;
    case LauncherModel::Boat: f = Boat(paint); break;
  }
  made.push_back(std::make_unique<Entry>(Entry{model, paint, std::move(f)}));
  return made.back()->form;
}

std::shared_ptr<engine::Material> LauncherPaintMaterial() {
  // One material serves launchers of all colours, since LauncherForm has already put the paint
  // into the vertices.
  static const auto m = VertexColoured("LauncherPaint");
  return m;
}

// ---- walking -------------------------------------------------------------------------------

FS_REGISTER(WalkCycle) {
  // The first three lists belong together: entry i in each describes the same limb.
  t.Field("limbs", &WalkCycle::limbs);
  t.Field("phases", &WalkCycle::phases);
  t.Field("swings", &WalkCycle::swings);
  t.Field("look", &WalkCycle::look);
  t.Field("stride", &WalkCycle::stride);
  t.Field("fullSpeed", &WalkCycle::fullSpeed);
  t.Field("speed", &WalkCycle::speed);
  t.Field("cycle", &WalkCycle::cycle);
  t.Field("angle", &WalkCycle::angle);
}

// Adds to the three lists together, which keeps their indices in step. Limb 0 is the one whose
// turn is reported in `angle`.
void WalkCycle::AddLimb(engine::Transform* limb, float phase, float swing) {
  limbs.emplace_back(limb);
  phases.push_back(phase);
  swings.push_back(swing);
}

// Turns a change of place into a walking speed and a place in the cycle. `speed` and `cycle`
// belong to the caller and carry over from frame to frame, while the last position is kept here.
// dt must be above zero because the distance is divided by it.
void Gait::Measure(const Vector3& at, float dt, float stride, float fastest, float& speed, float& cycle) {
  // Stays zero on the first sample, when there is no earlier place to compare with, and on a jump.
  // Both then count as standing still.
  float ground = 0;
  if (tracking_) {
    // Height is left out, so falling or riding a lift moves no legs.
    const float dx = at.x - last_.x, dz = at.z - last_.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // With a limit of 40 and dt = 0.02, less than 0.8 counts as walking: a move of 0.1 gives a
    // speed of 5, a move of 3 is taken as a jump and gives 0.
    if (d < fastest * dt) ground = d / dt;
  }
  // Stored even after a jump, so that the next frame measures from the new place.
  last_ = at;
  tracking_ = true;
  // Smoothed, so the limbs ease in and settle instead of snapping.
  speed += (ground - speed) * (1 - std::exp(-10 * dt));
  // The easing only comes ever closer to zero, so the rest is cut off here; Posing depends on an
  // exact 0. At dt = 0.02 a frame closes about 18 percent of the gap, so from rest a ground speed
  // under roughly 0.11 never gets past this line.
  if (speed < 0.02f) speed = 0;
  // `stride` is the ground covered in one full cycle. At speed 5, dt 0.02 and stride 2 the cycle
  // moves on by 0.05, and fmod keeps it below 1. A stride of zero or less leaves it where it is.
  if (stride > 0) cycle = std::fmod(cycle + speed * dt / stride, 1.0f);
}

// Says whether the limbs need setting this frame. `look` may be null, which counts as visible.
bool Gait::Posing(const engine::Renderer* look, float speed) {
  // Returns before resting_ is updated. A walker that stops while out of sight is therefore still
  // posed once when it is seen again, and doesn't stay frozen in mid step.
  if (look && !look->isVisible()) return false;
  // Uses resting_ as the previous call left it. The first frame at speed 0 still poses, which
  // brings the limbs to their zero angle, and only the frames after it are skipped, if holdAtRest_
  // is set.
  const bool settled = holdAtRest_ && resting_ && speed == 0;
  resting_ = speed == 0;
  return !settled;
}

float Gait::Angle(float swing, float speed, float fullSpeed, float cycle, float phase) {
  // Slower walking takes smaller swings, and above fullSpeed they grow no further. Without a
  // positive fullSpeed there is no swing at all.
  const float amount = fullSpeed > 0 ? std::min(speed / fullSpeed, 1.0f) : 0;
  constexpr float kTau = 6.2831853f;
  // At half of full speed with a swing of 28, a cycle of 0.25 and phase 0 give 28 * 0.5 * 1 = 14
  // degrees; a limb of phase 0.5 is at -14 in the same moment.
  return swing * amount * std::sin(kTau * (cycle + phase));
}

void WalkCycle::OnEnable() {
  // Shown again somewhere else (a form change puts it where the last form was): no step.
  gait_.Restart();
}

void WalkCycle::LateUpdate() {
  const float dt = engine::Time::deltaTime;
  // Also guards the division by dt in Measure.
  if (dt <= 0) return;  // paused
  // Further than any form runs in a frame is a jump in place.
  constexpr float kFastest = 40;
  gait_.Measure(transform()->position(), dt, stride, kFastest, speed, cycle);
  // Measure has already run by now, so speed and cycle stay up to date even while no pose is set.
  if (!gait_.Posing(look.Get(), speed)) return;
  for (std::size_t i = 0; i < limbs.size(); ++i) {
    engine::Transform* limb = limbs[i].Get();
    // A limb that is gone is passed over, and the others keep their own phases because the index
    // still counts it.
    if (!limb) continue;
    // A list shorter than `limbs` gives 0 for what it lacks: without a swing the limb is held
    // straight, without a phase it moves with the start of the cycle.
    const float a = Gait::Angle(i < swings.size() ? swings[i] : 0, speed, fullSpeed, cycle, i < phases.size() ? phases[i] : 0);
    if (i == 0) angle = a;
    // Replaces the whole local rotation, so a limb must hang straight at rest; a turn given to it
    // elsewhere would be lost.
    limb->SetLocalRotation(Quaternion::Euler(a, 0, 0));
  }
}

}  // namespace content::art
