/*
 * Turns the requests in movementDirection and facingDirection into motion of the droid's
 * Rigidbody, and that motion into wheel turns and animator values. The walking motor pushes
 * towards a wanted velocity and sets its yaw spin outright; the hovering one steers by torque; the
 * wheeler's Update moves nothing but the wheels, reading back what the body did. Each of these
 * steps does nothing until the brain is ready. Speeds multiply movementDirection as it is, so a
 * vector shorter than 1 moves the droid more slowly.
 */
#include "enemies/droids/motors.h"

#include <string>

#include "enemies/droids/ai.h"
#include "platform/animation/animator.h"
#include "platform/core/register.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace Varnel::Brawlbots {

using engine::ForceMode;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Time;
using engine::Vector3;

// ---- MovementMotor ----------------------------------------------------------------------

FS_REGISTER(MovementMotor) {
  t.Namespace("Varnel.Brawlbots");
  t.Field<Vector3>("movementDirection", &MovementMotor::movementDirection);
  t.Field<Vector3>("movementTarget", &MovementMotor::movementTarget);
  t.Field<Vector3>("facingDirection", &MovementMotor::facingDirection);
}

Rigidbody* MovementMotor::body() {
  if (Rigidbody* rb = rigidbody_.Get()) return rb;
  rigidbody_ = GetComponent<Rigidbody>();
  return rigidbody_.Get();
}

// The cache belongs to the caller and is filled on first use, then looked up again if the brain it
// held is gone. Inactive children are searched too.
AI* MovementMotor::FindAI(engine::Ref<AI>& cache) {
  if (AI* a = cache.Get()) return a;
  cache = GetComponentInChildren<AI>(true);
  return cache.Get();
}

// False also when there is no brain at all, so a droid without an AI stays where it is.
bool MovementMotor::BrainReady(engine::Ref<AI>& cache) {
  AI* a = FindAI(cache);
  return a && a->IsReady();
}

// ---- FreeMovementMotor ------------------------------------------------------------------

FS_REGISTER(FreeMovementMotor) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("walkingSpeed", &FreeMovementMotor::walkingSpeed);
  t.Field("walkingSnappyness", &FreeMovementMotor::walkingSnappyness);
  t.Field("turningSmoothing", &FreeMovementMotor::turningSmoothing);
  t.Field("stopOnTurning", &FreeMovementMotor::stopOnTurning);
  t.Field("animator", &FreeMovementMotor::animator);
  t.Field("ai", &FreeMovementMotor::ai);
}

engine::Animator* FreeMovementMotor::GetAnimator() {
  if (engine::Animator* a = animator.Get()) return a;
  animator = GetComponent<engine::Animator>();
  return animator.Get();
}

// Signed angle in degrees about the up axis, with any pitch dropped first. From forward (0, 0, 1)
// to face (1, 0, 0) the cross product points up and the result is 90; to (-1, 0, 0) it is -90.
float FreeMovementMotor::YawError(Vector3 forward, Vector3 face) {
  const Vector3 f = Vector3::ProjectOnPlane(forward, Vector3::up);
  const Vector3 g = Vector3::ProjectOnPlane(face, Vector3::up);
  const float angle = Vector3::Angle(f, g);
  return Vector3::Dot(Vector3::up, Vector3::Cross(f, g)) < 0 ? -angle : angle;
}

void FreeMovementMotor::FixedUpdate() {
  if (!BrainReady(ai)) return;
  Rigidbody* rb = body();
  if (!rb) return;
  // The missing velocity, used as an acceleration, so mass plays no part and the push fades as the
  // droid nears its speed. Wanting 3 while moving at 1 leaves 2, times walkingSnappyness.
  Vector3 dv = movementDirection * walkingSpeed - rb->velocity();
  // Leaves the fall to gravity; otherwise the motor would brake it.
  if (rb->useGravity()) dv.y = 0;
  // With stopOnTurning the push is withheld while the body spins too fast. Both sides of the test
  // are squared.
  if (!stopOnTurning || rb->angularVelocity().sqrMagnitude() < kTurningSpinSqr)
    rb->AddForce(dv * walkingSnappyness, ForceMode::Acceleration);

  Vector3 face = facingDirection;
  if (face == Vector3::zero) face = movementDirection;
  if (face == Vector3::zero) {
    rb->SetAngularVelocity(Vector3::zero);
    return;
  }
  // Replaces the whole spin, so pitch and roll rates are cleared at each step. The rate follows
  // the remaining angle and eases off as the droid comes to face its goal.
  rb->SetAngularVelocity({0, YawError(transform()->forward(), face) * turningSmoothing, 0});
}

// Without this the body would coast on with its last velocity and spin, as FixedUpdate no longer
// corrects them.
void FreeMovementMotor::OnDisable() {
  if (Rigidbody* rb = body()) {
    rb->SetVelocity(Vector3::zero);
    rb->SetAngularVelocity(Vector3::zero);
  }
}

// ---- WheelerMovementMotor ---------------------------------------------------------------

FS_REGISTER(WheelerMovementMotor) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("horizontalAxisScale", &WheelerMovementMotor::horizontalAxisScale);
  t.Field("verticalAxisScale", &WheelerMovementMotor::verticalAxisScale);
  t.Field("rightWheel", &WheelerMovementMotor::rightWheel);
  t.Field("leftWheel", &WheelerMovementMotor::leftWheel);
  t.Field("wheelMoveSpeed", &WheelerMovementMotor::wheelMoveSpeed);
  t.Field("wheelTurnSpeed", &WheelerMovementMotor::wheelTurnSpeed);
  t.Field("oldPosition", &WheelerMovementMotor::oldPosition);
  t.Field("oldAngle", &WheelerMovementMotor::oldAngle);
}

void WheelerMovementMotor::Start() {
  // Gives the first Update a real pose to measure from, so the wheels do not spin for the distance
  // from the fields' initial values.
  oldPosition = transform()->position();
  oldAngle = transform()->eulerAngles().y;
}

void WheelerMovementMotor::Update() {
  if (!BrainReady(ai)) return;
  engine::Transform* tr = transform();
  const Vector3 position = tr->position();
  const Vector3 forward = tr->forward();
  // Only travel along forward rolls the wheels; sliding sideways does not. The projection points
  // along forward or straight against it, which the angle test below turns into a sign.
  const Vector3 s = Vector3::Project(position - oldPosition, forward);
  const float sign = Vector3::Angle(s, forward) > 90 ? -1.0f : 1.0f;
  const float yaw = tr->eulerAngles().y;
  // Raw difference: crossing 0/360 gives the wheels one large spin, as it always has.
  const float dYaw = yaw - oldAngle;
  const float roll = sign * s.magnitude() * wheelMoveSpeed;
  // The wheels turn against each other in a turn. With a roll of 50, a yaw change of 10 and a
  // wheelTurnSpeed of 2, the right wheel gets 30 degrees and the left 70.
  if (engine::Transform* w = rightWheel.Get()) w->Rotate(Vector3(roll - dYaw * wheelTurnSpeed, 0, 0), engine::Space::Self);
  if (engine::Transform* w = leftWheel.Get()) w->Rotate(Vector3(roll + dYaw * wheelTurnSpeed, 0, 0), engine::Space::Self);
  oldAngle = yaw;
  oldPosition = position;

  engine::Animator* a = GetAnimator();
  Rigidbody* rb = body();
  if (a && rb) {
    static const int horizontal = engine::Animator::StringToHash("horizontal");
    static const int vertical = engine::Animator::StringToHash("vertical");
    a->SetFloat(horizontal, rb->angularVelocity().y * horizontalAxisScale);
    // A magnitude has no sign, so reversing gives the same value as driving forward.
    a->SetFloat(vertical, rb->velocity().magnitude() * verticalAxisScale);
  }
}

// ---- HoverMovementMotor -----------------------------------------------------------------

FS_REGISTER(HoverMovementMotor) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("hoverHeight", &HoverMovementMotor::hoverHeight);
  t.Field("flyingSpeed", &HoverMovementMotor::flyingSpeed);
  t.Field("flyingSnappyness", &HoverMovementMotor::flyingSnappyness);
  t.Field("turn", &HoverMovementMotor::turn);
  t.Field("turningSpeed", &HoverMovementMotor::turningSpeed);
  t.Field("turningSnappyness", &HoverMovementMotor::turningSnappyness);
  t.Field("bankingAmount", &HoverMovementMotor::bankingAmount);
  t.Field("ai", &HoverMovementMotor::ai);
}

void HoverMovementMotor::FixedUpdate() {
  if (!BrainReady(ai)) return;
  Rigidbody* rb = body();
  if (!rb) return;
  engine::Transform* tr = transform();
  Vector3 v = movementDirection * flyingSpeed;
  // Ground within hoverHeight adds a small climb to the wanted velocity: 0.2 for a flyingSpeed of
  // 10 and a step of 0.02 s. Above that height nothing is added.
  if (engine::Physics::Raycast(tr->position(), Vector3::down, hoverHeight))
    v += Vector3::up * Time::deltaTime * flyingSpeed;
  rb->AddForce((v - rb->velocity()) * flyingSnappyness, ForceMode::Acceleration);

  if (!turn) return;
  Vector3 face = facingDirection;
  if (face == Vector3::zero) face = movementDirection;
  // With no direction to face, no torque is applied, so any spin left is not braked here.
  if (face == Vector3::zero) return;
  // The world-space turn that takes the present rotation to the wanted one.
  const Quaternion error = Quaternion::LookRotation(face, Vector3::up) * Quaternion::Inverse(tr->rotation());
  float angle = 0;
  Vector3 axis;
  // The angle may come out above 180: 350 degrees becomes -10 about the same axis.
  error.ToAngleAxis(angle, axis);
  // The same turn read the short way round, so a small error is never taken the long way.
  if (angle > 180) angle -= 360;
  // Limits the wanted spin, not the error itself: with a turningSpeed of 5, errors of 90 and 20
  // both ask for 5, and one of 3 asks for 3.
  angle = engine::Mathf::Clamp(angle, -turningSpeed, turningSpeed);
  // The first part drives the spin towards the wanted one and damps what exceeds it. The second
  // rolls the droid about its forward axis when it moves sideways: a unit movement to its right
  // gives -bankingAmount, straight ahead gives 0.
  const Vector3 torque = (axis * angle - rb->angularVelocity()) * turningSnappyness +
                         tr->forward() * (-Vector3::Dot(movementDirection, tr->right())) * bankingAmount;
  rb->AddTorque(torque);
}

void HoverMovementMotor::OnCollisionStay(const engine::Collision& c) {
  // Only contact with something that has no Rigidbody, such as fixed scenery, lifts the droid.
  if (c.rigidbody || !BrainReady(ai)) return;
  Rigidbody* rb = body();
  if (!rb) return;
  // Scaled by the step, so lasting contact acts as a steady upward acceleration of kContactLift.
  rb->SetVelocity(rb->velocity() + Vector3::up * Time::deltaTime * kContactLift);
}

}  // namespace Varnel::Brawlbots
