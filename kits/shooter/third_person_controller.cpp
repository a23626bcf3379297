/*
 * Walks a character by setting its rigidbody's velocity at each physics step. Update gathers the
 * stick and jump request and feeds the animator, and FixedUpdate then checks the ground and turns
 * moveInput into speed, jump and heading. The jump request waits in a flag between the two.
 * LateUpdate compares the position with the one Update stored, and when an animator has carried
 * the root, the next physics step leaves the horizontal speed to it.
 */
#include "kits/shooter/third_person_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace kits::shooter {

using namespace engine;

namespace {
// A jump leaves the ground check alone this long, so the take-off is not read as standing.
constexpr float kTakeOffTime = 0.2f;
}  // namespace

// Runs after the member initialisers, so the default settings replace the speeds and limits
// written in the class.
ThirdPersonController::ThirdPersonController() { Apply(DefaultShooterSettings().character); }

void ThirdPersonController::Apply(const CharacterSettings& s) {
  SetMaxHealth(s.maxHealth);
  walkSpeed = s.walkSpeed;
  runSpeed = s.runSpeed;
  freeRotationSpeed = s.freeRotationSpeed;
  jumpHeight = s.jumpHeight;
  airAcceleration = s.airAcceleration;
  groundCheckDistance = s.groundCheckDistance;
  maxSlope = s.maxSlope;
}

void ThirdPersonController::Awake() { Body(); }

// Runs at every physics step, so a missing body is made again and a kinematic or tippable one is
// put right. The capsule is added only along with a new body; an object that has its own body
// keeps its own colliders and mass.
Rigidbody* ThirdPersonController::Body() {
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) {
    const CharacterSettings s = DefaultShooterSettings().character;
    rb = gameObject()->AddComponent<Rigidbody>();
    rb->SetMass(s.mass);
    if (!GetComponent<CapsuleCollider>()) {
      auto* cap = gameObject()->AddComponent<CapsuleCollider>();
      cap->SetRadius(s.capsuleRadius);
      cap->SetHeight(s.capsuleHeight);
      // The origin is at the feet, so the centre goes half the height up: 0.9 for a capsule 1.8
      // tall.
      cap->SetCenter(Vector3(0, s.capsuleHeight * 0.5f, 0));
      cap->SetFriction(0);
    }
  }
  // Upright always: the controller turns it, the physics never tips it.
  if (!rb->freezeRotation()) rb->SetFreezeRotation(true);
  if (rb->isKinematic()) rb->SetIsKinematic(false);
  return rb;
}

// Leaves out the vertical part, so a straight fall or a jump on the spot reads 0.
float ThirdPersonController::groundSpeed() const {
  const Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) return 0;
  const Vector3 v = rb->velocity();
  return Vector3(v.x, 0, v.z).magnitude();
}

// Returns a horizontal vector of length 0 to 1, so a half-pushed stick gives half speed. The
// camera's forward is flattened and normalised first, or looking down would slow the walk; a
// camera looking straight down leaves no heading and world forward is used.
Vector3 ThirdPersonController::MoveDirection() const {
  Vector2 in = moveInput;
  if (!std::isfinite(in.x) || !std::isfinite(in.y)) in = Vector2::zero;
  in = Vector2::ClampMagnitude(in, 1);
  Vector3 fwd = Vector3::forward;
  if (const Transform* c = cameraTransform.Get()) {
    Vector3 f = c->forward();
    f.y = 0;
    if (f.sqrMagnitude() > 1e-6f) fwd = f.normalized();
  }
  const Vector3 right = Vector3::Cross(Vector3::up, fwd);
  return right * in.x + fwd * in.y;
}

void ThirdPersonController::CheckGround() {
  const CapsuleCollider* cap = GetComponent<CapsuleCollider>();
  const Vector3 scale = transform()->lossyScale();
  const float r = (cap ? cap->radius() : DefaultShooterSettings().character.capsuleRadius) *
                  std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  // A slightly thinner sphere from inside the capsule's bottom: the capsule itself, which
  // it starts inside, is not reported.
  const float probe = r * 0.9f;
  // With radius 0.3 and a check distance of 0.15, the probe of 0.27 starts 0.3 above the feet and
  // travels 0.18, so its underside ends 0.15 below them.
  const Vector3 origin = transform()->position() + Vector3::up * r;
  RaycastHit hit;
  const bool hitSomething = Physics::SphereCast(origin, probe, Vector3::down, hit, (r - probe) + groundCheckDistance,
                                                groundLayers, QueryTriggerInteraction::Ignore);
  // The normal's y is the cosine of the slope: 1 on flat ground, about 0.64 at 50 degrees.
  // Anything steeper counts as air.
  const bool standable = hitSomething && hit.normal.y >= std::cos(maxSlope * Mathf::Deg2Rad);
  const Rigidbody* rb = GetComponent<Rigidbody>();
  const bool rising = rb && rb->velocity().y > 0.5f;
  // Both conditions are needed: rising alone also happens when walking uphill, and a jump stopped
  // by a ceiling may stand again at once.
  grounded_ = standable && !(sinceJump_ < kTakeOffTime && rising);
  groundNormal_ = grounded_ ? hit.normal : Vector3::up;
}

void ThirdPersonController::Update() {
  if (readInput) {
    moveInput = Vector2(Input::GetAxis(horizontalAxis), Input::GetAxis(verticalAxis));
    // The press lasts one frame, which may have no physics step, so it is latched here and used up
    // in FixedUpdate.
    if ((!jumpButton.empty() && Input::GetButtonDown(jumpButton)) || Input::GetKeyDown(KeyCode::Space)) Jump();
  }
  if (Animator* a = AnimatorWithController()) {
    a->applyRootMotion = useRootMotion;
    const float m = Vector2::ClampMagnitude(moveInput, 1).magnitude();
    SetAnimFloat("InputMagnitude", walkByDefault ? m * 0.5f : m);
    SetAnimBool("IsGrounded", grounded_);
    SetAnimFloat("GroundSpeed", groundSpeed());
  }
  // Taken last, after the frame's input, so that LateUpdate sees only what moved the root since.
  beforeAnimation_ = transform()->position();
}

void ThirdPersonController::LateUpdate() {
  // Root motion: the animator moved the root after Update. The body follows it there (as
  // a teleport the physics resolves against walls), so the kit adds no speed of its own.
  const Animator* a = useRootMotion ? AnimatorWithController() : nullptr;
  const Vector3 delta = transform()->position() - beforeAnimation_;
  // Only horizontal travel counts; a clip that just bobs the root up and down leaves the kit's
  // speeds in charge.
  rootMotionActive_ = a && a->applyRootMotion && Vector3(delta.x, 0, delta.z).sqrMagnitude() > 1e-10f;
}

void ThirdPersonController::FixedUpdate() {
  Rigidbody* rb = Body();
  const float dt = Time::deltaTime;
  sinceJump_ += dt;
  CheckGround();

  const bool alive = !isDead();
  const Vector3 dir = alive ? MoveDirection() : Vector3::zero;
  const Vector3 planar = rootMotionActive_ ? Vector3::zero : dir * (walkByDefault ? walkSpeed : runSpeed);

  Vector3 v = rb->velocity();
  Vector3 flat(v.x, 0, v.z);
  // On the ground the speed is set outright; in the air it drifts towards the wanted one. At 6
  // m/s² and a 0.02 s step that is 0.12 m/s a step.
  flat = grounded_ ? planar : Vector3::MoveTowards(flat, planar, std::max(airAcceleration, 0.0f) * dt);
  v.x = flat.x;
  v.z = flat.z;
  if (jumpRequested_ && grounded_ && alive && jumpHeight > 0) {
    // The take-off speed that just reaches jumpHeight, from v² = 2gh: 1.2 m under 9.81 m/s² needs
    // about 4.85 m/s.
    v.y = std::sqrt(2 * Physics::gravity.magnitude() * jumpHeight);
    grounded_ = false;
    sinceJump_ = 0;
    SetAnimTrigger("Jump");
  }
  // Dropped even when no jump came of it, so a press in mid-air is not saved for the landing.
  jumpRequested_ = false;
  if (grounded_) {
    // The capsule has no friction; hold it against the pull of gravity along a slope.
    const Vector3 g = Physics::gravity;
    // Cancels only the part of gravity along the surface, about 4.9 m/s² on a 30 degree slope and
    // nothing on the flat; the part pressing into the ground stays.
    rb->AddForce(-(g - groundNormal_ * Vector3::Dot(g, groundNormal_)), ForceMode::Acceleration);
  }
  rb->SetVelocity(v);

  // Uses dir rather than planar, so the character still turns while root motion walks it. Without
  // input it keeps its heading.
  if (dir.sqrMagnitude() > 1e-4f) {
    const Quaternion want = Quaternion::LookRotation(dir);
    // The share of the remaining turn made in this step: speed 10 at 0.02 s gives a fifth. The
    // clamp stops a long step from overshooting.
    const float k = Mathf::Clamp01(std::max(freeRotationSpeed, 0.0f) * dt);
    rb->SetRotation(Quaternion::Slerp(rb->rotation(), want, k));
  }
}

void ThirdPersonController::OnDeath() {
  // Update may fill this again while readInput is on; the isDead check in FixedUpdate is what
  // keeps a dead character from walking.
  moveInput = Vector2::zero;
  SetAnimTrigger("Dead");
}

FS_REGISTER(ThirdPersonController) {
  t.Namespace("kits.shooter");
  t.Field("walkSpeed", &ThirdPersonController::walkSpeed);
  t.Field("runSpeed", &ThirdPersonController::runSpeed);
  t.Field("freeRotationSpeed", &ThirdPersonController::freeRotationSpeed);
  t.Field("jumpHeight", &ThirdPersonController::jumpHeight);
  t.Field("airAcceleration", &ThirdPersonController::airAcceleration);
  t.Field("groundCheckDistance", &ThirdPersonController::groundCheckDistance);
  t.Field("maxSlope", &ThirdPersonController::maxSlope);
  t.Field("walkByDefault", &ThirdPersonController::walkByDefault);
  t.Field("useRootMotion", &ThirdPersonController::useRootMotion);
  t.Field("readInput", &ThirdPersonController::readInput);
  t.Field("moveInput", &ThirdPersonController::moveInput);
  t.Field("cameraTransform", &ThirdPersonController::cameraTransform);
  t.Property<bool>("isGrounded", [](ThirdPersonController& c) { return c.isGrounded(); }, nullptr);
  t.Property<float>("groundSpeed", [](ThirdPersonController& c) { return c.groundSpeed(); }, nullptr);
  t.Op("Jump", &ThirdPersonController::Jump);
}

}  // namespace kits::shooter
