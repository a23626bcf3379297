/*
 * Drives computer-controlled characters that look for a target, approach it and attack. Each
 * Update resolves the target, checks sight, then picks one course: attack in range, go to the
 * target or to where it was last seen, or stand still. The base class owns sight, turning,
 * movement and the time since the last attack, while the derived kinds supply Attack and pace it
 * with that timer. Damage feeds back into the same loop by setting a target and a last seen
 * position. Sight checks and shots share one ray helper that ignores the character's own
 * colliders.
 */
#include "kits/shooter/shooter_ai.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/sound_cue.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace kits::shooter {

using namespace engine;

namespace {

// Drops height, so that ranges and facing are judged on the ground plane.
Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z); }

// Accepts either direction of parentage: the collider may sit on a child of the target, or the
// target may be a child of the object that was hit.
bool BelongsTo(const Transform* hit, const Transform* target) {
  return hit && (hit == target || hit->IsChildOf(target) || target->IsChildOf(hit));
}

// The nearest hit that is not the AI itself: its eyes are inside its own capsule, and a ray
// leaving a capsule downwards may report it.
bool FirstHitOutside(const Transform* self, const Vector3& from, const Vector3& dir, float range, int layers,
                     RaycastHit& out) {
  // Written as a negation so that NaN is turned away along with zero and negative ranges.
  if (!(range > 0)) return false;
  // One list for every shot, which keeps its capacity: a shot allocates nothing once warm.
  static std::vector<RaycastHit> hits;
  Ray ray;
  ray.origin = from;
  ray.direction = dir;  // as given: the query checks and normalises it
  Physics::RaycastAll(ray, hits, range, layers, QueryTriggerInteraction::Ignore);
  // Taking the first hit that is not its own gives the nearest only because the list is in order
  // of distance. The hit is copied out, as the next call reuses the list.
  for (const RaycastHit& h : hits) {
    const Transform* t = h.transform();
    if (t && (t == self || t->IsChildOf(self))) continue;
    out = h;
    return true;
  }
  return false;
}

// The kit character a collider belongs to: on its object or above, else on its body's.
ShooterCharacter* Victim(Collider* c) {
  if (!c) return nullptr;
  if (ShooterCharacter* s = c->gameObject()->GetComponentInParent<ShooterCharacter>()) return s;
  if (Rigidbody* rb = c->attachedRigidbody()) return rb->gameObject()->GetComponentInParent<ShooterCharacter>();
  return nullptr;
}

}  // namespace

// ---- AICharacter --------------------------------------------------------------------

AICharacter::AICharacter() { Apply(DefaultShooterSettings().ai); }

void AICharacter::Apply(const AISettings& s) {
  SetMaxHealth(s.maxHealth);
  moveSpeed = s.moveSpeed;
  turnSpeed = s.turnSpeed;
  sightRange = s.sightRange;
  fieldOfView = s.fieldOfView;
  eyeHeight = s.eyeHeight;
  targetAimHeight = s.targetAimHeight;
  aimTolerance = s.aimTolerance;
  attackRange = s.shootRange;
}

// Forgetting the last seen position keeps the AI from walking to where a previous target stood.
// Code that wants to supply such a position must set it after this call, as OnDamaged does.
void AICharacter::SetCurrentTarget(Transform* t, bool overrideSee) {
  currentTarget = t;
  overrideCanSee = overrideSee;
  hasLastSeen_ = false;
}

// The reference itself is kept while the target is inactive, so the AI takes it up again when it
// is shown.
Transform* AICharacter::target() const {
  Transform* t = currentTarget.Get();
  return t && t->gameObject()->activeInHierarchy() ? t : nullptr;
}

Vector3 AICharacter::EyePosition() const { return transform()->position() + Vector3::up * eyeHeight; }

Vector3 AICharacter::AimPoint(const Transform* t) const { return t->position() + Vector3::up * targetAimHeight; }

// A disabled agent counts as none, so callers need a single null test.
NavMeshAgent* AICharacter::Agent() const {
  NavMeshAgent* a = GetComponent<NavMeshAgent>();
  return a && a->isActiveAndEnabled() ? a : nullptr;
}

// Looks upwards first, so a target that is a limb finds its owner; only then does it search below,
// for a target that is a parent of the character.
ShooterCharacter* AICharacter::CharacterOf(Transform* t) {
  if (!t) return nullptr;
  if (ShooterCharacter* c = t->gameObject()->GetComponentInParent<ShooterCharacter>()) return c;
  return t->gameObject()->GetComponentInChildren<ShooterCharacter>();
}

bool AICharacter::CanSee(const Transform* t) const {
  if (!t || !t->gameObject()->activeInHierarchy()) return false;
  // The override skips range, field of view and obstacles alike, but not the active check above.
  if (overrideCanSee) return true;
  const Vector3 eye = EyePosition();
  const Vector3 to = AimPoint(t) - eye;
  const float d = to.magnitude();
  if (d > sightRange) return false;
  // Also keeps the division by d below away from zero.
  if (d < 1e-3f) return true;
  const Vector3 toFlat = Flat(to);
  // The field of view is a full angle measured on the ground plane: 140 allows 70 degrees to
  // either side. A target straight above or below has no flat direction and skips the test.
  if (toFlat.sqrMagnitude() > 1e-6f && Vector3::Angle(Flat(transform()->forward()), toFlat) > fieldOfView * 0.5f)
    return false;
  RaycastHit hit;
  // The ray ends at the aim point, so hitting nothing means a clear view. A target without a
  // collider can therefore be seen.
  if (!FirstHitOutside(transform(), eye, to / d, d, sightLayers, hit)) return true;
  return BelongsTo(hit.transform(), t);
}

void AICharacter::TurnTowards(const Vector3& point, float dt) {
  const Vector3 to = Flat(point - transform()->position());
  if (to.sqrMagnitude() < 1e-6f) return;
  const Vector3 f = transform()->forward();
  // With x first and z second, yaw 0 faces +z and 90 faces +x, matching the Euler angle set below.
  const float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  const float want = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
  // At 360 degrees a second and a 0.02 s frame, the turn is at most 7.2 degrees. A negative
  // turnSpeed counts as 0.
  const float next = Mathf::MoveTowardsAngle(yaw, want, std::max(turnSpeed, 0.0f) * dt);
  if (std::fabs(Mathf::DeltaAngle(yaw, next)) > 1e-4f) transform()->SetRotation(Quaternion::Euler(0, next, 0));
}

void AICharacter::StopMoving() {
  NavMeshAgent* a = Agent();
  if (a && a->hasPath()) a->ResetPath();
}

void AICharacter::Update() {
  const float dt = Time::deltaTime;
  sinceAttack_ += dt;
  // Cleared before the early returns, so a dead AI or one without a target reports neither sight
  // nor range.
  canSee_ = inRange_ = false;
  if (isDead()) return;
  Transform* t = target();
  if (!t) {
    hasLastSeen_ = false;
    StopMoving();
    SetAnimFloat("InputMagnitude", 0);
    return;
  }
  canSee_ = CanSee(t);
  if (canSee_) {
    lastSeen_ = t->position();
    hasLastSeen_ = true;
  }
  const float dist = Flat(t->position() - transform()->position()).magnitude();
  NavMeshAgent* agent = Agent();
  if (canSee_ && dist <= attackRange) {
    inRange_ = true;
    StopMoving();
    // Turning comes before the angle test, so the test uses this frame's new facing and an attack
    // need not wait for the next one.
    TurnTowards(t->position(), dt);
    const Vector3 to = Flat(t->position() - transform()->position());
    if (to.sqrMagnitude() < 1e-6f || Vector3::Angle(Flat(transform()->forward()), to) <= aimTolerance) Attack(t);
  } else if (canSee_ || hasLastSeen_) {
    const Vector3 goal = canSee_ ? t->position() : lastSeen_;
    // The 1 m limit is wider than the 0.5 stopping distance set below; otherwise the agent could
    // halt short of it and the AI would never give up the search.
    if (!canSee_ && Flat(goal - transform()->position()).magnitude() < 1.0f) {
      hasLastSeen_ = false;  // reached where it was seen, and it is not there
    } else if (agent) {
      agent->speed = moveSpeed;
      // Stopping at 0.8 of the range, 16 for a range of 20, brings the agent well inside attack
      // distance instead of leaving it at the edge.
      agent->stoppingDistance = canSee_ ? attackRange * 0.8f : 0.5f;
      agent->isStopped = false;
      agent->SetDestination(goal);
    } else {
      TurnTowards(goal, dt);
    }
  } else {
    StopMoving();
  }
  const float speed = agent ? agent->velocity().magnitude() : 0.0f;
  // The animation gets speed as a share of moveSpeed: 1.75 out of 3.5 gives 0.5. The test avoids
  // dividing by zero.
  SetAnimFloat("InputMagnitude", moveSpeed > 0 ? speed / moveSpeed : 0.0f);
}

void AICharacter::OnDamaged(const KitDamage& d) {
  ShooterCharacter::OnDamaged(d);
  // An AI with an active target keeps it, whoever hurts it. Damage without a sender, or from
  // itself, gives it nobody to pursue.
  if (target() || !d.sender || d.sender == gameObject() || isDead()) return;
  // Hurt by someone unseen: go for them, starting where the blow came from.
  SetCurrentTarget(d.sender->transform(), false);
  lastSeen_ = d.sender->transform()->position();
  hasLastSeen_ = true;
}

void AICharacter::OnDeath() {
  // The path has to be reset first: once the agent is disabled, Agent() returns null and
  // StopMoving does nothing.
  StopMoving();
  if (NavMeshAgent* a = Agent()) a->SetEnabled(false);
  SetAnimTrigger("Dead");
}

FS_REGISTER(AICharacter) {
  t.Namespace("kits.shooter");
  t.Field("currentTarget", &AICharacter::currentTarget);
  t.Field("overrideCanSee", &AICharacter::overrideCanSee);
  t.Field("moveSpeed", &AICharacter::moveSpeed);
  t.Field("turnSpeed", &AICharacter::turnSpeed);
  t.Field("sightRange", &AICharacter::sightRange);
  t.Field("fieldOfView", &AICharacter::fieldOfView);
  t.Field("eyeHeight", &AICharacter::eyeHeight);
  t.Field("targetAimHeight", &AICharacter::targetAimHeight);
  t.Field("aimTolerance", &AICharacter::aimTolerance);
  t.Field("attackRange", &AICharacter::attackRange);
  t.Property<bool>("canSeeTarget", [](AICharacter& a) { return a.canSeeTarget(); }, nullptr);
  t.Property<bool>("inAttackRange", [](AICharacter& a) { return a.inAttackRange(); }, nullptr);
  t.Op("SetCurrentTarget", &AICharacter::SetCurrentTarget);
  t.Op("SetTarget", &AICharacter::SetTarget);
}

// ---- AIShooter ----------------------------------------------------------------------

AIShooter::AIShooter() { Apply(DefaultShooterSettings().ai); }

void AIShooter::Apply(const AISettings& s) {
  // The base settings come first because they also write attackRange, which each kind then sets
  // for itself.
  AICharacter::Apply(s);
  attackRange = s.shootRange;
  fireRate = s.fireRate;
  shotDamage = s.shotDamage;
}

void AIShooter::Attack(Transform* t) {
  // A fireRate of 2 needs 0.5 s between shots. The timer starts very high, so the first shot does
  // not wait.
  if (!(fireRate > 0) || sinceAttack_ < 1.0f / fireRate) return;
  // Time beyond the interval is dropped, not carried over: with 0.2 s frames and a 0.5 s interval,
  // shots come every 0.6 s.
  sinceAttack_ = 0;
  ++shots_;
  const Vector3 eye = EyePosition();
  const Vector3 dir = (AimPoint(t) - eye).normalized();
  // For a range of 20 the ray reaches 25. It starts at the eyes and runs to the raised aim point,
  // so it can be longer than the flat distance that Update compares.
  const float reach = std::max(attackRange, 0.0f) * 1.25f;  // a shot carries a little past the range
  Vector3 end = eye + dir * reach;
  RaycastHit hit;
  if (FirstHitOutside(transform(), eye, dir, reach, sightLayers, hit)) {
    end = hit.point;
    ShooterCharacter* victim = Victim(hit.collider);
    if (victim && victim != this) victim->TakeDamage(KitDamage(shotDamage, hit.point, true, 0, gameObject()));
    // Raised for whatever was hit, a wall included, so a listener must not take it as proof that
    // damage was dealt.
    if (Transform* ht = hit.transform()) onShotHit.Invoke(ht->gameObject(), shotDamage);
  }
  SetAnimTrigger("Shoot");
  // Stored before onShot is raised, so a listener reading the last shot gets this one.
  lastFrom_ = eye;
  lastTo_ = end;
  onShot.Invoke(eye, end);
  if (!shotSound.empty()) engine::PlayCue(gameObject(), shotSound, 0.6f);
}

FS_REGISTER(AIShooter) {
  t.Namespace("kits.shooter");
  t.Field("fireRate", &AIShooter::fireRate);
  t.Field("shotSound", &AIShooter::shotSound);
  t.Field("shotDamage", &AIShooter::shotDamage);
  t.Property<int>("shotsFired", [](AIShooter& a) { return a.shotsFired(); }, nullptr);
}

// ---- AIMelee ------------------------------------------------------------------------

AIMelee::AIMelee() { Apply(DefaultShooterSettings().ai); }

void AIMelee::Apply(const AISettings& s) {
  AICharacter::Apply(s);
  // Must follow the base call, which has just set attackRange to the shooting range.
  attackRange = s.meleeRange;
  attackRate = s.attackRate;
  meleeDamage = s.meleeDamage;
}

void AIMelee::Attack(Transform* t) {
  if (!(attackRate > 0) || sinceAttack_ < 1.0f / attackRate) return;
  sinceAttack_ = 0;
  ShooterCharacter* victim = CharacterOf(t);
  // The blow goes straight to the target's own character with no ray, so only the sight check in
  // Update keeps walls from being ignored. The animation and event below follow even when the
  // target has no character to hurt.
  if (victim && victim != this) victim->TakeDamage(KitDamage(meleeDamage, AimPoint(t), true, 0, gameObject()));
  SetAnimTrigger("Attack");
  onAttack.Invoke(t->gameObject());
}

FS_REGISTER(AIMelee) {
  t.Namespace("kits.shooter");
  t.Field("attackRate", &AIMelee::attackRate);
  t.Field("meleeDamage", &AIMelee::meleeDamage);
}

}  // namespace kits::shooter
