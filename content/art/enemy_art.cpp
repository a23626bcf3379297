/*
 * Replaces the plain boxes of enemy templates with models put together from simple shapes. A Dress
 * function stops at once when BuildLooks says no. Otherwise it makes a mesh, or takes one it made
 * before, puts it on the body's mesh filter and switches off the parts the model replaces. The
 * vehicles and the walker fill three builders that Slots merges in the order paint, trim, glass,
 * and the materials must be set in that same order. The dragon differs: one builder, one material,
 * and a child object of its own to draw it. Finished meshes stay in function statics and are
 * shared between enemies.
 */
#include "content/art/enemy_art.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/art/form_art.h"
#include "content/art/mesh_builder.h"
#include "content/art/people_art.h"
#include "content/art/showroom_art.h"
#include "platform/core/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace content::art {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
// Grey and not a hue, so panels in the paint slot keep the colour of the enemy's own material and
// only look darker.
constexpr Color kPanel{0.86f, 0.86f, 0.86f, 1};
constexpr Color kTyre{0.09f, 0.09f, 0.1f, 1};
constexpr Color kDark{0.16f, 0.17f, 0.19f, 1};
constexpr Color kSteel{0.6f, 0.62f, 0.66f, 1};
constexpr Color kWindow{0.22f, 0.32f, 0.42f, 1};
constexpr Color kLamp{1.0f, 0.95f, 0.75f, 1};
constexpr Color kTail{0.9f, 0.1f, 0.08f, 1};

// Three builders become the three slots: paint (the renderer's own material), trim, glass.
std::shared_ptr<Mesh> Slots(const MeshBuilder& paint, const MeshBuilder& trim, const MeshBuilder& glass,
                            const std::string& name) {
  // Owns the three pieces while `parts` points into them with raw pointers, so it has to live
  // until Merge has returned. Growth of the vector moves the shared pointers, not the meshes they
  // point to.
  std::vector<std::shared_ptr<Mesh>> built;
  std::vector<Mesh::Part> parts;
  // This order decides the sub-mesh numbers, 0 paint, 1 trim and 2 glass, which Redraw and
  // DressWalkingRobot rely on when they list materials.
  for (const MeshBuilder* b : {&paint, &trim, &glass}) {
    // Works on a copy, since the builders come in const and an empty one is about to be given a
    // box.
    MeshBuilder piece = *b;
    // A slot with no shapes still needs a range of its own. Without this speck a model with no
    // trim would have its glass as the second sub-mesh, drawn with the trim material.
    if (piece.empty()) piece.Box(Vector3::zero, Vector3(0.001f, 0.001f, 0.001f), kWhite);
    built.push_back(piece.Build(name));
    parts.push_back({built.back().get(), engine::Matrix4x4::identity, Color::white});
  }
  return Mesh::Merge(parts, true, name);
}

// Lays a cylinder along X. The scale is given in the cylinder's own axes, before the turn, so the
// width goes in y. A tyre of radius 0.34 and width 0.28 becomes a scale of (0.68, 0.28, 0.68).
void Axle(MeshBuilder& b, Vector3 at, float radius, float width, Color c) {
  b.Add(&UnitCylinder(), at, Quaternion::Euler(0, 0, 90), Vector3(radius * 2, width, radius * 2), c);
}
// Lays a cylinder along Z. `turn` is applied after the cylinder has been laid down, so callers
// give it relative to a level tube.
void Tube(MeshBuilder& b, Vector3 at, float radius, float length, Color c, Quaternion turn = Quaternion::identity) {
  b.Add(&UnitCylinder(), at, turn * Quaternion::Euler(90, 0, 0), Vector3(radius * 2, length, radius * 2), c);
}

// The stand-ins stop drawing; the body's renderer is kept (the population watches it).
void HideParts(GameObject* root, const engine::Renderer* keep) {
  // The search goes through the whole tree, but the parent test limits the change to direct
  // children. A renderer on the root itself, or deeper down, goes on drawing. With a null `keep`
  // no direct child is spared.
  for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
    if (r != keep && r->transform()->parent() == root->transform()) r->SetEnabled(false);
}
// Looks at direct children only and needs the exact name. Several children of one name are all
// switched off, and a name that isn't there is passed over.
void HideNamed(GameObject* root, std::initializer_list<const char*> names) {
  for (const char* n : names)
    for (int i = 0; i < root->transform()->childCount(); ++i) {
      GameObject* c = root->transform()->GetChild(i)->gameObject();
      if (c->name == n)
        if (auto* r = c->GetComponent<engine::MeshRenderer>()) r->SetEnabled(false);
    }
}

// The body's renderer draws `mesh`; slot 0 keeps its own paint.
void Redraw(engine::MeshRenderer* body, std::shared_ptr<Mesh> mesh) {
  auto* filter = body->GetComponent<engine::MeshFilter>();
  // A body without a filter keeps its box and its materials as they were.
  if (!filter) return;
  filter->mesh = std::move(mesh);
  // Has to be read before the list is replaced below. As it goes back into slot 0, each enemy has
  // its own paint on a shared mesh. An empty list leaves slot 0 null.
  const auto paint = body->sharedMaterials().empty() ? nullptr : body->sharedMaterials()[0];
  body->SetSharedMaterials({paint, TrimMaterial(), GlassMaterial()});
}

// Made once per kind and size: every car of a kind shares its mesh and draws in one batch.
template <class Key>
std::shared_ptr<Mesh> Cached(std::map<Key, std::shared_ptr<Mesh>>& cache, const Key& key,
                             std::shared_ptr<Mesh> (*make)(const Key&)) {
  // Keys are compared exactly, so sizes that differ in the last bit of a float get meshes of their
  // own. `make` is a plain function and sees nothing but the key, so whatever shapes the mesh must
  // be part of it.
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // The right side runs first, so the entry appears only once the mesh has been made.
  return cache[key] = make(key);
}

using CarKey = std::tuple<int, float, float, float>;

// Works in the space of the body box, nose towards +Z. Width and length follow the box, but
// heights are fixed distances above the road, so a taller box lowers the model and does not
// stretch it. With h = 1.2 the road is at -0.6, the wheel centres at -0.26 and the body's centre
// at -0.02.
std::shared_ptr<Mesh> RoadCarMesh(const CarKey& key) {
  const auto kind = static_cast<RoadCar>(std::get<0>(key));
  const float w = std::get<1>(key), h = std::get<2>(key), l = std::get<3>(key);
  MeshBuilder paint, trim, glass;
  const float g = -h * 0.5f;  // the road under the box's centre
  const float r = 0.34f;
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sz = -1; sz <= 1; sz += 2) {
      // A tyre's centre is 0.15 inside the car's side and its half width is 0.14, which leaves its
      // outer face 0.01 within the body. The hub disc added next reaches 0.005 beyond the side, so
      // it can be seen.
      const Vector3 at(static_cast<float>(sx) * (w * 0.5f - 0.15f), g + r, static_cast<float>(sz) * l * 0.31f);
      Axle(trim, at, r, 0.28f, kTyre);
      Axle(trim, at + Vector3(static_cast<float>(sx) * 0.14f, 0, 0), r * 0.55f, 0.03f, kSteel);
    }
  paint.Box(Vector3(0, g + 0.58f, 0), Vector3(w, 0.5f, l), kWhite);                           // body
  // Slightly wider than the body, so the sides stand 0.01 clear and the two surfaces don't fight
  // for the same depth.
  trim.Box(Vector3(0, g + 0.34f, 0), Vector3(w + 0.02f, 0.12f, l * 0.6f), kDark);             // sills
  for (int s = -1; s <= 1; s += 2) {
    // s = 1 is the front and s = -1 the back. The 0.03 puts the lamps, which are 0.04 thick,
    // wholly outside the body's end face, from 0.01 to 0.05 beyond it.
    const float z = static_cast<float>(s) * (l * 0.5f + 0.03f);
    trim.Box(Vector3(0, g + 0.4f, z), Vector3(w * 0.96f, 0.16f, 0.1f), kDark);                // bumpers
    // Lamps go in the glass slot because its material is unlit, so they seem to shine.
    for (int sx = -1; sx <= 1; sx += 2)
      glass.Box(Vector3(static_cast<float>(sx) * w * 0.33f, g + 0.68f, z), Vector3(w * 0.22f, 0.12f, 0.04f),
                s > 0 ? kLamp : kTail);                                                         // lamps
  }
  const bool van = kind == RoadCar::Van;
  if (van) {
    // A box van: a tall body behind a short bonnet, windows all round its front.
    paint.Box(Vector3(0, g + 1.35f, -l * 0.1f), Vector3(w * 0.98f, 1.05f, l * 0.8f), kWhite);
    // The tall body runs from -0.5 to 0.3 of the length, so this pane lies on its front face,
    // pushed out by 0.01.
    glass.Box(Vector3(0, g + 1.55f, l * 0.3f + 0.01f), Vector3(w * 0.86f, 0.42f, 0.04f), kWindow);
    // One box serves both side windows: at 0.99 of the width it shows through the body, which is
    // 0.98 wide, on either side.
    glass.Box(Vector3(0, g + 1.55f, l * 0.2f), Vector3(w * 0.99f, 0.4f, l * 0.16f), kWindow);
    trim.Box(Vector3(0, g + 1.05f, -l * 0.1f), Vector3(w * 1.0f, 0.08f, l * 0.78f), kDark);    // rub strip
  } else {
    // A saloon: a glass house between bonnet and boot, roof and pillars in the paint.
    const float cz = -l * 0.05f;
    glass.Box(Vector3(0, g + 1.05f, cz), Vector3(w * 0.84f, 0.42f, l * 0.46f), kWindow);
    paint.Box(Vector3(0, g + 1.28f, cz), Vector3(w * 0.82f, 0.07f, l * 0.42f), kWhite);        // roof
    // A hair wider than the glass, 0.85 against 0.84, so one box shows as a pillar on both sides.
    paint.Box(Vector3(0, g + 1.05f, cz), Vector3(w * 0.85f, 0.42f, 0.12f), kPanel);             // pillars
    paint.Wedge(Vector3(0, g + 0.86f, cz + l * 0.28f), Vector3(w * 0.84f, 0.14f, l * 0.12f), kPanel, 180);
  }
  // Top of whichever body was built: the van's box ends at 1.35 + 0.525 = 1.875 above the road,
  // the saloon's roof at 1.28 + 0.035 = 1.315. Roof fittings are placed from here, so change it
  // together with those boxes.
  const float roof = van ? g + 1.88f : g + 1.32f;
  // Sedan and Van need nothing more and take the default.
  switch (kind) {
    case RoadCar::Police:
      // The light bar, red and blue, and white doors on the dark paint.
      trim.Box(Vector3(0, roof + 0.04f, -l * 0.05f), Vector3(w * 0.62f, 0.08f, 0.32f), kDark);
      // Each lamp is 0.28 of the width and centred 0.16 out, which leaves a gap of 0.04 of the
      // width between red and blue. They sink 0.005 into the bar so that no slit shows.
      glass.Box(Vector3(-w * 0.16f, roof + 0.14f, -l * 0.05f), Vector3(w * 0.28f, 0.13f, 0.26f), Color{1, 0.12f, 0.1f, 1});
      glass.Box(Vector3(w * 0.16f, roof + 0.14f, -l * 0.05f), Vector3(w * 0.28f, 0.13f, 0.26f), Color{0.15f, 0.35f, 1, 1});
      for (int s = -1; s <= 1; s += 2)
        trim.Box(Vector3(static_cast<float>(s) * (w * 0.5f + 0.01f), g + 0.62f, -l * 0.05f), Vector3(0.03f, 0.36f, l * 0.42f),
                 Color{0.95f, 0.95f, 0.95f, 1});
      break;
    case RoadCar::Taxi:
      trim.Box(Vector3(0, roof + 0.11f, -l * 0.05f), Vector3(w * 0.34f, 0.2f, 0.34f), Color{0.98f, 0.92f, 0.55f, 1});
      trim.Box(Vector3(0, g + 0.62f, 0), Vector3(w + 0.02f, 0.1f, l * 0.7f), Color{0.1f, 0.1f, 0.1f, 1});  // checker line
      break;
    case RoadCar::Gunner:
      // Armour over the windows and a ram on the nose.
      for (int s = -1; s <= 1; s += 2)
        trim.Box(Vector3(static_cast<float>(s) * (w * 0.43f), g + 1.05f, -l * 0.05f), Vector3(0.05f, 0.3f, l * 0.4f), kDark);
      // The ram's back is 0.09 ahead of the body's end and the bumper's face 0.08, so the ram
      // stands just clear of it.
      trim.Box(Vector3(0, g + 0.5f, l * 0.5f + 0.15f), Vector3(w * 0.9f, 0.3f, 0.12f), kSteel);
      break;
    default: break;
  }
  return Slots(paint, trim, glass, "RoadCar");
}

// Nose towards +Z, centred on the hull box. The rotors are left out because they must turn:
// DressHelicopter hangs them at places that match the hub and tail hub drawn here, so those
// numbers have to move together.
std::shared_ptr<Mesh> HelicopterMesh(const Vector3& s) {
  MeshBuilder paint, trim, glass;
  paint.Add(&UnitSphere(), Vector3(0, -0.1f, s.z * 0.12f), Quaternion::identity, Vector3(s.x, s.y * 0.85f, s.z * 0.48f),
            kWhite);                                                                            // cabin
  glass.Add(&UnitSphere(), Vector3(0, 0.05f, s.z * 0.3f), Quaternion::identity, Vector3(s.x * 0.8f, s.y * 0.6f, s.z * 0.22f),
            kWindow);                                                                           // canopy
  // Starts well inside the cabin, at -0.05 of the length where the cabin reaches back to -0.12, so
  // the joint has no gap.
  Tube(paint, Vector3(0, 0.2f, -s.z * 0.3f), 0.3f, s.z * 0.5f, kPanel);                        // tail boom
  paint.Box(Vector3(0, 0.75f, -s.z * 0.52f), Vector3(0.1f, 1.1f, 0.7f), kPanel);              // fin
  trim.Cylinder(Vector3(0.14f, 0.75f, -s.z * 0.52f), 0.08f, 0.1f, kDark);                      // tail hub
  for (int x = -1; x <= 1; x += 2) {
    const float sx = static_cast<float>(x);
    trim.Box(Vector3(sx * s.x * 0.38f, -s.y * 0.5f, s.z * 0.08f), Vector3(0.1f, 0.1f, s.z * 0.5f), kDark);  // skids
    for (float z : {-0.1f, 0.28f})
      trim.Box(Vector3(sx * s.x * 0.34f, -s.y * 0.42f, s.z * z), Vector3(0.08f, 0.3f, 0.08f), kDark);
    trim.Box(Vector3(sx * s.x * 0.52f, -0.25f, s.z * 0.15f), Vector3(0.35f, 0.3f, 1.2f), kDark);  // rocket pods
  }
  trim.Cylinder(Vector3(0, s.y * 0.48f, s.z * 0.08f), 0.2f, 0.4f, kDark);                       // mast
  trim.Cylinder(Vector3(0, s.y * 0.6f, s.z * 0.08f), 0.3f, 0.12f, kDark);                       // hub
  return Slots(paint, trim, glass, "Helicopter");
}

// The spinning parts: four main blades about the mast, two tail blades about the x axis.
std::shared_ptr<Mesh> MainBlades() {
  MeshBuilder b;
  // A box is centred on the mast, so one box is two opposite blades, each 4 long. The second,
  // turned by 90 degrees, makes it four.
  for (float yaw : {0.0f, 90.0f}) b.Box(Vector3::zero, Vector3(8, 0.05f, 0.32f), kDark, yaw);
  return b.Build("MainRotor");
}
std::shared_ptr<Mesh> TailBlades() {
  MeshBuilder b;
  // Both boxes are thin along X and lie in the YZ plane, because the spinner turns them about
  // Vector3::right.
  b.Box(Vector3::zero, Vector3(0.05f, 1.0f, 0.14f), kDark);
  b.Box(Vector3::zero, Vector3(0.05f, 0.14f, 1.0f), kDark);
  return b.Build("TailRotor");
}

// The laser car's three loose panels, each drawn as a car part that still reads as one when
// it falls off on its own: the hull with wheels, skirts and glowing strips; a glass canopy
// in a frame; the laser emitter's barrel with its lens.
std::shared_ptr<Mesh> LaserHullMesh(const Vector3& s) {
  // `s` is the size of the panel's own box. The hull's main shapes are fractions of it, but the
  // wheels have a fixed radius of 0.3.
  MeshBuilder paint, trim, glass;
  const float w = s.x, h = s.y, l = s.z;
  const Color glow{1, 0.2f, 0.85f, 1};
  paint.Box(Vector3(0, -h * 0.05f, -l * 0.06f), Vector3(w * 0.96f, h * 0.6f, l * 0.86f), kWhite);      // body
  paint.Wedge(Vector3(0, -h * 0.1f, l * 0.44f), Vector3(w * 0.9f, h * 0.5f, l * 0.12f), kWhite, 180);  // nose
  trim.Box(Vector3(0, -h * 0.4f, 0), Vector3(w, h * 0.16f, l * 0.94f), kDark);                          // skirt
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sz = -1; sz <= 1; sz += 2) {
      const Vector3 at(static_cast<float>(sx) * (w * 0.5f - 0.12f), -h * 0.3f, static_cast<float>(sz) * l * 0.32f);
      Axle(trim, at, 0.3f, 0.3f, kTyre);
      Axle(trim, at + Vector3(static_cast<float>(sx) * 0.15f, 0, 0), 0.18f, 0.03f, glow);
    }
  for (int sx = -1; sx <= 1; sx += 2) {
    // The strip's centre is 0.01 outside the body's side, at 0.48 of the width, so most of its
    // 0.03 thickness shows.
    glass.Box(Vector3(static_cast<float>(sx) * (w * 0.48f + 0.01f), -h * 0.05f, 0), Vector3(0.03f, 0.06f, l * 0.8f), glow);
    trim.Box(Vector3(static_cast<float>(sx) * w * 0.34f, h * 0.32f, -l * 0.45f), Vector3(0.08f, h * 0.3f, 0.08f), kDark);
  }
  trim.Box(Vector3(0, h * 0.48f, -l * 0.46f), Vector3(w * 0.92f, 0.06f, 0.36f), kDark);                 // spoiler
  for (int sx = -1; sx <= 1; sx += 2)
    glass.Box(Vector3(static_cast<float>(sx) * w * 0.3f, -h * 0.05f, -l * 0.49f - 0.01f), Vector3(w * 0.2f, 0.08f, 0.03f),
              kTail);
  return Slots(paint, trim, glass, "LaserHull");
}

std::shared_ptr<Mesh> LaserCanopyMesh(const Vector3& s) {
  MeshBuilder paint, trim, glass;
  // Only the upper part of the ball is meant to be seen. It is 1.6 box heights tall and lowered by
  // 0.3, so its top is at -0.3 + 0.8 = 0.5, level with the top of the box, and the lower part goes
  // down past the sill.
  glass.Add(&UnitSphere(), Vector3(0, -s.y * 0.3f, 0), Quaternion::identity, Vector3(s.x * 0.9f, s.y * 1.6f, s.z), kWindow);
  paint.Box(Vector3(0, -s.y * 0.42f, 0), Vector3(s.x, s.y * 0.16f, s.z * 1.02f), kWhite);              // sill
  paint.Box(Vector3(0, s.y * 0.0f, 0), Vector3(0.1f, s.y * 0.95f, s.z * 0.96f), kWhite);                // spine
  trim.Box(Vector3(0, -s.y * 0.36f, s.z * 0.45f), Vector3(s.x * 0.8f, 0.05f, 0.06f), kDark);
  return Slots(paint, trim, glass, "LaserCanopy");
}

std::shared_ptr<Mesh> LaserEmitterMesh(const Vector3& s) {
  MeshBuilder paint, trim, glass;
  paint.Box(Vector3(0, 0, -s.z * 0.1f), Vector3(s.x, s.y, s.z * 0.8f), kWhite);                        // housing
  // Reaches from 0.1 to 0.6 of the depth. The housing ends at 0.3 and the panel's box at 0.5, so
  // barrel, ring and lens stick out in front of the box.
  Tube(trim, Vector3(0, 0, s.z * 0.35f), s.x * 0.3f, s.z * 0.5f, kDark);                                // barrel
  Tube(trim, Vector3(0, 0, s.z * 0.6f), s.x * 0.38f, 0.06f, kSteel);                                    // muzzle ring
  glass.Add(&UnitSphere(), Vector3(0, 0, s.z * 0.62f), Quaternion::identity, Vector3(s.x * 0.45f, s.x * 0.45f, 0.08f),
            Color{1, 0.3f, 0.95f, 1});                                                                  // lens
  for (int sx = -1; sx <= 1; sx += 2)
    trim.Box(Vector3(static_cast<float>(sx) * s.x * 0.55f, 0, -s.z * 0.1f), Vector3(0.05f, s.y * 0.7f, s.z * 0.6f), kDark);
  return Slots(paint, trim, glass, "LaserEmitter");
}

std::shared_ptr<Mesh> EnemyShipMesh(const Vector3& s) {
  MeshBuilder paint, trim, glass;
  // The hull hangs down from this level and everything above it is placed by fixed heights, so a
  // larger ship gets a longer and wider deckhouse, not a taller one.
  const float deck = s.y * 0.1f;
  paint.Box(Vector3(0, deck - s.y * 0.35f, -s.z * 0.06f), Vector3(s.x, s.y * 0.7f, s.z * 0.8f), kWhite);  // hull
  // The scale is in the cone's own axes: after the 90 degree pitch its y becomes the bow's length
  // and its z the height, which is why the ship's z and y change places here.
  paint.Add(&UnitCone(), Vector3(0, deck - s.y * 0.35f, s.z * 0.42f), Quaternion::Euler(90, 0, 0),
            Vector3(s.x, s.z * 0.24f, s.y * 0.7f), kWhite);                                     // bow
  trim.Box(Vector3(0, deck - s.y * 0.62f, -s.z * 0.06f), Vector3(s.x + 0.02f, s.y * 0.14f, s.z * 0.8f),
           Color{0.55f, 0.12f, 0.1f, 1});                                                       // waterline
  trim.Box(Vector3(0, deck + 0.02f, -s.z * 0.05f), Vector3(s.x * 0.94f, 0.06f, s.z * 0.78f), Color{0.5f, 0.5f, 0.48f, 1});
  paint.Box(Vector3(0, deck + 1.1f, -s.z * 0.12f), Vector3(s.x * 0.6f, 2.2f, s.z * 0.26f), kPanel);     // superstructure
  paint.Box(Vector3(0, deck + 2.6f, -s.z * 0.08f), Vector3(s.x * 0.5f, 0.9f, s.z * 0.12f), kPanel);     // bridge
  // The bridge's front face is at -0.08 + 0.06 = -0.02 of the length; the extra 0.01 brings the
  // window out of it.
  glass.Box(Vector3(0, deck + 2.65f, -s.z * 0.02f + 0.01f), Vector3(s.x * 0.48f, 0.35f, 0.04f), kWindow);
  trim.Cylinder(Vector3(0, deck + 4.2f, -s.z * 0.1f), 0.12f, 2.6f, kDark);                        // mast
  trim.Box(Vector3(0, deck + 4.6f, -s.z * 0.1f), Vector3(1.6f, 0.1f, 0.1f), kDark);              // yard
  trim.Cylinder(Vector3(0, deck + 2.2f, -s.z * 0.26f), 0.55f, 1.6f, kDark);                       // funnel
  // The forward gun, where the ship's turret fires from.
  trim.Cylinder(Vector3(0, deck + 0.35f, s.z * 0.22f), 0.9f, 0.7f, Color{0.4f, 0.42f, 0.45f, 1});
  // Begins 0.3 ahead of the mount's centre, inside its radius of 0.9, and ends 2.1 ahead.
  Tube(trim, Vector3(0, deck + 0.5f, s.z * 0.22f + 1.2f), 0.12f, 1.8f, kDark);
  return Slots(paint, trim, glass, "EnemyShip");
}

std::shared_ptr<Mesh> DragonMesh(const Vector3& s) {
  // One builder is enough, as colours are stored in the vertices and a single material draws the
  // whole dragon.
  MeshBuilder b;
  const Color scales{0.2f, 0.5f, 0.22f, 1}, belly{0.75f, 0.7f, 0.35f, 1}, wing{0.55f, 0.18f, 0.12f, 1};
  const Color horn{0.9f, 0.86f, 0.75f, 1};
  b.Add(&UnitSphere(), Vector3::zero, Quaternion::identity, Vector3(s.x, s.y, s.z * 0.7f), scales);    // body
  b.Add(&UnitSphere(), Vector3(0, -0.35f, 0.3f), Quaternion::identity, Vector3(s.x * 0.8f, s.y * 0.7f, s.z * 0.5f), belly);
  // The turn of -30 lifts the front end, so the neck climbs from the body towards the head.
  Tube(b, Vector3(0, 0.7f, s.z * 0.42f), 0.55f, 2.2f, scales, Quaternion::Euler(-30, 0, 0));          // neck
  b.Box(Vector3(0, 1.3f, s.z * 0.62f), Vector3(1.3f, 1.0f, 1.6f), scales);                              // head
  b.Box(Vector3(0, 0.85f, s.z * 0.66f), Vector3(1.1f, 0.3f, 1.5f), Shade(scales, 0.7f));                 // jaw
  for (int x = -1; x <= 1; x += 2) {
    const float sx = static_cast<float>(x);
    b.Add(&UnitCone(), Vector3(sx * 0.4f, 2.0f, s.z * 0.56f), Quaternion::Euler(-35, 0, sx * -20), Vector3(0.3f, 0.9f, 0.3f),
          horn);                                                                                     // horns
    b.Sphere(Vector3(sx * 0.45f, 1.45f, s.z * 0.62f + 0.7f), 0.14f, Color{1, 0.75f, 0.1f, 1});         // eyes
    // Wings: a bony arm and a membrane, raised a little.
    const float span = s.x * 2.2f;
    // The wing begins at the body's side. For a body 2 wide the span is 4.4 and the centre 3.2
    // out, so it covers 1.0 to 5.4 before the tilt. The roll changes sign with the side, which
    // raises both tips.
    b.Add(&UnitBox(), Vector3(sx * (s.x * 0.5f + span * 0.5f), 1.0f, 0.4f), Quaternion::Euler(0, 0, sx * 14),
          Vector3(span, 0.14f, 0.24f), Shade(scales, 0.8f));
    b.Add(&UnitWedge(), Vector3(sx * (s.x * 0.5f + span * 0.5f), 0.9f, -0.8f), Quaternion::Euler(0, 180, sx * 14),
          Vector3(span, 0.06f, 2.6f), wing);
    for (float z : {s.z * 0.25f, -s.z * 0.2f})
      b.Box(Vector3(sx * s.x * 0.35f, -s.y * 0.5f, z), Vector3(0.45f, 1.0f, 0.6f), Shade(scales, 0.8f));  // legs
  }
  for (int i = 0; i < 5; ++i) {
    const float t = static_cast<float>(i);
    // Segments are 1.0 long and 0.9 apart, so they overlap. The width falls from 1.3 to 0.5 over
    // the five; at a count of eight it would drop below zero.
    b.Box(Vector3(0, 0.1f - 0.12f * t, -s.z * 0.4f - 0.9f * t), Vector3(1.3f - 0.2f * t, 1.0f - 0.15f * t, 1.0f),
          Shade(scales, 0.92f));                                                                     // tail
    b.Cone(Vector3(0, s.y * 0.5f + 0.15f - 0.25f * t, s.z * 0.2f - 0.9f * t), 0.16f, 0.5f, horn);       // spines
  }
  return b.Build("Dragon");
}

}  // namespace

void DressRoadCar(GameObject* car, engine::MeshRenderer* shell, Vector3 size, RoadCar kind) {
  if (!BuildLooks() || !car || !shell) return;
  // Paint is no part of the key, since it stays in the renderer's material: cars of different
  // colours share a mesh if kind and size agree.
  static std::map<CarKey, std::shared_ptr<Mesh>> cache;
  Redraw(shell, Cached(cache, CarKey{static_cast<int>(kind), size.x, size.y, size.z}, RoadCarMesh));
  HideNamed(car, {"Cabin", "LightBar"});
}

namespace {

using WalkerKey = std::pair<float, float>;  // height, the torso's height above the feet

// The showroom's walker, scaled to the robot's height, standing on its feet though drawn
// from the torso's place, with a red eye band: an enemy.
std::shared_ptr<Mesh> WalkerMesh(const WalkerKey& key) {
  const auto [height, torsoY] = key;
  const Vector3 size(1.6f, 3, 1.1f);
  // The showroom walker stands 2.85 tall at this size, so k is the scale that gives the wanted
  // height: 5.7 gives 2.
  const float k = height / 2.85f;
  const auto walker = MechMesh(size);
  MeshBuilder paint, trim, glass;
  // Half the scaled box lifts the feet to zero, and taking off torsoY moves the model into the
  // torso's space. With height 5.7 and the torso at 3, the offset is 1.5 * 2 - 3 = 0 and the eye
  // band lies at 5.1 - 3 = 2.1.
  paint.Add(walker.get(), Vector3(0, size.y * 0.5f * k - torsoY, 0), Quaternion::identity, Vector3(k, k, k), kWhite);
  glass.Box(Vector3(0, 2.55f * k - torsoY, size.z * 0.42f * k), Vector3(0.42f * k, 0.1f * k, 0.04f), Color{1, 0.15f, 0.1f, 1});
  return Slots(paint, trim, glass, "WalkingRobot");
}

}  // namespace

void DressWalkingRobot(GameObject* robot, engine::MeshRenderer* torso, float height) {
  if (!BuildLooks() || !robot || !torso) return;
  auto* filter = torso->GetComponent<engine::MeshFilter>();
  // Leaves before anything is hidden, so a robot that can't show the model keeps its boxes.
  if (!filter) return;
  static std::map<WalkerKey, std::shared_ptr<Mesh>> cache;
  // The torso's local height is taken as its height above the feet, which holds while it hangs
  // directly from the robot. Set that position before dressing.
  filter->mesh = Cached(cache, WalkerKey{height, torso->transform()->localPosition().y}, WalkerMesh);
  // Its colours are in the vertices.
  static const auto white = VertexColoured("WalkingRobot");
  // Slot 0 is replaced here, unlike in Redraw, and the one white material is shared by all walking
  // robots.
  torso->SetSharedMaterials({white, TrimMaterial(), GlassMaterial()});
  HideParts(robot, torso);
}

void DressHelicopter(GameObject* heli, engine::MeshRenderer* hull, Vector3 size) {
  if (!BuildLooks() || !heli || !hull) return;
  // Made from the size in the first call and used for all later ones, so helicopters have to share
  // one size.
  static const auto mesh = HelicopterMesh(size);
  Redraw(hull, mesh);
  HideNamed(heli, {"Rotor"});
  static const auto mainBlades = MainBlades(), tailBlades = TailBlades();
  AddSpinner(hull->gameObject(), "MainRotor", Vector3(0, size.y * 0.62f, size.z * 0.08f), Vector3::up, 1100, mainBlades,
             hull);
  AddSpinner(hull->gameObject(), "TailRotor", Vector3(0.22f, 0.75f, -size.z * 0.52f), Vector3::right, 2000, tailBlades,
             hull);
}

void DressLaserCar(GameObject* car) {
  if (!BuildLooks() || !car) return;
  const struct {
    const char* name;
    std::shared_ptr<Mesh> (*make)(const Vector3&);
  } panels[] = {{"Hull", LaserHullMesh}, {"Canopy", LaserCanopyMesh}, {"Emitter", LaserEmitterMesh}};
  // The name is kept as a string so that it compares by its text. Two panels of equal size still
  // get different models.
  static std::map<std::pair<std::string, std::tuple<float, float, float>>, std::shared_ptr<Mesh>> cache;
  for (const auto& p : panels) {
    engine::Transform* t = car->transform()->Find(p.name);
    // Panels are dressed one by one, so one that is absent or incomplete doesn't hold up the rest.
    if (!t) continue;
    auto* r = t->gameObject()->GetComponent<engine::MeshRenderer>();
    auto* filter = t->gameObject()->GetComponent<engine::MeshFilter>();
    if (!r || !filter || !filter->mesh) continue;
    // Sized by the panel's own box, so the model covers what falls.
    const Vector3 size = filter->mesh->bounds().size();
    // Looking up a new key adds a null entry, which the next line fills. The reference stays good
    // because a map doesn't move its elements.
    auto& mesh = cache[{p.name, {size.x, size.y, size.z}}];
    if (!mesh) mesh = p.make(size);
    Redraw(r, mesh);
  }
}

void DressEnemyShip(GameObject* ship, engine::MeshRenderer* hull, Vector3 size) {
  if (!BuildLooks() || !ship || !hull) return;
  // As with the helicopter, the first ship's size sets the mesh for all of them.
  static const auto mesh = EnemyShipMesh(size);
  Redraw(hull, mesh);
}

void DressDragon(GameObject* dragon, Vector3 size) {
  if (!BuildLooks() || !dragon) return;
  static const auto mesh = DragonMesh(size);
  HideParts(dragon, nullptr);
  GameObject* look = GameObject::Create("DragonLook", dragon->transform());
  look->AddComponent<engine::MeshFilter>()->mesh = mesh;
  static const auto material = VertexColoured("Dragon");
  look->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace content::art
