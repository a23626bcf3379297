// Droids are assembled as their brain expects: the root carries the body, motor, weapon,
// hit points (both the droid's own and the player weapons' ones) and the animator; a "Brain"
// child carries the brain, the eye and the spotting volume, with the attack and return
// behaviours beside them; an optional "Activator" child switches the droid by proximity.
// Volumes that only sense sit on the layer rays ignore, so they block no sight line or shot.
#include "content/droids/droid_templates.h"

#include <memory>
#include <string>

#include "content/art/effects.h"
#include "enemies/droids/ai.h"
#include "enemies/droids/ai_activator.h"
#include "enemies/droids/controllers.h"
#include "enemies/droids/death_relays.h"
#include "enemies/droids/droid_animator.h"
#include "enemies/droids/droid_destroyer.h"
#include "enemies/droids/health.h"
#include "enemies/droids/motors.h"
#include "enemies/droids/particle_system_controller.h"
#include "enemies/droids/projectiles.h"
#include "enemies/droids/sight.h"
#include "enemies/droids/weapons.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/template.h"
#include "platform/math/color.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "player/damage_manager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
namespace bb = Varnel::Brawlbots;

constexpr int kSensorLayer = engine::LayerMask::kIgnoreRaycast;
constexpr int kSensorMask = 1 << kSensorLayer;

const Color kHull{0.55f, 0.57f, 0.6f, 1};
const Color kTrim{0.85f, 0.35f, 0.1f, 1};
const Color kDark{0.12f, 0.12f, 0.14f, 1};
const Color kGlow{1.0f, 0.45f, 0.1f, 1};
const Color kCharred{0.08f, 0.07f, 0.06f, 1};

// One white material per droid, the colours in the meshes: the hit flash, burn and fade
// share one material instance across the whole droid without losing its colours.
std::shared_ptr<engine::Material> Paint(const std::string& name) {
  auto m = engine::Material::Create(name, Color::white);
  m->SetColor("_DamageColor", Color{1, 0.1f, 0.05f, 0});  // the hit flash tints red
  return m;
}

GameObject* Part(const std::string& name, GameObject* parent, const std::shared_ptr<engine::Mesh>& mesh, Vector3 at,
                 Color colour, const std::shared_ptr<engine::Material>& material) {
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  g->transform()->SetLocalPosition(at);
  const engine::Mesh::Part tinted{mesh.get(), engine::Matrix4x4::identity, colour};
  g->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Merge({&tinted, 1}, false, name);
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  return g;
}

GameObject* Sensor(const std::string& name, GameObject* parent, float radius) {
  GameObject* g = GameObject::Create(name, parent->transform());
  g->layer = kSensorLayer;
  auto* s = g->AddComponent<engine::SphereCollider>();
  s->SetRadius(radius);
  s->SetIsTrigger(true);
  return g;
}

// A particle effect that removes (or, for trails, hides) itself once it has died out.
engine::ParticleSystem* Effect(GameObject* g, Color colour, float rate, float lifetime, bool loop, bool onlyDeactivate) {
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->main.loop = loop;
  ps->main.duration = loop ? 0.5f : 0.3f;
  ps->main.startLifetime = lifetime;
  ps->main.startSpeed = engine::ParticleRange(0.5f, 2.0f);
  ps->main.startSize = 0.3f;
  ps->main.startColor = colour;
  ps->main.maxParticles = 64;
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  ps->emission.rateOverTime = rate;
  g->AddComponent<Varnel::Utils::ParticleSystemController>()->OnlyDeactivate = onlyDeactivate;
  return ps;
}

struct DroidParts {
  GameObject* root = nullptr;
  GameObject* brain = nullptr;
  bb::AI* ai = nullptr;
  std::shared_ptr<engine::Material> paint;
};

// The common skeleton: root with body, animator and hit points; brain child with eye and
// spotting volume. The caller adds the motor, weapon and behaviours.
DroidParts Skeleton(const char* name, const char* debris, float mass, bool dynamic, bool gravity, float spotting) {
  DroidParts d;
  d.root = GameObject::Create(name);
  // Sensing volumes never pair with a droid's body: they only look for the player, and a
  // crowd of droids would keep a pair per droid in every other droid's sphere each step.
  d.root->layer = kDroidLayer;
  d.paint = Paint("DroidPaint");
  auto* animator = d.root->AddComponent<engine::Animator>();
  animator->SetController(bb::MakeDroidAnimatorController());
  auto* body = d.root->AddComponent<engine::Rigidbody>();
  body->SetMass(mass);
  body->SetIsKinematic(!dynamic);
  body->SetUseGravity(gravity);
  body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
  auto* health = d.root->AddComponent<bb::DroidHealth>();
  health->debris = engine::Templates::Find(debris);
  health->useMaterial = true;
  // The player's weapons count the kill through these; their death leaves the wreck.
  auto* hp = d.root->AddComponent<DamageManager>();
  hp->isEnemy = true;
  hp->HP = 100;
  d.root->AddComponent<bb::DroidDeathRelay>();

  // At the root's origin: home is where the brain was, and the return compares it with
  // the root's position.
  d.brain = GameObject::Create("Brain", d.root->transform());
  d.brain->layer = kSensorLayer;
  auto* sight = d.brain->AddComponent<bb::AISight>();
  sight->hearingRange = 20;
  sight->rangeMax = 80;  // a droid gives up on a player this far away; and no long sight rays
  d.ai = d.brain->AddComponent<bb::AI>();
  auto* volume = d.brain->AddComponent<engine::SphereCollider>();
  volume->SetRadius(spotting);
  volume->SetIsTrigger(true);
  return d;
}

void AddActivator(DroidParts& d, float radius) {
  GameObject* a = Sensor("Activator", d.root, radius);
  a->AddComponent<bb::AIActivator>();
  d.ai->activator = a->GetComponent<bb::AIActivator>();
}

// A launcher aimed along `aim`, firing the homing shot from the given points in turn.
bb::ProjectileWeaponAI* Launcher(GameObject* root, engine::Transform* aim, std::initializer_list<GameObject*> points,
                                 float cooldown) {
  auto* w = root->AddComponent<bb::ProjectileWeaponAI>();
  w->weaponTransform = aim;
  w->cooldown = cooldown;
  w->_rangeMin = 1.5f;
  w->_rangeMax = 60;
  w->_fov = 90;
  w->_animator = root->GetComponent<engine::Animator>();
  w->projectilePrefab = engine::Templates::Find(kDroidHomingShot);
  for (GameObject* p : points) w->spawnPositions.emplace_back(p->transform());
  GameObject* flash = GameObject::Create("MuzzleFlash", aim);
  flash->SetActive(false);
  engine::ParticleSystem* ps = Effect(flash, kGlow, 0, 0.15f, false, true);
  ps->emission.bursts.push_back({0, 12, 1, 0.1f});
  w->muzzle = flash;
  return w;
}

// ---- droids -----------------------------------------------------------------------------

GameObject* BuildWheeledDroid() {
  DroidParts d = Skeleton(kWheeledDroid, kWheeledDroidDebris, 60, true, true, 14);
  GameObject* r = d.root;
  const auto& paint = d.paint;
  r->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 0.8f, 1.2f});
  Part("Hull", r, engine::Mesh::Box({0.9f, 0.6f, 1.1f}), {0, 0.1f, 0}, kHull, paint);
  Part("Visor", r, engine::Mesh::Box({0.6f, 0.15f, 0.1f}), {0, 0.3f, 0.56f}, kGlow, paint);
  auto* motor = r->AddComponent<bb::WheelerMovementMotor>();
  motor->walkingSpeed = 6;
  motor->wheelMoveSpeed = 180;
  auto wheel = engine::Mesh::Cylinder(0.3f, 0.15f, 16);
  GameObject* left = Part("LeftWheel", r, wheel, {-0.55f, -0.2f, 0}, kDark, paint);
  GameObject* right = Part("RightWheel", r, wheel, {0.55f, -0.2f, 0}, kDark, paint);
  left->transform()->SetLocalEulerAngles({0, 0, 90});
  right->transform()->SetLocalEulerAngles({0, 0, 90});
  motor->leftWheel = left->transform();
  motor->rightWheel = right->transform();
  d.brain->GetComponent<bb::AISight>()->sight = r->transform()->Find("Visor");  // looks out of its visor
  GameObject* gun = Part("Gun", r, engine::Mesh::Box({0.15f, 0.15f, 0.5f}), {0, 0.45f, 0.45f}, kTrim, paint);
  GameObject* muzzle = GameObject::Create("Muzzle", gun->transform());
  muzzle->transform()->SetLocalPosition({0, 0, 0.4f});
  auto* weapon = Launcher(r, gun->transform(), {muzzle}, 2);
  weapon->seek = true;
  weapon->seekMaxAngle = 20;

  auto* attack = d.brain->AddComponent<bb::WheelerAttackMoveController>();
  // Measured to the centre of the player's vehicle, which is a few metres long.
  attack->targetDistanceMin = 6;
  attack->targetDistanceMax = 8;
  attack->SetEnabled(false);
  auto* ret = d.brain->AddComponent<bb::ReturnMoveController>();
  ret->SetEnabled(false);
  d.ai->behaviourOnSpotted = attack;
  d.ai->behaviourOnLostTrack = ret;
  AddActivator(d, 45);
  return r;
}

GameObject* BuildHoverDroid() {
  DroidParts d = Skeleton(kHoverDroid, kHoverDroidDebris, 20, true, false, 16);
  GameObject* r = d.root;
  const auto& paint = d.paint;
  r->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  Part("Hull", r, engine::Mesh::Sphere(0.45f), {0, 0, 0}, kHull, paint);
  Part("Ring", r, engine::Mesh::Cylinder(0.65f, 0.08f, 20), {0, -0.1f, 0}, kTrim, paint);
  auto* motor = r->AddComponent<bb::HoverMovementMotor>();
  motor->flyingSpeed = 4;
  GameObject* pod = Part("Pod", r, engine::Mesh::Box({0.2f, 0.2f, 0.3f}), {0, -0.3f, 0.35f}, kGlow, paint);
  GameObject* muzzle = GameObject::Create("Muzzle", pod->transform());
  muzzle->transform()->SetLocalPosition({0, 0, 0.6f});
  Launcher(r, pod->transform(), {muzzle}, 2.5f);

  auto* attack = d.brain->AddComponent<bb::HoverAttackMoveController>();
  attack->targetDistanceMin = 6;  // keeps its distance
  attack->SetEnabled(false);
  auto* ret = d.brain->AddComponent<bb::ReturnMoveController>();
  ret->SetEnabled(false);
  d.ai->behaviourOnSpotted = attack;
  d.ai->behaviourOnLostTrack = ret;
  AddActivator(d, 50);
  return r;
}

GameObject* BuildTurretDroid() {
  DroidParts d = Skeleton(kTurretDroid, kTurretDroidDebris, 200, false, false, 25);
  GameObject* r = d.root;
  const auto& paint = d.paint;
  r->AddComponent<engine::BoxCollider>()->SetSize({1.4f, 1.0f, 1.4f});
  Part("Base", r, engine::Mesh::Cylinder(0.7f, 1.0f, 20), {0, 0, 0}, kHull, paint);
  GameObject* head = Part("Head", r, engine::Mesh::Box({0.8f, 0.5f, 0.8f}), {0, 0.75f, 0}, kTrim, paint);
  GameObject* barrelL = Part("BarrelLeft", head, engine::Mesh::Box({0.12f, 0.12f, 0.8f}), {-0.2f, 0, 0.6f},
                             kDark, paint);
  GameObject* barrelR = Part("BarrelRight", head, engine::Mesh::Box({0.12f, 0.12f, 0.8f}), {0.2f, 0, 0.6f},
                             kDark, paint);
  GameObject* tipL = GameObject::Create("MuzzleLeft", barrelL->transform());
  tipL->transform()->SetLocalPosition({0, 0, 0.6f});
  GameObject* tipR = GameObject::Create("MuzzleRight", barrelR->transform());
  tipR->transform()->SetLocalPosition({0, 0, 0.6f});
  Launcher(r, head->transform(), {tipL, tipR}, 1.5f);
  d.brain->GetComponent<bb::AISight>()->sight = head->transform();  // looks where the head turns

  auto* attack = d.brain->AddComponent<bb::StaticAttackController>();
  attack->head = head->transform();
  attack->rotationSpeed = 4;
  attack->rotationAngle = 300;
  attack->SetEnabled(false);
  auto* ret = d.brain->AddComponent<bb::StaticReturnController>();
  ret->head = head->transform();
  ret->SetEnabled(false);
  d.ai->behaviourOnSpotted = attack;
  d.ai->behaviourOnLostTrack = ret;
  return r;
}

// ---- shots ------------------------------------------------------------------------------

void ShotLook(GameObject* g, bb::Projectile* p) {
  g->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Sphere(0.15f, 10, 8);
  auto look = engine::Material::Create("DroidShot", kGlow);
  look->lit = false;
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(look);
  p->ignoreLayers = kSensorMask;
  p->explosionPrefab = engine::Templates::Find(kDroidShotExplosion);
  GameObject* trail = GameObject::Create("Trail", g->transform());
  Effect(trail, kGlow, 40, 0.4f, true, true);  // hides itself when it has died out
  p->particleEffect = trail;
  art::AddTrail(g, kGlow, 0.1f, 2.5f, {0, 0, -0.15f});
}

GameObject* BuildHomingShot() {
  GameObject* g = GameObject::Create(kDroidHomingShot);
  auto* p = g->AddComponent<bb::ProjectileTargetable>();
  p->speed = 16;
  p->acceleration = 2;
  p->seekPrecision = 1.3f;
  p->lifeTime = 4;
  p->dist = 70;
  p->radius = 0.6f;
  p->damageAmount = 5;
  ShotLook(g, p);
  return g;
}

GameObject* BuildStraightShot() {
  GameObject* g = GameObject::Create(kDroidStraightShot);
  auto* p = g->AddComponent<bb::Projectile>();
  p->speed = 40;
  p->radius = 0.5f;
  ShotLook(g, p);
  return g;
}

GameObject* BuildShotExplosion() {
  GameObject* g = GameObject::Create(kDroidShotExplosion);
  auto* e = g->AddComponent<bb::Explosion>();
  e->effectRadius = 3;
  e->effectDamage = 10;
  e->effectForce = 4;
  e->effectLayers = ~kSensorMask;
  engine::ParticleSystem* ps = Effect(g, kGlow, 0, 0.5f, false, false);
  ps->emission.bursts.push_back({0, 30, 1, 0.1f});
  ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
  art::AddFireball(g, 2.2f, 0.8f);
  return g;
}

// ---- wrecks -----------------------------------------------------------------------------

// A wreck named like the droid's parts, so it takes their poses; it burns, goes black and
// fades, and goes at once when the player drives out of its zone.
GameObject* Wreck(const char* name, std::initializer_list<const char*> parts, Vector3 size) {
  GameObject* g = GameObject::Create(name);
  auto paint = Paint("WreckPaint");
  g->AddComponent<engine::BoxCollider>()->SetSize(size);
  g->AddComponent<engine::Rigidbody>()->SetMass(40);
  Part("Hull", g, engine::Mesh::Box(size * 0.9f), {0, 0, 0}, kHull, paint);
  for (const char* p : parts) Part(p, g, engine::Mesh::Box({0.3f, 0.3f, 0.3f}), {0, 0.4f, 0}, kDark, paint);
  GameObject* antenna = Part("Antenna", g, engine::Mesh::Box({0.05f, 0.5f, 0.05f}), {0.2f, 0.6f, 0}, kTrim, paint);
  GameObject* fire = GameObject::Create("Fire", g->transform());
  fire->SetActive(false);
  Effect(fire, kGlow, 25, 0.8f, true, false);
  art::AddBurning(fire, size.x, g->transform()->Find("Hull")->gameObject()->GetComponent<engine::MeshRenderer>());
  GameObject* smoke = GameObject::Create("Smoke", g->transform());
  smoke->SetActive(false);
  Effect(smoke, kDark, 12, 2.0f, true, false);
  Sensor("Zone", g, 6);
  art::AddFireball(g, 3.5f);  // the droid blows up where its wreck appears

  auto* d = g->AddComponent<bb::DroidDestroyer>();
  d->effect = fire;
  d->partsToDestroy.emplace_back(antenna);
  d->burnEffects.emplace_back(smoke);
  d->destructionSpeed = 0.5f;
  auto burnt = engine::Material::Create("WreckCharred", kCharred);  // visibility starts at 1
  burnt->SetFloat("_BurnLevel", 1);
  d->burnMaterial = burnt;
  return g;
}

}  // namespace

namespace {
// Sensing volumes look only for the player's forms (and every form carries a body), so they
// neither pair with the droids' bodies nor with the scenery: a 14 m sphere on the city's
// meshes and boxes was most of a step's near phase.
void IgnoreDroidsInSensors() {
  engine::Physics::IgnoreLayerCollision(kSensorLayer, kDroidLayer);
  engine::Physics::IgnoreStaticForTriggers(kSensorLayer);
}
}  // namespace

void RegisterDroidTemplates() {
  // Every engine starts from the default collision matrix: the droids' rule comes back
  // with each one, and holds at once for an engine already running.
  static const bool reset = (engine::RegisterStaticReset(&IgnoreDroidsInSensors), true);
  (void)reset;
  engine::LayerMask::SetName(kDroidLayer, kDroidLayerName);
  IgnoreDroidsInSensors();
  // Leaves first: the droids look their shots and wrecks up by name when built.
  engine::Templates::Register(kDroidShotExplosion, BuildShotExplosion);
  engine::Templates::Register(kDroidHomingShot, BuildHomingShot);
  engine::Templates::Register(kDroidStraightShot, BuildStraightShot);
  engine::Templates::Register(kWheeledDroidDebris, [] {
    return Wreck(kWheeledDroidDebris, {"LeftWheel", "RightWheel", "Gun"}, {1.0f, 0.8f, 1.2f});
  });
  engine::Templates::Register(kHoverDroidDebris, [] { return Wreck(kHoverDroidDebris, {"Pod", "Ring"}, {0.9f, 0.9f, 0.9f}); });
  engine::Templates::Register(kTurretDroidDebris, [] {
    return Wreck(kTurretDroidDebris, {"Head", "BarrelLeft", "BarrelRight"}, {1.4f, 1.0f, 1.4f});
  });
  engine::Templates::Register(kWheeledDroid, BuildWheeledDroid);
  engine::Templates::Register(kHoverDroid, BuildHoverDroid);
  engine::Templates::Register(kTurretDroid, BuildTurretDroid);
}

}  // namespace content
