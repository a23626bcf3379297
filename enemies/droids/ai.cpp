/*
 * Finds a droid's parts once from the hierarchy, then turns sight events into a choice of
 * behaviour. A brain looks upwards for animator and sight, and on its parent for motor, weapon and
 * agent; the behaviours look up the brain and reach those parts through it. OnSpotted and
 * OnLostTrack swap which behaviour is enabled. Being awake is held in the animator, not in a field
 * here, so waking is a request that counts only once the animator has changed state.
 */
#include "enemies/droids/ai.h"

#include <string>

#include "enemies/droids/ai_activator.h"
#include "enemies/droids/sight.h"
#include "platform/animation/animator.h"
#include "platform/core/register.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace Varnel::Brawlbots {

FS_REGISTER(AI) {
  t.Namespace("Varnel.Brawlbots");
  t.Order(-10);  // fills the droid's parts before its behaviours are enabled
  t.Field("behaviourOnSpotted", &AI::behaviourOnSpotted);
  t.Field("behaviourOnLostTrack", &AI::behaviourOnLostTrack);
  t.Field("activator", &AI::activator);
  t.Field("character", &AI::character);
  t.Field("spawnPos", &AI::spawnPos);
  t.Field("animator", &AI::animator);
  t.Field("sight", &AI::sight);
  t.Field("motor", &AI::motor);
  t.Field("weapon", &AI::weapon);
  t.Field("agent", &AI::agent);
  t.Property<engine::Transform*>(
      "player", [](AI& a) { return a.player(); }, [](AI& a, engine::Transform* p) { a.SetPlayer(p); });
  t.Op("OnSpotted", &AI::OnSpotted);
  t.Op("OnLostTrack", &AI::OnLostTrack);
  t.Op("Activate", &AI::Activate);
  t.Op("IsActive", &AI::IsActive);
  t.Op("IsReady", &AI::IsReady);
  t.Op("IsOffline", &AI::IsOffline);
  t.Op("IsAttacking", &AI::IsAttacking);
  t.Op("IsReturning", &AI::IsReturning);
  t.Op("SupportsNavMesh", &AI::SupportsNavMesh);
  t.Op("CanSeePlayer", &AI::CanSeePlayer);
}

// The lookups run only while character is empty, so values filled in by the scene, spawnPos
// included, stay as they are. spawnPos is the brain object's own position at this moment, and
// ReturnMoveController later uses it as home.
void AI::Awake() {
  if (character) return;  // set up already (by the scene)
  engine::Transform* parent = transform()->parent();
  if (!parent) return;  // not under a droid: inert
  character = parent;
  spawnPos = transform()->position();
  animator = gameObject()->GetComponentInParent<engine::Animator>(true);
  sight = gameObject()->GetComponentInParent<AISight>(true);
  engine::GameObject* root = parent->gameObject();
  motor = root->GetComponent<IMovementMotor>();
  weapon = root->GetComponent<IWeapon>();
  agent = root->GetComponent<engine::NavMeshAgent>();
}

engine::Transform* AI::player() const {
  const AISight* s = sight.Get();
  return s ? s->player.Get() : nullptr;
}

// The player is stored on the sight, so the brain and its behaviours share one target. Without a
// sight the assignment is dropped and player() stays null.
void AI::SetPlayer(engine::Transform* p) {
  if (AISight* s = sight.Get()) s->player = p;
}

// Waking comes before the early return, so a droid whose attack is already enabled but which was
// put to sleep is woken again.
void AI::OnSpotted() {
  if (!IsActive()) Activate(true);
  AIBehaviour* attack = behaviourOnSpotted.Get();
  if (attack && attack->enabled()) return;
  if (attack) attack->SetEnabled(true);
  if (AIBehaviour* ret = behaviourOnLostTrack.Get()) ret->SetEnabled(false);
}

// Does not put the droid to sleep; the return behaviour does that, on enabling
// (StaticReturnController) or on reaching home (ReturnMoveController).
void AI::OnLostTrack() {
  AIBehaviour* ret = behaviourOnLostTrack.Get();
  if (ret && ret->enabled()) return;
  if (ret) ret->SetEnabled(true);
  if (AIBehaviour* attack = behaviourOnSpotted.Get()) attack->SetEnabled(false);
}

namespace {
// Read every frame by every droid: hashed once, not per call.
int ActiveParameter() {
  static const int id = engine::Animator::StringToHash(AI::kActiveParameter);
  return id;
}
}  // namespace

void AI::Activate(bool active) {
  if (engine::Animator* a = animator.Get()) a->SetBool(ActiveParameter(), active);
}

// Tells what was requested, while IsReady tells whether layer 0 of the animator has reached its
// Active state; the two differ during the transition.
bool AI::IsActive() const {
  const engine::Animator* a = animator.Get();
  return a && a->GetBool(ActiveParameter());
}

bool AI::InState(const char* path) const {
  const engine::Animator* a = animator.Get();
  return a && a->CurrentStateIs(0, path);
}

bool AI::IsReady() const { return InState(kActiveState); }
bool AI::IsOffline() const { return InState(kInactiveState); }

bool AI::IsAttacking() const {
  const AIBehaviour* b = behaviourOnSpotted.Get();
  return b && b->enabled();
}

bool AI::IsReturning() const {
  const AIBehaviour* b = behaviourOnLostTrack.Get();
  return b && b->enabled();
}

bool AI::SupportsNavMesh() const { return agent.Get() != nullptr; }

bool AI::CanSeePlayer() const {
  AISight* s = sight.Get();
  return s && s->playerVisible();
}

void AI::OnTriggerEnter(engine::Collider* other) {
  engine::Transform* p = player();
  if (p && other && other->transform() == p) OnSpotted();
}

void AI::OnDisable() {
  if (AIBehaviour* ret = behaviourOnLostTrack.Get()) ret->SetEnabled(false);
}

// ---- AIBehaviour ----------------------------------------------------------------------

FS_REGISTER(AIBehaviour) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("_ai", &AIBehaviour::_ai);
}

// A failed lookup leaves _ai empty, so the next call searches again. The accessors below pass the
// null on, and callers must test for it.
AI* AIBehaviour::ai() {
  if (AI* a = _ai.Get()) return a;
  engine::Transform* parent = transform()->parent();
  if (!parent) return nullptr;
  _ai = parent->gameObject()->GetComponentInChildren<AI>(true);
  return _ai.Get();
}

engine::Transform* AIBehaviour::player() {
  AI* a = ai();
  return a ? a->player() : nullptr;
}

engine::Transform* AIBehaviour::character() {
  AI* a = ai();
  return a ? a->character.Get() : nullptr;
}

IMovementMotor* AIBehaviour::motor() {
  AI* a = ai();
  return a ? a->motor.Get() : nullptr;
}

IWeapon* AIBehaviour::weapon() {
  AI* a = ai();
  return a ? a->weapon.Get() : nullptr;
}

AISight* AIBehaviour::sight() {
  AI* a = ai();
  return a ? a->sight.Get() : nullptr;
}

}  // namespace Varnel::Brawlbots
