/*
 * Draws effects from a handful of shared low-poly meshes, posed each frame by formulas of the
 * effect's age. The base class drives the cycle: Awake builds the pieces once, OnEnable zeroes the
 * age, calls Restart and poses the start, and Update advances the age and calls Animate. A
 * subclass fills pieces_ in Build and then addresses it by fixed index, so the order of its Add
 * calls and the indices in Animate must change together. Meshes are shared but each piece has its
 * own material, so one piece can fade alone. The free functions at the end attach a component and
 * then write its settings.
 */
#include "content/art/effects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/app/application.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/math/quaternion.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics.h"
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

FS_REGISTER(EffectBase) {}
FS_REGISTER(FireballEffect) {
  t.Field("size", &FireballEffect::size);
  t.Field("duration", &FireballEffect::duration);
}
// The colour and start point are not registered; AddBeam writes them straight to the component.
// The flame colour, nozzle and other effect colours below are handled the same way.
FS_REGISTER(BeamEffect) {
  t.Field("width", &BeamEffect::width);
  t.Field("maxLength", &BeamEffect::maxLength);
}
FS_REGISTER(TrailEffect) {
  t.Field("radius", &TrailEffect::radius);
  t.Field("length", &TrailEffect::length);
}
FS_REGISTER(FlameJetEffect) {
  t.Field("radius", &FlameJetEffect::radius);
  t.Field("length", &FlameJetEffect::length);
  t.Field("whileEmitting", &FlameJetEffect::whileEmitting);
}
FS_REGISTER(ShockwaveEffect) {
  t.Field("radius", &ShockwaveEffect::radius);
  t.Field("duration", &ShockwaveEffect::duration);
}
FS_REGISTER(BurningEffect) {
  t.Field("watch", &BurningEffect::watch);
  t.Field("size", &BurningEffect::size);
}

namespace {

// A plain enum, so its values convert to the int that Add takes and the header need not know the
// list.
enum MeshKind { kSphere, kCone, kRing, kBeam };

// A flat ring in the XZ plane, radius 1 at its outer edge, seen from both sides.
std::shared_ptr<Mesh> RingMesh() {
  auto m = std::make_shared<Mesh>("EffectRing");
  constexpr int kSegments = 20;
  constexpr float kInner = 0.82f;
  // Runs one step past the last segment: the 21st pair repeats the first pair's position and
  // closes the ring without wrapping the indices. The highest index used is 19 * 2 + 3 = 41, the
  // last of 42 vertices.
  for (int i = 0; i <= kSegments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kSegments;
    const float c = std::cos(a), s = std::sin(a);
    m->vertices.push_back(Vector3(c, 0, s));
    m->vertices.push_back(Vector3(c * kInner, 0, s * kInner));
    m->normals.push_back(Vector3::up);
    m->normals.push_back(Vector3::up);
  }
  for (std::uint32_t i = 0; i < kSegments; ++i) {
    const std::uint32_t o = i * 2;
    m->indices.insert(m->indices.end(), {o, o + 1, o + 2, o + 1, o + 3, o + 2});
  }
  m->RecalculateBounds();
  return m;
}

// The statics are built on the first call and then shared by all effects. The solids are 0.5 in
// radius, so a piece's scale reads as its width, while the ring has radius 1, so its scale reads
// as a radius. A kind outside the list gives the sphere.
const Mesh* SharedMesh(int kind) {
  // Low poly on purpose: the look is faceted and each piece costs a few dozen triangles.
  static const auto sphere = Mesh::Sphere(0.5f, 8, 6);
  static const auto cone = Mesh::Cone(0.5f, 1.0f, 8);  // apex at +y
  static const auto ring = RingMesh();
  static const auto beam = Mesh::Cylinder(0.5f, 1.0f, 6);
  switch (kind) {
    case kCone: return cone.get();
    case kRing: return ring.get();
    case kBeam: return beam.get();
    default: return sphere.get();
  }
}
// The empty owner means no reference count and no delete, so the pointer is good for as long as
// the statics live. Writing to the mesh through it would change the shape for each effect that
// shares it.
std::shared_ptr<Mesh> SharedMeshPtr(int kind) {
  // MeshFilter holds a shared_ptr; hand out non-owning aliases of the statics.
  return std::shared_ptr<Mesh>(std::shared_ptr<Mesh>{}, const_cast<Mesh*>(SharedMesh(kind)));
}

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// Cubic ease: fast at first, slow at the end, for t in 0 to 1. Halfway through it has already
// reached 1 - 0.125 = 0.875.
float EaseOut(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

// A cheap flicker from the time: no random number state, no allocation.
float Flicker(float t, float seed) { return 0.85f + 0.15f * std::sin(t * 37.0f + seed) * std::sin(t * 23.0f + seed * 2); }

}  // namespace

bool Effects::active() { return buildHeadless || !engine::Application::isHeadless; }

// ---- the base ------------------------------------------------------------------------------

void EffectBase::Awake() {
  if (!Effects::active()) {
    SetEnabled(false);  // nothing is drawn: no pieces, no updates
    return;
  }
  Build();
  // Set only after Build, because OnEnable and Update lead to code that indexes pieces_. In an
  // inactive headless run it stays false, so enabling the component again still does nothing.
  ready_ = true;
}

// Restart comes before Animate because it resets the state that Animate reads. Animate(0) poses
// the pieces at once, so a replay does not show the last pose until the next Update.
void EffectBase::OnEnable() {
  if (!ready_) return;
  age_ = 0;
  Restart();
  Animate(0);
}

void EffectBase::Update() {
  if (!ready_) return;
  const float dt = engine::Time::deltaTime;
  age_ += dt;
  Animate(dt);
}

// Creates a child object with a shared mesh and a material of its own, unlit and drawn from both
// sides, which the flat ring needs. The returned reference points into pieces_ and may dangle
// after the next Add. The piece holds raw pointers only, so it relies on the renderer to keep the
// material alive.
EffectPiece& EffectBase::Add(const char* name, int mesh, Color c, bool additive, engine::Transform* parent) {
  GameObject* g = GameObject::Create(name, parent ? parent : transform());
  g->layer = gameObject()->layer;
  g->AddComponent<engine::MeshFilter>()->mesh = SharedMeshPtr(mesh);
  auto material = engine::Material::Create(name, c);
  material->lit = false;
  material->cullBack = false;
  material->blend = additive ? engine::Material::Blend::Additive : engine::Material::Blend::Alpha;
  auto* r = g->AddComponent<engine::MeshRenderer>();
  r->SetMaterial(material);
  pieces_.push_back({g->transform(), material.get(), c});
  return pieces_.back();
}

// Scales the alpha from the piece's full-strength colour, not from the current one, so repeated
// calls do not add up. Below about 0.3% the object is switched off instead of being drawn
// invisibly, and SetActive is called only when that state changes.
void EffectBase::Fade(EffectPiece& p, float strength) {
  strength = Clamp01(strength);
  Color c = p.colour;
  c.a *= strength;
  p.material->color = c;
  GameObject* g = p.transform->gameObject();
  const bool show = strength > 0.003f;
  if (g->activeSelf() != show) g->SetActive(show);
}

// ---- fireball ----------------------------------------------------------------------------

void FireballEffect::Build() {
  // Animate relies on this order: 0 is the flash, 1 to 3 the shells from the inside out, 4 to 6
  // the smoke.
  Add("Flash", kSphere, Color{1, 0.95f, 0.8f, 0.9f}, true);
  Add("Core", kSphere, Color{1, 0.95f, 0.55f, 1}, true);
  // The fire is see-through, so the hot core shows inside it.
  Add("Fire", kSphere, Color{1, 0.62f, 0.15f, 0.7f}, false);
  Add("OuterFire", kSphere, Color{1, 0.38f, 0.08f, 0.45f}, false);
  for (int i = 0; i < 3; ++i) Add("Smoke", kSphere, Color{0.18f, 0.17f, 0.16f, 0.75f}, false);
}

void FireballEffect::Restart() {
  // Each play turns the shells a different way, so repeats do not look stamped.
  const float spin = static_cast<float>(engine::Time::frameCount % 360);
  // The factors differ per piece so the facets do not line up. At spin 100, piece 2 gets a pitch
  // of 70 + 80 = 150 and a yaw of 100 + 146 = 246 degrees.
  for (std::size_t i = 0; i < pieces_.size(); ++i)
    pieces_[i].transform->SetLocalRotation(Quaternion::Euler(spin * 0.7f + 40.0f * i, spin + 73.0f * i, 0));
}

void FireballEffect::Animate(float) {
  // The floor keeps a zero or negative duration from breaking the division below.
  const float d = std::max(duration, 0.05f);
  const float t = Clamp01(age_ / d);
  const float s = size;
  // Flash: big and brief.
  EffectPiece& flash = pieces_[0];
  // The flash runs on seconds, not on the share of the duration, so it lasts 0.15 s however long
  // the fireball is.
  const float ft = Clamp01(age_ / 0.15f);
  flash.transform->SetLocalScale(Vector3::one * (s * (0.6f + 0.6f * ft)));
  Fade(flash, 1 - ft);
  // Shells: grow fast, then fade from the inside out.
  const float grow = EaseOut(Clamp01(t / 0.45f));
  // Each row holds the shell's share of the size, when its fade starts and how long the fade
  // takes, both as fractions of the duration. The core is gone at 0.45, the fire at 0.75 and the
  // outer fire at exactly 1, so none is left when the effect ends.
  const float shells[3][3] = {{0.45f, 0.0f, 0.45f}, {0.75f, 0.05f, 0.7f}, {1.0f, 0.1f, 0.9f}};
  for (int i = 0; i < 3; ++i) {
    EffectPiece& p = pieces_[static_cast<std::size_t>(1 + i)];
    // Shells start at 35% of their width and reach full width at t = 0.45. The flicker varies
    // between 0.7 and 1, so it only ever shrinks them.
    const float scale = s * shells[i][0] * (0.35f + 0.65f * grow) * Flicker(age_, static_cast<float>(i));
    p.transform->SetLocalScale(Vector3(scale, scale * 0.85f, scale));
    p.transform->SetLocalPosition(Vector3(0, s * 0.15f * t, 0));
    Fade(p, 1 - Clamp01((t - shells[i][1]) / shells[i][2]));
  }
  // Smoke: rises and spreads after the fire, and thins out last.
  for (int i = 0; i < 3; ++i) {
    EffectPiece& p = pieces_[static_cast<std::size_t>(4 + i)];
    const float st = Clamp01((t - 0.15f) / 0.85f);
    const float a = 2.1f * static_cast<float>(i);
    const float scale = s * (0.3f + 0.5f * EaseOut(st));
    p.transform->SetLocalScale(Vector3::one * scale);
    p.transform->SetLocalPosition(Vector3(std::cos(a) * s * 0.2f, s * (0.2f + 0.7f * st), std::sin(a) * s * 0.2f));
    // Fades in over the first quarter of the smoke's time while the second factor thins it out:
    // 0.75 at st = 0.25, 0.5 at 0.5 and 0 at the end, which hides the puff.
    Fade(p, st <= 0 ? 0 : std::min(1.0f, st * 4) * (1 - st));
  }
}

// ---- laser beam ---------------------------------------------------------------------------

void BeamEffect::Build() {
  // The bar the beam object came with stays as the gameplay's marker but is not drawn.
  if (auto* own = GetComponent<engine::MeshRenderer>()) own->SetEnabled(false);
  // Pieces 0 and 1 are the bars, 2 the muzzle flare and 3 the hit flare. The glow takes the beam's
  // colour but a fixed alpha, so the core shows through.
  Add("BeamGlow", kBeam, Color{colour.r, colour.g, colour.b, 0.55f}, true);
  Add("BeamCore", kBeam, Color{1, 0.95f, 0.9f, 1}, true);
  Add("MuzzleFlare", kSphere, colour, true);
  Add("HitFlare", kSphere, Color{1, 0.9f, 0.6f, 1}, true);
}

void BeamEffect::Restart() { length_ = maxLength; }

void BeamEffect::Animate(float) {
  engine::Transform* t = transform();
  // The beam's own scale (the bar it replaces may be stretched) must not stretch the pieces.
  const Vector3 ls = t->lossyScale();
  // Multiplying by these turns metres into the beam's local units: with a z scale of 2, a 10 m
  // beam is set as 5 units and still draws 10 m long. The floor avoids dividing by a zero scale.
  const Vector3 inv(1 / std::max(ls.x, 1e-4f), 1 / std::max(ls.y, 1e-4f), 1 / std::max(ls.z, 1e-4f));
  const Vector3 origin = t->TransformPoint(start);
  const Vector3 forward = t->forward();
  engine::RaycastHit hit;
  // Back to full length before each cast, so a beam whose target has moved away does not keep the
  // old, shorter length.
  length_ = maxLength;
  // A little ahead of the muzzle, so the shooter's own body does not stop it.
  constexpr float kClear = 0.4f;
  // The cast is shortened by the same 0.4 it skips, and the skip is added back to the hit. A hit
  // 9.6 ahead of the ray's start gives a length of 10 from the muzzle, and the reach never passes
  // maxLength.
  if (engine::Physics::Raycast(origin + forward * kClear, forward, hit, maxLength - kClear, engine::Physics::DefaultRaycastLayers,
                              engine::QueryTriggerInteraction::Ignore) &&
      hit.collider)
    length_ = hit.distance + kClear;
  const float pulse = 0.85f + 0.15f * std::sin(age_ * 40.0f);
  const float w = width * pulse;
  const Vector3 mid = start + Vector3(0, 0, length_ * 0.5f * inv.z);
  for (int i = 0; i < 2; ++i) {
    EffectPiece& p = pieces_[static_cast<std::size_t>(i)];
    const float across = i == 0 ? w * 2.5f : w;
    p.transform->SetLocalPosition(mid);
    p.transform->SetLocalRotation(Quaternion::Euler(90, 0, 0));  // the cylinder's axis along z
    // The quarter turn lays the cylinder's y along the beam's z and its z along the beam's y, so
    // the inverse scales for those two axes are swapped.
    p.transform->SetLocalScale(Vector3(across * inv.x, length_ * inv.z, across * inv.y));
    Fade(p, 1);
  }
  EffectPiece& muzzle = pieces_[2];
  muzzle.transform->SetLocalPosition(start);
  muzzle.transform->SetLocalScale(Vector3(inv.x, inv.y, inv.z) * (w * 4));
  Fade(muzzle, 1);
  EffectPiece& flare = pieces_[3];
  flare.transform->SetLocalPosition(start + Vector3(0, 0, length_ * inv.z));
  flare.transform->SetLocalScale(Vector3(inv.x, inv.y, inv.z) * (w * 6 * Flicker(age_, 1)));
  // A length short of the maximum means that the ray hit something; otherwise there is no end
  // point to light up.
  Fade(flare, length_ < maxLength ? 1 : 0);
}

// ---- rocket trail ---------------------------------------------------------------------------

void TrailEffect::Build() {
  Add("Flame", kCone, flame, true);
  Add("FlameCore", kCone, Color{1, 0.95f, 0.7f, 1}, true);
  Add("Smoke", kBeam, Color{0.75f, 0.75f, 0.75f, 0.45f}, false);
}

void TrailEffect::Restart() {
  // Starts measuring from the present position; without this, a reused rocket would count the jump
  // from its last flight as smoke.
  last_ = transform()->position();
  trail_ = 0;
}

void TrailEffect::Animate(float) {
  const Vector3 now = transform()->position();
  // Adds up the distance covered each frame, so the streak follows speed, not time. At 0.5 per
  // frame a length of 6 is full after 12 frames, and it then stays full until Restart.
  trail_ = std::min(length, trail_ + (now - last_).magnitude());
  last_ = now;
  const float f = Flicker(age_, 0.5f);
  // The cones point backwards: apex (+y) turned to -z.
  const Quaternion back = Quaternion::Euler(-90, 0, 0);
  const float flameLength = radius * 6 * f;
  for (int i = 0; i < 2; ++i) {
    EffectPiece& p = pieces_[static_cast<std::size_t>(i)];
    const float k = i == 0 ? 1.0f : 0.55f;
    p.transform->SetLocalRotation(back);
    p.transform->SetLocalScale(Vector3(radius * 2 * k, flameLength * k, radius * 2 * k));
    // Moving each cone back by half its own length keeps its base at the nozzle while the flicker
    // changes the length.
    p.transform->SetLocalPosition(nozzle - Vector3(0, 0, flameLength * k * 0.5f));
    Fade(p, 1);
  }
  EffectPiece& smoke = pieces_[2];
  smoke.transform->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  // The minimum avoids a zero scale on the first frame, when nothing has been flown yet.
  smoke.transform->SetLocalScale(Vector3(radius * 2.5f, std::max(trail_, 0.01f), radius * 2.5f));
  // The streak begins where the outer flame ends, and its centre moves back by half its length as
  // it grows.
  smoke.transform->SetLocalPosition(nozzle - Vector3(0, 0, flameLength + trail_ * 0.5f));
  Fade(smoke, trail_ > 0.2f ? 1 : 0);
}

// ---- flame jet ------------------------------------------------------------------------------

void FlameJetEffect::Build() {
  Add("Jet", kCone, colour, true);
  Add("JetCore", kCone, Color{1, 1, 1, 0.9f}, true);
}

void FlameJetEffect::Animate(float) {
  showing_ = true;
  if (whileEmitting) {
    // Searches upwards as well, because AddFlameJet puts this component on a child while the
    // particle system may sit on the parent. With no system found, the jet stays hidden.
    const auto* ps = GetComponentInParent<engine::ParticleSystem>();
    showing_ = ps && ps->emission.rateOverTime > 0;
  }
  const float f = Flicker(age_, 2);
  const Quaternion ahead = Quaternion::Euler(90, 0, 0);  // apex (+y) along +z
  for (int i = 0; i < 2; ++i) {
    EffectPiece& p = pieces_[static_cast<std::size_t>(i)];
    const float k = i == 0 ? 1.0f : 0.5f;
    const float len = length * k * f;
    p.transform->SetLocalRotation(ahead);
    p.transform->SetLocalScale(Vector3(radius * 2 * k, len, radius * 2 * k));
    p.transform->SetLocalPosition(Vector3(0, 0, len * 0.5f));
    // Only the pieces are hidden, not this object, so Update keeps running and can show the jet
    // again when emission resumes.
    Fade(p, showing_ ? 1 : 0);
  }
}

// ---- shock ring -------------------------------------------------------------------------------

void ShockwaveEffect::Build() {
  Add("Ring", kRing, colour, true);
  Add("Dust", kSphere, Color{0.8f, 0.72f, 0.6f, 0.5f}, false);
}

// Nothing to reset: the whole pose follows from the age, which the base has already zeroed.
void ShockwaveEffect::Restart() {}

void ShockwaveEffect::Animate(float) {
  const float t = Clamp01(age_ / std::max(duration, 0.05f));
  EffectPiece& ring = pieces_[0];
  // The ring mesh has radius 1, so the scale is the radius itself. With radius 8, the ring is
  // already at 8 * 0.875 = 7 halfway through.
  const float r = radius * EaseOut(t);
  ring.transform->SetLocalScale(Vector3(r, 1, r));
  // Raised a little so the flat ring does not lie in the same plane as the ground.
  ring.transform->SetLocalPosition(Vector3(0, 0.2f, 0));
  Fade(ring, 1 - t);
  EffectPiece& dust = pieces_[1];
  const float d = radius * 0.5f * EaseOut(t);
  dust.transform->SetLocalScale(Vector3(d, d * 0.35f, d));
  Fade(dust, (1 - t) * 0.8f);
}

// ---- burning wreck --------------------------------------------------------------------------

void BurningEffect::Build() {
  // Flames are pieces 0 to 2 and smoke 3 to 5. The blast is a separate child effect with its own
  // pieces, so it is not in pieces_.
  for (int i = 0; i < 3; ++i) Add("Flame", kCone, Color{1, 0.45f + 0.15f * i, 0.1f, 0.85f}, true);
  for (int i = 0; i < 3; ++i) Add("Smoke", kSphere, Color{0.12f, 0.12f, 0.12f, 0.6f}, false);
  GameObject* blast = GameObject::Create("Blast", transform());
  blast->layer = gameObject()->layer;
  // Switched off before the component is added, so the fireball waits until Animate activates it.
  blast->SetActive(false);
  blast_ = blast->AddComponent<FireballEffect>();
}

void BurningEffect::Restart() {
  burning_ = false;
  burnAge_ = 0;
  // The blast must be inactive here, since it replays through its OnEnable, which runs only when
  // the object goes from inactive to active.
  if (blast_) blast_->gameObject()->SetActive(false);
}

void BurningEffect::Animate(float dt) {
  float strength = 1;
  if (engine::Renderer* r = watch.Get()) {
    const engine::Material* m = r->sharedMaterial();
    const bool burnt = m && m->burnLevel() > 0;
    if (burnt && !burning_ && blast_) {  // it blows up as it catches
      // The size is written before activation, because the fireball poses itself as soon as it is
      // enabled.
      blast_->size = size * 2;
      blast_->gameObject()->SetActive(true);
    }
    // Latches: once alight it stays alight until Restart, even if the burn level drops back to 0.
    // Because it is set after the check above, the blast fires only on the first burning frame.
    burning_ = burning_ || burnt;
    strength = m ? m->visibility() : 0;
    // A hidden wreck has no fire, whatever its material's visibility says.
    if (!r->gameObject()->activeInHierarchy()) strength = 0;
  } else if (dt > 0) {
    burning_ = true;  // decided in play, when the settings are in (not as it is added)
  }
  if (burning_) burnAge_ += dt;
  if (!burning_) strength = 0;
  // The fire takes a moment to catch.
  strength *= Clamp01(burnAge_ / 0.4f);
  for (int i = 0; i < 3; ++i) {
    EffectPiece& p = pieces_[static_cast<std::size_t>(i)];
    const float a = 2.1f * static_cast<float>(i);
    const float f = Flicker(burnAge_, static_cast<float>(i) * 1.7f);
    // The three flames are 0.7, 1.0 and 1.3 times the size before the flicker. Placing each at
    // half its height keeps the bases level while they flicker.
    const float h = size * (0.7f + 0.3f * i) * f;
    p.transform->SetLocalPosition(Vector3(std::cos(a) * size * 0.25f, h * 0.5f, std::sin(a) * size * 0.25f));
    p.transform->SetLocalScale(Vector3(size * 0.5f, h, size * 0.5f));
    Fade(p, strength);
  }
  // Smoke puffs rise in a loop, each starting again at the fire when it has thinned out.
  for (int i = 0; i < 3; ++i) {
    EffectPiece& p = pieces_[static_cast<std::size_t>(3 + i)];
    // One loop takes 1 / 0.45, about 2.2 s, with the puffs a third of a loop apart. At burnAge_ 2,
    // puff 1 is at 0.9 + 0.333 = 1.233, which wraps to 0.233.
    const float phase = std::fmod(burnAge_ * 0.45f + static_cast<float>(i) / 3.0f, 1.0f);
    p.transform->SetLocalPosition(Vector3(0.3f * size * phase, size * (1 + 2.5f * phase), 0));
    p.transform->SetLocalScale(Vector3::one * (size * (0.5f + phase)));
    // The sine is 0 at both ends of the loop, so the jump from the top back to the fire is not
    // seen.
    Fade(p, strength * std::sin(phase * 3.14159f));
  }
}

// ---- attaching them -------------------------------------------------------------------------

FireballEffect* AddFireball(GameObject* g, float size, float duration) {
  auto* f = g->AddComponent<FireballEffect>();
  // Animate reads both values afresh each frame, so setting them after the component is added
  // still takes effect.
  f->size = size;
  f->duration = duration;
  return f;
}

// The duration keeps its default. The object is not removed here when the fireball ends; that is
// left to the caller.
GameObject* BuildExplosion(const char* name, float size) {
  GameObject* g = GameObject::Create(name);
  AddFireball(g, size);
  return g;
}

BeamEffect* AddBeam(GameObject* beam, Color colour, float width, float barLength) {
  auto* b = beam->AddComponent<BeamEffect>();
  b->colour = colour;
  b->width = width;
  b->maxLength = barLength;
  // The bar's origin is its middle, so the muzzle is half a length behind it: an 80 m bar starts
  // at z = -40.
  b->start = Vector3(0, 0, -barLength * 0.5f);
  return b;
}

TrailEffect* AddTrail(GameObject* g, Color flame, float radius, float length, Vector3 nozzle) {
  auto* t = g->AddComponent<TrailEffect>();
  t->flame = flame;
  t->radius = radius;
  t->length = length;
  t->nozzle = nozzle;
  return t;
}

FlameJetEffect* AddFlameJet(GameObject* parent, Vector3 at, float yaw, Color colour, float radius, float length,
                            bool whileEmitting) {
  GameObject* g = GameObject::Create("FlameJet", parent->transform());
  // Set before the component is added, because Add copies this object's layer to the pieces as
  // they are built.
  g->layer = parent->layer;
  g->transform()->SetLocalPosition(at);
  g->transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
  auto* j = g->AddComponent<FlameJetEffect>();
  j->colour = colour;
  j->radius = radius;
  j->length = length;
  j->whileEmitting = whileEmitting;
  return j;
}

ShockwaveEffect* AddShockwave(GameObject* g, Color colour, float radius) {
  auto* s = g->AddComponent<ShockwaveEffect>();
  s->colour = colour;
  s->radius = radius;
  return s;
}

BurningEffect* AddBurning(GameObject* g, float size, engine::Renderer* watch) {
  auto* b = g->AddComponent<BurningEffect>();
  b->size = size;
  // With a null renderer there is nothing to wait for: the fire starts on the first update with
  // time passing, and without the blast.
  b->watch = watch;
  return b;
}

}  // namespace content::art
