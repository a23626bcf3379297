// Cost of awake droids: 30, 300 and 3,000 wheeled droids on a ground, all attacking a
// player that drives a circle through them. Every frame each droid's eye checks which form
// it watches and, while chasing, tests the view cone and casts its sight ray; its motor
// drives and turns the body in every physics step and spins the wheels; droids that close
// in fire pooled homing shots. One benchmark iteration is one simulated second (60 frames).
// Heap allocations are counted by replacing the global operator new in this executable.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <vector>

#include "content/droids/droid_templates.h"
#include "enemies/droids/ai.h"
#include "enemies/droids/controllers.h"
#include "enemies/droids/effect_pool.h"
#include "enemies/droids/health.h"
#include "enemies/droids/projectiles.h"
#include "enemies/droids/weapons.h"
#include "level/main_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace {
std::atomic<long> g_allocs{0};
// FORMSHIFT_BENCH_TRACE_ALLOCS=N prints where the first N allocations of the steady-state
// shot frames come from (to find them; the figures are then meaningless).
constexpr int kTraceDepth = 24;
int g_traceLeft = 0;
bool g_tracing = false;
void Trace() {
  if (!g_tracing || g_traceLeft <= 0) return;
  g_tracing = false;  // backtrace may allocate once
  void* stack[kTraceDepth];
  const int depth = backtrace(stack, kTraceDepth);
  std::fprintf(stderr, "-- allocation\n");
  backtrace_symbols_fd(stack, depth, 2);
  --g_traceLeft;
  g_tracing = true;
}
}  // namespace

// Replacing the global allocator pairs malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  Trace();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;
namespace bb = Varnel::Brawlbots;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFramesPerSecond = 60;

struct DroidLevel {
  Engine e;
  GameObject* player = nullptr;
  std::vector<bb::AI*> brains;
  std::vector<bb::ProjectileWeaponAI*> weapons;
  float angle = 0;
  bool moving = true;

  // `armed` false keeps every weapon cooling down from the start. `ring` puts the droids
  // on a circle of that radius round a player standing still, instead of spreading them
  // over a field the player drives through.
  DroidLevel(int droids, bool armed, float ring = 0) : moving(ring <= 0) {
    LogConfig::SetStderr(false);
    content::RegisterDroidTemplates();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({3000, 1, 3000});

    GameObject* holder = GameObject::Create("Level");
    holder->SetActive(false);
    MainManager* mm = holder->AddComponent<MainManager>();
    MainManager::Instance = mm;
    player = GameObject::Create("Robot");
    player->tag = "Player";
    player->AddComponent<BoxCollider>()->SetSize({2, 2, 4});
    Rigidbody* rb = player->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    mm->Robot = player;
    mm->currentState = playerstate::robot;
    MovePlayer();

    // Droids spread over a square that grows with their number, about 25 m apart at 3,000.
    Random rng(12345);
    const float half = 40 + std::sqrt(static_cast<float>(droids)) * 12;
    const Template* wheeled = Templates::Find(content::kWheeledDroid);
    for (int i = 0; i < droids; ++i) {
      const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(droids);
      const Vector3 at = moving ? Vector3{rng.Range(-half, half), 0.45f, rng.Range(-half, half)}
                                : player->transform()->position() + Vector3{ring * std::cos(a), -0.55f, ring * std::sin(a)};
      GameObject* d = Instantiate(wheeled, at, Quaternion::Euler(0, rng.Range(0.0f, 360.0f), 0));
      // Awake for the whole run: no proximity switch, no deaths.
      if (Transform* a = d->transform()->Find("Activator")) DestroyImmediate(a->gameObject());
      d->GetComponent<bb::DroidHealth>()->invincible = true;
      brains.push_back(d->GetComponentInChildren<bb::AI>(true));
      weapons.push_back(d->GetComponent<bb::ProjectileWeaponAI>());
      if (!armed) weapons.back()->cooldown = 1e9f;
    }
    for (bb::AI* ai : brains) {
      ai->OnSpotted();
      ai->animator->Play("Base Layer.Active");
    }
    for (int i = 0; i < 2 * kFramesPerSecond; ++i) Frame();  // warm-up: every droid chasing
  }

  // The player drives a 60 m circle at 15 m/s.
  void MovePlayer() {
    if (!moving && angle != 0) return;
    angle += static_cast<float>(kFrame) * 15 / 60;
    player->transform()->SetPositionAndRotation({60 * std::cos(angle), 1, 60 * std::sin(angle)},
                                                Quaternion::Euler(0, -angle * Mathf::Rad2Deg, 0));
  }

  void Frame() {
    MovePlayer();
    e.Frame(kFrame);
    // A droid that lost the player for 3 s goes home: spotted again at once, so the count
    // of attacking droids stays what the benchmark says.
    for (bb::AI* ai : brains)
      if (!ai->IsAttacking()) ai->OnSpotted();
  }

};

// Counts what the game's frames allocate, not what the benchmark's own bookkeeping does.
struct FrameAllocs {
  long allocs = 0;
  void Frame(DroidLevel& level) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    level.Frame();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
  }
};

// Launches since `last`, updating it.
long CountShots(const DroidLevel& level, std::vector<float>& last) {
  long shots = 0;
  for (std::size_t i = 0; i < last.size(); ++i)
    if (level.weapons[i]->_lastFireTime != last[i]) ++shots, last[i] = level.weapons[i]->_lastFireTime;
  return shots;
}

// One simulated second a benchmark iteration; `armed` false keeps every weapon cooling down,
// which leaves the sight tests, behaviours and motors alone.
void RunDroids(benchmark::State& state, bool armed) {
  DroidLevel level(static_cast<int>(state.range(0)), armed);
  std::vector<float> lastFire(level.weapons.size());
  CountShots(level, lastFire);
  FrameAllocs counted;
  long frames = 0, shots = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFramesPerSecond; ++f) {
      counted.Frame(level);
      ++frames;
      shots += CountShots(level, lastFire);
    }
  }
  int engaged = 0;
  for (bb::AI* ai : level.brains)
    if (auto* a = dynamic_cast<bb::WheelerAttackMoveController*>(ai->behaviourOnSpotted.Get())) engaged += a->inRange;
  state.counters["allocs/frame"] = static_cast<double>(counted.allocs) / static_cast<double>(frames);
  state.counters["shots/s"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
  state.counters["engaged"] = engaged;
  // Real time per droid per simulated second.
  state.counters["per_droid"] = benchmark::Counter(static_cast<double>(level.brains.size()) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DroidsChasing(benchmark::State& state) { RunDroids(state, false); }
void BM_DroidsChasingAndFiring(benchmark::State& state) { RunDroids(state, true); }
BENCHMARK(BM_DroidsChasing)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DroidsChasingAndFiring)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Allocations of a shot once every pooled projectile has flown at least once: the shot
// reuses its instance, and the explosion it leaves is an earlier shot's, shown again.
// `explosion_allocs` is what spawning a fresh explosion would cost instead; `explosion_pool`
// how many explosions the pool made in all.
void BM_ShotAllocationsInSteadyState(benchmark::State& state) {
  DroidLevel level(30, true, 10);
  for (int i = 0; i < 25 * kFramesPerSecond; ++i) level.Frame();  // more than 10 shots a weapon
  std::vector<float> lastFire(level.weapons.size());
  CountShots(level, lastFire);
  FrameAllocs counted;
  long shots = 0;
  if (const char* t = std::getenv("FORMSHIFT_BENCH_TRACE_ALLOCS")) g_traceLeft = std::atoi(t);
  g_tracing = g_traceLeft > 0;
  for (auto _ : state) {
    for (int f = 0; f < kFramesPerSecond; ++f) {
      counted.Frame(level);
      shots += CountShots(level, lastFire);
    }
  }
  g_tracing = false;
  const long before = g_allocs.load();
  GameObject* boom = Instantiate(Templates::Find(content::kDroidShotExplosion), {0, -50, 0}, Quaternion::identity);
  const long explosion = g_allocs.load() - before;
  Destroy(boom);
  state.counters["shots"] = static_cast<double>(shots);
  state.counters["allocs/shot"] = shots ? static_cast<double>(counted.allocs) / static_cast<double>(shots) : 0.0;
  state.counters["explosion_allocs"] = static_cast<double>(explosion);
  state.counters["explosion_pool"] = bb::EffectPool::Size(Templates::Find(content::kDroidShotExplosion));
}
BENCHMARK(BM_ShotAllocationsInSteadyState)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
