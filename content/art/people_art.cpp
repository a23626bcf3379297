/*
 * Builds the models of walking figures and a flying drone from coloured primitives, and turns
 * their limbs and rotors each frame. For a figure, the kind and seed become an Outfit, the Outfit
 * selects a cached set of meshes, and DressPerson puts the torso on the body's renderer and hangs
 * the limbs below it. The LimbSwing it adds then turns those limbs from the distance moved, while
 * an Officer's SeatedPose bends the same legs when he is carried. Finished meshes sit in static
 * caches and are shared between figures, so changing one after it is built would change every
 * figure that draws it.
 */
#include "content/art/people_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/art/form_art.h"
#include "content/art/mesh_builder.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/time/time.h"

namespace content::art {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector3;

FS_REGISTER(LimbSwing) {
  t.Field("leftLeg", &LimbSwing::leftLeg);
  t.Field("rightLeg", &LimbSwing::rightLeg);
  t.Field("leftArm", &LimbSwing::leftArm);
  t.Field("rightArm", &LimbSwing::rightArm);
  t.Field("watch", &LimbSwing::watch);
  t.Field("stride", &LimbSwing::stride);
  t.Field("legSwing", &LimbSwing::legSwing);
  t.Field("armSwing", &LimbSwing::armSwing);
  t.Field("fullSpeed", &LimbSwing::fullSpeed);
  t.Field("speed", &LimbSwing::speed);
  t.Field("phase", &LimbSwing::phase);
}
FS_REGISTER(SeatedPose) {
  t.Field("figure", &SeatedPose::figure);
  t.Field("swing", &SeatedPose::swing);
  t.Field("drop", &SeatedPose::drop);
  t.Field("seated", &SeatedPose::seated);
}
FS_REGISTER(Spinner) {
  t.Field("axis", &Spinner::axis);
  t.Field("rate", &Spinner::rate);
  t.Field("angle", &Spinner::angle);
  t.Field("watch", &Spinner::watch);
}

// ---- movements ------------------------------------------------------------------------------

void LimbSwing::OnEnable() { gait_.Restart(); }

// Speed comes from the change in local position between frames, so whatever moves the figure needs
// no link to this component. Running late in the frame lets it see the position that this frame's
// updates left behind.
void LimbSwing::LateUpdate() {
  const float dt = engine::Time::deltaTime;
  // Without elapsed time there is no speed to work out. Returning here leaves speed, phase and
  // limbs as they were.
  if (dt <= 0) return;
  const engine::Transform* t = transform();
  // Measured in the parent's space: a figure carried does not walk.
  if (t->parent() != lastParent_) {
    // A new parent changes what the local position means. A figure at (100, 0, 50) put into a car
    // at (0.4, 0, 0) would otherwise seem to have covered over 100 m in one frame. lastParent_
    // starts null, so a figure that begins with a parent also restarts on its first pass. The
    // pointer is only compared, not followed.
    gait_.Restart();
    lastParent_ = t->parent();
  }
  constexpr float kTwoPi = 6.2831853f;
  constexpr float kFastest = 25;  // m/s: faster is placed, not walked (a spawn, a pooled show)
  // `phase` is kept in radians, while the gait counts in whole cycles, so it is converted here and
  // back again after the measurement: about 3.14 radians is half a cycle.
  float cycle = phase / kTwoPi;
  // The lower limit keeps a stride of zero or less out of the gait. `speed` and `cycle` carry last
  // frame's values in and the new ones out.
  gait_.Measure(t->localPosition(), dt, std::max(stride, 0.1f), kFastest, speed, cycle);
  phase = cycle * kTwoPi;
  // This test has to come after the measurement, so that speed and phase stay current even in
  // frames where no limb is turned.
  if (!gait_.Posing(watch.Get(), speed)) return;
  const float full = std::max(fullSpeed, 0.1f);
  // An arm goes forward with the other side's leg: half a cycle from its own side's.
  const auto turn = [&](const engine::Ref<engine::Transform>& limb, float swing, float half) {
    // Figures that hold a gun have no separate arms, so their two arm references are empty and are
    // skipped here.
    if (engine::Transform* l = limb.Get())
      l->SetLocalRotation(Quaternion::Euler(Gait::Angle(swing, speed, full, cycle, half), 0, 0));
  };
  turn(leftLeg, legSwing, 0);
  turn(rightLeg, legSwing, 0.5f);
  turn(leftArm, armSwing, 0.5f);
  turn(rightArm, armSwing, 0);
}

// Does its work only on the first pass and when the figure gains or loses its parent. In between
// it writes nothing, so the legs are free for LimbSwing to turn.
void SeatedPose::LateUpdate() {
  const engine::Transform* f = figure.Get();
  if (!f) return;
  const bool carried = f->parent() != nullptr;
  if (placed_ && carried == seated) return;
  // Taken once, before any lowering. Taken again while seated, it would already include `drop`,
  // and the body would sink further each time.
  if (!placed_) standing_ = transform()->localPosition();
  placed_ = true;
  seated = carried;
  // Worked out from the standing position rather than the current one, so repeated sitting does
  // not drift: a body standing at y 0.9 with a drop of 0.8 sits at 0.1 and comes back to 0.9. The
  // limbs are children of the body and move with it.
  transform()->SetLocalPosition(standing_ - Vector3(0, seated ? drop : 0, 0));
  // A leg hangs along -Y from its hip, and -90 degrees about X brings it round to +Z, the way the
  // figure faces.
  if (LimbSwing* s = swing.Get())
    for (engine::Transform* leg : {s->leftLeg.Get(), s->rightLeg.Get()})
      if (leg) leg->SetLocalRotation(Quaternion::Euler(seated ? -90.0f : 0.0f, 0, 0));
}

void Spinner::Update() {
  // An empty `watch` does not stop the spinning; only a renderer that is set and out of view does.
  // The angle then stays put and goes on from there.
  if (engine::Renderer* w = watch.Get(); w && !w->isVisible()) return;
  // The remainder keeps the angle small, so precision is not lost over a long run. At 1500 degrees
  // a second and a 0.02 s frame, 350 becomes 380 and is stored as 20. With a negative rate the
  // angle stays between -360 and 0.
  angle = std::fmod(angle + rate * engine::Time::deltaTime, 360.0f);
  transform()->SetLocalRotation(Quaternion::AngleAxis(angle, axis));
}

// The part takes its parent's layer, so it is drawn by the same cameras as the parent. The
// position and axis are in the parent's space.
Spinner* AddSpinner(GameObject* parent, const char* name, Vector3 at, Vector3 axis, float rate,
                    std::shared_ptr<Mesh> mesh, engine::Renderer* watch) {
  GameObject* g = GameObject::Create(name, parent->transform());
  g->layer = parent->layer;
  g->transform()->SetLocalPosition(at);
  g->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
  // Made on the first call and shared by all spinning parts. Their colours come from the vertices,
  // so one material serves them all.
  static const auto material = VertexColoured("Spinning parts");
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  auto* s = g->AddComponent<Spinner>();
  s->axis = axis;
  s->rate = rate;
  s->watch = watch;
  return s;
}

namespace {

// ---- figures --------------------------------------------------------------------------------

// Feet at the origin, facing +Z, for a figure 1.8 m tall; the dress scales it.
constexpr float kHipY = 0.93f, kHipX = 0.1f;
constexpr float kShoulderY = 1.44f, kShoulderX = 0.25f;
// Heights asked for are divided by this to get the scale, so all sizes below are for a figure of
// this height.
constexpr float kModelHeight = 1.8f;

constexpr Color kBlack{0.07f, 0.07f, 0.08f, 1};
constexpr Color kEyes{0.06f, 0.06f, 0.07f, 1};
constexpr Color kGunMetal{0.13f, 0.13f, 0.15f, 1};

// Entry 4, the near-white one, is also used for the Runner's shoes and chest stripe, so reordering
// the list changes those too. The length of each palette enters into the picking, so adding a
// colour gives existing seeds different clothes.
constexpr std::array<Color, 8> kShirts{{{0.2f, 0.45f, 0.8f, 1},
                                        {0.8f, 0.22f, 0.18f, 1},
                                        {0.95f, 0.8f, 0.25f, 1},
                                        {0.25f, 0.62f, 0.35f, 1},
                                        {0.92f, 0.92f, 0.9f, 1},
                                        {0.55f, 0.3f, 0.62f, 1},
                                        {0.95f, 0.55f, 0.2f, 1},
                                        {0.3f, 0.7f, 0.75f, 1}}};
constexpr std::array<Color, 5> kTrousers{{{0.18f, 0.25f, 0.45f, 1},
                                          {0.15f, 0.15f, 0.17f, 1},
                                          {0.5f, 0.42f, 0.3f, 1},
                                          {0.35f, 0.36f, 0.38f, 1},
                                          {0.28f, 0.2f, 0.15f, 1}}};
constexpr std::array<Color, 4> kSkins{{{0.96f, 0.8f, 0.66f, 1},
                                       {0.85f, 0.65f, 0.48f, 1},
                                       {0.62f, 0.43f, 0.3f, 1},
                                       {0.4f, 0.27f, 0.18f, 1}}};
constexpr std::array<Color, 4> kHair{{{0.1f, 0.08f, 0.06f, 1},
                                      {0.4f, 0.25f, 0.12f, 1},
                                      {0.85f, 0.7f, 0.4f, 1},
                                      {0.55f, 0.55f, 0.55f, 1}}};

struct Outfit {
  Color shirt, sleeve, forearm, trousers, shoes, skin, hair;
};

// A box from `a` to `b`, `w` thick: upper arms, forearms, sticks.
void Segment(MeshBuilder& b, Vector3 a, Vector3 c, float w, Color colour) {
  // The box is centred between the ends `a` and `c`, stretched along its Y to their distance, then
  // turned so that Y points from one to the other.
  const Vector3 d = c - a;
  b.Add(&UnitBox(), (a + c) * 0.5f, Quaternion::FromToRotation(Vector3::up, d), Vector3(w, d.magnitude(), w), colour);
}

// Where an arm that holds a gun in front of the chest has its elbow and hand.
struct HoldPose {
  // Points in the torso's model space, with +X on the figure's right.
  Vector3 rightElbow, rightHand, leftElbow, leftHand;
};
// These hands are placed around the gun that Rifle draws at x 0.08, y 1.18, whose receiver runs
// from z 0.05 to 0.51. Move the gun and the hands together.
constexpr HoldPose kRifleHold{{0.27f, 1.16f, 0.08f}, {0.12f, 1.14f, 0.32f}, {-0.2f, 1.18f, 0.22f}, {0.05f, 1.2f, 0.5f}};
// The pistol boxes in TorsoMesh are placed to fit these hands, with the grip at x 0.04 between
// hands at 0.06 and 0.02.
constexpr HoldPose kPistolHold{{0.22f, 1.2f, 0.2f}, {0.06f, 1.3f, 0.46f}, {-0.2f, 1.2f, 0.2f}, {0.02f, 1.28f, 0.44f}};

// Only the shoulders are mirrored; elbows and hands are read separately for each side, because the
// two arms reach different points of the gun. The arms become part of the torso mesh, so they do
// not swing.
void HeldArms(MeshBuilder& b, const HoldPose& p, const Outfit& o) {
  for (int side = -1; side <= 1; side += 2) {
    const float sx = static_cast<float>(side);
    const Vector3 shoulder(sx * kShoulderX, kShoulderY - 0.04f, 0);
    const Vector3 elbow = side > 0 ? p.rightElbow : p.leftElbow;
    const Vector3 hand = side > 0 ? p.rightHand : p.leftHand;
    Segment(b, shoulder, elbow, 0.11f, o.sleeve);
    Segment(b, elbow, hand, 0.1f, o.forearm);
    b.Sphere(hand, 0.055f, o.skin);
  }
}

// Drawn in torso space along +Z, with `x` and `y` as the line of the gun. Both versions share that
// line because both use the same hold.
void Rifle(MeshBuilder& b, bool heavy) {
  const float x = 0.08f, y = 1.18f;
  if (heavy) {
    // A squad gun: a big receiver, three barrels and a drum.
    b.Box(Vector3(x, y, 0.3f), Vector3(0.12f, 0.16f, 0.5f), kGunMetal);
    // The barrels sit at x offsets -0.03, 0 and 0.03, and `i % 2` lifts only the middle one by
    // 0.02, which makes a triangle. The unit cylinder stands along Y, so a quarter turn about X
    // lays it along Z.
    for (int i = 0; i < 3; ++i)
      b.Add(&UnitCylinder(), Vector3(x + 0.03f * static_cast<float>(i - 1), y + 0.02f * static_cast<float>(i % 2), 0.8f),
            Quaternion::Euler(90, 0, 0), Vector3(0.04f, 0.55f, 0.04f), kBlack);
    // The quarter turn about Z lays the drum's axis across the gun, on the figure's left side.
    b.Add(&UnitCylinder(), Vector3(x - 0.1f, y - 0.06f, 0.28f), Quaternion::Euler(0, 0, 90), Vector3(0.2f, 0.1f, 0.2f),
          Color{0.32f, 0.3f, 0.2f, 1});
    return;
  }
  b.Box(Vector3(x, y, 0.28f), Vector3(0.06f, 0.1f, 0.46f), kGunMetal);       // receiver
  b.Add(&UnitCylinder(), Vector3(x, y + 0.02f, 0.66f), Quaternion::Euler(90, 0, 0), Vector3(0.035f, 0.34f, 0.035f),
        kBlack);                                                               // barrel
  b.Box(Vector3(x, y - 0.1f, 0.3f), Vector3(0.05f, 0.14f, 0.07f), kBlack);    // magazine
  b.Box(Vector3(x, y - 0.03f, 0.0f), Vector3(0.05f, 0.1f, 0.16f), kGunMetal); // stock
  b.Box(Vector3(x, y + 0.08f, 0.28f), Vector3(0.03f, 0.04f, 0.1f), kBlack);   // sight
}

std::shared_ptr<Mesh> LegMesh(const Outfit& o, bool shorts) {
  // Hangs from the hip: the leg's origin is its joint.
  MeshBuilder b;
  // With the hip at 0.93 this is 0.85, which ends the leg 0.08 above the ground, just inside the
  // shoe.
  const float len = kHipY - 0.08f;
  if (shorts) {
    b.Box(Vector3(0, -0.16f, 0), Vector3(0.16f, 0.32f, 0.17f), o.trousers);
    b.Box(Vector3(0, -0.16f - len * 0.5f + 0.16f, 0), Vector3(0.12f, len - 0.32f, 0.13f), o.skin);
  } else {
    b.Box(Vector3(0, -len * 0.5f, 0), Vector3(0.15f, len, 0.16f), o.trousers);
  }
  // The sole ends exactly kHipY below the joint, so a straight leg hung at hip height touches the
  // ground. The shoe's top at -0.83 overlaps a trouser leg that ends at -0.85.
  b.Box(Vector3(0, -kHipY + 0.05f, 0.04f), Vector3(0.14f, 0.1f, 0.28f), o.shoes);
  return b.Build("Leg");
}

std::shared_ptr<Mesh> ArmMesh(const Outfit& o, bool club) {
  // Hangs from the shoulder.
  MeshBuilder b;
  b.Box(Vector3(0, -0.16f, 0), Vector3(0.11f, 0.32f, 0.12f), o.sleeve);
  // Runs from -0.31 to -0.57, overlapping the upper arm, which ends at -0.32, so that no gap shows
  // at the elbow.
  b.Box(Vector3(0, -0.44f, 0), Vector3(0.095f, 0.26f, 0.105f), o.forearm);
  b.Sphere(Vector3(0, -0.6f, 0.01f), 0.058f, o.skin);
  // The stick passes through the hand at y -0.6 and points forward. Being part of the arm mesh, it
  // swings with the arm.
  if (club) Segment(b, Vector3(0, -0.62f, -0.06f), Vector3(0, -0.5f, 0.55f), 0.06f, Color{0.35f, 0.22f, 0.12f, 1});
  return b.Build("Arm");
}

// Pelvis to the top of the head, with held arms and gun when the figure aims one.
std::shared_ptr<Mesh> TorsoMesh(Person kind, const Outfit& o) {
  // First the body that all kinds share, then what the kind wears over it, then the gun. All of it
  // is in model space with the feet at y 0; DressPerson scales and shifts it later.
  MeshBuilder b;
  // The same three kinds are listed in Dress and in DressPerson. The lists must agree: a kind
  // armed here but not there would get swinging arms besides the ones holding the gun.
  const bool armed = kind == Person::Soldier || kind == Person::HeavySoldier || kind == Person::Officer;
  // Widens the trunk only. Head, hips and shoulder joints stay where they are, so the limbs and
  // the hold need no adjusting.
  const float bulk = kind == Person::HeavySoldier ? 1.18f : 1.0f;
  b.Box(Vector3(0, kHipY, 0), Vector3(0.34f * bulk, 0.18f, 0.2f), o.trousers);                 // pelvis
  b.Box(Vector3(0, kHipY + 0.1f, 0), Vector3(0.35f * bulk, 0.05f, 0.21f), kBlack);             // belt
  b.Box(Vector3(0, 1.23f, 0), Vector3(0.36f * bulk, 0.42f, 0.21f * bulk), o.shirt);            // chest
  b.Box(Vector3(0, 1.42f, 0), Vector3(0.46f * bulk, 0.1f, 0.22f * bulk), o.shirt);             // shoulders
  b.Cylinder(Vector3(0, 1.52f, 0), 0.05f, 0.1f, o.skin);                                       // neck
  // Head, hair and headgear are all placed from this height. The head is 0.24 tall and so reaches
  // 1.76.
  const float headY = 1.64f;
  b.Add(&UnitSphere(), Vector3(0, headY, 0), Quaternion::identity, Vector3(0.2f, 0.24f, 0.22f), o.skin);
  for (int side = -1; side <= 1; side += 2)
    b.Box(Vector3(static_cast<float>(side) * 0.045f, headY + 0.02f, 0.105f), Vector3(0.03f, 0.03f, 0.02f), kEyes);
  b.Box(Vector3(0, headY - 0.02f, 0.115f), Vector3(0.03f, 0.05f, 0.03f), Shade(o.skin, 0.9f));  // nose
  switch (kind) {
    case Person::Pedestrian:
    case Person::Runner:
      // A little wider than the head, raised and set back, so it covers the crown while its front
      // at z 0.1 stays behind the face at 0.11.
      b.Add(&UnitSphere(), Vector3(0, headY + 0.05f, -0.015f), Quaternion::identity, Vector3(0.215f, 0.18f, 0.23f), o.hair);
      // The chest's front is at z 0.105 and these thin boxes reach 0.112. Standing out those few
      // millimetres keeps the two surfaces from flickering through each other.
      if (kind == Person::Pedestrian)
        b.Box(Vector3(0, 1.25f, 0.107f), Vector3(0.12f, 0.3f, 0.01f), Shade(o.shirt, 0.8f));  // placket
      else
        b.Box(Vector3(0, 1.3f, 0.107f), Vector3(0.22f, 0.04f, 0.01f), kShirts[4]);            // stripe
      break;
    case Person::Soldier: {
      const Color helmet = Shade(o.shirt, 0.75f);
      b.Add(&UnitSphere(), Vector3(0, headY + 0.06f, -0.01f), Quaternion::identity, Vector3(0.26f, 0.19f, 0.28f), helmet);
      b.Cylinder(Vector3(0, headY + 0.04f, -0.01f), 0.145f, 0.03f, helmet);                    // rim
      // Wider and deeper than the chest box, so it encloses it.
      b.Box(Vector3(0, 1.26f, 0), Vector3(0.4f, 0.32f, 0.26f), Shade(o.shirt, 0.8f));           // vest
      // Three pouches, 0.08 wide and 0.1 apart. Their backs are sunk 0.01 into the vest, whose
      // front is at z 0.13.
      for (int i = -1; i <= 1; ++i)
        b.Box(Vector3(0.1f * static_cast<float>(i), 1.18f, 0.135f), Vector3(0.08f, 0.1f, 0.03f), Shade(o.shirt, 0.65f));
      break;
    }
    case Person::HeavySoldier: {
      // Full armour: a closed helmet with a red visor, shoulder plates.
      const Color plate = Shade(o.shirt, 1.25f);
      b.Add(&UnitSphere(), Vector3(0, headY + 0.02f, 0), Quaternion::identity, Vector3(0.28f, 0.3f, 0.29f), plate);
      b.Box(Vector3(0, headY + 0.02f, 0.12f), Vector3(0.2f, 0.06f, 0.06f), Color{0.9f, 0.15f, 0.1f, 1});
      b.Box(Vector3(0, 1.25f, 0.01f), Vector3(0.46f, 0.38f, 0.3f), plate);                      // breastplate
      for (int side = -1; side <= 1; side += 2)
        b.Box(Vector3(static_cast<float>(side) * 0.28f, 1.46f, 0), Vector3(0.18f, 0.1f, 0.26f), plate);
      break;
    }
    case Person::Brawler:
      b.Box(Vector3(0, headY + 0.09f, 0), Vector3(0.21f, 0.05f, 0.23f), Color{0.85f, 0.1f, 0.1f, 1});  // bandana
      b.Box(Vector3(0, headY - 0.1f, 0.06f), Vector3(0.14f, 0.06f, 0.1f), o.hair);                        // beard
      break;
    case Person::Officer: {
      // A peaked cap with its badge, and a white shirt front under the tunic.
      const Color cap = Shade(o.shirt, 0.8f);
      b.Cylinder(Vector3(0, headY + 0.11f, 0), 0.125f, 0.08f, cap);
      b.Box(Vector3(0, headY + 0.07f, 0.1f), Vector3(0.2f, 0.02f, 0.1f), kBlack);               // peak
      b.Box(Vector3(0, headY + 0.12f, 0.126f), Vector3(0.05f, 0.04f, 0.01f), Color{0.95f, 0.8f, 0.25f, 1});
      b.Box(Vector3(-0.1f, 1.33f, 0.107f), Vector3(0.06f, 0.07f, 0.01f), Color{0.95f, 0.8f, 0.25f, 1});  // star
      break;
    }
  }
  // Arms and gun join the torso mesh, so an armed figure needs only its two legs as separate
  // objects.
  if (armed) {
    if (kind == Person::Officer) {
      HeldArms(b, kPistolHold, o);
      b.Box(Vector3(0.04f, 1.34f, 0.52f), Vector3(0.05f, 0.08f, 0.2f), kGunMetal);
      b.Box(Vector3(0.04f, 1.27f, 0.46f), Vector3(0.04f, 0.1f, 0.05f), kBlack);
    } else {
      HeldArms(b, kRifleHold, o);
      Rifle(b, kind == Person::HeavySoldier);
    }
  }
  return b.Build("Torso");
}

// The outfit depends on nothing but the kind and the seed, so the same pair gives the same clothes
// each time.
Outfit Dress(Person kind, std::uint32_t seed) {
  // A cheap integer hash, so neighbouring seeds look unalike.
  std::uint32_t h = seed * 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  // Each pick uses up part of the hash: the remainder is the index, and the quotient is left for
  // the next pick. From 1234, skin takes 1234 % 4 = 2 and leaves 308, hair takes 0 and leaves 77,
  // shirt takes 77 % 8 = 5 and leaves 9, and trousers take 9 % 5 = 4. The order of the calls
  // therefore decides what a seed looks like.
  const auto pick = [&h](std::size_t n) {
    const std::size_t i = h % n;
    h /= static_cast<std::uint32_t>(n);
    return i;
  };
  Outfit o;
  o.skin = kSkins[pick(kSkins.size())];
  o.hair = kHair[pick(kHair.size())];
  o.shoes = kBlack;
  // Each case has to set shirt, trousers and sleeve. The forearm is set either here or, for the
  // kinds with long sleeves, after the switch.
  switch (kind) {
    case Person::Pedestrian:
    case Person::Runner:
      o.shirt = kShirts[pick(kShirts.size())];
      o.trousers = kTrousers[pick(kTrousers.size())];
      if (kind == Person::Runner) o.shoes = kShirts[4];
      o.sleeve = kind == Person::Runner ? o.skin : o.shirt;
      o.forearm = o.skin;
      break;
    case Person::Soldier:
      o.shirt = Color{0.32f, 0.38f, 0.22f, 1};
      o.trousers = Color{0.27f, 0.3f, 0.2f, 1};
      o.sleeve = o.shirt;
      o.shoes = Color{0.2f, 0.15f, 0.1f, 1};
      break;
    case Person::HeavySoldier:
      o.shirt = Color{0.2f, 0.21f, 0.24f, 1};
      o.trousers = Color{0.16f, 0.17f, 0.19f, 1};
      o.sleeve = o.shirt;
      break;
    case Person::Brawler:
      o.shirt = Color{0.9f, 0.9f, 0.86f, 1};  // a vest: bare arms
      o.trousers = Color{0.2f, 0.3f, 0.55f, 1};
      o.sleeve = o.skin;
      o.forearm = o.skin;
      break;
    case Person::Officer:
      o.shirt = Color{0.1f, 0.16f, 0.42f, 1};
      o.trousers = Color{0.08f, 0.1f, 0.22f, 1};
      o.sleeve = o.shirt;
      break;
  }
  if (kind == Person::Soldier || kind == Person::HeavySoldier || kind == Person::Officer) o.forearm = o.sleeve;
  return o;
}

// Every look is made once and shared: a crowd of one kind draws from a few meshes.
struct Look {
  // clubArm stays empty for all kinds but the Brawler, and DressPerson then uses the plain arm.
  std::shared_ptr<Mesh> torso, leg, arm, clubArm;
};
using LookKey = std::tuple<int, int, int, int, int, int>;  // kind, skin, hair, shirt, trousers, sleeve

// Packs the channels as thousandths into one integer: (0.5, 0.25, 0.75) gives 500250750. Green and
// blue must stay below 1 or they spill into the digits of the channel before. Alpha is left out.
int Index(const Color& c) { return static_cast<int>(c.r * 1000) * 1000000 + static_cast<int>(c.g * 1000) * 1000 + static_cast<int>(c.b * 1000); }

// The reference returned stays valid, because inserting into a std::map does not move its entries
// and nothing is erased from the cache.
const Look& LookFor(Person kind, const Outfit& o) {
  static std::map<LookKey, Look> cache;
  // Shoes and forearm are not in the key, because Dress derives them from the kind, the skin and
  // the sleeve. If they ever vary on their own they must be added, or figures would get each
  // other's meshes.
  const LookKey key{static_cast<int>(kind), Index(o.skin), Index(o.hair), Index(o.shirt), Index(o.trousers), Index(o.sleeve)};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  Look l;
  l.torso = TorsoMesh(kind, o);
  l.leg = LegMesh(o, kind == Person::Runner);
  l.arm = ArmMesh(o, false);
  if (kind == Person::Brawler) l.clubArm = ArmMesh(o, true);
  return cache[key] = std::move(l);
}

const std::shared_ptr<engine::Material>& PeopleMaterial() {
  static const auto m = VertexColoured("People");
  return m;
}

// The limb meshes are built for the 1.8 m model and shared by figures of any height, so the scale
// `k` goes on the object. The torso differs: its scale is built into the mesh.
engine::Transform* Limb(engine::Transform* body, const char* name, Vector3 at, float k,
                        const std::shared_ptr<Mesh>& mesh) {
  GameObject* g = GameObject::Create(name, body);
  g->layer = body->gameObject()->layer;
  g->transform()->SetLocalPosition(at);
  g->transform()->SetLocalScale(Vector3(k, k, k));
  g->AddComponent<engine::MeshFilter>()->mesh = mesh;
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(PeopleMaterial());
  return g->transform();
}

// The stand-ins stop drawing: every renderer of the figure but the body's.
void HideAllBut(GameObject* root, const engine::Renderer* keep) {
  // Renderers are only switched off, so their objects and whatever else is on them stay in place.
  for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
    if (r != keep) r->SetEnabled(false);
}

}  // namespace

// Starts at 1 and counts up, so figures dressed in the same order look the same in each run.
std::uint32_t NextPersonSeed() {
  static std::uint32_t next = 1;
  return next++;
}

// Call it once for a figure, as each call creates new limb objects.
void DressPerson(GameObject* root, engine::MeshRenderer* body, float height, Person kind, std::uint32_t seed) {
  if (!BuildLooks() || !root || !body) return;
  auto* filter = body->GetComponent<engine::MeshFilter>();
  // Checked before anything is hidden, so a body that can't take the mesh keeps its plain parts
  // visible.
  if (!filter) return;
  // This must come before the limbs are made: they are renderers under the root too and would be
  // switched off with the rest.
  HideAllBut(root, body);
  const Outfit o = Dress(kind, seed);
  const Look& look = LookFor(kind, o);
  const float k = height / kModelHeight;
  // The body's object sits somewhere above the feet; the model is drawn from there.
  const float bodyY = body->transform()->localPosition().y;
  // Keyed by the address of the unscaled torso. That is a sound key because the look cache keeps
  // those meshes alive, so an address is not used again for another one. Figures of equal look,
  // scale and body height share one mesh.
  static std::map<std::tuple<const Mesh*, float, float>, std::shared_ptr<Mesh>> placed;
  auto& torso = placed[{look.torso.get(), k, bodyY}];
  if (!torso) {
    MeshBuilder b;
    // Shifting by -bodyY puts the feet back on the ground: with the body at 0.9 and a scale of 1,
    // a head at 1.64 is drawn at 0.74 from the body.
    b.Add(look.torso.get(), Vector3(0, -bodyY, 0), Quaternion::identity, Vector3(k, k, k), Color::white);
    torso = b.Build("Person");
  }
  filter->mesh = torso;
  body->SetSharedMaterial(PeopleMaterial());
  engine::Transform* bt = body->transform();
  auto* swing = root->AddComponent<LimbSwing>();
  swing->watch = body;
  const bool armsHeld = kind == Person::Soldier || kind == Person::HeavySoldier || kind == Person::Officer;
  // For a 1.8 m figure with its body at 0.9, the hip is at 0.03 from the body, and the leg
  // reaching 0.93 down from it ends at the feet, at -0.9.
  swing->leftLeg = Limb(bt, "LeftLeg", Vector3(-kHipX * k, kHipY * k - bodyY, 0), k, look.leg);
  swing->rightLeg = Limb(bt, "RightLeg", Vector3(kHipX * k, kHipY * k - bodyY, 0), k, look.leg);
  if (!armsHeld) {
    // 0.02 below kShoulderY is 1.42, the middle of the torso's shoulder box, so the top of the arm
    // starts inside it.
    const float shoulderY = (kShoulderY - 0.02f) * k - bodyY;
    swing->leftArm = Limb(bt, "LeftArm", Vector3(-kShoulderX * k, shoulderY, 0), k, look.arm);
    // The brawler's club is in his right hand only.
    swing->rightArm = Limb(bt, "RightArm", Vector3(kShoulderX * k, shoulderY, 0), k,
                           look.clubArm ? look.clubArm : look.arm);
  }
  // Taller figures take longer steps. At a scale of 1, walking 1.4 m goes through one whole cycle
  // of both legs.
  swing->stride = 1.4f * k;
  // The seat is on the body but watches the root, because it is the root that gains a parent when
  // the officer is carried. Only the body is then lowered.
  if (kind == Person::Officer) {
    auto* seat = body->gameObject()->AddComponent<SeatedPose>();
    seat->figure = root->transform();
    seat->swing = swing;
  }
  // The Runner swings wider than the default of 30 degrees and the armed kinds less; Pedestrian
  // and Brawler keep the default.
  if (kind == Person::Runner) swing->legSwing = 36;
  if (armsHeld) swing->legSwing = 26;
}

// ---- the flying drone ------------------------------------------------------------------------

namespace {

std::shared_ptr<Mesh> DroneBodyMesh(float radius) {
  // Three slots like the road cars: paint (the body's own colour), trim, glass.
  MeshBuilder paint, trim, glass;
  const float r = radius;
  // White vertices leave the colour to the material in the first slot.
  paint.Add(&UnitSphere(), Vector3::zero, Quaternion::identity, Vector3(r * 2, r * 1.6f, r * 2.2f), Color::white);
  // A sensor dome with its aerial on top, and two landing legs.
  trim.Add(&UnitSphere(), Vector3(0, r * 0.78f, -r * 0.2f), Quaternion::identity, Vector3(r * 0.7f, r * 0.35f, r * 0.7f),
           Color{0.2f, 0.2f, 0.23f, 1});
  trim.Cylinder(Vector3(0, r * 1.0f, -r * 0.35f), 0.025f, r * 0.5f, Color{0.12f, 0.12f, 0.14f, 1});
  glass.Sphere(Vector3(0, r * 1.26f, -r * 0.35f), 0.05f, Color{1, 0.2f, 0.1f, 1});
  for (int side = -1; side <= 1; side += 2) {
    const float sx = static_cast<float>(side);
    Segment(trim, Vector3(sx * r * 0.4f, -r * 0.5f, 0), Vector3(sx * r * 0.6f, -r * 1.05f, 0), 0.06f,
            Color{0.12f, 0.12f, 0.14f, 1});
    trim.Box(Vector3(sx * r * 0.6f, -r * 1.07f, 0), Vector3(0.08f, 0.05f, r * 1.1f), Color{0.12f, 0.12f, 0.14f, 1});
  }
  trim.Add(&UnitCylinder(), Vector3(0, 0, 0), Quaternion::identity, Vector3(r * 2.1f, r * 0.22f, r * 2.3f),
           Color{0.14f, 0.14f, 0.16f, 1});                                                      // armour band
  // The eye: a red lamp in a dark socket.
  trim.Add(&UnitCylinder(), Vector3(0, r * 0.05f, r * 1.02f), Quaternion::Euler(90, 0, 0), Vector3(r * 0.6f, r * 0.2f, r * 0.6f),
           Color{0.1f, 0.1f, 0.12f, 1});
  glass.Add(&UnitSphere(), Vector3(0, r * 0.05f, r * 1.1f), Quaternion::identity, Vector3(r * 0.42f, r * 0.42f, r * 0.2f),
            Color{1, 0.12f, 0.08f, 1});
  // The rocket tube under its chin, where its gun fires from.
  trim.Add(&UnitCylinder(), Vector3(0, -r * 0.6f, r * 0.9f), Quaternion::Euler(90, 0, 0), Vector3(0.22f, 0.7f, 0.22f),
           Color{0.2f, 0.2f, 0.22f, 1});
  for (int side = -1; side <= 1; side += 2) {
    const float sx = static_cast<float>(side);
    // A fixed distance that does not grow with the radius. It must match the 1.1 at which
    // DressFlyingDrone hangs the blades.
    const float hub = 1.1f;  // where the kit put its rotors
    trim.Box(Vector3(sx * (r * 0.5f + hub * 0.5f), r * 0.25f, 0), Vector3(hub, 0.12f, 0.22f), Color{0.2f, 0.2f, 0.23f, 1});
    // A duct round each rotor, and a thruster under it.
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * 45.0f;
      const float rad = a * 0.0174533f;
      trim.Box(Vector3(sx * hub + std::sin(rad) * 0.55f, 0.3f, std::cos(rad) * 0.55f), Vector3(0.44f, 0.12f, 0.06f),
               Color{0.2f, 0.2f, 0.23f, 1}, a + 90);
    }
    trim.Cylinder(Vector3(sx * hub, 0.18f, 0), 0.14f, 0.25f, Color{0.12f, 0.12f, 0.14f, 1});
    glass.Cylinder(Vector3(sx * hub, 0.04f, 0), 0.09f, 0.05f, Color{0.4f, 0.8f, 1, 1});
  }
  // The parts hold plain pointers, so this list has to keep the meshes alive until the merge is
  // done.
  std::vector<std::shared_ptr<Mesh>> built;
  std::vector<Mesh::Part> parts;
  // The order here is the order of the material slots, and DressFlyingDrone passes its materials
  // in the same order.
  for (const MeshBuilder* b : {&paint, &trim, &glass}) {
    built.push_back(b->Build("FlyingDrone"));
    parts.push_back({built.back().get(), engine::Matrix4x4::identity, Color::white});
  }
  return Mesh::Merge(parts, true, "FlyingDrone");
}

std::shared_ptr<Mesh> TwoBlades(float span, float chord, Color c) {
  MeshBuilder b;
  b.Cylinder(Vector3::zero, 0.06f, 0.06f, c);
  for (float yaw : {0.0f, 180.0f}) {
    const float rad = yaw * 0.0174533f;
    // Each blade is half the span long and centred a quarter of it out, so it starts at the hub: a
    // span of 0.95 gives blades from 0 to 0.475. The 8 degrees tilt them.
    b.Add(&UnitBox(), Vector3(std::sin(rad) * span * 0.25f, 0, std::cos(rad) * span * 0.25f),
          Quaternion::Euler(0, yaw, 8), Vector3(chord, 0.02f, span * 0.5f), c);
  }
  return b.Build("Blades");
}

}  // namespace

void DressFlyingDrone(GameObject* drone, engine::MeshRenderer* body, float radius) {
  if (!BuildLooks() || !drone || !body) return;
  auto* filter = body->GetComponent<engine::MeshFilter>();
  if (!filter) return;
  // As with the figures, this comes before the rotors are added, or they would be hidden too.
  HideAllBut(drone, body);
  static std::map<float, std::shared_ptr<Mesh>> bodies;
  auto& mesh = bodies[radius];
  if (!mesh) mesh = DroneBodyMesh(radius);
  filter->mesh = mesh;
  // Read before the list is replaced below, so the drone keeps its own paint. A body without
  // materials gets an empty first slot.
  const auto paint = body->sharedMaterials().empty() ? nullptr : body->sharedMaterials()[0];
  body->SetSharedMaterials({paint, TrimMaterial(), GlassMaterial()});
  static const auto blades = TwoBlades(0.95f, 0.12f, Color{0.1f, 0.1f, 0.11f, 1});
  // Opposite ways, as a pair of rotors turns so the drone does not spin.
  AddSpinner(body->gameObject(), "LeftRotor", Vector3(-1.1f, 0.33f, 0), Vector3::up, 1500, blades, body);
  // 1500 degrees a second is 25 degrees a frame at 60 frames a second. Both rotors share one blade
  // mesh and rest while the body is out of view.
  AddSpinner(body->gameObject(), "RightRotor", Vector3(1.1f, 0.33f, 0), Vector3::up, -1500, blades, body);
}

}  // namespace content::art
