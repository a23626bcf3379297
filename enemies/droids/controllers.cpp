/*
 * Turns the brain's choice of behaviour into movement, aiming and firing for driving, hovering and
 * turret droids. The attack controllers run until the brain swaps them out, which the wheeler
 * itself requests through OnLostTrack. The return controllers put the droid to sleep, the turret
 * at once and the moving ones on arrival, but a patrol has no end and runs until it is disabled.
 * What must last between frames, such as the lost-sight clock and the patrol index, is kept in
 * members.
 */
#include "enemies/droids/controllers.h"

#include "enemies/droids/sight.h"
#include "platform/core/register.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/time/time.h"

namespace Varnel::Brawlbots {

using engine::Quaternion;
using engine::Time;
using engine::Vector3;

namespace {

// Wakes a sleeping droid; true once it is ready to act.
bool WakeAndCheck(AI* ai) {
  if (!ai) return false;
  if (!ai->IsActive()) ai->Activate(true);
  return ai->IsReady();
}

}  // namespace

// ---- WheelerAttackMoveController --------------------------------------------------------

FS_REGISTER(WheelerAttackMoveController) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("targetDistanceFront", &WheelerAttackMoveController::targetDistanceFront);
  t.Field("targetDistanceBack", &WheelerAttackMoveController::targetDistanceBack);
  t.Field("targetDistanceMin", &WheelerAttackMoveController::targetDistanceMin);
  t.Field("targetDistanceMax", &WheelerAttackMoveController::targetDistanceMax);
  t.Field("inRange", &WheelerAttackMoveController::inRange);
  t.Field("noticeTime", &WheelerAttackMoveController::noticeTime);
  t.Field("lostTime", &WheelerAttackMoveController::lostTime);
}

void WheelerAttackMoveController::Update() {
  AI* a = ai();
  if (!WakeAndCheck(a)) return;
  IMovementMotor* m = motor();
  AISight* s = sight();
  engine::Transform* target = player();
  if (!m || !s || !target) return;
  // With noticeTime at 5 the droid stands still until 5.8 s; the early return also holds back
  // firing and the lost-sight clock.
  if (Time::time < noticeTime + kNoticeHold) {
    m->movementDirection = Vector3::zero;
    return;
  }
  Vector3 d = s->playerDirectionHorizontal();
  const Vector3 v = s->playerVelocity();
  const float dist = d.magnitude();
  // A player straight above leaves no horizontal direction: ask for none rather than NaN.
  d = dist > 1e-5f ? d / dist : Vector3::zero;

  // Two limits keep the state from flickering: with 2 and 3, a chasing droid stops below 2 m and
  // sets off again only beyond 3 m, so at 2.5 m it carries on as it was.
  if (inRange && dist > targetDistanceMax) inRange = false;
  if (!inRange && dist < targetDistanceMin) inRange = true;

  if (inRange) {
    // d points to the player, so a velocity nearly opposite to it is an approach. Moving along
    // that velocity takes the droid backwards, while facingDirection below still points at the
    // player.
    m->movementDirection = Vector3::Angle(d, v) > kBackOffAngle ? v.normalized() * kBackOffSpeed : Vector3::zero;
    if (IWeapon* w = weapon()) {
      w->Seek(target);
      if (w->IsInRange(target)) w->Fire();
    }
  } else if (s->CanSeePlayer()) {
    m->movementDirection = d;
    lostTime = -1;
  } else {
    // A negative lostTime means the clock is not running. Sight lost at 10 s leads to OnLostTrack
    // once the time passes 13 s; chasing in sight again at 12 s clears the clock.
    if (lostTime < 0) lostTime = Time::time;
    if (Time::time > lostTime + kLostTrackAfter) {
      lostTime = -1;
      a->OnLostTrack();
    }
  }
  m->facingDirection = d;
}

// ---- HoverAttackMoveController ----------------------------------------------------------

FS_REGISTER(HoverAttackMoveController) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("targetDistanceMin", &HoverAttackMoveController::targetDistanceMin);
}

void HoverAttackMoveController::Update() {
  if (!WakeAndCheck(ai())) return;
  IMovementMotor* m = motor();
  AISight* s = sight();
  engine::Transform* target = player();
  if (!m || !s || !target) return;
  const Vector3 d = s->GetPlayerNearestDirection(kAimShort);
  // Close to the goal the previous request shrinks tenfold per frame, from 1 to 0.1 to 0.01, so
  // the droid stops pushing instead of steering back and forth around the point.
  if (d.magnitude() < targetDistanceMin) m->movementDirection = m->movementDirection * kCloseDecay;
  else m->movementDirection = d.normalized();
  if (IWeapon* w = weapon(); w && w->IsInRange(target)) w->Fire();
}

// ---- StaticAttackController -------------------------------------------------------------

FS_REGISTER(StaticAttackController) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("lockVerticalRotation", &StaticAttackController::lockVerticalRotation);
  t.Field("rotationSpeed", &StaticAttackController::rotationSpeed);
  t.Field("rotationAngle", &StaticAttackController::rotationAngle);
  t.Field("head", &StaticAttackController::head);
}

// Waking is requested once here; Update only waits for it and does not wake the turret again.
void StaticAttackController::OnEnable() {
  if (AI* a = ai()) a->Activate(true);
}

void StaticAttackController::Update() {
  AI* a = ai();
  if (!a || !a->IsReady()) return;
  AISight* s = sight();
  engine::Transform* target = player();
  if (!s || !target) return;
  if (engine::Transform* h = head.Get()) {
    const Vector3 d = lockVerticalRotation ? s->playerDirectionHorizontal() : s->playerDirection();
    const Vector3 f = h->forward();
    const float t = engine::Mathf::Clamp01(Time::deltaTime * rotationSpeed);
    // The horizontal direction keeps the distance as its length, so a farther player turns the
    // head faster. With t at 0.02 and the player at right angles, 10 m away gives about 11.5
    // degrees, 2 m about 2.3.
    const Vector3 n = f + (d - f) * t;
    const Quaternion q = Quaternion::LookRotation(n, Vector3::up);
    // Measured against the turret base, so the head stays within its window of the base.
    const float angle = Quaternion::Angle(transform()->rotation(), q);
    // Half the window lies to either side: 90 allows just under 45 degrees. Outside it the head
    // keeps its last rotation, and the weapon check below still runs.
    if (angle < rotationAngle * 0.5f) h->SetRotation(q);
  }
  if (IWeapon* w = weapon(); w && w->IsInRange(target)) w->Fire();
}

// ---- PatrolRoute ------------------------------------------------------------------------

FS_REGISTER(PatrolRoute) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("pingPong", &PatrolRoute::pingPong);
  t.Field("points", &PatrolRoute::points);
  t.Op("GetPoint", &PatrolRoute::GetPoint);
}

Vector3 PatrolRoute::GetPoint(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return transform()->position();
  return transform()->TransformPoint(points[static_cast<std::size_t>(index)]);
}

// ---- ReturnMoveController ---------------------------------------------------------------

FS_REGISTER(ReturnMoveController) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("patrolRoute", &ReturnMoveController::patrolRoute);
  t.Field("nextPatrolPoint", &ReturnMoveController::nextPatrolPoint);
  t.Field("patrolDirection", &ReturnMoveController::patrolDirection);
}

// The way home is chosen on enabling, and an agent wins over a patrol route. A route assigned
// later counts from the next enable.
void ReturnMoveController::OnEnable() {
  AI* a = ai();
  engine::NavMeshAgent* agent = a ? a->agent.Get() : nullptr;
  if (agent) {
    agent->SetDestination(a->spawnPos);
    step = Step::NavMesh;
  } else {
    step = patrolRoute ? Step::Patrol : Step::Simple;
  }
}

void ReturnMoveController::Update() {
  if (!WakeAndCheck(ai())) return;
  switch (step) {
    case Step::NavMesh: NavMeshStep(); break;
    case Step::Patrol: PatrolStep(); break;
    case Step::Simple: SimpleStep(); break;
  }
}

void ReturnMoveController::NavMeshStep() {
  AI* a = ai();
  engine::NavMeshAgent* agent = a->agent.Get();
  if (!agent) return;
  if (agent->remainingDistance() < agent->stoppingDistance) {
    // Sleeping and disabling belong together: Update wakes an inactive droid, so staying enabled
    // would undo the sleep on the next frame.
    a->Activate(false);
    SetEnabled(false);
  }
}

void ReturnMoveController::SimpleStep() {
  AI* a = ai();
  IMovementMotor* m = motor();
  engine::Transform* c = character();
  if (!m || !c) return;
  const Vector3 r = a->spawnPos - c->position();
  // Within 1 m the request is the remaining offset itself, so 0.5 m out asks for 0.5 and the droid
  // slows into place.
  m->movementDirection = r.sqrMagnitude() > 1 ? r.normalized() : r;
  if (m->movementDirection.sqrMagnitude() < kHomeSqr) {
    m->movementTarget = Vector3::zero;
    m->movementDirection = Vector3::zero;
    a->Activate(false);
    SetEnabled(false);
  }
}

void ReturnMoveController::PatrolStep() {
  PatrolRoute* route = patrolRoute.Get();
  IMovementMotor* m = motor();
  engine::Transform* c = character();
  if (!route || route->points.empty() || !m || !c) return;
  const int count = static_cast<int>(route->points.size());
  nextPatrolPoint = engine::Mathf::Clamp(nextPatrolPoint, 0, count - 1);
  Vector3 r = route->GetPoint(nextPatrolPoint) - c->position();
  if (r.sqrMagnitude() < kPatrolPointRadius * kPatrolPointRadius) {
    // Starting at 0 with direction 1, four points in ping-pong run 0 1 2 3 2 1 0 1; otherwise 3 is
    // followed by 0. r is not recomputed, so the new point is steered for from the next frame.
    nextPatrolPoint += patrolDirection;
    if (nextPatrolPoint < 0) {
      nextPatrolPoint = 1;
      patrolDirection = 1;
    } else if (nextPatrolPoint >= count) {
      if (route->pingPong) {
        patrolDirection = -1;
        nextPatrolPoint = count - 2;
      } else {
        nextPatrolPoint = 0;
      }
    }
    // A one-point route has nowhere else to go.
    nextPatrolPoint = engine::Mathf::Clamp(nextPatrolPoint, 0, count - 1);
  }
  if (r.sqrMagnitude() > 1) r = r.normalized();
  m->movementDirection = r;
  m->facingDirection = r;
}

// ---- StaticReturnController -------------------------------------------------------------

FS_REGISTER(StaticReturnController) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("rotationSpeed", &StaticReturnController::rotationSpeed);
  t.Field("head", &StaticReturnController::head);
  t.Field("defaultRotation", &StaticReturnController::defaultRotation);
}

void StaticReturnController::Awake() {
  // The rest pose is read here, before an attack has turned the head.
  if (engine::Transform* h = head.Get()) defaultRotation = h->localRotation();
}

void StaticReturnController::OnEnable() {
  if (AI* a = ai()) a->Activate(false);
}

// Does not go through WakeAndCheck, which would wake the sleeping turret. Each frame covers a
// share of the turn that is left, 2 percent at 0.02 s and speed 1, so the head slows as it nears
// rest.
void StaticReturnController::Update() {
  engine::Transform* h = head.Get();
  if (!h) return;
  h->SetLocalRotation(Quaternion::Lerp(h->localRotation(), defaultRotation, Time::deltaTime * rotationSpeed));
}

}  // namespace Varnel::Brawlbots
