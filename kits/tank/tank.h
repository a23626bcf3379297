// Tank kit: a tracked tank (drive and turn on the spot), its gun (a loading time that the
// frame time fills; a shell only when loaded), the shell (a projectile whose explosion step
// the game can replace) and the tank camera (an orbit view round the tank and a gun-sight
// view along the barrel, toggled).
//
// Aim: the camera holds the aim (a heading and an elevation) and the player's look input
// turns it. In the orbit view the gun slews towards the aim at the turret's speed; in the
// gun-sight view it follows the aim directly.
#pragma once

#include <functional>
#include <string>

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/core/value.h"
#include "platform/math/vector3.h"

namespace engine {
class Camera;
class Collider;
class Rigidbody;
class Scene;
}  // namespace engine

namespace kits::tank {

struct TankSettings {
  float mass = 20000;          // kg
  float moveSpeed = 8;         // m/s forwards
  float reverseSpeed = 4;      // m/s backwards
  float acceleration = 5;      // m/s²
  float turnSpeed = 45;        // degrees per second, on the spot or moving
  float turretTurnSpeed = 60;  // degrees per second in the orbit view
  float minElevation = -8;     // degrees, the gun's lowest
  float maxElevation = 20;     // degrees, the gun's highest
  float reloadTime = 1;        // s; 1 makes the loading time read directly as a fill
  float shellSpeed = 90;       // m/s
  float shellLifetime = 5;     // s
  float shellGravityScale = 0.25f;
  float explosionRadius = 5;   // m
  int explosionDamage = 500;
  float explosionForce = 8000; // N·s at the centre, none at the edge
};
TankSettings DefaultTankSettings();

enum class GunAim { Orbit = 0, Direct = 1 };
FS_ENUM(GunAim, {"Orbit", 0}, {"Direct", 1})
enum class TankView { Orbit = 0, GunSight = 1 };
FS_ENUM(TankView, {"Orbit", 0}, {"GunSight", 1})

class TankCamera;

class TankController : public engine::MonoBehaviour {
  FS_OBJECT(TankController, engine::MonoBehaviour)
  TankController();

  float moveSpeed = 8;
  float reverseSpeed = 4;
  float acceleration = 5;
  float turnSpeed = 45;
  bool useInput = true;   // reads "Vertical" and "Horizontal"
  float moveInput = 0;    // -1..1, added to the axes
  float turnInput = 0;    // -1..1, right positive

  void Apply(const TankSettings& s);
  // Signed speed along the hull's forward axis, m/s.
  float forwardSpeed() const;
  engine::Rigidbody* rigidbody() const;

  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Ref<engine::Rigidbody> body_;
};

class TankShell;

struct ShellImpact {
  engine::Collider* collider = nullptr;
  engine::GameObject* gameObject = nullptr;
  engine::Vector3 point;
  engine::Vector3 normal;
};
using ExplosionStep = std::function<void(TankShell&, const ShellImpact&)>;

class TankShell : public engine::MonoBehaviour {
  FS_OBJECT(TankShell, engine::MonoBehaviour)
  TankShell();

  float speed = 90;
  float lifetime = 5;
  float gravityScale = 0.25f;
  float explosionRadius = 5;
  int damage = 500;
  float explosionForce = 8000;
  int hitMask = ~(1 << 2);
  engine::TemplateRef explosion = nullptr;  // effect spawned where it bursts
  float explosionEffectLifetime = 3;        // s before the effect is removed
  engine::Ref<engine::GameObject> owner;
  ExplosionStep onExplode;

  // The process-wide replacement of the explosion (the game's); empty: DefaultExplosion.
  static ExplosionStep explosionStep;
  // Spawns the effect, sends "ApplyDamage" (an int) once to every object with a collider
  // in the radius, and pushes their bodies away.
  static void DefaultExplosion(TankShell& s, const ShellImpact& impact);

  void Launch(const engine::Vector3& direction, engine::GameObject* shooter);
  engine::Vector3 velocity() const { return velocity_; }
  bool exploded() const { return exploded_; }

  void FixedUpdate() override;

 private:
  engine::Vector3 velocity_;
  float age_ = 0;
  bool launched_ = false;
  bool exploded_ = false;
};

class TankGun : public engine::MonoBehaviour {
  FS_OBJECT(TankGun, engine::MonoBehaviour)
  TankGun();

  engine::Ref<engine::Transform> turret;  // turns about the hull's up axis
  engine::Ref<engine::Transform> barrel;  // elevates about the turret's right axis
  engine::Ref<engine::Transform> muzzle;  // where shells leave; empty: the barrel
  engine::TemplateRef shell = nullptr;
  engine::Ref<TankCamera> tankCamera;     // the aim comes from it when set
  float reloadTime = 1;
  float loadingTime = 0;                  // s loaded so far, up to reloadTime
  float turretTurnSpeed = 60;
  float minElevation = -8;
  float maxElevation = 20;
  GunAim aimMode = GunAim::Orbit;
  bool useInput = true;                   // fires on the "Fire1" button
  // Runs every frame just after the frame time has been added to the loading time.
  std::function<void(TankGun&)> onLoading;

  void Apply(const TankSettings& s);
  // A hair of slack: frame times summed in floats fall just short of a whole reload time.
  bool loaded() const { return loadingTime >= reloadTime - 1e-4f; }
  float reloadFraction() const;
  // Fires a shell if loaded; the loading starts again from 0.
  bool Fire();
  // The aim in world terms: heading (degrees about up) and elevation (degrees, up positive).
  void SetAim(float heading, float elevation);
  float aimHeading() const { return aimHeading_; }
  float aimElevation() const { return aimElevation_; }
  // The gun as it points now.
  float turretHeading() const;
  float barrelElevation() const { return elevation_; }
  int shellsFired() const { return shots_; }

  void Update() override;

 private:
  void Aim(float dt);
  float aimHeading_ = 0, aimElevation_ = 0;
  float elevation_ = 0;
  int shots_ = 0;
};

class TankCamera : public engine::MonoBehaviour {
  FS_OBJECT(TankCamera, engine::MonoBehaviour)

  engine::Ref<engine::Transform> target;  // the tank
  engine::Ref<TankGun> gun;
  engine::Ref<engine::Transform> sight;   // gun-sight eye point; empty: the gun's muzzle
  float orbitDistance = 10;
  float orbitHeight = 2.5f;
  float orbitPitch = 12;         // degrees the orbit view looks down with the gun level
  float lookSensitivity = 2;     // degrees per unit of "Mouse X" / "Mouse Y"
  float orbitFieldOfView = 60;
  float sightFieldOfView = 30;
  bool useInput = true;
  // Runs after each view change, with the new view.
  std::function<void(TankCamera&, TankView)> onViewChanged;

  TankView view() const { return view_; }
  void SetView(TankView v);
  void ToggleView();
  bool inGunSight() const { return view_ == TankView::GunSight; }
  // The aim the look input steers.
  float aimHeading = 0;
  float aimElevation = 0;

  void Start() override;
  void LateUpdate() override;

 private:
  void Place();
  TankView view_ = TankView::Orbit;
  engine::Ref<engine::Camera> camera_;
};

// A hull with a box collider and body, a turret, a barrel with a muzzle, the gun and the
// controller; `shell` may be null (a plain shell template is made on first use).
engine::GameObject* CreateTank(const std::string& name, const engine::Vector3& position,
                               const TankSettings& settings = DefaultTankSettings(),
                               engine::TemplateRef shell = nullptr);
// The plain shell template ("kit-tank-shell").
engine::TemplateRef DefaultShellTemplate();
// Flat ground (a triangle-mesh collider, exact for ray casts at any size), some crates and
// walls, the tank and its camera.
void BuildDemoScene(engine::Scene& scene);

}  // namespace kits::tank
