/*
 * Puts robot weapons and body parts together in code and runs the small per-frame behaviours that
 * go with them. The builders nest: a mesh part goes through Child and WithMesh, a gun combines
 * parts with a launcher and a controller, and each template wraps Shot or Burst in a function that
 * makes a new object. HoldFire launches the controllers in its list from press to release, while
 * KeyToButton turns a key into presses and releases of an on-screen button. Templates are
 * registered on first use and then kept in static pointers.
 */
#include "content/robots/robot_kit.h"

#include "content/art/effects.h"
#include "frontend/player_selection.h"
#include "kits/launcher/launcher.h"
#include "kits/launcher/projectile.h"
#include "kits/touch/touch_controls.h"
#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics.h"
#include "platform/time/time.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"

namespace content::robots {

FS_REGISTER(HoldFire) {
  t.Field("guns", &HoldFire::guns);
  t.Field("held", &HoldFire::held);
  t.Op("Press", &HoldFire::Press);
  t.Op("Release", &HoldFire::Release);
}
FS_REGISTER(SelectedRobotPanel) {}
FS_REGISTER(KeyToButton) { t.Field("button", &KeyToButton::button); }
FS_REGISTER(SettleOnGround) {
  t.Field("gravity", &SettleOnGround::gravity);
  t.Field("fallSpeed", &SettleOnGround::fallSpeed);
}

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// ---- components ------------------------------------------------------------------------

void HoldFire::FireAll() {
  // An entry whose controller is gone tests false and is skipped, so the remaining guns still
  // fire.
  for (auto& g : guns)
    if (g) g->Launch();
}

// Fires at once instead of waiting for Update, so a tap that is pressed and released between two
// frames still asks for a shot.
void HoldFire::Press() {
  held = true;
  FireAll();
}

void HoldFire::Release() { held = false; }

void HoldFire::Update() {
  if (held) FireAll();
}

// A hidden panel cannot be let go of, so hiding it lets go.
void HoldFire::OnDisable() { held = false; }

void SelectedRobotPanel::OnEnable() {
  engine::Transform* t = transform();
  // Child order is the robot order: child i belongs to robot i. An index beyond the last child
  // leaves the whole group hidden.
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(i == PlayerSelection::material_Index);
}

void KeyToButton::Update() {
  // Nothing to do until the key goes down, and one of these runs per key and control
  // every frame: no component search before that.
  if (!holding_ && !engine::Input::GetKeyDown(key)) return;
  GameObject* b = button.Get();
  if (!b || key == engine::KeyCode::None) return;
  auto* hold = b->GetComponent<kits::touch::TouchButton>();
  // A control with a TouchButton is handled here alone, even if it carries a Button as well. After
  // a release caused by hiding the control, a key that is still down does not press again when the
  // control returns: that takes a new GetKeyDown.
  if (hold) {
    // Let go whenever the key is up or the control went away, so nothing stays held.
    if (holding_ && (!engine::Input::GetKey(key) || !b->activeInHierarchy())) {
      hold->Release();
      holding_ = false;
    }
    if (!holding_ && engine::Input::GetKeyDown(key) && b->activeInHierarchy()) {
      hold->Press();
      holding_ = true;
    }
    return;
  }
  if (engine::Input::GetKeyDown(key) && b->activeInHierarchy())
    if (auto* push = b->GetComponent<engine::Button>()) push->Press();
}

// Casts a ray down from 0.5 above the origin and closes the gap to what it hits. With no hit
// within 500 the body stays where it is. Ground slightly above the origin gives a negative gap,
// which counts as resting; the body is not lifted.
void SettleOnGround::Update() {
  engine::Transform* t = transform();
  const Vector3 at = t->position();
  engine::RaycastHit hit;
  // From a little above the origin, so a body resting on the ground stays there.
  if (!engine::Physics::Raycast(at + Vector3(0, 0.5f, 0), Vector3(0, -1, 0), hit, 500)) return;
  const float gap = at.y - hit.point.y;
  if (gap <= 0.001f) {
    fallSpeed = 0;
    return;
  }
  // Speed grows before the step is taken. With the default gravity and a frame of 0.02 s, the
  // first frame gives a speed of 0.1962 and a step of 0.0039.
  fallSpeed += gravity * engine::Time::deltaTime;
  const float step = fallSpeed * engine::Time::deltaTime;
  // A step as long as the gap lands exactly on the hit point, so a fast fall or a long frame
  // cannot carry the body through the ground.
  t->SetPosition(Vector3(at.x, step >= gap ? hit.point.y : at.y - step, at.z));
  if (step >= gap) fallSpeed = 0;
}

// ---- builders --------------------------------------------------------------------------

namespace {
// Gives an object its mesh and a plain material that takes the object's name, so set the name
// before calling this.
engine::MeshRenderer* WithMesh(GameObject* g, std::shared_ptr<engine::Mesh> mesh, Color c) {
  g->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
  auto* r = g->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(engine::Material::Create(g->name, c));
  return r;
}
// The position is local to the parent; with a null parent the object is a root and the position is
// in world space.
GameObject* Child(const std::string& name, GameObject* parent, Vector3 pos) {
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  g->transform()->SetLocalPosition(pos);
  return g;
}

GameObject* Shot(const char* name, float radius, Color c, float speed, int damage, float lifetime) {
  GameObject* g = GameObject::Create(name);
  WithMesh(g, engine::Mesh::Sphere(radius, 8, 6), c);
  auto* p = g->AddComponent<kits::launcher::Projectile>();
  p->speed = speed;
  p->damage = damage;
  p->lifetime = lifetime;
  return g;
}

// The continuous rate is zero, so the particles come from the one burst entry at time 0. They live
// 0.8 s, longer than the 0.5 s duration, so whoever removes the effect must wait for the particles
// and not just for the duration.
GameObject* Burst(const char* name, Color c, int count, float speed, float size) {
  GameObject* g = GameObject::Create(name);
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->main.loop = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = 0.8f;
  ps->main.startSpeed = speed;
  ps->main.startSize = size;
  ps->main.startColor = c;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts.push_back(engine::ParticleBurst{0, count, 1, 0.1f});
  ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
  ps->shape.radius = 0.3f;
  return g;
}
}  // namespace

engine::MeshRenderer* BoxPart(const std::string& name, GameObject* parent, Vector3 pos, Vector3 size, Color c) {
  return WithMesh(Child(name, parent, pos), engine::Mesh::Box(size), c);
}

engine::MeshRenderer* CylinderPart(const std::string& name, GameObject* parent, Vector3 pos, float radius,
                                   float length, Color c, bool alongZ) {
  GameObject* g = Child(name, parent, pos);
  // The mesh stands along y; a barrel lies along z.
  if (alongZ) g->transform()->SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
  return WithMesh(g, engine::Mesh::Cylinder(radius, length, 12), c);
}

// The turn is on the object itself, so anything parented to the cone later gets turned axes too.
engine::MeshRenderer* ConePart(const std::string& name, GameObject* parent, Vector3 pos, float radius, float length,
                               Color c) {
  GameObject* g = Child(name, parent, pos);
  g->transform()->SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));  // the point (up) turns forward
  return WithMesh(g, engine::Mesh::Cone(radius, length, 10), c);
}

engine::MeshRenderer* SpherePart(const std::string& name, GameObject* parent, Vector3 pos, float radius, Color c) {
  return WithMesh(Child(name, parent, pos), engine::Mesh::Sphere(radius, 12, 8), c);
}

kits::launcher::WeaponController* Gun(const std::string& name, GameObject* parent, Vector3 pos, const GunSpec& gunSpec,
                                      Color c) {
  GameObject* g = Child(name, parent, pos);
  // Centred at 0.3 and 0.6 long, the barrel runs from z 0 to 0.6. The muzzle at 0.65 lies just
  // beyond its end; a longer barrel needs the muzzle moved as well.
  CylinderPart("Barrel", g, Vector3(0, 0, 0.3f), 0.08f, 0.6f, c);
  GameObject* muzzle = Child("Muzzle", g, Vector3(0, 0, 0.65f));
  auto* l = g->AddComponent<kits::launcher::Launcher>();
  l->projectile = gunSpec.projectile;
  l->fireRate = gunSpec.fireRate;
  l->damage = gunSpec.damage;
  l->projectileSpeed = gunSpec.speed;
  l->spread = gunSpec.spread;
  l->reserveAmmo = -1;
  l->magazineSize = 1000000;  // the level's guns never run dry; only their rate limits them
  l->ammo = l->magazineSize;
  l->muzzle = muzzle->transform();
  auto* wc = g->AddComponent<kits::launcher::WeaponController>();
  // The controller works through this list, so a launcher added to a gun must be entered here too.
  wc->launchers.emplace_back(l);
  return wc;
}

GameObject* LaserBeam(GameObject* parent, float height) {
  // The bar is 80 long and centred 40 ahead, so it starts at the parent and reaches z 80. Change
  // the offset, the box and the length given to AddBeam together.
  GameObject* beam = Child("LaserBeam", parent, Vector3(0, height, 40));
  WithMesh(beam, engine::Mesh::Box(Vector3(0.12f, 0.12f, 80)), Color{1, 0.15f, 0.1f, 1});
  art::AddBeam(beam, Color{1, 0.2f, 0.1f, 1}, 0.22f, 80);
  beam->SetActive(false);
  return beam;
}

// ---- templates -------------------------------------------------------------------------

engine::TemplateRef BulletTemplate() {
  // The static makes registration happen on the first call; later calls return the same pointer.
  // The other templates below work the same way.
  static const engine::Template* t = engine::Templates::Register(
      "content.PlayerBullet", [] { return Shot("PlayerBullet", 0.08f, Color{1, 0.9f, 0.3f, 1}, 120, 10, 2); });
  return t;
}

engine::TemplateRef RocketTemplate() {
  static const engine::Template* t = engine::Templates::Register("content.PlayerRocket", [] {
    GameObject* g = Shot("PlayerRocket", 0.2f, Color{0.9f, 0.9f, 0.9f, 1}, 60, 100, 4);
    SpherePart("Flame", g, Vector3(0, 0, -0.3f), 0.15f, Color{1, 0.5f, 0.1f, 1});
    art::AddTrail(g, Color{1, 0.55f, 0.15f, 1}, 0.14f, 8, Vector3(0, 0, -0.4f));
    return g;
  });
  return t;
}

engine::TemplateRef SuperMissileTemplate() {
  static const engine::Template* t = engine::Templates::Register("content.SuperMissile", [] {
    // The body and flame are twice the size of the rocket's, and the flame and trail offsets are
    // doubled to match, so they still start behind the body.
    GameObject* g = Shot("SuperMissile", 0.4f, Color{0.9f, 0.2f, 0.2f, 1}, 45, 400, 5);
    SpherePart("Flame", g, Vector3(0, 0, -0.6f), 0.3f, Color{1, 0.6f, 0.1f, 1});
    art::AddTrail(g, Color{1, 0.4f, 0.1f, 1}, 0.28f, 14, Vector3(0, 0, -0.8f));
    return g;
  });
  return t;
}

engine::TemplateRef ImpactTemplate() {
  static const engine::Template* t = engine::Templates::Register(
      "content.PowerImpact", [] {
        GameObject* g = Burst("PowerImpact", Color{1, 0.7f, 0.2f, 1}, 60, 12, 0.6f);
        art::AddShockwave(g, Color{1, 0.75f, 0.3f, 1}, 10);
        return g;
      });
  return t;
}

engine::TemplateRef SplashTemplate(bool diamond) {
  // Both splashes are registered on the first call, whichever one was asked for.
  static const engine::Template* coin = engine::Templates::Register(
      "content.CoinSplash", [] { return Burst("CoinSplash", Color{1, 0.85f, 0.2f, 1}, 24, 4, 0.25f); });
  static const engine::Template* gem = engine::Templates::Register(
      "content.DiamondSplash", [] { return Burst("DiamondSplash", Color{0.5f, 0.9f, 1, 1}, 24, 4, 0.25f); });
  return diamond ? gem : coin;
}

engine::TemplateRef LaserHitTemplate() {
  static const engine::Template* t = engine::Templates::Register(
      "content.LaserHit", [] { return Burst("LaserHit", Color{1, 0.3f, 0.2f, 1}, 8, 3, 0.15f); });
  return t;
}

}  // namespace content::robots
