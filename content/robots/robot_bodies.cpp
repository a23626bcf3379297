// The six robots' launcher bodies: a rocket truck, a dino, a horse, a mech, a tank and a
// laser and particle launcher. Each carries rockets that rise, fire one by one and reload
// by animation, a power controller with two mini guns and a super missile, and a laser;
// the design adds its own weapon or power on top.
#include <memory>
#include <string>
#include <vector>

#include "content/art/effects.h"
#include "content/art/form_art.h"
#include "content/art/mesh_builder.h"
#include "content/audio/sound_bank.h"
#include "content/robots/robot_kit.h"
#include "kits/launcher/launcher.h"
#include "kits/shooter/shooter_builder.h"
#include "kits/shooter/third_person_camera.h"
#include "kits/tank/tank.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/particles/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "player/camera_lock_handler.h"
#include "player/powers_handler.h"
#include "player/rocket_fire_script.h"
#include "player/vehicle_aids.h"
#include "player/view_cameras.h"
#include "player/weapons.h"

namespace content::robots {
namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::Color;
using engine::GameObject;
using engine::TrackProperty;
using engine::Vector3;

// Indexed by robot number, so the order has to agree with the switches in BuildBody, DressBody and
// BuildLauncherBody: entry 1 must stay the dino and entry 4 the tank. The number after the name is
// how many rockets the rack carries, and the colour is the paint the body parts are shaded from.
const RobotDesign kDesigns[kRobots] = {
    {"Rocket truck", 3, {0.85f, 0.45f, 0.1f, 1}},
    {"Dino", 2, {0.25f, 0.6f, 0.2f, 1}},
    {"Horse", 1, {0.55f, 0.35f, 0.2f, 1}},
    {"Mech", 2, {0.45f, 0.5f, 0.6f, 1}},
    {"Tank", 2, {0.35f, 0.42f, 0.25f, 1}},
    {"Laser and particle launcher", 3, {0.6f, 0.3f, 0.85f, 1}},
};

const Color kDark{0.15f, 0.15f, 0.17f, 1};
const Color kMetal{0.7f, 0.72f, 0.75f, 1};

Color Shade(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, 1}; }

// When the sound bank has no clip of this name, a silent one of the asked length stands in, so the
// caller still gets a clip: 1.5 seconds gives 12000 zero samples at 8000 Hz.
std::shared_ptr<engine::AudioClip> Quiet(const std::string& name, float seconds) {
  if (auto clip = content::audio::Find(name)) return clip;  // the synthesized sound of that name
  return engine::AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(8000 * seconds), 0.0f), 1, 8000);
}

// Raise, hold raised, and reload one rocket per event; "reset" brings the rack down.
std::shared_ptr<AnimatorController> RackController(int rockets, float height) {
  auto c = std::make_shared<AnimatorController>();
  for (const char* t : {"launch", "reload1", "reload2", "reload3", "reset"})
    c->AddParameter(t, AnimatorParameterType::Trigger);
  // The tracks hold absolute local positions, not offsets, so `height` has to be the height the
  // rack was placed at. With 1.6 the rack moves between 1.6 and 2.2.
  const Vector3 down(0, height, 0), up(0, height + 0.6f, 0);
  auto idle = std::make_shared<AnimationClip>("RackIdle", 1, true);
  idle->AddTrack("", TrackProperty::LocalPosition, {{0, down}, {1, down}});
  auto raise = std::make_shared<AnimationClip>("RackRaise", 0.4f, false);
  raise->AddTrack("", TrackProperty::LocalPosition, {{0, down}, {0.4f, up}});
  auto raised = std::make_shared<AnimationClip>("MissileLaunchAnimation", 1, true);
  raised->AddTrack("", TrackProperty::LocalPosition, {{0, up}, {1, up}});
  // The length grows with the rockets so that each reload event falls while the rack is down.
  // Three rockets give 1.7 seconds: the rack is down from 0.25 to 1.45 and the events come at 0.4,
  // 0.8 and 1.2. One rocket gives 0.9 seconds, down from 0.25 to 0.65, with its event at 0.4.
  const float reloadLength = 0.5f + 0.4f * static_cast<float>(rockets);
  auto reload = std::make_shared<AnimationClip>("RackReload", reloadLength, false);
  reload->AddTrack("", TrackProperty::LocalPosition,
                   {{0, up}, {0.25f, down}, {reloadLength - 0.25f, down}, {reloadLength, up}});
  for (int i = 0; i < rockets; ++i) reload->AddEvent(0.4f + 0.4f * static_cast<float>(i), "RocketReload.ActiveRocket");

  auto& base = c->baseLayer();
  base.AddState("Idle", idle).AddTransition("Raise").If("launch");
  base.AddState("Raise", raise).AddTransition("MissileLaunchAnimation").ExitTime(1);
  // This state has no transition of its own, so the rack stays up after a launch until a reload or
  // reset trigger takes it out through the any-state transitions below.
  base.AddState("MissileLaunchAnimation", raised);
  base.AddState("Reload", reload).AddTransition("MissileLaunchAnimation").ExitTime(1);
  // The three triggers lead to the same state, and how many rockets come back depends on the
  // events in the clip, not on which trigger was set.
  for (const char* t : {"reload1", "reload2", "reload3"}) {
    auto& tr = base.AddAnyStateTransition("Reload").If(t);
    // A further trigger during a reload must not restart the clip, or its early events would fire
    // again for rockets already brought back.
    tr.canTransitionToSelf = false;
  }
  base.AddAnyStateTransition("Idle").If("reset").canTransitionToSelf = false;
  return c;
}

// The roar of the dino and the horse: "SuperPower" plays it; its events land the impact and
// lift the fade.
std::shared_ptr<AnimatorController> RoarController(const char* impact, bool footsteps) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("SuperPower", AnimatorParameterType::Trigger);
  auto roar = std::make_shared<AnimationClip>("Roar", 1.6f, false);
  // The path "Body" is relative to the object holding the animator, so the animator has to sit on
  // the launcher, the parent of the object named "Body".
  roar->AddTrack("Body", TrackProperty::LocalScale,
                 {{0, Vector3::one}, {0.6f, Vector3(1.1f, 1.15f, 1.1f)}, {1.0f, Vector3::one}});
  // The impact lands as the body is back at its normal size, and the next event at 1.5 still fits
  // inside the 1.6 second clip. `impact` is a "Class.Method" name for a component on the launcher.
  roar->AddEvent(1.0f, impact);
  roar->AddEvent(1.5f, "PowersHandler.OnCompleteSuperKick");
  // The three steps come before the impact at 1.0. They call FootSound, which only the horse's
  // launcher is given, so the dino passes false.
  if (footsteps)
    for (float t : {0.2f, 0.45f, 0.7f}) roar->AddEvent(t, "FootSound.PlayFootSound");
  auto& base = c->baseLayer();
  base.AddState("Idle");
  base.AddState("Roar", roar).AddTransition("Idle").ExitTime(1);
  // Triggering again during a roar does not restart it, which would put off the impact and the
  // closing event.
  base.AddAnyStateTransition("Roar").If("SuperPower").canTransitionToSelf = false;
  return c;
}

// The name serves twice, for the child object and for the sound looked up in the bank, so renaming
// a source can silence it. Nothing sounds until some code plays it.
engine::AudioSource* Source(const std::string& name, GameObject* parent, float seconds) {
  GameObject* g = GameObject::Create(name, parent->transform());
  auto* s = g->AddComponent<engine::AudioSource>();
  s->playOnAwake = false;
  s->clip = Quiet(name, seconds);
  return s;
}

// The jet's reach is speed times the 1.2 second lifetime: 18 gives about 21.6 units for the dino's
// fire and 35 gives 42 for the particle cannon. A `rate` of 0 builds a jet that emits nothing
// until the rate is raised.
engine::ParticleSystem* Spray(const std::string& name, GameObject* parent, Vector3 pos, Color c, float speed,
                              float rate) {
  GameObject* g = GameObject::Create(name, parent->transform());
  g->transform()->SetLocalPosition(pos);
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->main.startLifetime = 1.2f;
  ps->main.startSpeed = speed;
  ps->main.startSize = 0.4f;
  ps->main.startColor = c;
  // Particles live in world space, so those already in the air do not swing round when the
  // launcher turns.
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  ps->emission.rateOverTime = rate;
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = 8;
  ps->shape.radius = 0.2f;
  ps->collision.enabled = true;
  // A loss of 1 takes a particle's whole lifetime at its first hit, so the spray does not bounce
  // on.
  ps->collision.lifetimeLoss = 1;
  return ps;
}

// ---- the six bodies (visual parts only; weapons are added by BuildLauncherBody) --------

// What only shows on screen: lamps, grille and stacks that make the truck read as one.
void TruckDetails(GameObject* b) {
  if (!art::BuildLooks()) return;
  BoxPart("Grille", b, Vector3(0, 0.9f, 2.62f), Vector3(1.4f, 0.5f, 0.05f), kDark);
  BoxPart("Bumper", b, Vector3(0, 0.5f, 2.68f), Vector3(2.3f, 0.25f, 0.15f), kMetal);
  // One pass for each side: `s` is -1 and then 1, and it mirrors the x of each part.
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    BoxPart("Headlight", b, Vector3(0.85f * x, 0.95f, 2.62f), Vector3(0.35f, 0.22f, 0.06f), Color{1, 0.95f, 0.75f, 1});
    CylinderPart("Stack", b, Vector3(1.0f * x, 2.3f, 1.15f), 0.09f, 1.6f, kMetal, false);
    BoxPart("Mirror", b, Vector3(1.25f * x, 1.75f, 2.4f), Vector3(0.1f, 0.3f, 0.15f), kDark);
  }
  BoxPart("RoofLights", b, Vector3(0, 2.25f, 2.2f), Vector3(1.2f, 0.1f, 0.15f), Color{1, 0.7f, 0.1f, 1});
}

void TruckBody(GameObject* b, Color p) {
  BoxPart("Cab", b, Vector3(0, 1.3f, 1.9f), Vector3(2.2f, 1.8f, 1.4f), p);
  BoxPart("Windscreen", b, Vector3(0, 1.7f, 2.62f), Vector3(1.9f, 0.7f, 0.05f), Color{0.3f, 0.5f, 0.7f, 1});
  BoxPart("Bed", b, Vector3(0, 0.8f, -0.8f), Vector3(2.3f, 0.4f, 4.0f), Shade(p, 0.6f));
  BoxPart("Chassis", b, Vector3(0, 0.45f, 0), Vector3(1.8f, 0.3f, 5.4f), kDark);
  for (int i = 0; i < 6; ++i) {
    // The remainder picks the side and the whole-number division picks the axle: wheels 0 and 1
    // sit at z 1.9, 2 and 3 at 0.3, and 4 and 5 at -1.3.
    const float x = i % 2 ? 1.15f : -1.15f, z = 1.9f - 1.6f * static_cast<float>(i / 2);
    CylinderPart("Wheel" + std::to_string(i), b, Vector3(x, 0.45f, z), 0.45f, 0.35f, kDark, false)
        ->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
  }
  TruckDetails(b);
}

void DinoBody(GameObject* b, Color p) {
  BoxPart("Torso", b, Vector3(0, 2.0f, 0), Vector3(1.8f, 1.8f, 3.2f), p);
  BoxPart("Belly", b, Vector3(0, 1.5f, 0.2f), Vector3(1.5f, 0.6f, 2.4f), Shade(p, 1.3f));
  BoxPart("Neck", b, Vector3(0, 2.9f, 1.8f), Vector3(0.9f, 1.2f, 0.9f), p);
  // BuildLauncherBody finds this box by the path "Body/Head" and uses the result without a null
  // check, so the name and its place directly under the body must stay.
  BoxPart("Head", b, Vector3(0, 3.6f, 2.5f), Vector3(1.1f, 0.9f, 1.6f), p);
  BoxPart("Jaw", b, Vector3(0, 3.1f, 2.7f), Vector3(1.0f, 0.3f, 1.3f), Shade(p, 0.7f));
  // Each tail piece is set further back and lower and is smaller than the one before: widths run
  // 1.1, 0.88, 0.66, 0.44 while z goes from -2.0 to -4.7.
  for (int i = 0; i < 4; ++i)
    BoxPart("Tail" + std::to_string(i), b, Vector3(0, 2.1f - 0.25f * i, -2.0f - 0.9f * i),
            Vector3(1.1f - 0.22f * i, 0.9f - 0.15f * i, 1.0f), Shade(p, 0.9f));
  for (int i = 0; i < 2; ++i) {
    const float x = i ? 0.7f : -0.7f;
    BoxPart("Leg" + std::to_string(i), b, Vector3(x, 0.6f, -0.3f), Vector3(0.6f, 1.2f, 0.8f), Shade(p, 0.8f));
    BoxPart("Arm" + std::to_string(i), b, Vector3(x, 1.9f, 1.5f), Vector3(0.25f, 0.7f, 0.25f), Shade(p, 0.8f));
  }
  for (int i = 0; i < 4; ++i)
    BoxPart("Spike" + std::to_string(i), b, Vector3(0, 3.05f, 1.0f - 0.8f * i), Vector3(0.15f, 0.4f, 0.4f), kMetal);
}

void HorseBody(GameObject* b, Color p) {
  BoxPart("Barrel", b, Vector3(0, 1.7f, 0), Vector3(1.1f, 1.0f, 2.6f), p);
  BoxPart("Neck", b, Vector3(0, 2.4f, 1.4f), Vector3(0.6f, 1.2f, 0.7f), p);
  BoxPart("Head", b, Vector3(0, 2.9f, 2.0f), Vector3(0.55f, 0.55f, 1.1f), p);
  BoxPart("Mane", b, Vector3(0, 2.7f, 1.25f), Vector3(0.2f, 1.1f, 0.7f), kDark);
  BoxPart("Saddle", b, Vector3(0, 2.25f, -0.1f), Vector3(1.15f, 0.15f, 0.9f), Color{0.5f, 0.1f, 0.1f, 1});
  BoxPart("Tail", b, Vector3(0, 1.6f, -1.55f), Vector3(0.2f, 0.9f, 0.3f), kDark);
  for (int i = 0; i < 4; ++i) {
    // The remainder picks left or right, and the first two legs are the front pair.
    const float x = i % 2 ? 0.4f : -0.4f, z = i < 2 ? 1.0f : -1.0f;
    BoxPart("Leg" + std::to_string(i), b, Vector3(x, 0.6f, z), Vector3(0.25f, 1.2f, 0.25f), Shade(p, 0.8f));
    BoxPart("Hoof" + std::to_string(i), b, Vector3(x, 0.05f, z), Vector3(0.3f, 0.1f, 0.3f), kDark);
  }
}

void MechBody(GameObject* b, Color p) {
  BoxPart("Pelvis", b, Vector3(0, 2.2f, 0), Vector3(1.6f, 0.5f, 1.0f), kDark);
  BoxPart("Torso", b, Vector3(0, 3.2f, 0), Vector3(2.2f, 1.6f, 1.6f), p);
  BoxPart("Cockpit", b, Vector3(0, 3.5f, 0.85f), Vector3(1.2f, 0.6f, 0.2f), Color{0.9f, 0.7f, 0.1f, 1});
  for (int i = 0; i < 2; ++i) {
    const float x = i ? 0.55f : -0.55f;
    BoxPart("Thigh" + std::to_string(i), b, Vector3(x, 1.6f, 0), Vector3(0.45f, 1.0f, 0.6f), Shade(p, 0.8f));
    BoxPart("Shin" + std::to_string(i), b, Vector3(x, 0.6f, 0.1f), Vector3(0.5f, 1.1f, 0.7f), Shade(p, 0.7f));
    BoxPart("Foot" + std::to_string(i), b, Vector3(x, 0.1f, 0.3f), Vector3(0.7f, 0.2f, 1.2f), kDark);
    // The arm guns and rocket pods that BuildLauncherBody adds use the same 1.35 for x, and the
    // pods at height 4.1 sit just over the shoulder tops at 3.9. Moving the shoulders means moving
    // those too.
    BoxPart("Shoulder" + std::to_string(i), b, Vector3(i ? 1.35f : -1.35f, 3.6f, 0), Vector3(0.5f, 0.6f, 0.8f), kMetal);
  }
}

// Only the hull and tracks are built here. The turret comes from TankTurret, because the tank gun
// needs it as separate objects that it can turn.
void TankBody(GameObject* b, Color p) {
  BoxPart("Hull", b, Vector3(0, 0.9f, 0), Vector3(2.6f, 0.8f, 4.4f), p);
  BoxPart("Glacis", b, Vector3(0, 1.1f, 2.2f), Vector3(2.4f, 0.4f, 0.4f), Shade(p, 0.8f));
  for (int i = 0; i < 2; ++i)
    BoxPart("Track" + std::to_string(i), b, Vector3(i ? 1.45f : -1.45f, 0.5f, 0), Vector3(0.5f, 0.9f, 4.6f), kDark);
}

void LaserBody(GameObject* b, Color p) {
  BoxPart("Hover", b, Vector3(0, 0.9f, 0), Vector3(2.6f, 0.5f, 4.0f), p);
  BoxPart("Canopy", b, Vector3(0, 1.4f, 0.8f), Vector3(1.4f, 0.5f, 1.4f), Color{0.3f, 0.9f, 1, 1});
  for (int i = 0; i < 2; ++i)
    BoxPart("Skirt" + std::to_string(i), b, Vector3(i ? 1.35f : -1.35f, 0.5f, 0), Vector3(0.2f, 0.3f, 4.2f),
            Color{0.2f, 1, 0.9f, 1});
  // The tube ends at z 2.6, just behind the lens at 2.65, and the particle cannon is placed at the
  // same height at z 2.7, so its spray starts clear of both.
  CylinderPart("Emitter", b, Vector3(0, 1.5f, 2.0f), 0.25f, 1.2f, kMetal);
  SpherePart("Lens", b, Vector3(0, 1.5f, 2.65f), 0.28f, Color{1, 0.2f, 0.6f, 1});
}

void BoatBody(GameObject* b, Color p) {
  BoxPart("Hull", b, Vector3(0, 0.5f, 0), Vector3(2.6f, 1.0f, 5.0f), Shade(p, 0.9f));
  BoxPart("Bow", b, Vector3(0, 0.6f, 2.8f), Vector3(1.6f, 0.8f, 0.8f), Shade(p, 0.9f));
  BoxPart("Deck", b, Vector3(0, 1.05f, 0), Vector3(2.4f, 0.1f, 4.8f), Color{0.8f, 0.75f, 0.6f, 1});
  BoxPart("Cabin", b, Vector3(0, 1.6f, 1.0f), Vector3(1.6f, 1.0f, 1.4f), Color{0.9f, 0.9f, 0.92f, 1});
  // Slightly wider than the hull, 2.62 against 2.6, so the stripe stands out 0.01 on each side
  // instead of lying in the same plane as the hull's faces.
  BoxPart("Stripe", b, Vector3(0, 0.7f, 0), Vector3(2.62f, 0.15f, 4.9f), p);
}

// ---- the models over the boxes ---------------------------------------------------------

// Where frames are drawn, a body's boxes give way to its model. They stop drawing but stay:
// the roar scales them, the fire breath rides on the dino's head box, and the level's tests
// and scripts find them by name.
void HideBoxes(GameObject* body) {
  // Passing true takes in inactive children as well. This has to run before the model is added
  // under the same object, or it would switch off the model's renderers too.
  for (auto* r : body->GetComponentsInChildren<engine::Renderer>(true)) r->SetEnabled(false);
}

engine::MeshRenderer* ModelPart(const std::string& name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                                Vector3 at) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(at);
  g->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
  auto* r = g->AddComponent<engine::MeshRenderer>();
  // Paint comes first and glass second, so meshes given to this function need their parts in that
  // order.
  r->SetSharedMaterials({art::LauncherPaintMaterial(), art::GlassMaterial()});
  return r;
}

// The model under `parent`; legs that walk swing with the ground speed.
engine::MeshRenderer* Model(engine::Transform* parent, const art::FormModel& f, float stride, float fullSpeed) {
  engine::MeshRenderer* body = ModelPart("Model", parent, f.body, Vector3::zero);
  // A form without limbs gets no WalkCycle, so the zero stride and speed passed for the tank,
  // laser and boat are not used.
  if (f.limbs.empty()) return body;
  auto* walk = body->gameObject()->AddComponent<art::WalkCycle>();
  walk->look = body;
  walk->stride = stride;
  walk->fullSpeed = fullSpeed;
  for (std::size_t i = 0; i < f.limbs.size(); ++i) {
    const art::LimbModel& l = f.limbs[i];
    // Each leg hangs from the body model with its origin at the joint, so turning its transform
    // swings it about the hip and not about the middle of the mesh.
    engine::MeshRenderer* limb = ModelPart("Leg" + std::to_string(i), body->transform(), l.mesh, l.joint);
    walk->AddLimb(limb->transform(), l.phase, l.swing);
  }
  return body;
}

void DressBody(GameObject* b, int robot, bool sea) {
  if (!art::BuildLooks()) return;
  const Color p = Design(robot).paint;
  using M = art::LauncherModel;
  struct Look {
    M model;
    float stride, fullSpeed;
  };
  // The boat is the starting choice, and a sea launcher keeps it whichever robot it belongs to;
  // only land bodies go through the switch.
  Look look{M::Boat, 0, 0};
  if (!sea) {
    switch (robot) {
      case 1: look = {M::Dino, 3.2f, 6}; break;
      case 2: look = {M::Horse, 2.6f, 7}; break;
      case 3: look = {M::Mech, 3.0f, 5}; break;
      // Returning here, before HideBoxes, is what leaves the truck's own boxes drawn.
      case 0: return;  // the rocket truck keeps its parts (TruckDetails)
      case 4: look = {M::TankHull, 0, 0}; break;
      default: look = {M::Laser, 0, 0}; break;
    }
  }
  // The boxes go first, since HideBoxes would also catch the model added on the next line.
  HideBoxes(b);
  Model(b->transform(), art::LauncherForm(look.model, p), look.stride, look.fullSpeed);
}

// The barrel is a child of the turret, so it follows the turret's turn and needs only its own
// raising.
struct Turret {
  GameObject* turret;
  GameObject* barrel;
};
// The tank's turret and barrel, which the tank gun turns and raises; dressed as DressBody.
Turret TankTurret(GameObject* root, Color p) {
  GameObject* turret = GameObject::Create("Turret", root->transform());
  turret->transform()->SetLocalPosition(Vector3(0, 1.55f, -0.2f));
  BoxPart("Dome", turret, Vector3(0, 0, 0), Vector3(1.8f, 0.6f, 2.0f), Shade(p, 1.15f));
  GameObject* barrel = GameObject::Create("Barrel", turret->transform());
  barrel->transform()->SetLocalPosition(Vector3(0, 0.1f, 1.0f));
  // The tube is 2.4 long and centred 1.2 ahead, so it begins at the barrel's origin and the barrel
  // pivots at its rear end.
  CylinderPart("Tube", barrel, Vector3(0, 0, 1.2f), 0.15f, 2.4f, kDark);
  if (art::BuildLooks()) {
    // The barrel's tube is hidden here as well, because the barrel is already under the turret.
    // Both models are added after this call and so stay visible.
    HideBoxes(turret);
    Model(turret->transform(), art::LauncherForm(art::LauncherModel::TankTurret, p), 0, 0);
    Model(barrel->transform(), art::LauncherForm(art::LauncherModel::TankBarrel, p), 0, 0);
  }
  return {turret, barrel};
}

// The boxes of robot `robot`'s body (or its sea launcher's), and its model over them.
void BuildBody(GameObject* b, int robot, bool sea) {
  const Color paint = Design(robot).paint;
  // The sea launcher uses one boat shape for all robots and takes only its colours from the
  // design.
  if (sea) {
    BoatBody(b, paint);
  } else {
    switch (robot) {
      case 0: TruckBody(b, paint); break;
      case 1: DinoBody(b, paint); break;
      case 2: HorseBody(b, paint); break;
      case 3: MechBody(b, paint); break;
      case 4: TankBody(b, paint); break;
      default: LaserBody(b, paint); break;
    }
  }
  DressBody(b, robot, sea);
}

}  // namespace

const RobotDesign& Design(int robot) {
  // A number outside the table gets the rocket truck's design, so callers can use the reference
  // without a range check.
  if (robot < 0 || robot >= kRobots) robot = 0;
  return kDesigns[robot];
}

Color Skin(int robot) { return art::Mix(Design(robot).paint, Color::white, 0.25f); }

// Builds just the look, straight under `body`, with no rack, guns or controllers.
// BuildLauncherBody makes its own "Body" child and adds the working parts on the launcher.
void BuildBodyLook(GameObject* body, int robot, bool sea) {
  BuildBody(body, robot, sea);
  // The level's tank builds its turret with its gun; on display it is only a look.
  if (robot == 4 && !sea) TankTurret(body, Design(robot).paint);
}

// Fits out a launcher in stages: the body, then the gear that land and sea launchers share
// (rockets, mini guns, super missile, laser), then for land bodies the design's own weapon or
// power. The body has to come first because the dino's breath is attached to one of its boxes. The
// returned struct gives the caller the parts to wire up, and fields such as `tankCamera` or `mech`
// are filled in only by the design that has them.
LauncherBody BuildLauncherBody(GameObject* launcher, int robot, bool sea) {
  const RobotDesign& d = Design(robot);
  LauncherBody out;
  out.root = launcher;
  // The layout's stand-in box gives way to the body.
  if (engine::Transform* box = launcher->transform()->Find("Launcher")) box->gameObject()->SetActive(false);

  GameObject* body = GameObject::Create("Body", launcher->transform());
  // One height per body, lowest on the boat at 1.3 and highest on the mech at 4.2. The rack's
  // position, its animation and the super missile are all worked out from it, and so are the mini
  // guns except on the boat and the mech.
  const float rackHeight = sea ? 1.3f : robot == 1 ? 3.2f : robot == 3 ? 4.2f : robot == 4 ? 1.4f : 1.6f;
  BuildBody(body, robot, sea);

  // Rockets on a rack that rises, fires and reloads.
  GameObject* rack = GameObject::Create("RocketRack", launcher->transform());
  rack->transform()->SetLocalPosition(Vector3(0, rackHeight, sea ? -1.2f : robot == 0 ? -0.8f : -0.2f));
  BoxPart("Frame", rack, Vector3(0, -0.25f, 0), Vector3(0.5f + 0.6f * d.rockets, 0.15f, 1.8f), kDark);
  // A launcher that already has the component keeps it, along with whatever else is set on it.
  // Only its rocket list is emptied, so the list holds just the rockets made below.
  auto* rockets = launcher->GetComponent<RocketFireScript>();
  if (!rockets) rockets = launcher->AddComponent<RocketFireScript>();
  rockets->Rockets.clear();
  for (int i = 0; i < d.rockets; ++i) {
    // Centres the row with 0.6 between rockets: three sit at -0.6, 0 and 0.6, two at -0.3 and 0.3,
    // and a single one at 0.
    const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(d.rockets - 1)) * 0.6f;
    GameObject* rocket = GameObject::Create("Rocket" + std::to_string(i), rack->transform());
    rocket->transform()->SetLocalPosition(Vector3(x, 0, 0));
    // A launch tube with the rocket's red nose out of its mouth.
    CylinderPart("Tube", rocket, Vector3(0, 0, 0), 0.22f, 1.6f, Color{0.32f, 0.34f, 0.36f, 1});
    ConePart("Tip", rocket, Vector3(0, 0, 0.95f), 0.17f, 0.4f, Color{0.9f, 0.15f, 0.1f, 1});
    Gun("Launcher", rocket, Vector3(0, 0, 0.4f), GunSpec{RocketTemplate(), 4, -1, 0, 0.5f}, kMetal);
    rockets->Rockets.emplace_back(rocket);
  }
  // The animator sits on the rack itself because the rack clips use an empty path, meaning the
  // animator's own object. RocketReload is added beside it to receive the clip's reload events.
  auto* rig = rack->AddComponent<engine::Animator>();
  rig->SetController(RackController(d.rockets, rackHeight));
  rack->AddComponent<RocketReload>();
  rockets->MissileAnimator = rig;
  out.rig = rig;

  // Two mini guns and the super missile.
  auto* powers = launcher->GetComponent<PowersHandler>();
  if (!powers) powers = launcher->AddComponent<PowersHandler>();
  // The mini guns sit 0.2 below the rack, for example 3.0 on the dino and 1.4 on the truck. The
  // mech's rack is too high for that, so its guns are fixed at 3.0 and moved out to 1.55, clear of
  // a torso that reaches 1.1 to each side.
  const float gunY = sea ? 1.4f : robot == 3 ? 3.0f : rackHeight - 0.2f;
  const float gunX = robot == 3 ? 1.55f : 1.0f;
  const GunSpec miniGun{BulletTemplate(), 12, 10, 0, 1.5f};
  powers->playerMiniGunRight = Gun("MiniGunRight", launcher, Vector3(gunX, gunY, 0.8f), miniGun)->gameObject();
  powers->playerMiniGunLeft = Gun("MiniGunLeft", launcher, Vector3(-gunX, gunY, 0.8f), miniGun)->gameObject();
  powers->superPowerOne = Gun("SuperMissile", launcher, Vector3(0, rackHeight + 0.5f, 0.6f),
                              GunSpec{SuperMissileTemplate(), 0.5f, -1, 0, 0}, Color{0.6f, 0.1f, 0.1f, 1});
  powers->isRobot = false;

  auto* laser = launcher->AddComponent<LaserScript>();
  laser->laser = LaserBeam(launcher, 2);
  laser->effect = LaserHitTemplate();

  // A sea launcher is complete here: it has the shared gear but neither ground settling nor the
  // design's own weapon.
  if (sea) return out;
  // A body the physics carries falls by itself; only one placed by hand needs settling.
  auto* physics = launcher->GetComponent<engine::Rigidbody>();
  if (!physics || physics->isKinematic()) launcher->AddComponent<SettleOnGround>();
  switch (robot) {
    case 1: {  // dino: roar and bite, fire breath, walking camera
      // The head box is still there when a model is drawn over it, since DressBody only turns its
      // renderer off. The breath hangs from it and so moves with the head.
      GameObject* head = launcher->transform()->Find("Body/Head")->gameObject();
      engine::ParticleSystem* ps = Spray("FireBreath", head, Vector3(0, -0.2f, 0.9f), Color{1, 0.45f, 0.05f, 1}, 18, 0);
      auto* breath = ps->gameObject()->AddComponent<FireBreath>();
      breath->particles = ps;
      art::AddFlameJet(ps->gameObject(), Vector3::zero, 0, Color{1, 0.5f, 0.1f, 1}, 0.5f, 4, true);
      out.fireBreath = ps->gameObject();
      powers->superKickParticles = {ImpactTemplate()};
      powers->dinoRoarSource = Source("Roar", launcher, 1.5f);
      // The animator goes on the launcher, where the roar clip finds its "Body" child and the
      // events find PowersHandler.
      launcher->AddComponent<engine::Animator>()->SetController(RoarController("PowersHandler.DinoBite", false));
      // A walking body: the shooter kit's follow camera is its view, which the camera lock
      // settles behind it while it only moves and frees when the look area is dragged.
      kits::shooter::ShooterSettings view = kits::shooter::DefaultShooterSettings();
      view.camera.distance = 10;
      view.camera.height = 4.6f;
      view.camera.rightOffset = 0;
      kits::shooter::ThirdPersonCamera* follow = kits::shooter::CreateThirdPersonCamera("DinoCamera", launcher, view);
      // With false the camera keeps its local values under the new parent instead of its place in
      // the world. As a child it is also switched off whenever the launcher is.
      follow->transform()->SetParent(launcher->transform(), false);
      follow->gameObject()->AddComponent<FormViewCamera>();
      out.followCamera = follow->gameObject();
      auto* lock = launcher->AddComponent<CameraLockHandler>();
      lock->isDino = true;
      lock->gameCamera = follow;
      break;
    }
    case 2: {  // horse: a charge that ends in a stomp ahead
      GameObject* glow = GameObject::Create("HorsePowerEffect", launcher->transform());
      SpherePart("Glow", glow, Vector3(0, 1.7f, 0), 2.2f, Color{1, 0.85f, 0.3f, 0.5f});
      art::AddFlameJet(glow, Vector3(0, 1.7f, 1.5f), 180, Color{1, 0.8f, 0.3f, 1}, 1.1f, 5);  // the charge's streak
      // The glow starts hidden, and PowersHandler holds the reference through which it can be
      // shown.
      glow->SetActive(false);
      powers->HorsePowerEffect = glow;
      GameObject* stomp = GameObject::Create("StompPoint", launcher->transform());
      // The stomp lands 5 units ahead of the horse. The point is handed over in `dinoBitePos`, the
      // field PowersHandler has for it, despite that name.
      stomp->transform()->SetLocalPosition(Vector3(0, 0, 5));
      powers->dinoBitePos = stomp->transform();
      powers->superKickParticles = {ImpactTemplate()};
      powers->dinoRoarSource = Source("Neigh", launcher, 1.2f);
      // The roar controller is built with footsteps on for the horse, so its clip calls FootSound,
      // which has to sit on the launcher beside the animator.
      auto* steps = launcher->AddComponent<FootSound>();
      steps->audiosource = Source("Hooves", launcher, 0.2f);
      steps->footSound = Quiet("hoof", 0.2f);
      launcher->AddComponent<engine::Animator>()->SetController(RoarController("PowersHandler.HorsePower", true));
      break;
    }
    case 3: {  // mech: arm mini guns and shoulder rocket pods
      auto* mech = launcher->AddComponent<MechShooting>();
      const GunSpec armGun{BulletTemplate(), 15, 12, 0, 2};
      const GunSpec pod{RocketTemplate(), 2, -1, 0, 1};
      // Both lists put the right side first, so the same index means the same side in each.
      mech->MiniGun = {Gun("ArmGunRight", launcher, Vector3(1.35f, 2.6f, 0.7f), armGun),
                       Gun("ArmGunLeft", launcher, Vector3(-1.35f, 2.6f, 0.7f), armGun)};
      mech->Misileweapon = {Gun("RocketPodRight", launcher, Vector3(1.35f, 4.1f, 0.3f), pod, kMetal),
                            Gun("RocketPodLeft", launcher, Vector3(-1.35f, 4.1f, 0.3f), pod, kMetal)};
      out.mech = launcher;
      break;
    }
    case 4: {  // tank: the tank kit's gun, its reload on the power controller's indicators
      // The turret goes under the launcher and not under "Body", which holds only the hull.
      // DressBody has already run by now, so TankTurret hides its own boxes and adds its own
      // models.
      const auto [turret, barrel] = TankTurret(launcher, d.paint);
      GameObject* muzzle = GameObject::Create("Muzzle", barrel->transform());
      // The tube ends at 2.4 and the muzzle is at 2.5, so a shell starts just outside the barrel.
      muzzle->transform()->SetLocalPosition(Vector3(0, 0, 2.5f));
      auto* gun = launcher->AddComponent<kits::tank::TankGun>();
      gun->turret = turret->transform();
      gun->barrel = barrel->transform();
      gun->muzzle = muzzle->transform();
      gun->shell = kits::tank::DefaultShellTemplate();
      gun->reloadTime = 2;
      gun->useInput = false;  // the cannon button fires it
      // The sight's eye: just above the barrel, looking along it, so the tube shows below
      // the reticle and the shell lands where the reticle points.
      GameObject* eye = GameObject::Create("SightEye", barrel->transform());
      eye->transform()->SetLocalPosition(Vector3(0, 0.35f, 0.6f));
      GameObject* camObj = GameObject::Create("TankCamera", launcher->transform());
      camObj->tag = "MainCamera";
      auto* lens = camObj->AddComponent<engine::Camera>();
      lens->nearClipPlane = 0.1f;
      lens->SetEnabled(false);  // the orbit view is the level's own camera
      auto* cam = camObj->AddComponent<kits::tank::TankCamera>();
      cam->target = launcher->transform();
      cam->gun = gun;
      cam->sight = eye->transform();
      cam->sightFieldOfView = 25;
      cam->useInput = false;
      // Gun and camera each hold a reference to the other, so replacing one means setting both
      // links again.
      gun->tankCamera = cam;
      auto* sight = launcher->AddComponent<TankGunSight>();
      sight->tankCamera = cam;
      sight->sightCamera = lens;
      out.tankCamera = camObj;
      break;
    }
    case 5: {  // a particle cannon beside the laser
      engine::ParticleSystem* ps = Spray("ParticleCannon", launcher, Vector3(0, 1.5f, 2.7f), Color{0.9f, 0.3f, 1, 1}, 35, 80);
      // The system is built with its full rate of 80 a second, so it must not start by itself; the
      // caller gets the object in `particleGun` to run it.
      ps->main.playOnAwake = false;
      ps->gameObject()->AddComponent<PlayerParticleCollision>();
      out.particleGun = ps->gameObject();
      break;
    }
    // The rocket truck ends up here: it has no extra weapon, only the shared gear and its rack of
    // three rockets.
    default: break;
  }
  return out;
}

}  // namespace content::robots
