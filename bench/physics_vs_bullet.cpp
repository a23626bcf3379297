// The cost of the physics layer over Bullet itself: the same scene stepped once through our
// components and queries and once straight on Bullet, in one run.
//
// Scene: 300 dynamic 1 m boxes dropped in a grid onto a ground box (every tenth with a
// behaviour that takes its contact callbacks). Every step: one
// simulation step, 1,000 closest-hit ray casts and 100 sphere overlaps. Both sides use the
// same Bullet settings (sleeping thresholds, material, damping, box refresh policy), so the
// difference is the layer: transform sync and write-back, contact bookkeeping and
// callbacks, query filtering. Prints the CPU time of each per step, their ratio, and the
// heap allocations per step once the scene has settled (counted by replacing the global
// operator new and Bullet's allocator in this executable).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace {
std::atomic<long> g_allocs{0};

void* CountedAlloc(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void CountedFree(void* p) { std::free(p); }
}  // namespace

// Replacing the global allocator pairs malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

constexpr int kBodies = 300;
constexpr int kRays = 1000;
constexpr int kOverlaps = 100;
constexpr int kSteps = 400;         // 8 s: the fall, the pile-up and the settling
constexpr int kCountFrom = 300;     // allocations are counted over the last steps
constexpr float kDt = 0.02f;

// On every tenth box, so that contact delivery is part of what is measured.
class Tally : public MonoBehaviour {
  FS_OBJECT(Tally, MonoBehaviour)
 public:
  long touches = 0;
  void OnCollisionEnter(const Collision& c) override { touches += c.contactCount(); }
  void OnCollisionStay(const Collision& c) override { touches += c.contactCount(); }
};
FS_REGISTER(Tally) {}

struct Queries {
  std::vector<Vector3> rayFrom, rayDir, overlapAt;
};

// The same box positions and queries for both sides.
Vector3 BoxPosition(int i) {
  const int layer = i / 100, row = (i / 10) % 10, col = i % 10;
  return {(col - 4.5f) * 1.6f, 1.0f + layer * 1.6f, (row - 4.5f) * 1.6f};
}

const Queries& MakeQueries() {
  static const Queries q = [] {
    Queries r;
    Random rng(1234);
    for (int i = 0; i < kRays; ++i) {
      r.rayFrom.push_back({rng.Range(-9.0f, 9.0f), 12.0f, rng.Range(-9.0f, 9.0f)});
      // Mostly down, somewhat slanted.
      r.rayDir.push_back(Vector3{rng.Range(-0.4f, 0.4f), -1.0f, rng.Range(-0.4f, 0.4f)}.normalized());
    }
    for (int i = 0; i < kOverlaps; ++i)
      r.overlapAt.push_back({rng.Range(-8.0f, 8.0f), rng.Range(0.0f, 3.0f), rng.Range(-8.0f, 8.0f)});
    return r;
  }();
  return q;
}

// Thread CPU time, for the split of each step into its phases.
double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

struct Phases {
  double step = 0, rays = 0, overlaps = 0;
  int steps = 0;
};

// Figures gathered for the summary.
std::map<std::string, Phases> g_phases;
std::map<std::string, double> g_cpuPerStepMs;
std::map<std::string, double> g_allocsPerStep;
long g_checksum = 0;  // hits found, so neither side's queries can be skipped

void BM_OurLayer(benchmark::State& state) {
  LogConfig::SetStderr(false);
  const Queries& q = MakeQueries();
  Engine e;
  GameObject* ground = GameObject::Create("ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  for (int i = 0; i < kBodies; ++i) {
    GameObject* g = GameObject::Create("box");
    g->transform()->SetPosition(BoxPosition(i));
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>();
    if (i % 10 == 0) g->AddComponent<Tally>();
  }
  Collider* found[64];
  long hits = 0;
  int step = 0;
  long allocsAtCount = 0;
  Phases ph;
  for (auto _ : state) {
    if (step == kCountFrom) allocsAtCount = g_allocs.load();
    const double t0 = CpuMs();
    e.Frame(kDt);
    const double t1 = CpuMs();
    RaycastHit hit;
    for (int i = 0; i < kRays; ++i) hits += Physics::Raycast(q.rayFrom[i], q.rayDir[i], hit, 40.0f);
    const double t2 = CpuMs();
    for (int i = 0; i < kOverlaps; ++i) hits += Physics::OverlapSphereNonAlloc(q.overlapAt[i], 1.0f, found, 64);
    const double t3 = CpuMs();
    ph.step += t1 - t0;
    ph.rays += t2 - t1;
    ph.overlaps += t3 - t2;
    ++step;
  }
  Phases& total = g_phases["ours"];
  total.step += ph.step;
  total.rays += ph.rays;
  total.overlaps += ph.overlaps;
  total.steps += step;
  g_allocsPerStep["ours"] = static_cast<double>(g_allocs.load() - allocsAtCount) / (step - kCountFrom);
  g_checksum += hits;
  state.counters["hits/step"] = static_cast<double>(hits) / step;
}

// What the same work looks like written straight on Bullet.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(20, 0.5f, 20)};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  RawWorld() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, &groundShape);
    gi.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    gi.m_friction = 0.6f;
    bodies.push_back(std::make_unique<btRigidBody>(gi));
    world.addRigidBody(bodies.back().get());
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    for (int i = 0; i < kBodies; ++i) {
      btRigidBody::btRigidBodyConstructionInfo bi(1, nullptr, &boxShape, inertia);
      const Vector3 p = BoxPosition(i);
      bi.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      bi.m_friction = 0.6f;
      bi.m_angularDamping = 1 - std::pow(1 / (1 + 0.05f * kDt), 1 / kDt);  // angular drag 0.05
      bodies.push_back(std::make_unique<btRigidBody>(bi));
      bodies.back()->setSleepingThresholds(0.1f, 0.1f);
      world.addRigidBody(bodies.back().get());
    }
  }
  ~RawWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};

struct CountContacts : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* last = nullptr;
  int objects = 0;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper* other, int, int) override {
    // Points arrive grouped by object; count each object once, touching ones only.
    if (cp.getDistance() <= 0 && other->getCollisionObject() != last) {
      last = other->getCollisionObject();
      ++objects;
    }
    return 0;
  }
};

void BM_RawBullet(benchmark::State& state) {
  const Queries& q = MakeQueries();
  RawWorld raw;
  btSphereShape probeShape(1.0f);
  btCollisionObject probe;
  probe.setCollisionShape(&probeShape);
  long hits = 0;
  int step = 0;
  long allocsAtCount = 0;
  Phases ph;
  for (auto _ : state) {
    if (step == kCountFrom) allocsAtCount = g_allocs.load();
    const double t0 = CpuMs();
    raw.world.stepSimulation(kDt, 0, kDt);
    const double t1 = CpuMs();
    for (int i = 0; i < kRays; ++i) {
      const btVector3 from(q.rayFrom[i].x, q.rayFrom[i].y, q.rayFrom[i].z);
      const btVector3 to = from + btVector3(q.rayDir[i].x, q.rayDir[i].y, q.rayDir[i].z) * 40.0f;
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
      raw.world.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
    const double t2 = CpuMs();
    for (int i = 0; i < kOverlaps; ++i) {
      probe.getWorldTransform().setOrigin(btVector3(q.overlapAt[i].x, q.overlapAt[i].y, q.overlapAt[i].z));
      CountContacts cb;
      raw.world.contactTest(&probe, cb);
      hits += cb.objects;
    }
    const double t3 = CpuMs();
    ph.step += t1 - t0;
    ph.rays += t2 - t1;
    ph.overlaps += t3 - t2;
    ++step;
  }
  Phases& total = g_phases["bullet"];
  total.step += ph.step;
  total.rays += ph.rays;
  total.overlaps += ph.overlaps;
  total.steps += step;
  g_allocsPerStep["bullet"] = static_cast<double>(g_allocs.load() - allocsAtCount) / (step - kCountFrom);
  g_checksum += hits;
  state.counters["hits/step"] = static_cast<double>(hits) / step;
}

BENCHMARK(BM_OurLayer)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBullet)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Keeps the median CPU time of each benchmark for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        g_cpuPerStepMs[r.run_name.function_name] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
  benchmark::Initialize(&argc, argv);
  Summary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ours = g_cpuPerStepMs["BM_OurLayer"], bullet = g_cpuPerStepMs["BM_RawBullet"];
  if (ours > 0 && bullet > 0) {
    std::printf("\nper step (median CPU): our layer %.3f ms, Bullet alone %.3f ms, ratio %.3f (goal < 1.15)\n", ours,
                bullet, ours / bullet);
  }
  const Phases& a = g_phases["ours"];
  const Phases& b = g_phases["bullet"];
  if (a.steps > 0 && b.steps > 0) {
    auto row = [](const char* name, double x, int nx, double y, int ny) {
      std::printf("  %-22s our layer %.3f ms, Bullet alone %.3f ms, ratio %.3f\n", name, x / nx, y / ny,
                  (x / nx) / (y / ny));
    };
    std::printf("split of a step (mean thread CPU):\n");
    row("simulation step", a.step, a.steps, b.step, b.steps);
    row("1,000 ray casts", a.rays, a.steps, b.rays, b.steps);
    row("100 sphere overlaps", a.overlaps, a.steps, b.overlaps, b.steps);
  }
  std::printf("heap allocations per step after settling: our layer %.2f, Bullet alone %.2f\n",
              g_allocsPerStep["ours"], g_allocsPerStep["bullet"]);
  std::printf("(hits counted: %ld)\n", g_checksum);
  return 0;
}
