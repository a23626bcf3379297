// Particle simulation: an emitter component whose particles live in one flat, preallocated
// array (no allocation per frame), for a renderer to draw.
//
// Systems advance after LateUpdate (so they emit from where the frame left their object)
// by Time::deltaTime, or the unscaled delta with main.useUnscaledTime, times
// main.simulationSpeed. Particle positions are in world space or in the emitter's local
// space, as main.simulationSpace says.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/math/color.h"
#include "platform/math/random.h"
#include "platform/math/vector3.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Point, Sphere, Cone };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
// What happens to the object once a system has stopped and its last particle has died.
enum class ParticleSystemStopAction { None, Disable, Destroy };

// A constant, or a value drawn uniformly between two for each new particle.
struct ParticleRange {
  float min = 0, max = 0;
  ParticleRange() = default;
  ParticleRange(float v) : min(v), max(v) {}  // implicit: a constant reads as a plain number
  ParticleRange(float lo, float hi) : min(lo), max(hi) {}
  float Draw(Random& r) const { return min == max ? min : r.Range(min, max); }
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float remainingLifetime = 0;
  float startLifetime = 0;
  float size = 1;
  Color color = Color::white;
};

struct ParticleBurst {
  float time = 0;      // seconds into the cycle
  int count = 1;
  int cycles = 1;      // 0: repeats for the whole duration
  float interval = 0.1f;
};

// One particle hitting a collider during the last step.
struct ParticleCollisionEvent {
  Vector3 intersection;
  Vector3 normal;
  Vector3 velocity;  // world velocity before the hit
  Ref<GameObject> other;
};

class ParticleSystem : public Behaviour {
  FS_OBJECT(ParticleSystem, Behaviour)
  ParticleSystem();
  ~ParticleSystem() override;

  struct MainModule {
    float duration = 5;  // one emission cycle, seconds
    bool loop = true;
    float startDelay = 0;
    ParticleRange startLifetime = 5.0f;
    ParticleRange startSpeed = 5.0f;
    ParticleRange startSize = 1.0f;
    Color startColor = Color::white;
    float gravityModifier = 0;  // times the world's gravity (0, -9.81, 0)
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool playOnAwake = true;    // plays whenever the object is shown
    int maxParticles = 1000;    // the array is sized to this; extra emission is dropped
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
  } main;

  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
  } emission;

  // Particles start in the emitter's local space; the cone opens along local +Z.
  struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;
    float angle = 25;  // degrees from the axis at the rim (cone)
  } shape;

  // Each step ray-tests every particle's motion against colliders on these layers.
  struct CollisionModule {
    bool enabled = false;
    int collidesWith = ~0;      // layer mask
    float bounce = 1;           // share of the speed into the surface that comes back out
    float dampen = 0;           // share of the speed lost at each hit
    float lifetimeLoss = 0;     // share of the start lifetime lost at each hit; 1 kills
    bool sendCollisionMessages = true;
  } collision;

  // Plays (resumes when paused, restarts emission when it had stopped emitting).
  void Play() { Play(true); }
  void Play(bool withChildren);
  // Stops emitting; the particles that exist live out their lives unless cleared.
  void Stop() { Stop(true, ParticleSystemStopBehavior::StopEmitting); }
  void Stop(bool withChildren, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause() { Pause(true); }
  void Pause(bool withChildren);
  void Clear() { Clear(true); }
  void Clear(bool withChildren);
  // Emits count particles now, whether playing or not.
  void Emit(int count);
  // Emitting, or any particle alive, here or (withChildren) in a shown child system.
  bool IsAlive() const { return IsAlive(true); }
  bool IsAlive(bool withChildren) const;

  // Playing until stopped and every particle has died; paused is neither.
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const { return state_ == State::Playing && emitting_; }
  int particleCount() const { return count_; }
  float time() const { return time_; }  // seconds into the current cycle

  std::span<const Particle> particles() const { return {particles_.data(), static_cast<std::size_t>(count_)}; }
  std::span<Particle> particles() { return {particles_.data(), static_cast<std::size_t>(count_)}; }
  // The hits of the last step (kept until the next one).
  std::span<const ParticleCollisionEvent> collisionEvents() const { return collisionEvents_; }

  // Advances by `seconds` of simulation (the stage calls it with the frame's delta).
  void Simulate(float seconds);

  std::uint32_t randomSeed = 0;  // 0: a different sequence for each system

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ParticleSystemManager;
  enum class State { Stopped, Playing, Paused };

  void EnsureCapacity();
  void Restart();
  void EmitOne();
  void Kill(int index);
  void FireBursts(float from, float to, bool inclusive);
  void StepParticles(float dt);
  // Ray-tests one particle's move to `next`; on a hit records it and bounces the particle
  // (or takes its lifetime) and returns true.
  bool CollideParticle(Particle& p, const Vector3& next);
  void DispatchCollisions();
  void Deliver(GameObject* to, GameObject* other);
  template <class F> void ForSelfAndChildren(bool withChildren, F fn);

  std::vector<Particle> particles_;
  int count_ = 0;
  std::vector<ParticleCollisionEvent> collisionEvents_;
  std::vector<Ref<GameObject>> hitScratch_;
  std::vector<Ref<Behaviour>> receiverScratch_;
  Random rng_;
  State state_ = State::Stopped;
  bool emitting_ = false;
  bool cycleStart_ = true;  // the next burst window includes time 0
  float time_ = 0;
  float delayLeft_ = 0;
  float emitDebt_ = 0;
  bool registered_ = false;
};

// Advances every shown, enabled particle system after LateUpdate.
class ParticleSystemManager : public EngineSystem {
 public:
  void AfterLateUpdate() override;
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  std::size_t count() const;

 private:
  std::vector<Ref<ParticleSystem>> list_;
  bool iterating_ = false;
  bool holes_ = false;
};

}  // namespace engine
