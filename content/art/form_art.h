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
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/math/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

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
  // The walking rig's pieces: the limbs swing about their joints (RobotJoint), so each is
  // built around its joint, not around the model's centre.
  Hips,
  LegLeft,
  LegRight,
  Torso,  // Upper without the arms
  ArmLeft,
  ArmRight,
};
std::shared_ptr<engine::Mesh> RobotMesh(RobotPiece piece = RobotPiece::Whole);
// Where a limb piece's joint sits in the whole model (the hip or the shoulder); zero for
// the other pieces.
engine::Vector3 RobotJoint(RobotPiece piece);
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

// ---- the robots' own launcher forms ---------------------------------------------------------

// Painted in one robot's own colours (in the vertices, slot 0) with lamps and eyes that glow
// (slot 1, GlassMaterial). Built about the body's origin: the ground at y = 0, facing +Z.
enum class LauncherModel { Dino, Horse, Mech, TankHull, TankTurret, TankBarrel, Laser, Boat };
struct LimbModel {
  std::shared_ptr<engine::Mesh> mesh;  // built around its joint
  engine::Vector3 joint;               // in the body's space
  float phase = 0;                     // where in the step cycle it swings forward, 0..1
  float swing = 30;                    // its full swing either way, degrees
};
struct FormModel {
  std::shared_ptr<engine::Mesh> body;
  std::vector<LimbModel> limbs;
};
// Made once per model and paint, and shared by every copy.
const FormModel& LauncherForm(LauncherModel model, engine::Color paint);
// Slot 0 of the launcher forms: white, so the vertices' colours show.
std::shared_ptr<engine::Material> LauncherPaintMaterial();

// ---- walking -------------------------------------------------------------------------------

// The walk every walking look shares (the forms' WalkCycle, the figures' LimbSwing): the
// ground speed measured from where the walker is each frame and smoothed, a cycle that
// advances with the distance walked (one a `stride`), and limbs that swing with it, further
// as the speed nears `fullSpeed`, straight when it stands. Limbs are posed only while the
// look was drawn at the last frame; the speed is measured either way.
class Gait {
 public:
  // `holdAtRest`: once standing the limbs are left as they are (another component may pose
  // them, as a seat does); otherwise they are held straight.
  explicit Gait(bool holdAtRest) : holdAtRest_(holdAtRest), resting_(holdAtRest) {}

  // The next measure starts afresh (shown again, moved to another parent): no step.
  void Restart() { tracking_ = false; }
  // One frame at `at`: a horizontal step faster than `fastest` m/s is a jump in place
  // (placed, respawned, a form change) and counts as standing. Updates `speed` (m/s) and
  // `cycle` (0..1).
  void Measure(const engine::Vector3& at, float dt, float stride, float fastest, float& speed, float& cycle);
  // Whether the limbs are to be posed this frame: seen (`look` empty counts as seen) and not
  // already settled at rest. Call once a frame, after Measure.
  bool Posing(const engine::Renderer* look, float speed);
  // A limb's swing now, degrees about its X axis.
  static float Angle(float swing, float speed, float fullSpeed, float cycle, float phase);

 private:
  engine::Vector3 last_;
  bool tracking_ = false;
  bool holdAtRest_;
  bool resting_;
};

// Swings the limbs of a walking form with its ground speed: the cycle advances with the
// distance walked (one full cycle a `stride`), the swing grows with the speed up to
// `fullSpeed`, and the limbs settle straight when the form stands still. Only the limbs'
// local rotations change, about their X axis, and only while `look` was drawn at the last
// frame (when one is set): the speed is measured either way.
class WalkCycle : public engine::MonoBehaviour {
  FS_OBJECT(WalkCycle, engine::MonoBehaviour)
  std::vector<engine::Ref<engine::Transform>> limbs;
  std::vector<float> phases;  // per limb, 0..1
  std::vector<float> swings;  // per limb, degrees
  engine::Ref<engine::Renderer> look;
  float stride = 1.6f;     // metres walked in one cycle
  float fullSpeed = 4;     // m/s at which the limbs swing their whole angle
  float speed = 0;         // ground speed, smoothed, m/s
  float cycle = 0;         // 0..1
  float angle = 0;         // the first limb's swing now, degrees

  void AddLimb(engine::Transform* limb, float phase, float swing);
  void OnEnable() override;
  void LateUpdate() override;

 private:
  Gait gait_{false};
};

}  // namespace content::art
