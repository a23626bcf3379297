/*
 * Runs a drivable tank as four cooperating behaviours. Physics steps drive the hull by setting its
 * body's velocities, and move each shell by hand with a ray cast over the path of the step. On
 * frame updates the gun loads, copies its aim from a linked camera, turns turret and barrel, then
 * may fire; a shot spawns the shell template and launches it with the tank's root as shooter. The
 * camera turns the aim in LateUpdate and places itself, and its view decides whether the gun slews
 * or follows directly.
 */
#include "kits/tank/tank.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"

namespace kits::tank {

using namespace engine;

ExplosionStep TankShell::explosionStep;
namespace {
// Runs at static initialisation; the comma expression turns the registration into a bool. A static
// reset then drops the game's explosion step, so it does not carry over into the next run.
const bool g_reset = (RegisterStaticReset([] { TankShell::explosionStep = nullptr; }), true);

// The result is not normalised: a pitched direction comes out shorter than 1, and a vertical one
// comes out zero.
Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z); }
// x goes first so that 0 is +z and 90 is +x: (1, 0, 0) gives Atan2(1, 0), which is 90 degrees.
// Results lie between -180 and 180, so compare headings through DeltaAngle.
float HeadingOf(Vector3 v) { return Mathf::Atan2(v.x, v.z) * Mathf::Rad2Deg; }
}  // namespace

TankSettings DefaultTankSettings() { return TankSettings{}; }

// ---- TankController ------------------------------------------------------------------

TankController::TankController() { Apply(DefaultTankSettings()); }

// The mass reaches the body only once Awake has filled body_. The constructor's call finds none
// and sets just the numbers.
void TankController::Apply(const TankSettings& s) {
  moveSpeed = s.moveSpeed;
  reverseSpeed = s.reverseSpeed;
  acceleration = s.acceleration;
  turnSpeed = s.turnSpeed;
  if (Rigidbody* rb = body_.Get()) rb->SetMass(s.mass);
}

Rigidbody* TankController::rigidbody() const { return body_.Get(); }

float TankController::forwardSpeed() const {
  Rigidbody* rb = body_.Get();
  // Measured along the hull's true forward, slope included, whereas FixedUpdate drives along the
  // flattened one.
  return rb ? Vector3::Dot(rb->velocity(), transform()->forward()) : 0.0f;
}

void TankController::Awake() {
  body_ = GetComponent<Rigidbody>();
  // An existing body keeps its own mass; the default applies just to one added here.
  if (!body_) {
    Rigidbody* rb = gameObject()->AddComponent<Rigidbody>();
    rb->SetMass(DefaultTankSettings().mass);
    body_ = rb;
  }
}

void TankController::FixedUpdate() {
  Rigidbody* rb = body_.Get();
  if (!rb || rb->isKinematic() || !rb->isActiveAndEnabled()) return;
  const float dt = Time::deltaTime;
  float move = moveInput, turn = turnInput;
  if (useInput) {
    move += Input::GetAxis("Vertical");
    turn += Input::GetAxis("Horizontal");
  }
  // Fields and axes are summed before the clamp, so a script and a player both pushing forwards
  // still give 1, not 2.
  move = Mathf::Clamp(move, -1.0f, 1.0f);
  turn = Mathf::Clamp(turn, -1.0f, 1.0f);

  // Tracks: drive along the hull, hardly any sideways slide, turn on the spot.
  RaycastHit hits[4];
  const Vector3 up = transform()->up();
  // The ray starts 0.5 above the origin and is 0.8 long, so ground counts down to 0.3 below the
  // origin, along the hull's own down.
  int n = Physics::RaycastNonAlloc(Ray(transform()->position() + up * 0.5f, -up), hits, 4, 0.8f,
                                   Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  bool grounded = false;
  // Hits on the tank's own body are passed over, which is why several hits are taken. A collider
  // without a body counts as ground.
  for (int i = 0; i < n && !grounded; ++i) grounded = hits[i].collider && hits[i].collider->attachedRigidbody() != rb;
  // Off the ground both velocities are left to physics, so a falling tank can neither drive nor
  // steer.
  if (!grounded) return;

  // Flattened so that driving up a slope adds no vertical speed of its own.
  const Vector3 fwd = Flat(transform()->forward()).normalized();
  const Vector3 side = Vector3::Cross(Vector3::up, fwd);
  const Vector3 v = rb->velocity();
  float vf = Vector3::Dot(v, fwd);
  // Each direction has its own top speed: with the defaults, move 0.5 aims for 4 m/s and move -0.5
  // for -2 m/s.
  float target = move >= 0 ? move * moveSpeed : move * reverseSpeed;
  // The speed changes by at most acceleration * dt. At 5 m/s² a standing tank needs about 1.6 s to
  // reach 8 m/s.
  vf = Mathf::MoveTowards(vf, target, acceleration * dt);
  // Keeps a fifth of the sideways speed per physics step: 1 m/s becomes 0.2, then 0.04. The factor
  // is per step, so changing the step length changes the grip.
  float vs = Vector3::Dot(v, side) * 0.2f;
  // Vertical speed passes through untouched, so gravity and bumps still act.
  rb->SetVelocity(fwd * vf + side * vs + Vector3::up * v.y);
  Vector3 w = rb->angularVelocity();
  // Yaw is set outright, without ramping; pitch and roll stay with physics. The body wants
  // radians: 45 degrees per second becomes about 0.785.
  rb->SetAngularVelocity(Vector3(w.x, turn * turnSpeed * Mathf::Deg2Rad, w.z));
}

FS_REGISTER(TankController) {
  t.Namespace("kits.tank");
  t.Field("moveSpeed", &TankController::moveSpeed);
  t.Field("reverseSpeed", &TankController::reverseSpeed);
  t.Field("turnSpeed", &TankController::turnSpeed);
  t.Field("useInput", &TankController::useInput);
  t.Field("moveInput", &TankController::moveInput);
  t.Field("turnInput", &TankController::turnInput);
  // The null setter makes the property read-only.
  t.Property<float>("forwardSpeed", [](TankController& c) { return c.forwardSpeed(); }, nullptr);
}

// ---- TankShell -----------------------------------------------------------------------

TankShell::TankShell() {
  TankSettings s = DefaultTankSettings();
  speed = s.shellSpeed;
  lifetime = s.shellLifetime;
  gravityScale = s.shellGravityScale;
  explosionRadius = s.explosionRadius;
  damage = s.explosionDamage;
  explosionForce = s.explosionForce;
}

// Starts a fresh flight: age and the exploded flag are cleared too. The speed is read here, so
// changing it later does not affect a shell already flying.
void TankShell::Launch(const Vector3& direction, GameObject* shooter) {
  // A zero direction cannot be normalised, so the shell's own forward stands in.
  Vector3 d = direction.sqrMagnitude() > 0 ? direction.normalized() : transform()->forward();
  velocity_ = d * speed;
  owner = shooter;
  age_ = 0;
  launched_ = true;
  exploded_ = false;
  transform()->SetForward(d);
}

// Works from the shell's position, which FixedUpdate has already moved to the impact point, and
// runs before the shell is destroyed.
void TankShell::DefaultExplosion(TankShell& s, const ShellImpact&) {
  const Vector3 at = s.transform()->position();
  if (s.explosion) {
    if (GameObject* fx = Instantiate(s.explosion, at, s.transform()->rotation()))
      Destroy(fx, s.explosionEffectLifetime);
  }
  Transform* shooter = s.owner ? s.owner->transform() : nullptr;
  std::unordered_set<GameObject*> hurt;
  std::unordered_set<Rigidbody*> pushed;
  for (Collider* c : Physics::OverlapSphere(at, s.explosionRadius, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
    Rigidbody* rb = c->attachedRigidbody();
    // Colliders on one body count as that body's object, so a target with three colliders takes
    // 500 damage once, not 1500.
    GameObject* g = rb ? rb->gameObject() : c->gameObject();
    // The shooter and everything under it are spared both damage and push.
    if (shooter && g->transform()->IsChildOf(shooter)) continue;
    if (hurt.insert(g).second) g->SendMessage("ApplyDamage", Value::Int(s.damage), false);
    if (rb && !rb->isKinematic() && pushed.insert(rb).second) {
      Vector3 away = rb->worldCenterOfMass() - at;
      float d = away.magnitude();
      // Falls off linearly with the distance to the centre of mass: 2 m away in a 5 m radius
      // leaves 0.6, so 4800 of 8000. The max keeps a zero radius from dividing by zero.
      float falloff = Mathf::Clamp01(1.0f - d / std::max(0.01f, s.explosionRadius));
      // Almost at the centre there is no usable direction, so the push goes straight up.
      Vector3 dir = d > 1e-3f ? away / d : Vector3::up;
      rb->AddForce(dir * (s.explosionForce * falloff), ForceMode::Impulse);
    }
  }
}

// Moves the shell without a physics body. The ray covers the whole step, so a shell at 90 m/s,
// which covers 1.8 m in 0.02 s, does not pass through thin walls.
void TankShell::FixedUpdate() {
  if (exploded_) return;
  // A shell placed without a Launch call flies along its own forward and keeps the owner it was
  // given.
  if (!launched_) Launch(transform()->forward(), owner.Get());
  const float dt = Time::deltaTime;
  age_ += dt;
  if (age_ >= lifetime) {
    // exploded() therefore reads true for a shell that merely ran out of time.
    exploded_ = true;  // spent, without a burst
    Destroy(gameObject());
    return;
  }
  velocity_ += Physics::gravity * (gravityScale * dt);
  const Vector3 from = transform()->position();
  const Vector3 step = velocity_ * dt;
  const float len = step.magnitude();
  // A zero step gives the ray no direction. The age has already advanced, so a motionless shell
  // still expires.
  if (len <= 0) return;
  RaycastHit hits[8];
  int n = Physics::RaycastNonAlloc(Ray(from, step), hits, 8, len, hitMask, QueryTriggerInteraction::Ignore);
  Transform* self = transform();
  Transform* shooter = owner ? owner->transform() : nullptr;
  for (int i = 0; i < n; ++i) {
    Collider* c = hits[i].collider;
    if (!c) continue;
    Transform* t = c->transform();
    // The shell leaves from inside or near its own tank, so its own and the shooter's colliders
    // must not stop it.
    if (t->IsChildOf(self) || (shooter && t->IsChildOf(shooter))) continue;
    ShellImpact impact;
    impact.collider = c;
    impact.gameObject = hits[i].transform() ? hits[i].transform()->gameObject() : c->gameObject();
    impact.point = hits[i].point;
    impact.normal = hits[i].normal;
    // Moved before the step runs, because the explosion measures its radius from the shell's
    // position.
    transform()->SetPosition(impact.point);
    exploded_ = true;  // one burst, whatever the step does
    // The shell's own step wins over the process-wide one, and that over the default. The
    // conditional yields a copy, so a step may reassign onExplode while it runs.
    const ExplosionStep& stepFn = onExplode ? onExplode : (explosionStep ? explosionStep : ExplosionStep(&DefaultExplosion));
    stepFn(*this, impact);
    Destroy(gameObject());
    return;
  }
  transform()->SetPosition(from + step);
}

FS_REGISTER(TankShell) {
  t.Namespace("kits.tank");
  t.Field("speed", &TankShell::speed);
  t.Field("lifetime", &TankShell::lifetime);
  t.Field("explosionRadius", &TankShell::explosionRadius);
  t.Field("damage", &TankShell::damage);
  t.Field("explosion", &TankShell::explosion);
  t.Field("owner", &TankShell::owner);
  t.Property<bool>("exploded", [](TankShell& s) { return s.exploded(); }, nullptr);
}

// ---- TankGun -------------------------------------------------------------------------

TankGun::TankGun() { Apply(DefaultTankSettings()); }

// The loading time is left alone, so a new gun starts empty and needs a full reload before its
// first shot.
void TankGun::Apply(const TankSettings& s) {
  reloadTime = s.reloadTime;
  turretTurnSpeed = s.turretTurnSpeed;
  minElevation = s.minElevation;
  maxElevation = s.maxElevation;
}

// A reload time of zero or less reads as full instead of dividing by zero.
float TankGun::reloadFraction() const { return reloadTime > 0 ? Mathf::Clamp01(loadingTime / reloadTime) : 1.0f; }

// Stores the wish; Aim turns the parts towards it. With a tankCamera set, Update overwrites this
// every frame.
void TankGun::SetAim(float heading, float elevation) {
  aimHeading_ = heading;
  aimElevation_ = elevation;
}

float TankGun::turretHeading() const {
  Transform* t = turret ? turret.Get() : transform();
  return HeadingOf(Flat(t->forward()));
}

// A failed shot leaves the loading time and shot count as they were, so the gun can try again at
// once.
bool TankGun::Fire() {
  if (!loaded()) return false;
  if (!shell) {
    Debug::LogError("TankGun '" + name() + "': no shell template set");
    return false;
  }
  Transform* m = muzzle ? muzzle.Get() : barrel ? barrel.Get() : transform();
  GameObject* g = Instantiate(shell, m->position(), m->rotation());
  if (!g) return false;
  // The root is passed as shooter so that the shell ignores the whole tank, not just the gun. A
  // template without a TankShell still counts as a shot.
  if (auto* s = g->GetComponent<TankShell>()) s->Launch(m->forward(), transform()->root()->gameObject());
  loadingTime = 0;
  ++shots_;
  return true;
}

void TankGun::Aim(float dt) {
  Transform* t = turret ? turret.Get() : nullptr;
  if (t) {
    Transform* hull = t->parent() ? t->parent() : transform();
    // The aim is a world heading but the turret turns relative to the hull: hull at 90 and aim at
    // 120 gives 30. Recomputed each frame, it holds the aim while the hull turns.
    float want = Mathf::DeltaAngle(HeadingOf(Flat(hull->forward())), aimHeading_);
    // Brings the local angle into -180..180, so 350 reads as -10.
    float now = Mathf::DeltaAngle(0, t->localEulerAngles().y);
    // Direct snaps to the aim. Orbit moves at most turretTurnSpeed * dt: at 60 degrees per second
    // and 60 frames, one degree a frame.
    float next = aimMode == GunAim::Direct ? want : Mathf::MoveTowardsAngle(now, want, turretTurnSpeed * dt);
    t->SetLocalEulerAngles(Vector3(0, next, 0));
  }
  // Limits just the gun; the stored aim keeps its unclamped value.
  float wantElev = Mathf::Clamp(aimElevation_, minElevation, maxElevation);
  elevation_ = aimMode == GunAim::Direct ? wantElev : Mathf::MoveTowards(elevation_, wantElev, turretTurnSpeed * dt);
  // Negated because a positive turn about x tips forward down, while positive elevation means up.
  if (Transform* b = barrel.Get()) b->SetLocalEulerAngles(Vector3(-elevation_, 0, 0));
}

// The order matters: loading fills first, onLoading may then adjust it, and aiming precedes firing
// so a shot leaves along this frame's barrel.
void TankGun::Update() {
  const float dt = Time::deltaTime;
  loadingTime = std::min(reloadTime, loadingTime + dt);
  if (onLoading) onLoading(*this);
  if (TankCamera* c = tankCamera.Get()) SetAim(c->aimHeading, c->aimElevation);
  Aim(dt);
  if (useInput && Input::GetButtonDown("Fire1")) Fire();
}

FS_REGISTER(TankGun) {
  t.Namespace("kits.tank");
  t.Field("turret", &TankGun::turret);
  t.Field("barrel", &TankGun::barrel);
  t.Field("muzzle", &TankGun::muzzle);
  t.Field("shell", &TankGun::shell);
  t.Field("tankCamera", &TankGun::tankCamera);
  t.Field("reloadTime", &TankGun::reloadTime);
  t.Field("loadingTime", &TankGun::loadingTime);
  t.Field("aimMode", &TankGun::aimMode);
  t.Field("useInput", &TankGun::useInput);
  t.Property<float>("reloadFraction", [](TankGun& g) { return g.reloadFraction(); }, nullptr);
  t.Property<bool>("loaded", [](TankGun& g) { return g.loaded(); }, nullptr);
  t.Op("Fire", &TankGun::Fire);
  t.Op("SetAim", &TankGun::SetAim);
}

// ---- TankCamera ----------------------------------------------------------------------

void TankCamera::SetView(TankView v) {
  // Setting the same view again still renews the gun's aim mode but does not call back.
  bool changed = v != view_;
  view_ = v;
  if (TankGun* g = gun.Get()) g->aimMode = v == TankView::GunSight ? GunAim::Direct : GunAim::Orbit;
  if (changed && onViewChanged) onViewChanged(*this, v);
}

void TankCamera::ToggleView() { SetView(view_ == TankView::Orbit ? TankView::GunSight : TankView::Orbit); }

void TankCamera::Start() {
  camera_ = GetComponent<Camera>();
  // Starts the aim where the tank faces, replacing an aimHeading set before Start.
  if (Transform* t = target.Get()) aimHeading = HeadingOf(Flat(t->forward()));
  if (TankGun* g = gun.Get()) g->aimMode = view_ == TankView::GunSight ? GunAim::Direct : GunAim::Orbit;
}

void TankCamera::Place() {
  Camera* cam = camera_.Get();
  if (view_ == TankView::GunSight) {
    Transform* eye = sight.Get();
    // The eye falls back from sight to muzzle, then barrel, then the tank itself.
    if (!eye && gun) eye = gun->muzzle ? gun->muzzle.Get() : gun->barrel.Get();
    if (!eye) eye = target.Get();
    if (!eye) return;
    transform()->SetPositionAndRotation(eye->position(), eye->rotation());
    if (cam) cam->fieldOfView = sightFieldOfView;
    return;
  }
  Transform* t = target.Get();
  if (!t) return;
  Vector3 pivot = t->position() + Vector3::up * orbitHeight;
  // Raising the aim tips the view up: with pitch 12, a level aim looks 12 degrees down and an
  // elevation of 20 looks 8 up.
  Quaternion rot = Quaternion::Euler(orbitPitch - aimElevation, aimHeading, 0);
  // Backs off from the pivot along the view direction, which keeps the pivot in the middle of the
  // picture.
  transform()->SetPositionAndRotation(pivot - rot * Vector3::forward * orbitDistance, rot);
  if (cam) cam->fieldOfView = orbitFieldOfView;
}

void TankCamera::LateUpdate() {
  if (useInput) {
    aimHeading += Input::GetAxis("Mouse X") * lookSensitivity;
    aimElevation += Input::GetAxis("Mouse Y") * lookSensitivity;
  }
  float lo = gun ? gun->minElevation : -10.0f, hi = gun ? gun->maxElevation : 30.0f;
  // Clamped to the gun's limits, so extra look input does not pile up and have to be undone before
  // the gun moves back.
  aimElevation = Mathf::Clamp(aimElevation, lo, hi);
  aimHeading = Mathf::Repeat(aimHeading, 360);
  Place();
}

FS_REGISTER(TankCamera) {
  t.Namespace("kits.tank");
  t.Field("target", &TankCamera::target);
  t.Field("gun", &TankCamera::gun);
  t.Field("sight", &TankCamera::sight);
  t.Field("orbitDistance", &TankCamera::orbitDistance);
  t.Field("orbitFieldOfView", &TankCamera::orbitFieldOfView);
  t.Field("sightFieldOfView", &TankCamera::sightFieldOfView);
  t.Field("aimHeading", &TankCamera::aimHeading);
  t.Field("aimElevation", &TankCamera::aimElevation);
  // Writing goes through SetView, so the gun's aim mode and the callback follow.
  t.Property<TankView>("view", [](TankCamera& c) { return c.view(); }, [](TankCamera& c, TankView v) { c.SetView(v); });
  t.Property<bool>("inGunSight", [](TankCamera& c) { return c.inGunSight(); }, nullptr);
  t.Op("ToggleView", &TankCamera::ToggleView);
  t.Op("SetView", &TankCamera::SetView);
}

}  // namespace kits::tank
