// Effects drawn with meshes: explosions, laser beams, rocket trails, flame jets (nitro,
// fire breath, the horse's charge), the shock ring of a power landing and the fire and
// smoke over a burning wreck. Each is a component that builds its low-poly pieces (with
// their own materials) once and animates them in Update; OnEnable starts it over, so a
// pooled or re-shown object plays it again.
//
// Headless runs draw nothing, so there the components build no pieces and do no work
// (Effects::buildHeadless turns them on for tests).
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace content::art {

struct Effects {
  // Whether the components build and animate their pieces in a headless run.
  static inline bool buildHeadless = false;
  static bool active();
};

// One mesh piece of an effect: its transform and its own material.
struct EffectPiece {
  engine::Transform* transform = nullptr;
  engine::Material* material = nullptr;
  engine::Color colour;  // at full strength
};

class EffectBase : public engine::MonoBehaviour {
  FS_OBJECT(EffectBase, engine::MonoBehaviour)
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  float age() const { return age_; }
  bool built() const { return !pieces_.empty(); }
  const std::vector<EffectPiece>& pieces() const { return pieces_; }

 protected:
  virtual void Build() {}
  virtual void Restart() {}
  virtual void Animate(float /*dt*/) {}
  EffectPiece& Add(const char* name, int mesh, engine::Color c, bool additive, engine::Transform* parent = nullptr);
  static void Fade(EffectPiece& p, float strength);
  std::vector<EffectPiece> pieces_;
  float age_ = 0;

 private:
  bool ready_ = false;
};

// An expanding, fading fireball of shells with a flash and a smoke puff, `size` metres
// across at its widest, over `duration` seconds; then its pieces stay hidden.
class FireballEffect : public EffectBase {
  FS_OBJECT(FireballEffect, EffectBase)
 public:
  float size = 4;
  float duration = 1.4f;
  bool finished() const { return age_ >= duration; }

 protected:
  void Build() override;
  void Restart() override;
  void Animate(float dt) override;
};

// On a laser's beam object (a long bar ahead of the muzzle, drawn while the laser fires):
// hides the bar and draws a bright pulsing beam from the muzzle to what it hits, with a
// flare at each end. The muzzle is `start` in the beam's own space; the beam goes along
// its forward up to `maxLength`.
class BeamEffect : public EffectBase {
  FS_OBJECT(BeamEffect, EffectBase)
 public:
  engine::Color colour{1, 0.2f, 0.15f, 1};
  float width = 0.18f;
  float maxLength = 80;
  engine::Vector3 start{0, 0, -40};
  float length() const { return length_; }

 protected:
  void Build() override;
  void Restart() override;
  void Animate(float dt) override;

 private:
  float length_ = 0;
};

// A rocket's flame and the streak of smoke it leaves: the streak grows behind it with the
// distance flown, up to `length`.
class TrailEffect : public EffectBase {
  FS_OBJECT(TrailEffect, EffectBase)
 public:
  engine::Color flame{1, 0.6f, 0.15f, 1};
  float radius = 0.15f;
  float length = 6;
  engine::Vector3 nozzle{0, 0, -0.3f};
  float trailLength() const { return trail_; }

 protected:
  void Build() override;
  void Restart() override;
  void Animate(float dt) override;

 private:
  engine::Vector3 last_;
  float trail_ = 0;
};

// A flickering cone of flame along the object's forward (nitro, fire breath, a charge's
// aura). With `whileEmitting` it shows only while the particle system on the same object
// emits (the fire breath turns its emission on and off).
class FlameJetEffect : public EffectBase {
  FS_OBJECT(FlameJetEffect, EffectBase)
 public:
  engine::Color colour{0.3f, 0.6f, 1, 1};
  float radius = 0.25f;
  float length = 1.5f;
  bool whileEmitting = false;
  bool showing() const { return showing_; }

 protected:
  void Build() override;
  void Animate(float dt) override;

 private:
  bool showing_ = false;
};

// A flat ring that sweeps outwards along the ground and fades, with a dust flash: where a
// power lands, and the roar's shock.
class ShockwaveEffect : public EffectBase {
  FS_OBJECT(ShockwaveEffect, EffectBase)
 public:
  engine::Color colour{1, 0.75f, 0.3f, 1};
  float radius = 8;
  float duration = 0.8f;

 protected:
  void Build() override;
  void Restart() override;
  void Animate(float dt) override;
};

// Flames and rising smoke over a wreck. With a `watch` renderer it waits until that
// renderer's material starts to burn ("_BurnLevel" above 0), then blows up once and burns;
// the fire dies down as the wreck fades ("_Visibility"). Without one it burns from the start.
class BurningEffect : public EffectBase {
  FS_OBJECT(BurningEffect, EffectBase)
 public:
  engine::Ref<engine::Renderer> watch;
  float size = 2;
  bool burning() const { return burning_; }

 protected:
  void Build() override;
  void Restart() override;
  void Animate(float dt) override;

 private:
  bool burning_ = false;
  float burnAge_ = 0;
  FireballEffect* blast_ = nullptr;
};

// ---- attaching them -------------------------------------------------------------------------
// One call per place an effect is spawned; each returns the component for further tuning.

FireballEffect* AddFireball(engine::GameObject* g, float size, float duration = 1.4f);
// A fresh object that is only an explosion of `size` (what a destroyed enemy leaves).
engine::GameObject* BuildExplosion(const char* name, float size);
// On a beam bar of `barLength` centred ahead of its muzzle (the bar's origin is mid-way).
BeamEffect* AddBeam(engine::GameObject* beam, engine::Color colour, float width, float barLength);
TrailEffect* AddTrail(engine::GameObject* g, engine::Color flame, float radius, float length,
                      engine::Vector3 nozzle);
// A jet on a child of `parent` at `at`, turned by `yaw` (0: along the parent's forward).
FlameJetEffect* AddFlameJet(engine::GameObject* parent, engine::Vector3 at, float yaw, engine::Color colour,
                            float radius, float length, bool whileEmitting = false);
ShockwaveEffect* AddShockwave(engine::GameObject* g, engine::Color colour, float radius);
BurningEffect* AddBurning(engine::GameObject* g, float size, engine::Renderer* watch = nullptr);

}  // namespace content::art
