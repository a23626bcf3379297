// Particle collisions: each particle's move is a ray against the physics scene; hits
// bounce or age the particle and are reported to both objects after the step.
#include "platform/core/game_object.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace engine {

bool ParticleSystem::CollideParticle(Particle& p, const Vector3& next) {
  const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
  const Transform* t = transform();
  const Vector3 from = local ? t->TransformPoint(p.position) : p.position;
  const Vector3 to = local ? t->TransformPoint(next) : next;
  const Vector3 move = to - from;
  const float dist = move.magnitude();
  if (dist < 1e-6f) return false;
  // From a little behind: a ray starting within a few millimetres of a face counts as
  // starting inside it, so a particle resting on a face would pass through. A particle
  // leaving a surface is not caught again: its stepped-back start is inside that surface.
  constexpr float kBack = 0.02f;
  const Vector3 dir = move / dist;
  RaycastHit hit;
  if (!Physics::Raycast(from - dir * kBack, dir, hit, dist + kBack, collision.collidesWith, QueryTriggerInteraction::Ignore) ||
      !hit.collider)
    return false;
  const Vector3 v = local ? t->TransformDirection(p.velocity) : p.velocity;
  if (collisionEvents_.size() < collisionEvents_.capacity())
    collisionEvents_.push_back({hit.point, hit.normal, v, Ref<GameObject>(hit.collider->gameObject())});
  p.remainingLifetime -= collision.lifetimeLoss * p.startLifetime;
  if (p.remainingLifetime <= 0) return true;
  // The part of the velocity into the surface comes back out scaled by bounce.
  const Vector3 into = hit.normal * Vector3::Dot(v, hit.normal);
  const Vector3 out = (v - into - into * collision.bounce) * (1 - Mathf::Clamp01(collision.dampen));
  const Vector3 at = hit.point + hit.normal * 0.01f;
  p.position = local ? t->InverseTransformPoint(at) : at;
  p.velocity = local ? t->InverseTransformDirection(out) : out;
  return true;
}

void ParticleSystem::Deliver(GameObject* to, GameObject* other) {
  receiverScratch_.clear();
  for (Component* c : to->components())
    if (auto* b = dynamic_cast<Behaviour*>(c)) receiverScratch_.push_back(Ref<Behaviour>(b));
  for (auto& r : receiverScratch_)
    if (Behaviour* b = r.Get(); b && b->isActiveAndEnabled()) b->OnParticleCollision(other);
}

void ParticleSystem::DispatchCollisions() {
  if (!collision.sendCollisionMessages || collisionEvents_.empty()) return;
  // One call per object hit in the step, however many particles hit it.
  hitScratch_.clear();
  for (const auto& e : collisionEvents_) {
    GameObject* g = e.other.Get();
    if (!g) continue;
    bool seen = false;
    for (const auto& h : hitScratch_) seen = seen || h.Get() == g;
    if (!seen) hitScratch_.push_back(e.other);
  }
  Ref<ParticleSystem> self(this);
  Ref<GameObject> emitter(gameObject());
  for (std::size_t i = 0; i < hitScratch_.size(); ++i) {
    GameObject* other = hitScratch_[i].Get();
    if (!other || !emitter) continue;
    Deliver(other, emitter.Get());
    if (!emitter) return;
    if (other != emitter.Get()) Deliver(emitter.Get(), other);
    if (!self) return;
  }
}

}  // namespace engine
