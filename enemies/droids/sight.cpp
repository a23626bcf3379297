/*
 * Keeps track of the player's current form and answers whether a droid sees or hears it and where
 * it is. ResolvePlayer chooses the form, and setPlayer then caches its collider, body and health,
 * which the queries read; the two must run in that order or the caches describe the former form.
 * Update repeats the pair only while the watched form is hidden or gone. Sight::IsVisible is the
 * bare cone test, shared with the weapons, and playerVisible adds a ray to it for cover.
 */
#include "enemies/droids/sight.h"

#include "enemies/droids/player_forms.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace Varnel::Brawlbots {

using engine::Vector3;

// Compares squared distances, which needs no square root; both limits themselves count as inside.
// Walls are not considered here. FOV is the full opening angle in degrees, so 110 accepts anything
// less than 55 degrees off the forward axis.
bool Sight::IsVisible(const engine::Bounds& bounds, const engine::Transform* eye, float FOV, float nearDist,
                      float farDist) {
  if (!eye) return false;
  const Vector3 origin = eye->position();
  const Vector3 d = bounds.center - origin;
  const float sqr = d.sqrMagnitude();
  if (sqr > farDist * farDist || sqr < nearDist * nearDist) return false;
  const float half = FOV * 0.5f;
  const Vector3 forward = eye->forward();
  if (Vector3::Angle(forward, d) < half) return true;
  // A wide box can show a corner while its centre is outside the cone.
  if (Vector3::Angle(forward, bounds.center + bounds.extents - origin) < half) return true;
  if (Vector3::Angle(forward, bounds.center - bounds.extents - origin) < half) return true;
  return false;
}

FS_REGISTER(AISight) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("sight", &AISight::sight);
  t.Field("FOV", &AISight::FOV);
  t.Field("rangeMax", &AISight::rangeMax);
  t.Field("rangeMin", &AISight::rangeMin);
  t.Field("hearingRange", &AISight::hearingRange);
  t.Field("playerCollider", &AISight::playerCollider);
  t.Field("playerRigidbody", &AISight::playerRigidbody);
  t.Field("playerHealth", &AISight::playerHealth);
  t.Field("player", &AISight::player);
  t.Field("targetPosition", &AISight::targetPosition);
  t.Field("lastTargetPosition", &AISight::lastTargetPosition);
  t.Property<bool>("playerVisible", [](AISight& s) { return s.playerVisible(); }, nullptr);
  t.Op("CanSeePlayer", &AISight::CanSeePlayer);
  t.Op("CanHearPlayer", &AISight::CanHearPlayer);
  t.Op("IsPlayerDead", &AISight::IsPlayerDead);
  t.Op("GetPlayerNearestDirection", &AISight::GetPlayerNearestDirection);
  t.Op("setPlayer", &AISight::setPlayer);
}

// True with a null form clears player, and setPlayer must then follow to clear the caches. False
// leaves player as it was.
bool AISight::ResolvePlayer() {
  engine::GameObject* form = nullptr;
  if (!CurrentPlayerForm(form)) return false;
  player = form ? form->transform() : nullptr;
  return true;
}

void AISight::Start() {
  if (!sight) sight = transform();
  ResolvePlayer();
  setPlayer();  // also caches a player set in the scene when no form matched
}

void AISight::Update() {
  // Only a hidden (or removed) form makes the eye look again: no search while it is shown.
  engine::Transform* p = player.Get();
  if (p && p->gameObject()->activeInHierarchy()) return;
  // While the state names no form, the old target and its caches stay and the question is asked
  // again next frame.
  if (ResolvePlayer()) setPlayer();
}

// All three handles are replaced together, so that none still points at a former form. Components
// the form lacks become null, which the queries below allow for.
void AISight::setPlayer() {
  engine::Transform* p = player.Get();
  if (!p) {
    playerCollider = nullptr;
    playerRigidbody = nullptr;
    playerHealth = nullptr;
    return;
  }
  engine::GameObject* g = p->gameObject();
  playerCollider = g->GetComponent<engine::Collider>();
  playerRigidbody = g->GetComponent<engine::Rigidbody>();
  playerHealth = g->GetComponent<IHealth>();
}

Vector3 AISight::EyePosition() const {
  const engine::Transform* eye = sight.Get();
  return eye ? eye->position() : transform()->position();
}

// Runs the cheap cone test first and casts a ray only if it passes. hit is rewritten only from
// that point on, so after an earlier return it still holds the previous ray's result.
bool AISight::playerVisible() {
  engine::Collider* col = playerCollider.Get();
  engine::Transform* p = player.Get();
  if (!col || !p) return false;
  const engine::Transform* eye = sight.Get() ? sight.Get() : transform();
  if (!Sight::IsVisible(col->bounds(), eye, FOV, rangeMin, rangeMax)) return false;
  // The ray aims at the form object's origin, not at its box centre.
  const Vector3 origin = eye->position();
  const Vector3 to = p->position() - origin;
  const float dist = to.magnitude();
  hit = RayHit{};
  if (dist < 1e-5f) return false;  // nothing between: no ray, nothing hit
  engine::RaycastHit h;
  // The ray is no longer than the distance to the form's origin, so things behind the player
  // cannot block it. Reaching the end without touching a collider counts as not seen.
  if (!engine::Physics::Raycast(origin, to / dist, h, dist, engine::Physics::DefaultRaycastLayers)) return false;
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  hit.collider = h.collider;
  // A child collider of the form object blocks as much as a wall does.
  return h.collider && h.collider->transform() == p;
}

// Without a collider this is the world origin, so the directions built on it mean something only
// while a player collider is cached.
Vector3 AISight::playerCenter() const {
  const engine::Collider* col = playerCollider.Get();
  return col ? col->bounds().center : Vector3::zero;
}

Vector3 AISight::playerDirection() const { return playerCenter() - EyePosition(); }

Vector3 AISight::playerDirectionHorizontal() const {
  Vector3 d = playerDirection();
  d.y = 0;
  return d;
}

Vector3 AISight::playerVelocity() const {
  const engine::Rigidbody* rb = playerRigidbody.Get();
  return rb ? rb->velocity() : Vector3::zero;
}

// A plain sphere around the eye: neither walls nor the facing of the droid matter.
bool AISight::CanHearPlayer() const {
  const engine::Transform* p = player.Get();
  if (!p) return false;
  return (p->position() - EyePosition()).sqrMagnitude() < hearingRange * hearingRange;
}

// A form without a health component counts as alive.
bool AISight::IsPlayerDead() const {
  const IHealth* h = playerHealth.Get();
  return h && h->Dead();
}

// Shortens the level part of the way to the player by the offset and keeps the height. For a
// direction of (3, 1, 4) and an offset of 2 the level unit vector is (0.6, 0, 0.8), which gives
// (1.8, 1, 2.4): 3 m to go instead of 5. An offset beyond the level distance points back the other
// way.
Vector3 AISight::GetPlayerNearestDirection(float offsetFromTarget) const {
  // normalized() reads zero for a player straight above: no NaN.
  return playerDirection() - playerDirectionHorizontal().normalized() * offsetFromTarget;
}

}  // namespace Varnel::Brawlbots
