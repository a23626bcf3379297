// The level-step benchmark: one busy level simulated for 60 s, once straight on Bullet and
// Detour (the floor of the stack) and once on the platform's objects, behaviours, physics
// and navigation, with the same rules. Both print checks computed from their simulation, so
// a reader can see they did the same work; the platform / raw ratio comes from one run.
// See /work/shared/level-step-workload.md for the rules.
//
//   bench_level_step           D = 30, 300, 3000; 3600 frames each
//   bench_level_step --quick   D = 30, 600 frames (the smoke test)
//   --part NAME                runs one part alone (for a profiler), no comparison
//   --droids N                 one droid count alone
//   --frames N                 frames a run (warm-up included)
//
// Exit code 1 when a part's checks disagree with the raw part's.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>
#include <recastnavigation/RecastAlloc.h>
#include <execinfo.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/runner/startup.h"
#include "content/droids/droid_templates.h"
#include "content/register_all.h"
#include "enemies/droids/ai.h"
#include "enemies/droids/health.h"
#include "enemies/droids/weapons.h"
#include "kits/car/car_controller.h"
#include "level/main_manager.h"
#include "platform/ads/ad_core.h"
#include "platform/animation/animator.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/core/template.h"
#include "platform/core/transform.h"
#include "platform/math/random.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/physics/physics_world.h"
#include "platform/render/presentation.h"
#include "platform/render/render_system.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "player/damage_manager.h"
#include "services/tessel_main_thread.h"

// ---- heap counting ------------------------------------------------------------------
// Every allocation of the process is counted: operator new, and the allocators Bullet,
// Detour and Recast route through their hooks (they call malloc directly otherwise).

namespace {
// Only the main thread's allocations are a frame's: the ad service answers on a worker
// thread of its own, as a network would.
std::atomic<long> g_allocs{0};
thread_local bool t_mainThread = false;
// FORMSHIFT_BENCH_TRACE_ALLOCS=N prints where the first N allocations of measured,
// spawn-free frames come from (to find them; the figures are then meaningless). The stacks
// of a frame are kept until the frame is known to have spawned nothing.
constexpr int kTraceDepth = 24;
constexpr int kTraceKept = 64;
int g_traceLeft = 0;
bool g_tracing = false;
int g_traceCount = 0;
void* g_traceStacks[kTraceKept][kTraceDepth];
int g_traceDepths[kTraceKept];
void* CountedMalloc(std::size_t n) {
  if (!t_mainThread) return std::malloc(n ? n : 1);
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_tracing && g_traceCount < kTraceKept) {
    g_tracing = false;  // backtrace may allocate once
    g_traceDepths[g_traceCount] = backtrace(g_traceStacks[g_traceCount], kTraceDepth);
    ++g_traceCount;
    g_tracing = true;
  }
  return std::malloc(n ? n : 1);
}
void PrintTraces(int frame) {
  for (int i = 0; i < g_traceCount && g_traceLeft > 0; ++i, --g_traceLeft) {
    std::fprintf(stderr, "-- allocation in frame %d\n", frame);
    backtrace_symbols_fd(g_traceStacks[i], g_traceDepths[i], 2);
  }
}
void* BtAlloc(std::size_t n) { return CountedMalloc(n); }
void BtFree(void* p) { std::free(p); }
void* DtAlloc(std::size_t n, dtAllocHint) { return CountedMalloc(n); }
void DtFree(void* p) { std::free(p); }
void* RcAlloc(std::size_t n, rcAllocHint) { return CountedMalloc(n); }
void RcFree(void* p) { std::free(p); }
}  // namespace

// Replacing the global allocator pairs malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  if (void* p = CountedMalloc(n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Set by a part's frame when it fired a pooled shot: such a frame spawned, though no object
// was made.
bool g_spawnedThisFrame = false;
// Set by a part's frame when the ad service did work in it (a load asked for, an answer
// handed to the main thread): such frames are reported apart too.
bool g_serviceThisFrame = false;

// ---- the workload's fixed rules -----------------------------------------------------

constexpr double kPi = 3.14159265358979323846;
constexpr double kFrameDt = 1.0 / 60;
constexpr float kStepDt = 1.0f / 50;
constexpr std::int64_t kFrameNs = 16'666'667;  // the engine counts time in whole nanoseconds
constexpr std::int64_t kStepNs = 20'000'000;
constexpr std::int64_t kStepToleranceNs = 1000;
constexpr int kTraffic = 8;
constexpr int kFlyers = 8;
constexpr int kPedestrians = 8;
constexpr int kProjectiles = 10;
constexpr int kMaxOverlaps = 32;
constexpr float kGroundFriction = 0.8f;
constexpr float kBodyFriction = 0.5f;
constexpr float kDroidRadius = 0.4f;
constexpr float kDroidCylinder = 1.0f;
constexpr float kDroidMass = 80;
constexpr float kCarMass = 1500;
constexpr float kConeCos = 0.70710678f;
constexpr int kWarmupFrames = 60;

struct Lcg {
  std::uint64_t s = 12345;
  double operator()() {
    s = (s * 1103515245ull + 12345ull) % 2147483648ull;
    return static_cast<double>(s) / 2147483648.0;
  }
};

struct CarPath {
  double R, v, p;
};
CarPath CarOf(int k) {  // 0: the player, 1..8: traffic 0..7
  if (k == 0) return {120, 15, 0};
  const int i = k - 1;
  return {50.0 + 20.0 * i, i % 2 == 0 ? 10.0 : -10.0, i * kPi / 4};
}
void CarPoint(const CarPath& c, double t, double& x, double& z) {
  const double a = c.p + c.v / c.R * t;
  x = c.R * std::cos(a);
  z = c.R * std::sin(a);
}
// Yaw about +Y that turns +Z (forward) onto the direction of motion at t = 0.
double CarYaw(const CarPath& c) { return c.v > 0 ? -c.p : kPi - c.p; }

void FlyerPoint(int i, double t, double& x, double& y, double& z) {
  const double a = i * kPi / 4 + 0.3 * t;
  const double r = 30.0 + 15.0 * i;
  x = r * std::cos(a);
  y = 20.0 + i;
  z = r * std::sin(a);
}

struct DroidInit {
  float x, z, yaw, w;
};
std::vector<DroidInit> DrawDroids(Lcg& rnd, int n) {
  std::vector<DroidInit> out(n);
  for (DroidInit& d : out) {
    d.x = static_cast<float>(300 * rnd() - 150);
    d.z = static_cast<float>(300 * rnd() - 150);
    d.yaw = static_cast<float>(2 * kPi * rnd());
    d.w = static_cast<float>(0.5 + rnd());
    if (rnd() < 0.5) d.w = -d.w;
  }
  return out;
}
void DrawPoint(Lcg& rnd, float& x, float& z) {
  x = static_cast<float>(300 * rnd() - 150);
  z = static_cast<float>(300 * rnd() - 150);
}

// Droid steering, shared by both parts: the horizontal impulse of one step.
void SteerImpulse(float tox, float toz, float vx, float vz, float& ix, float& iz) {
  const float len = std::sqrt(tox * tox + toz * toz);
  float dx = 0, dz = 0;
  if (len > 10) {
    dx = 3 * tox / len;
    dz = 3 * toz / len;
  }
  float ax = (dx - vx) * 2, az = (dz - vz) * 2;
  const float a = std::sqrt(ax * ax + az * az);
  if (a > 6) {
    ax *= 6 / a;
    az *= 6 / a;
  }
  ix = kDroidMass * ax * kStepDt;
  iz = kDroidMass * az * kStepDt;
}

// Projectiles, shared by both parts: pure kinematics, the query is the part's own.
struct Projectile {
  float x = 0, y = 0, z = 0, dx = 0, dy = 0, dz = 0;
  float age = 0;
  int flyer = 0;
};
void Aim(Projectile& p, const float* from, const float* player) {
  p.x = from[0];
  p.y = from[1];
  p.z = from[2];
  float dx = player[0] - p.x, dy = player[1] - p.y, dz = player[2] - p.z;
  const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (len > 1e-6f) {
    dx /= len;
    dy /= len;
    dz /= len;
  }
  p.dx = dx * 40;
  p.dy = dy * 40;
  p.dz = dz * 40;
  p.age = 0;
}
// Moves one projectile a frame; returns true when it must respawn from its next flyer.
bool Advance(Projectile& p, float dt) {
  p.x += p.dx * dt;
  p.y += p.dy * dt;
  p.z += p.dz * dt;
  p.age += dt;
  return p.age >= 2.0f - 1e-5f;
}

// ---- results ------------------------------------------------------------------------

struct Checks {
  long raysCast = 0;
  long raysHit = 0;
  long overlapObjects = 0;
  long pedestrianTargets = 0;
  float player[3] = {0, 0, 0};
  int polygons = 0;
};

struct Result {
  Checks checks;
  double cpuSeconds = 0;  // frames only, set-up excluded
  std::vector<double> frameMs;
  long allocsAfterWarmup = 0;  // in frames that spawned nothing
  long measuredFrames = 0;     // after warm-up, spawn frames excluded
  long spawnFrames = 0;        // after warm-up: frames whose count of live objects changed
  long spawnAllocs = 0;
  long serviceFrames = 0;  // after warm-up, not spawning: frames the ad service worked in
  long serviceAllocs = 0;
  long peakRssKb = 0;
  std::string note;  // what the part adds to its line
};

double ProcessCpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Peak resident memory since the last reset (the kernel resets it on "5" to clear_refs).
void ResetPeakRss() {
  std::ofstream f("/proc/self/clear_refs");
  if (f) f << "5";
}
long PeakRssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Runs the frame loop, timing each frame; `frame` does one frame of the part.
// Kept out of line so that a profiler can collect the frames alone (--toggle-collect).
template <class F> [[gnu::noinline]] void TimeFrames(int frames, Result& r, F&& frame) {
  r.frameMs.reserve(static_cast<std::size_t>(frames));
  const double cpu0 = ProcessCpu();
  for (int f = 0; f < frames; ++f) {
    const long a0 = g_allocs.load(std::memory_order_relaxed);
    const std::size_t live0 = engine::ObjectTable::LiveCount();
    g_spawnedThisFrame = false;
    g_serviceThisFrame = false;
    const auto t0 = std::chrono::steady_clock::now();
    g_tracing = g_traceLeft > 0 && f >= kWarmupFrames;
    frame();
    const auto t1 = std::chrono::steady_clock::now();
    r.frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    g_tracing = false;
    const int traced = g_traceCount;
    g_traceCount = 0;
    if (f < kWarmupFrames) continue;
    // A frame that made or destroyed objects, or fired a pooled shot, spawned something; the
    // rest must not allocate.
    const long allocs = g_allocs.load(std::memory_order_relaxed) - a0;
    if (g_spawnedThisFrame || engine::ObjectTable::LiveCount() != live0) {
      ++r.spawnFrames;
      r.spawnAllocs += allocs;
    } else if (g_serviceThisFrame) {
      ++r.serviceFrames;
      r.serviceAllocs += allocs;
    } else {
      ++r.measuredFrames;
      r.allocsAfterWarmup += allocs;
      if (traced > 0) {
        g_traceCount = traced;
        PrintTraces(f);
        g_traceCount = 0;
      }
    }
  }
  r.cpuSeconds = ProcessCpu() - cpu0;
}

// ---- the navigation mesh of the ground (raw) -----------------------------------------
// The same Recast settings the platform's builder uses, so both parts walk the same mesh.

struct NavSettings {
  float cs = 0.5f, ch = 0.2f, agentRadius = 0.4f, agentHeight = 2.0f, agentClimb = 0.4f, slope = 45;
};

dtNavMesh* BuildGroundMesh(int& polygons) {
  const NavSettings s;
  // The ground box's twelve triangles, wound so that their normals point out.
  const float hx = 200, hy = 0.5f, hz = 200, cy = -0.5f;
  std::vector<float> verts;
  for (int i = 0; i < 8; ++i) {
    verts.push_back((i & 1) ? hx : -hx);
    verts.push_back(cy + ((i & 2) ? hy : -hy));
    verts.push_back((i & 4) ? hz : -hz);
  }
  const int tris[] = {0, 4, 6, 0, 6, 2,  1, 3, 7, 1, 7, 5,  0, 1, 5, 0, 5, 4,
                      2, 6, 7, 2, 7, 3,  0, 2, 3, 0, 3, 1,  4, 5, 7, 4, 7, 6};
  const int ntris = 12;
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cs;
  cfg.ch = s.ch;
  cfg.walkableSlopeAngle = s.slope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(2 / (s.cs * s.cs));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (s.cs * s.cs));
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = s.cs * 6;
  cfg.detailSampleMaxError = s.ch;
  rcCalcBounds(verts.data(), 8, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  std::vector<unsigned char> areas(ntris, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), 8, tris, ntris, areas.data());
  rcHeightfield* solid = rcAllocHeightfield();
  rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  rcRasterizeTriangles(&ctx, verts.data(), 8, tris, areas.data(), ntris, *solid, cfg.walkableClimb);
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
  rcFreeHeightField(solid);
  rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  rcBuildDistanceField(&ctx, *chf);
  rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
  rcContourSet* cset = rcAllocContourSet();
  rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
  polygons = pmesh->npolys;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  dtNavMesh* mesh = nullptr;
  if (dtCreateNavMeshData(&params, &data, &dataSize)) {
    mesh = dtAllocNavMesh();
    mesh->init(data, dataSize, DT_TILE_FREE_DATA);
  }
  rcFreePolyMeshDetail(dmesh);
  rcFreePolyMesh(pmesh);
  rcFreeContourSet(cset);
  rcFreeCompactHeightfield(chf);
  return mesh;
}

// ---- raw: straight on Bullet and Detour ----------------------------------------------

btScalar ProductFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return btClamped(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
}
btScalar ProductRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return a->getRestitution() * b->getRestitution();
}

// Distinct objects a query sphere touches.
struct OverlapCount : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* seen[kMaxOverlaps];
  int n = 0;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* o = a->getCollisionObject();
    const btCollisionObject* other = b->getCollisionObject();
    const btCollisionObject* hit = o == probe ? other : o;
    for (int i = 0; i < n; ++i)
      if (seen[i] == hit) return 0;
    if (n < kMaxOverlaps) seen[n++] = hit;
    return 0;
  }
  const btCollisionObject* probe = nullptr;
};

Result RunRaw(int droids, int frames) {
  Result res;
  Lcg rnd;
  const std::vector<DroidInit> inits = DrawDroids(rnd, droids);
  // Bullet's own rule; the process-wide hooks may hold another part's.
  gCalculateCombinedFrictionCallback = &ProductFriction;
  gCalculateCombinedRestitutionCallback = &ProductRestitution;

  auto config = std::make_unique<btDefaultCollisionConfiguration>();
  auto dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  auto broadphase = std::make_unique<btDbvtBroadphase>();
  auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  auto world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(btVector3(0, -9.81f, 0));

  btBoxShape groundShape(btVector3(200, 0.5f, 200));
  btBoxShape carShape(btVector3(1, 0.75f, 2.25f));
  btSphereShape flyerShape(1);
  btCapsuleShape droidShape(kDroidRadius, kDroidCylinder);
  std::vector<std::unique_ptr<btRigidBody>> owned;
  auto makeBody = [&](btCollisionShape* shape, float mass, const btTransform& pose, float friction) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = friction;
    owned.push_back(std::make_unique<btRigidBody>(info));
    return owned.back().get();
  };
  auto kinematic = [&](btRigidBody* b) {
    b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setActivationState(DISABLE_DEACTIVATION);
  };
  auto yawPose = [](double yaw, const btVector3& at) {
    return btTransform(btQuaternion(btVector3(0, 1, 0), static_cast<btScalar>(yaw)), at);
  };

  btRigidBody* ground = makeBody(&groundShape, 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)),
                                 kGroundFriction);
  world->addRigidBody(ground);

  btRigidBody* cars[1 + kTraffic];
  CarPath paths[1 + kTraffic];
  for (int k = 0; k < 1 + kTraffic; ++k) {
    paths[k] = CarOf(k);
    double x, z;
    CarPoint(paths[k], 0, x, z);
    cars[k] = makeBody(&carShape, kCarMass, yawPose(CarYaw(paths[k]), btVector3(float(x), 0.76f, float(z))), kBodyFriction);
    cars[k]->setAngularFactor(btVector3(0, 1, 0));
    cars[k]->setActivationState(DISABLE_DEACTIVATION);
    world->addRigidBody(cars[k]);
  }
  btRigidBody* player = cars[0];

  btRigidBody* flyers[kFlyers];
  for (int i = 0; i < kFlyers; ++i) {
    double x, y, z;
    FlyerPoint(i, 0, x, y, z);
    flyers[i] = makeBody(&flyerShape, 0, btTransform(btQuaternion::getIdentity(), btVector3(float(x), float(y), float(z))),
                         kBodyFriction);
    kinematic(flyers[i]);
    world->addRigidBody(flyers[i]);
  }

  // Pedestrians: a crowd on the ground's mesh, each with a kinematic capsule.
  dtNavMesh* mesh = BuildGroundMesh(res.checks.polygons);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(mesh, 4096);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(64, 0.4f, mesh);
  {
    // Quality 3: the densest adaptive sampling.
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(3);
    p.velBias = 0.5f;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 3;
    p.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(3, &p);
  }
  const dtQueryFilter* filter = crowd->getFilter(0);
  const float snapExt[3] = {2, 4, 2};
  auto snap = [&](float x, float z, dtPolyRef& ref, float* out) {
    const float c[3] = {x, 0, z};
    ref = 0;
    query->findNearestPoly(c, snapExt, filter, &ref, out);
  };
  dtCrowdAgentParams ap{};
  ap.radius = 0.4f;
  ap.height = 1.8f;
  ap.maxAcceleration = 8;
  ap.maxSpeed = 1.4f;
  ap.collisionQueryRange = ap.radius * 12;
  ap.pathOptimizationRange = ap.radius * 30;
  ap.separationWeight = 2;
  ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
  ap.obstacleAvoidanceType = 3;
  int agent[kPedestrians];
  float target[kPedestrians][3];
  btRigidBody* pedBody[kPedestrians];
  for (int i = 0; i < kPedestrians; ++i) {
    float x, z, start[3];
    dtPolyRef ref;
    DrawPoint(rnd, x, z);
    snap(x, z, ref, start);
    agent[i] = crowd->addAgent(start, &ap);
    DrawPoint(rnd, x, z);
    snap(x, z, ref, target[i]);
    crowd->requestMoveTarget(agent[i], ref, target[i]);
    ++res.checks.pedestrianTargets;
    pedBody[i] = makeBody(&droidShape, 0,
                          btTransform(btQuaternion::getIdentity(), btVector3(start[0], start[1] + 0.9f, start[2])),
                          kBodyFriction);
    kinematic(pedBody[i]);
    world->addRigidBody(pedBody[i]);
  }

  std::vector<btRigidBody*> droidBody(droids);
  std::vector<float> droidW(droids);
  for (int i = 0; i < droids; ++i) {
    const DroidInit& d = inits[i];
    droidBody[i] = makeBody(&droidShape, kDroidMass, yawPose(d.yaw, btVector3(d.x, 0.91f, d.z)), kBodyFriction);
    droidBody[i]->setAngularFactor(btVector3(0, 1, 0));
    droidBody[i]->setActivationState(DISABLE_DEACTIVATION);
    droidW[i] = d.w;
    world->addRigidBody(droidBody[i]);
  }

  Projectile shots[kProjectiles];
  {
    const btVector3 pp = player->getWorldTransform().getOrigin();
    const float pl[3] = {pp.x(), pp.y(), pp.z()};
    for (int k = 0; k < kProjectiles; ++k) {
      shots[k].flyer = k % kFlyers;
      const btVector3 f = flyers[shots[k].flyer]->getWorldTransform().getOrigin();
      const float from[3] = {f.x(), f.y(), f.z()};
      Aim(shots[k], from, pl);
      shots[k].age = 0.2f * k;
    }
  }
  btSphereShape probeShape(1);
  btCollisionObject probe;
  probe.setCollisionShape(&probeShape);

  std::int64_t accNs = 0;
  long steps = 0;
  auto step = [&] {
    const double t = steps * static_cast<double>(kStepDt);
    const double tn = t + kStepDt;
    for (int k = 0; k < 1 + kTraffic; ++k) {
      double x, z;
      CarPoint(paths[k], tn, x, z);
      btRigidBody* b = cars[k];
      const btVector3 p = b->getWorldTransform().getOrigin();
      const btVector3 v = b->getLinearVelocity();
      b->setLinearVelocity(btVector3((float(x) - p.x()) * 50, v.y(), (float(z) - p.z()) * 50));
      b->setAngularVelocity(btVector3(0, static_cast<float>(-paths[k].v / paths[k].R), 0));
    }
    for (int i = 0; i < kFlyers; ++i) {
      double x, y, z;
      FlyerPoint(i, tn, x, y, z);
      flyers[i]->getWorldTransform().setOrigin(btVector3(float(x), float(y), float(z)));
    }
    const btVector3 pp = player->getWorldTransform().getOrigin();
    for (int i = 0; i < droids; ++i) {
      btRigidBody* b = droidBody[i];
      const btVector3 p = b->getWorldTransform().getOrigin();
      const btVector3 v = b->getLinearVelocity();
      float ix, iz;
      SteerImpulse(pp.x() - p.x(), pp.z() - p.z(), v.x(), v.z(), ix, iz);
      b->applyCentralImpulse(btVector3(ix, 0, iz));
      b->setAngularVelocity(btVector3(0, droidW[i], 0));
    }
    world->stepSimulation(kStepDt, 0, kStepDt);
    ++steps;
  };

  auto frame = [&] {
    accNs += kFrameNs;
    while (accNs + kStepToleranceNs >= kStepNs) {
      accNs -= kStepNs;
      step();
    }
    // Pedestrians.
    crowd->update(static_cast<float>(kFrameDt), nullptr);
    for (int i = 0; i < kPedestrians; ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(agent[i]);
      const btTransform pose(btQuaternion::getIdentity(), btVector3(ag->npos[0], ag->npos[1] + 0.9f, ag->npos[2]));
      pedBody[i]->setWorldTransform(pose);
      pedBody[i]->setInterpolationWorldTransform(pose);
      world->updateSingleAabb(pedBody[i]);
      if (dtVdist(ag->npos, target[i]) < 1) {
        float x, z;
        dtPolyRef ref;
        DrawPoint(rnd, x, z);
        snap(x, z, ref, target[i]);
        crowd->requestMoveTarget(agent[i], ref, target[i]);
        ++res.checks.pedestrianTargets;
      }
    }
    // Droid view cones and line-of-sight rays.
    const btVector3 pp = player->getWorldTransform().getOrigin();
    const btVector3 eye(0, 0.5f, 0);
    for (int i = 0; i < droids; ++i) {
      const btTransform& tr = droidBody[i]->getWorldTransform();
      const btVector3 to = pp - tr.getOrigin();
      const btVector3 h(to.x(), 0, to.z());
      const btScalar hl = h.length();
      if (to.length() > 80 || hl < 1e-6f) continue;
      const btVector3 fwd = tr.getBasis().getColumn(2);
      if (fwd.dot(h) < kConeCos * hl) continue;
      const btVector3 from = tr.getOrigin() + eye + h * (0.6f / hl);
      const btVector3 toPt = pp + eye;
      btCollisionWorld::ClosestRayResultCallback cb(from, toPt);
      world->rayTest(from, toPt, cb);
      ++res.checks.raysCast;
      if (cb.m_collisionObject == player) ++res.checks.raysHit;
    }
    // Projectiles.
    for (Projectile& s : shots) {
      if (Advance(s, static_cast<float>(kFrameDt))) {
        s.flyer = (s.flyer + 1) % kFlyers;
        const btVector3 f = flyers[s.flyer]->getWorldTransform().getOrigin();
        const float from[3] = {f.x(), f.y(), f.z()};
        const float pl[3] = {pp.x(), pp.y(), pp.z()};
        Aim(s, from, pl);
      }
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(s.x, s.y, s.z)));
      OverlapCount cb;
      cb.probe = &probe;
      world->contactTest(&probe, cb);
      res.checks.overlapObjects += cb.n;
    }
  };

  ResetPeakRss();
  TimeFrames(frames, res, frame);
  res.peakRssKb = PeakRssKb();
  const btVector3 pp = player->getWorldTransform().getOrigin();
  res.checks.player[0] = pp.x();
  res.checks.player[1] = pp.y();
  res.checks.player[2] = pp.z();

  for (auto& b : owned) world->removeRigidBody(b.get());
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  return res;
}

// ---- platform: the same level as objects and behaviours -------------------------------

using namespace engine;

// The platform combines the two sides' friction by their average; Bullet's rule (the
// product) is what the level is tuned for. These values give every pair that can touch
// the same coefficient as the product of 0.8 (ground) and 0.5 (everything else).
constexpr float kPlatformGroundFriction = 0.55f;
constexpr float kPlatformBodyFriction = 0.25f;

// Shared by the level's behaviours: the step clock and the checks.
struct Level {
  long steps = 0;
  Rigidbody* player = nullptr;
  Transform* flyers[kFlyers] = {};
  Lcg rnd;
  Checks checks;
};
Level* g_level = nullptr;

// Cars first, flyers next, droids last: FixedUpdate runs in the order behaviours start.
class StepClock : public MonoBehaviour {
  FS_OBJECT(StepClock, MonoBehaviour)
  void FixedUpdate() override { ++g_level->steps; }  // after every other FixedUpdate of the step
};

class CarDriver : public MonoBehaviour {
  FS_OBJECT(CarDriver, MonoBehaviour)
 public:
  CarPath path{};
  Rigidbody* body = nullptr;
  void FixedUpdate() override {
    const double tn = (g_level->steps + 1) * static_cast<double>(kStepDt);
    double x, z;
    CarPoint(path, tn, x, z);
    const Vector3 p = body->position();
    const Vector3 v = body->velocity();
    body->SetVelocity({(float(x) - p.x) * 50, v.y, (float(z) - p.z) * 50});
    body->SetAngularVelocity({0, static_cast<float>(-path.v / path.R), 0});
  }
};

class Flyer : public MonoBehaviour {
  FS_OBJECT(Flyer, MonoBehaviour)
 public:
  int index = 0;
  void FixedUpdate() override {
    double x, y, z;
    FlyerPoint(index, (g_level->steps + 1) * static_cast<double>(kStepDt), x, y, z);
    transform()->SetPosition({float(x), float(y), float(z)});
  }
};

class Pedestrian : public MonoBehaviour {
  FS_OBJECT(Pedestrian, MonoBehaviour)
 public:
  NavMeshAgent* agent = nullptr;
  Vector3 target;
  void NewTarget() {
    float x, z;
    DrawPoint(g_level->rnd, x, z);
    agent->SetDestination({x, 0, z});
    target = agent->destination();
    ++g_level->checks.pedestrianTargets;
  }
  // After the crowd has moved this frame.
  void LateUpdate() override {
    if (Vector3::Distance(agent->nextPosition(), target) < 1) NewTarget();
  }
};

class Droid : public MonoBehaviour {
  FS_OBJECT(Droid, MonoBehaviour)
 public:
  Rigidbody* body = nullptr;
  float w = 0;
  void FixedUpdate() override {
    const Vector3 pp = g_level->player->position();
    const Vector3 p = body->position();
    const Vector3 v = body->velocity();
    float ix, iz;
    SteerImpulse(pp.x - p.x, pp.z - p.z, v.x, v.z, ix, iz);
    body->AddForce({ix, 0, iz}, ForceMode::Impulse);
    body->SetAngularVelocity({0, w, 0});
  }
  void LateUpdate() override {
    const Vector3 pp = g_level->player->position();
    Transform* t = transform();
    const Vector3 pos = t->position();
    const Vector3 to = pp - pos;
    const Vector3 h{to.x, 0, to.z};
    const float hl = h.magnitude();
    if (to.magnitude() > 80 || hl < 1e-6f) return;
    if (Vector3::Dot(t->forward(), h) < kConeCos * hl) return;
    const Vector3 eye{0, 0.5f, 0};
    const Vector3 from = pos + eye + h * (0.6f / hl);
    const Vector3 d = pp + eye - from;
    const float len = d.magnitude();
    RaycastHit hit;
    ++g_level->checks.raysCast;
    if (Physics::Raycast(from, d / len, hit, len) && hit.rigidbody == g_level->player) ++g_level->checks.raysHit;
  }
};

class Volley : public MonoBehaviour {
  FS_OBJECT(Volley, MonoBehaviour)
 public:
  Projectile shots[kProjectiles];
  Collider* found[kMaxOverlaps] = {};
  void Arm() {
    const Vector3 pp = g_level->player->position();
    const float pl[3] = {pp.x, pp.y, pp.z};
    for (int k = 0; k < kProjectiles; ++k) {
      shots[k].flyer = k % kFlyers;
      const Vector3 f = g_level->flyers[shots[k].flyer]->position();
      const float from[3] = {f.x, f.y, f.z};
      Aim(shots[k], from, pl);
      shots[k].age = 0.2f * k;
    }
  }
  void LateUpdate() override {
    const Vector3 pp = g_level->player->position();
    for (Projectile& s : shots) {
      if (Advance(s, static_cast<float>(kFrameDt))) {
        s.flyer = (s.flyer + 1) % kFlyers;
        const Vector3 f = g_level->flyers[s.flyer]->position();
        const float from[3] = {f.x, f.y, f.z};
        const float pl[3] = {pp.x, pp.y, pp.z};
        Aim(s, from, pl);
      }
      g_level->checks.overlapObjects += Physics::OverlapSphereNonAlloc({s.x, s.y, s.z}, 1, found, kMaxOverlaps);
    }
  }
};

FS_REGISTER(StepClock) {}
FS_REGISTER(CarDriver) {}
FS_REGISTER(Flyer) {}
FS_REGISTER(Pedestrian) {}
FS_REGISTER(Droid) {}
FS_REGISTER(Volley) {}

Quaternion Yaw(double radians) {
  return Quaternion::AngleAxis(static_cast<float>(radians * 180 / kPi), Vector3::up);
}

// A body with its collider, placed before it joins the simulation.
template <class C>
C* AddBody(GameObject* g, float mass, bool isKinematic, bool lockTilt, float friction) {
  C* c = g->AddComponent<C>();
  c->SetFriction(friction);
  Rigidbody* rb = g->AddComponent<Rigidbody>();
  rb->SetAngularDrag(0);
  if (isKinematic) rb->SetIsKinematic(true);
  else rb->SetMass(mass);
  if (lockTilt) rb->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  return c;
}

Result RunPlatform(int droids, int frames) {
  Result res;
  LogConfig::SetStderr(false);
  auto level = std::make_unique<Level>();
  g_level = level.get();
  const std::vector<DroidInit> inits = DrawDroids(level->rnd, droids);
  {
    Engine e;
    Time::fixedDeltaTime = kStepDt;
    Physics::gravity = Vector3{0, -9.81f, 0};

    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    auto* gbox = ground->AddComponent<BoxCollider>();
    gbox->SetSize({400, 1, 400});
    gbox->SetFriction(kPlatformGroundFriction);
    ground->AddComponent<NavMeshSurface>();
    NavMeshBuildSettings ns;
    ns.cellSize = 0.5f;
    ns.cellHeight = 0.2f;
    ns.agentRadius = 0.4f;
    NavMesh::Build(ns);
    level->checks.polygons = NavMesh::polygonCount();

    for (int k = 0; k < 1 + kTraffic; ++k) {
      const CarPath path = CarOf(k);
      double x, z;
      CarPoint(path, 0, x, z);
      GameObject* g = GameObject::Create(k == 0 ? "Player" : "Car");
      g->transform()->SetPositionAndRotation({float(x), 0.76f, float(z)}, Yaw(CarYaw(path)));
      auto* box = AddBody<BoxCollider>(g, kCarMass, false, true, kPlatformBodyFriction);
      box->SetSize({2, 1.5f, 4.5f});
      auto* d = g->AddComponent<CarDriver>();
      d->path = path;
      d->body = g->GetComponent<Rigidbody>();
      if (k == 0) level->player = d->body;
    }
    for (int i = 0; i < kFlyers; ++i) {
      double x, y, z;
      FlyerPoint(i, 0, x, y, z);
      GameObject* g = GameObject::Create("Flyer");
      g->transform()->SetPosition({float(x), float(y), float(z)});
      AddBody<SphereCollider>(g, 1, true, false, kPlatformBodyFriction)->SetRadius(1);
      g->AddComponent<Flyer>()->index = i;
      level->flyers[i] = g->transform();
    }
    for (int i = 0; i < kPedestrians; ++i) {
      float x, z;
      DrawPoint(level->rnd, x, z);
      NavMeshHit at;
      NavMesh::SamplePosition({x, 0, z}, at, 4);
      GameObject* g = GameObject::Create("Pedestrian");
      g->transform()->SetPosition(at.position + Vector3{0, 0.9f, 0});
      auto* cap = AddBody<CapsuleCollider>(g, 1, true, false, kPlatformBodyFriction);
      cap->SetRadius(kDroidRadius);
      cap->SetHeight(kDroidCylinder + 2 * kDroidRadius);
      auto* agent = g->AddComponent<NavMeshAgent>();
      agent->speed = 1.4f;
      agent->radius = 0.4f;
      agent->height = 1.8f;
      agent->baseOffset = 0.9f;
      agent->updateRotation = false;
      agent->obstacleAvoidanceType = ObstacleAvoidanceType::High;
      auto* p = g->AddComponent<Pedestrian>();
      p->agent = agent;
      p->NewTarget();
    }
    for (int i = 0; i < droids; ++i) {
      const DroidInit& d = inits[i];
      GameObject* g = GameObject::Create("Droid");
      g->transform()->SetPositionAndRotation({d.x, 0.91f, d.z}, Yaw(d.yaw));
      auto* cap = AddBody<CapsuleCollider>(g, kDroidMass, false, true, kPlatformBodyFriction);
      cap->SetRadius(kDroidRadius);
      cap->SetHeight(kDroidCylinder + 2 * kDroidRadius);
      auto* dr = g->AddComponent<Droid>();
      dr->body = g->GetComponent<Rigidbody>();
      dr->w = d.w;
    }
    GameObject::Create("Clock")->AddComponent<StepClock>();
    GameObject::Create("Volley")->AddComponent<Volley>()->Arm();

    ResetPeakRss();
    TimeFrames(frames, res, [&] { e.Frame(kFrameDt); });
    res.peakRssKb = PeakRssKb();
    const Vector3 pp = level->player->position();
    level->checks.player[0] = pp.x;
    level->checks.player[1] = pp.y;
    level->checks.player[2] = pp.z;
  }
  res.checks = level->checks;
  g_level = nullptr;
  return res;
}

// ---- game: the real level, headless ---------------------------------------------------

// Pools hand out objects by showing them and take them back by hiding them: a frame that
// shows or hides an object spawned (a shot, a muzzle flash, an explosion from a pool).
class ShowWatch final : public EngineSystem {
 public:
  void OnActiveChanged(GameObject*) override { g_spawnedThisFrame = true; }
};

// The level scene built as the game builds it (start-up objects, then the scene), the
// player in its car driving a loop, the level's own traffic, pedestrians and enemies, and
// D wheeled droids from the game's templates, awake and attacking for the whole run.

namespace bb = Varnel::Brawlbots;

constexpr int kGameSettleFrames = 150;  // the level's start and the form change to the car

// Keeps the player and the droids alive, so the run measures the same fight throughout.
void KeepAlive(MainManager* mm, GameObject* car) {
  mm->carHealth = 1e9f;
  if (auto* hp = car->GetComponent<DamageManager>()) hp->HP = 1 << 30;
}

Result RunGame(int droids, int frames) {
  Result res;
  LogConfig::SetStderr(false);
  [[maybe_unused]] static const bool registered = (content::RegisterAll(), true);
  Application::isHeadless = true;
  {
    Engine e;
    Random::Global().InitState(12345);
    AttachPresentation(e, false);
    e.System<ShowWatch>();
    app::BuildStartupObjects();
    if (!e.LoadSceneNow("GamePlayBackUp")) {
      res.note = "GamePlayBackUp did not load";
      return res;
    }
    MainManager* mm = MainManager::Instance.Get();
    if (!mm || !mm->Car) {
      res.note = "no level manager or car";
      return res;
    }
    for (int i = 0; i < 30; ++i) e.Frame(kFrameDt);
    mm->TransformToCar();
    GameObject* car = mm->Car.Get();
    for (int i = 0; i < kGameSettleFrames; ++i) {
      KeepAlive(mm, car);
      e.Frame(kFrameDt);
    }
    // The loop: steady throttle and a constant turn.
    auto* driver = car->GetComponent<kits::car::CarController>();
    driver->throttleInput = 0.6f;
    driver->steerInput = 0.2f;

    // Droids spread over a square round the loop that grows with their number.
    Random rng(12345);
    const Vector3 c = car->transform()->position();
    const float half = 40 + std::sqrt(static_cast<float>(droids)) * 12;
    const Template* wheeled = Templates::Find(content::kWheeledDroid);
    std::vector<bb::AI*> brains;
    std::vector<bb::ProjectileWeaponAI*> weapons;
    for (int i = 0; wheeled && i < droids; ++i) {
      const Vector3 at{c.x + rng.Range(-half, half), 0.45f, c.z + rng.Range(-half, half)};
      GameObject* d = Instantiate(wheeled, at, Quaternion::Euler(0, rng.Range(0.0f, 360.0f), 0));
      // Awake for the whole run: no proximity switch, no deaths.
      if (Transform* a = d->transform()->Find("Activator")) DestroyImmediate(a->gameObject());
      if (auto* h = d->GetComponent<bb::DroidHealth>()) h->invincible = true;
      if (auto* ai = d->GetComponentInChildren<bb::AI>(true)) brains.push_back(ai);
      if (auto* w = d->GetComponent<bb::ProjectileWeaponAI>()) weapons.push_back(w);
    }
    for (bb::AI* ai : brains) {
      ai->OnSpotted();
      if (ai->animator) ai->animator->Play(bb::AI::kActiveState);
    }
    std::vector<float> lastFire(weapons.size());
    // A shot leaves the pool a delay after the weapon fires (the muzzle flash comes first):
    // the frame that launches it spawned too.
    std::vector<char> firing(weapons.size());
    long shots = 0, attacking = 0;
    // Headless, the render system only works out which renderers the cameras see.
    RenderSystem* rs = e.FindSystem<RenderSystem>();
    double cullMs = 0;
    const Vector3 start = car->transform()->position();
    float farthest = 0;
    auto frame = [&] {
      KeepAlive(mm, car);
      for (std::size_t i = 0; i < weapons.size(); ++i) firing[i] = weapons[i]->_isFiring;
      const std::shared_ptr<AdCore> ads = AdCore::Current();
      const std::uint64_t posted = ads ? ads->queue.posted() : 0;
      const std::uint64_t jobs = TesselMainThread::JobsRun();
      e.Frame(kFrameDt);
      if (rs) cullMs += rs->lastRenderCpuMs();
      if ((ads && ads->queue.posted() != posted) || TesselMainThread::JobsRun() != jobs) g_serviceThisFrame = true;
      // A droid that lost the player for 3 s goes home: spotted again at once, so the count
      // of attacking droids stays what the run says.
      for (bb::AI* ai : brains)
        if (!ai->IsAttacking()) ai->OnSpotted();
      for (std::size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i]->_lastFireTime != lastFire[i]) {
          ++shots;
          lastFire[i] = weapons[i]->_lastFireTime;
          g_spawnedThisFrame = true;
        } else if (firing[i] && !weapons[i]->_isFiring) {
          g_spawnedThisFrame = true;
        }
      farthest = std::max(farthest, Vector3::Distance(start, car->transform()->position()));
    };
    for (int i = 0; i < 2 * 60; ++i) frame();  // warm-up: every droid chasing
    shots = 0;
    cullMs = 0;
    ResetPeakRss();
    TimeFrames(frames, res, frame);
    res.peakRssKb = PeakRssKb();
    for (bb::AI* ai : brains) attacking += ai->IsAttacking();
    const Vector3 pp = car->transform()->position();
    res.checks.player[0] = pp.x;
    res.checks.player[1] = pp.y;
    res.checks.player[2] = pp.z;
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "droids %zu, attacking %ld, shots %ld, loop %.0f m across, %zu live objects, culling %.3f ms a "
                  "frame (%zu renderers, %zu cameras)%s%s",
                  brains.size(), attacking, shots, farthest, ObjectTable::LiveCount(), frames > 0 ? cullMs / frames : 0.0,
                  rs ? rs->renderers().size() : 0, rs ? rs->cameras().size() : 0,
                  mm->failedPanel && mm->failedPanel->activeInHierarchy() ? ", FAILED panel shown" : "",
                  mm->CompletedPanel && mm->CompletedPanel->activeInHierarchy() ? ", COMPLETED panel shown" : "");
    res.note = buf;
    if (PhysicsWorld* pw = PhysicsWorld::Find()) {
      const PhysicsWorld::ContactPools pools = pw->contactPools();
      std::snprintf(buf, sizeof buf, "; contact pools %d algorithms, %d manifolds (%.1f MB added to the first 4,096 each)",
                    pools.algorithms, pools.manifolds, static_cast<double>(pools.addedBytes) / (1024.0 * 1024.0));
      res.note += buf;
    }
  }
  return res;
}

// ---- start-up: process start to the first menu frame, menu to level ready -------------

std::chrono::steady_clock::time_point g_mainStart;
double g_preMainMs = -1;  // exec to main, in the kernel's clock ticks (10 ms)

// How long the process ran before main: its start time against the boot clock.
double PreMainMs() {
  std::ifstream f("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // Fields after the command: state is field 3; starttime is field 22.
  const char* p = stat.c_str() + close + 2;
  for (int field = 3; field < 22 && *p; ++field) p = std::strchr(p, ' ') ? std::strchr(p, ' ') + 1 : "";
  const double startTicks = std::strtod(p, nullptr);
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double nowMs = boot.tv_sec * 1e3 + boot.tv_nsec * 1e-6;
  return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The runner's start, headless: content, the preferences store, the engine, the start-up
// objects, the splash's first frame, then the menu (the splash's wait skipped) and its
// first frame; then the level loaded from the menu and its first frame.
void RunStartup() {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  LogConfig::SetStderr(false);
  [[maybe_unused]] static const bool registered = (content::RegisterAll(), true);
  Application::isHeadless = true;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / ("formshift-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir, ec);
  double toMenu = 0, toLevel = 0;
  long levelObjects = 0;
  {
    PrefsStore store;
    store.Open(dir);
    PrefsStore::SetActive(&store);
    {
      Engine e;
      AttachPresentation(e, false);
      app::BuildStartupObjects();
      e.LoadSceneNow("Splash");
      e.Frame(kFrameDt);
      e.LoadSceneNow("MAINMENU");
      e.Frame(kFrameDt);
      const Clock::time_point menu = Clock::now();
      toMenu = ms(g_mainStart, menu);
      const std::size_t before = ObjectTable::LiveCount();
      if (!e.LoadSceneNow("GamePlayBackUp")) std::printf("start-up: the level did not load\n");
      e.Frame(kFrameDt);
      toLevel = ms(menu, Clock::now());
      levelObjects = static_cast<long>(ObjectTable::LiveCount()) - static_cast<long>(before);
    }
    PrefsStore::SetActive(nullptr);
  }
  std::filesystem::remove_all(dir, ec);
  std::printf("start-up (%u cores): process start to the first menu frame %.1f ms (%.0f ms of it before main, "
              "10 ms ticks), menu to level ready %.1f ms (%+ld objects)\n",
              std::thread::hardware_concurrency(), toMenu + std::max(0.0, g_preMainMs), std::max(0.0, g_preMainMs),
              toLevel, levelObjects);
}

// ---- the report ---------------------------------------------------------------------

// The parts, raw first: every other part is compared with it.
struct Part {
  const char* name;
  Result (*run)(int droids, int frames);
  bool compared;  // does the workload's work, checked against raw
};
constexpr Part kParts[] = {
    {"raw", &RunRaw, true},
    {"platform", &RunPlatform, true},
    {"game", &RunGame, false},
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
  return v[i];
}

bool Near(long a, long b, double rel, long slack) {
  return std::labs(a - b) <= std::max<long>(slack, static_cast<long>(rel * static_cast<double>(std::max(a, b))));
}

// What "doing the same work" means: the same rays within a per cent, hits and overlaps
// within a few per cent (the droids' contacts are chaotic), the player within centimetres.
std::string Disagreement(const Checks& raw, const Checks& c) {
  std::string why;
  if (!Near(raw.raysCast, c.raysCast, 0.01, 2)) why += " rays cast";
  if (!Near(raw.raysHit, c.raysHit, 0.04, 3)) why += " ray hits";
  if (!Near(raw.overlapObjects, c.overlapObjects, 0.04, 3)) why += " overlaps";
  if (!Near(raw.pedestrianTargets, c.pedestrianTargets, 0, 1)) why += " pedestrian targets";
  if (raw.polygons != c.polygons) why += " mesh polygons";
  const float dx = raw.player[0] - c.player[0], dy = raw.player[1] - c.player[1], dz = raw.player[2] - c.player[2];
  if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= 0.05f)) why += " player position";
  return why;
}

}  // namespace

int main(int argc, char** argv) {
  t_mainThread = true;
  g_mainStart = std::chrono::steady_clock::now();
  g_preMainMs = PreMainMs();
  if (const char* t = std::getenv("FORMSHIFT_BENCH_TRACE_ALLOCS")) g_traceLeft = std::atoi(t);
  btAlignedAllocSetCustom(&BtAlloc, &BtFree);
  dtAllocSetCustom(&DtAlloc, &DtFree);
  rcAllocSetCustom(&RcAlloc, &RcFree);

  bool quick = false;
  const char* only = nullptr;  // one part alone, for profiling
  int droidsOnly = 0;          // one droid count alone
  int framesOnly = 0;          // a shorter (or longer) run
  int rounds = 1;              // raw and platform again, alternately, for the ratio's median
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else if (std::strcmp(argv[i], "--part") == 0 && i + 1 < argc) only = argv[++i];
    else if (std::strcmp(argv[i], "--droids") == 0 && i + 1 < argc) droidsOnly = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) framesOnly = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
      rounds = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: %s [--quick] [--part NAME] [--droids N] [--frames N] [--rounds N]\n", argv[0]);
      return 2;
    }
  }
  std::vector<int> counts = quick ? std::vector<int>{30} : std::vector<int>{30, 300, 3000};
  if (droidsOnly > 0) counts = {droidsOnly};
  const int frames = framesOnly > 0 ? framesOnly : quick ? 600 : 3600;
  constexpr std::size_t kPartCount = sizeof kParts / sizeof kParts[0];

  if (!only || std::strcmp(only, "startup") == 0) RunStartup();
  if (only && std::strcmp(only, "startup") == 0) return 0;
  std::printf("level step: %d frames of 1/60 s, physics at 1/50 s; CPU time per simulated second, set-up excluded\n",
              frames);
  std::printf("%-9s %5s %9s %8s %7s %7s %7s %8s %9s | %7s %7s %8s %5s %5s %s\n", "part", "D", "cpu s/s", "fps", "p50 ms",
              "p99 ms", "max ms", "peak MB", "allocs/f", "rays", "hits", "overlaps", "peds", "polys", "player");
  bool ok = true;
  for (int d : counts) {
    Result results[kPartCount];
    for (std::size_t p = 0; p < kPartCount; ++p) {
      if (only && std::strcmp(only, kParts[p].name) != 0) continue;
      Result& r = results[p];
      r = kParts[p].run(d, frames);
      const double simSeconds = frames * kFrameDt;
      const Checks& c = r.checks;
      std::printf("%-9s %5d %9.4f %8.0f %7.3f %7.3f %7.3f %8.1f %9.2f | %7ld %7ld %8ld %5ld %5d (%.2f, %.2f, %.2f)\n",
                  kParts[p].name, d, r.cpuSeconds / simSeconds, r.cpuSeconds > 0 ? frames / r.cpuSeconds : 0.0,
                  Percentile(r.frameMs, 0.5), Percentile(r.frameMs, 0.99), Percentile(r.frameMs, 1.0),
                  r.peakRssKb / 1024.0,
                  r.measuredFrames ? static_cast<double>(r.allocsAfterWarmup) / r.measuredFrames : 0.0, c.raysCast,
                  c.raysHit, c.overlapObjects, c.pedestrianTargets, c.polygons, c.player[0], c.player[1], c.player[2]);
      if (r.spawnFrames > 0)
        std::printf("%-9s %5d spawn frames %ld, %.1f allocations each\n", kParts[p].name, d, r.spawnFrames,
                    static_cast<double>(r.spawnAllocs) / static_cast<double>(r.spawnFrames));
      if (r.serviceFrames > 0)
        std::printf("%-9s %5d ad-service frames %ld, %.1f allocations each\n", kParts[p].name, d, r.serviceFrames,
                    static_cast<double>(r.serviceAllocs) / static_cast<double>(r.serviceFrames));
      if (!r.note.empty()) std::printf("%-9s %5d %s\n", kParts[p].name, d, r.note.c_str());
      std::fflush(stdout);
    }
    for (std::size_t p = 1; p < kPartCount && !only; ++p) {
      if (!kParts[p].compared) continue;
      const std::string why = Disagreement(results[0].checks, results[p].checks);
      std::printf("%-9s %5d ratio %s / raw CPU %.3f%s%s\n", kParts[p].name, d, kParts[p].name,
                  results[0].cpuSeconds > 0 ? results[p].cpuSeconds / results[0].cpuSeconds : 0.0,
                  why.empty() ? "; checks agree" : "; checks DISAGREE:", why.c_str());
      if (!why.empty()) ok = false;
    }
    // A D = 30 run takes a third of a second of CPU, so one ratio is at the mercy of the
    // machine's other work: more rounds, raw and platform alternately, give a median.
    if (rounds > 1 && !only) {
      std::vector<double> ratios;
      if (results[0].cpuSeconds > 0) ratios.push_back(results[1].cpuSeconds / results[0].cpuSeconds);
      for (int round = 1; round < rounds; ++round) {
        const Result raw = RunRaw(d, frames);
        const Result platform = RunPlatform(d, frames);
        if (!Disagreement(raw.checks, platform.checks).empty()) ok = false;
        if (raw.cpuSeconds > 0) ratios.push_back(platform.cpuSeconds / raw.cpuSeconds);
      }
      std::sort(ratios.begin(), ratios.end());
      if (!ratios.empty())
        std::printf("platform  %5d ratio platform / raw CPU median %.3f over %zu alternating rounds (%.3f to %.3f)%s\n",
                    d, Percentile(ratios, 0.5), ratios.size(), ratios.front(), ratios.back(),
                    ok ? "" : "; checks DISAGREE in a round");
    }
  }
  return ok ? 0 : 1;
}
