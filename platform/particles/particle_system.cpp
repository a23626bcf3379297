/*
 * Simulates particles in a fixed-size pool and decides when new ones appear. Once a frame the
 * manager calls Simulate on each listed system: it ages and moves the particles that exist, runs
 * the emission clock in slices that end at cycle boundaries, sends collision messages, and last
 * checks whether the system has finished. Live particles fill the first count_ slots of
 * particles_, so spawning appends and killing moves the last one into the gap. Messages run other
 * objects' code, which may stop or destroy the system, so its state is tested again after they are
 * sent.
 */
#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"

namespace engine {

namespace {
constexpr Vector3 kGravity{0, -9.81f, 0};
std::uint32_t g_seedCounter = 0;
}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
  if (registered_)
    if (Engine* e = Engine::Current())
      if (auto* m = e->FindSystem<ParticleSystemManager>()) m->Remove(this);
}

// ---- lifecycle --------------------------------------------------------------------------

void ParticleSystem::Awake() {
  // The counter is raised before use and the multiplier is odd, so systems without a seed of their
  // own get different, non-zero seeds until the counter wraps.
  rng_.InitState(randomSeed ? randomSeed : 0x9E3779B9u * ++g_seedCounter);
  EnsureCapacity();
}

void ParticleSystem::OnEnable() {
  if (Engine* e = Engine::Current()) e->System<ParticleSystemManager>().Add(this);
  // Children are left out here; a child system with playOnAwake starts from its own OnEnable.
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  if (Engine* e = Engine::Current())
    if (auto* m = e->FindSystem<ParticleSystemManager>()) m->Remove(this);
  // A hidden system starts afresh when shown again.
  state_ = State::Stopped;
  emitting_ = false;
  count_ = 0;
}

// May run after OnDisable has already run; Remove then returns early because registered_ is false.
void ParticleSystem::OnDestroy() { OnDisable(); }

// Resizing can move the array, so references and spans into it do not survive this call. Lowering
// maxParticles from 1000 to 200 with 500 alive keeps the first 200. The event buffer is reserved
// to the same size because CollideParticle records a hit only while there is spare capacity.
void ParticleSystem::EnsureCapacity() {
  const std::size_t want = static_cast<std::size_t>(std::max(0, main.maxParticles));
  if (particles_.size() == want) return;
  particles_.resize(want);
  particles_.shrink_to_fit();
  count_ = std::min(count_, static_cast<int>(want));
  collisionEvents_.reserve(want);
  hitScratch_.reserve(16);
  receiverScratch_.reserve(16);
}

// ---- control ----------------------------------------------------------------------------

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F fn) {
  fn(*this);
  if (!withChildren) return;
  std::vector<ParticleSystem*> kids;
  for (Transform* t : transform()->children()) t->gameObject()->GetComponentsInChildren(kids);
  for (ParticleSystem* p : kids) fn(*p);
}

// Existing particles are kept: only the emission clock goes back to the start, so old ones live on
// beside the new.
void ParticleSystem::Restart() {
  EnsureCapacity();
  state_ = State::Playing;
  emitting_ = true;
  time_ = 0;
  cycleStart_ = true;
  delayLeft_ = std::max(0.0f, main.startDelay);
  emitDebt_ = 0;
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    // Resuming keeps the clock, the remaining delay and the emission debt. A system already
    // playing and emitting is left alone, so repeated calls do not restart its cycle.
    if (p.state_ == State::Paused) p.state_ = State::Playing;
    else if (!(p.state_ == State::Playing && p.emitting_)) p.Restart();
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
    p.emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.count_ = 0;
    // With particles left the state is unchanged, so a playing system keeps moving them until
    // Simulate sees the last one die.
    if (p.count_ == 0) p.state_ = State::Stopped;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    // Only a playing system can be paused; a stopped one stays stopped, so a later Play restarts
    // it.
    if (p.state_ == State::Playing) p.state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.count_ = 0; });
}

void ParticleSystem::Emit(int count) {
  // A system that has not been sized yet would have an empty array, and EmitOne would drop
  // everything.
  EnsureCapacity();
  if (state_ == State::Stopped) {
    // Simulated until the particles die, without emitting more.
    state_ = State::Playing;
    emitting_ = false;
  }
  for (int i = 0; i < count; ++i) EmitOne();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (state_ != State::Stopped && (emitting_ || count_ > 0)) return true;
  if (!withChildren) return false;
  std::vector<ParticleSystem*> kids;
  for (Transform* t : transform()->children()) t->gameObject()->GetComponentsInChildren(kids);
  // Each collected system is asked about itself only, which avoids walking the same subtrees
  // again.
  for (ParticleSystem* p : kids)
    if (p->IsAlive(false)) return true;
  return false;
}

// ---- simulation -------------------------------------------------------------------------

void ParticleSystem::EmitOne() {
  if (count_ >= static_cast<int>(particles_.size())) return;  // full: dropped
  Vector3 pos = Vector3::zero;
  Vector3 dir = Vector3::forward;
  if (shape.enabled) {
    switch (shape.shapeType) {
      case ParticleSystemShapeType::Point:
        break;
      case ParticleSystemShapeType::Sphere: {
        pos = rng_.insideUnitSphere() * shape.radius;
        // Particles fly away from the centre. Within 0.00001 units of it the offset gives no
        // usable direction, so a random one is drawn; a radius of 0 always ends up there.
        dir = pos.sqrMagnitude() > 1e-10f ? pos.normalized() : rng_.onUnitSphere();
        break;
      }
      case ParticleSystemShapeType::Cone: {
        // A point of the base disc; its direction leans out with its distance from the axis.
        const Vector2 d = rng_.insideUnitCircle();
        pos = Vector3{d.x, d.y, 0} * shape.radius;
        // The clamp keeps the tangent finite. With an angle of 25 the tangent is about 0.466: a
        // particle at the rim leans 25 degrees, one halfway out about 13, one on the axis none.
        const float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.9f) * Mathf::Deg2Rad);
        dir = Vector3{d.x * spread, d.y * spread, 1}.normalized();
        break;
      }
    }
  }
  // The slot may still hold a dead particle, so every field must be written below; a new field in
  // Particle needs a line here too.
  Particle& p = particles_[count_++];
  const float speed = main.startSpeed.Draw(rng_);
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
    const Transform* t = transform();
    p.position = t->TransformPoint(pos);
    // Only the rotation is applied, so the object's scale does not change the speed.
    p.velocity = t->rotation() * dir * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.startLifetime = std::max(main.startLifetime.Draw(rng_), 1e-4f);
  p.remainingLifetime = p.startLifetime;
  p.size = main.startSize.Draw(rng_);
  p.color = main.startColor;
}

// Does not keep the order of particles. A caller looping over the array must look at the same
// index again, as it now holds a different particle.
void ParticleSystem::Kill(int index) {
  particles_[index] = particles_[count_ - 1];
  --count_;
}

// Covers times after from up to and including to. Adjoining windows therefore fire a burst on
// their shared edge once; inclusive adds the start itself, for a burst at time 0.
void ParticleSystem::FireBursts(float from, float to, bool inclusive) {
  const float duration = std::max(main.duration, 1e-3f);
  for (const ParticleBurst& b : emission.bursts) {
    const float interval = std::max(b.interval, 1e-4f);
    // With a duration of 5, a time of 1 and an interval of 0.5, unlimited repeats give 1 + 8 = 9
    // bursts, the last at 5.
    const int cycles = b.cycles > 0 ? b.cycles : 1 + static_cast<int>((duration - b.time) / interval);
    // The first repeat that can fall in the window.
    int c = std::max(0, static_cast<int>(std::floor((from - b.time) / interval)));
    // In that example the window 2.2 to 2.7 starts at c = 2: the repeat at 2.0 is too early, 2.5
    // fires, and 3.0 ends the loop.
    for (; c < cycles; ++c) {
      const float t = b.time + static_cast<float>(c) * interval;
      if (t > to) break;
      if (t > from || (inclusive && t == from))
        for (int i = 0; i < b.count; ++i) EmitOne();
    }
  }
}

void ParticleSystem::StepParticles(float dt) {
  Vector3 g = kGravity * (main.gravityModifier * dt);
  const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
  // Local particles store velocity in the emitter's space, so gravity is turned into it to keep
  // pulling down in the world when the emitter is tilted.
  if (local) g = transform()->InverseTransformDirection(g);
  // The index advances only past survivors, since Kill puts an unprocessed particle in the current
  // slot.
  for (int i = 0; i < count_;) {
    Particle& p = particles_[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0) {
      Kill(i);
      continue;
    }
    p.velocity += g;
    const Vector3 next = p.position + p.velocity * dt;
    // On a hit CollideParticle has already set position and velocity, unless the hit used up the
    // lifetime, which is checked next.
    if (collision.enabled && CollideParticle(p, next)) {
      if (p.remainingLifetime <= 0) {
        Kill(i);
        continue;
      }
    } else {
      p.position = next;
    }
    ++i;
  }
}

void ParticleSystem::Simulate(float seconds) {
  if (state_ != State::Playing) return;
  EnsureCapacity();
  collisionEvents_.clear();
  const float dt = seconds * main.simulationSpeed;
  if (dt <= 0) return;
  // Moving comes before emitting, so a new particle is first seen where it was spawned.
  StepParticles(dt);
  float run = dt;
  if (emitting_ && delayLeft_ > 0) {
    // The delay uses up only its share of the frame: with 0.03 s of delay left and a step of 0.05
    // s, 0.02 s remain for emission.
    const float d = std::min(delayLeft_, run);
    delayLeft_ -= d;
    run -= d;
  }
  const float duration = std::max(main.duration, 1e-3f);
  while (emitting_ && run > 0) {
    // A slice stops at the end of the cycle. At time 4.9 of a 5 s loop, a step of 0.3 becomes 0.1
    // to finish this cycle and 0.2 in the next.
    const float step = std::min(run, duration - time_);
    if (emission.enabled) {
      if (emission.rateOverTime > 0) {
        // The fraction is carried over so that low rates are not rounded away: at 10 per second,
        // two steps of 0.25 s emit 2 and then 3.
        emitDebt_ += emission.rateOverTime * step;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) EmitOne();
      }
      FireBursts(time_, time_ + step, cycleStart_);
    }
    cycleStart_ = false;
    time_ += step;
    run -= step;
    // The tolerance absorbs rounding in the summed time, which could otherwise leave a tiny extra
    // slice.
    if (time_ >= duration - 1e-6f) {
      if (main.loop) {
        time_ = 0;
        cycleStart_ = true;
      } else {
        time_ = duration;
        emitting_ = false;
      }
    }
  }
  Ref<ParticleSystem> self(this);
  DispatchCollisions();
  if (!self || state_ != State::Playing) return;
  if (!emitting_ && count_ == 0) {
    // Set before the stop action, which must come last because it can hide or destroy this object.
    state_ = State::Stopped;
    switch (main.stopAction) {
      case ParticleSystemStopAction::None: break;
      case ParticleSystemStopAction::Disable: gameObject()->SetActive(false); break;
      case ParticleSystemStopAction::Destroy: engine::Destroy(gameObject()); break;
    }
  }
}

// ---- the stage --------------------------------------------------------------------------

void ParticleSystemManager::Add(ParticleSystem* p) {
  if (p->registered_) return;
  p->registered_ = true;
  list_.push_back(Ref<ParticleSystem>(p));
}

void ParticleSystemManager::Remove(ParticleSystem* p) {
  if (!p->registered_) return;
  p->registered_ = false;
  for (auto& r : list_)
    if (r.Get() == p) {
      // The entry is only emptied here: erasing during AfterLateUpdate would shift the later
      // entries and make its index skip one. The stage compacts the list when its loop is done.
      r = nullptr;
      holes_ = true;
      break;
    }
  if (!iterating_ && holes_) {
    std::erase_if(list_, [](const Ref<ParticleSystem>& r) { return !r; });
    holes_ = false;
  }
}

std::size_t ParticleSystemManager::count() const {
  std::size_t n = 0;
  for (const auto& r : list_) n += r ? 1 : 0;
  return n;
}

void ParticleSystemManager::AfterLateUpdate() {
  iterating_ = true;
  const std::size_t n = list_.size();  // systems shown by a callback start next frame
  for (std::size_t i = 0; i < n; ++i) {
    ParticleSystem* p = list_[i].Get();
    if (!p) continue;
    // A callback inside Simulate may destroy this system or others, so p is not used afterwards
    // and each entry is resolved anew.
    p->Simulate(p->main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
  }
  iterating_ = false;
  if (holes_) {
    std::erase_if(list_, [](const Ref<ParticleSystem>& r) { return !r; });
    holes_ = false;
  }
}

FS_REGISTER(ParticleSystem) {
  t.Op("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play));
  t.Op("Play", static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::Play));
  t.Op("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop));
  t.Op("Pause", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Pause));
  t.Op("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear));
  t.Op("Emit", &ParticleSystem::Emit);
  t.Op("IsAlive", static_cast<bool (ParticleSystem::*)() const>(&ParticleSystem::IsAlive));
  // A null setter makes the property read-only.
  t.Property<int>("particleCount", [](ParticleSystem& p) { return p.particleCount(); }, nullptr);
  t.Property<bool>("isPlaying", [](ParticleSystem& p) { return p.isPlaying(); }, nullptr);
  t.Property<bool>("isStopped", [](ParticleSystem& p) { return p.isStopped(); }, nullptr);
  t.Property<bool>("isEmitting", [](ParticleSystem& p) { return p.isEmitting(); }, nullptr);
  t.Property<float>("time", [](ParticleSystem& p) { return p.time(); }, nullptr);
  t.Property<float>("rateOverTime", [](ParticleSystem& p) { return p.emission.rateOverTime; },
                    [](ParticleSystem& p, float v) { p.emission.rateOverTime = v; });
  t.Property<bool>("emissionEnabled", [](ParticleSystem& p) { return p.emission.enabled; },
                   [](ParticleSystem& p, bool v) { p.emission.enabled = v; });
  // Reading a range gives its upper end, while writing collapses it to a constant: 2 to 6 reads as
  // 6, and writing 3 makes both ends 3.
  t.Property<float>("startSpeed", [](ParticleSystem& p) { return p.main.startSpeed.max; },
                    [](ParticleSystem& p, float v) { p.main.startSpeed = v; });
  t.Property<float>("startLifetime", [](ParticleSystem& p) { return p.main.startLifetime.max; },
                    [](ParticleSystem& p, float v) { p.main.startLifetime = v; });
  t.Property<float>("startSize", [](ParticleSystem& p) { return p.main.startSize.max; },
                    [](ParticleSystem& p, float v) { p.main.startSize = v; });
  t.Property<Color>("startColor", [](ParticleSystem& p) { return p.main.startColor; },
                    [](ParticleSystem& p, Color v) { p.main.startColor = v; });
  t.Property<float>("gravityModifier", [](ParticleSystem& p) { return p.main.gravityModifier; },
                    [](ParticleSystem& p, float v) { p.main.gravityModifier = v; });
  t.Property<bool>("loop", [](ParticleSystem& p) { return p.main.loop; }, [](ParticleSystem& p, bool v) { p.main.loop = v; });
  // Only the setting changes here; the array follows at the next EnsureCapacity.
  t.Property<int>("maxParticles", [](ParticleSystem& p) { return p.main.maxParticles; },
                  [](ParticleSystem& p, int v) { p.main.maxParticles = std::max(0, v); });
  t.Property<bool>("collisionEnabled", [](ParticleSystem& p) { return p.collision.enabled; },
                   [](ParticleSystem& p, bool v) { p.collision.enabled = v; });
}

}  // namespace engine
