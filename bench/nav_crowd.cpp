// Crowd update cost: one agent stage (steering, avoidance, path following and moving the
// objects) for 8, 64 and 512 agents walking between random points of a floor with pillars.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/time/time.h"

using namespace engine;

namespace {

// The pillars get a collider but no NavMeshSurface, so only the floor is marked as walkable.
void Box(Vector3 center, Vector3 size, bool walkable) {
  auto* go = GameObject::Create("box");
  go->transform()->SetPosition(center);
  go->AddComponent<BoxCollider>()->SetSize(size);
  if (walkable) go->AddComponent<NavMeshSurface>();
}

void BM_CrowdUpdate(benchmark::State& state) {
  LogConfig::SetStderr(false);
  const int n = static_cast<int>(state.range(0));
  Engine e;
  // Centred at -0.5 with height 1, the floor has its top at y = 0, the height at which spot()
  // places agents and destinations.
  Box({0, -0.5f, 0}, {80, 1, 80}, true);
  // Seven steps on each axis give 49 pillars, with centres from -25 to 35.
  for (int x = -30; x <= 30; x += 10)
    for (int z = -30; z <= 30; z += 10) Box({float(x) + 5, 1, float(z) + 5}, {2, 2, 2}, false);
  NavMesh::Build();
  Random rng(7);
  // The range of 38 keeps every point at least 2 m inside the floor's edge at 40.
  auto spot = [&] { return Vector3{rng.Range(-38.0f, 38.0f), 0, rng.Range(-38.0f, 38.0f)}; };
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < n; ++i) {
    auto* go = GameObject::Create("agent");
    go->transform()->SetPosition(spot());
    agents.push_back(go->AddComponent<NavMeshAgent>());
  }
  e.Frame(1.0 / 60);
  for (auto* a : agents) a->SetDestination(spot());
  NavigationSystem& nav = e.System<NavigationSystem>();
  // The loops below call the system directly instead of through Frame, so the time step is set by
  // hand.
  Time::deltaTime = 1.0f / 60;
  // Half a second of simulated walking, left out of the timing.
  for (int i = 0; i < 30; ++i) nav.AfterSequences();
  for (auto _ : state) {
    nav.AfterSequences();
    // Agents within 1 m of their goal get a new one, so the crowd keeps walking. This is timed
    // along with the update.
    for (auto* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 1) a->SetDestination(spot());
  }
  // Counting agent updates rather than iterations makes the rates for 8, 64 and 512 agents
  // comparable.
  state.SetItemsProcessed(state.iterations() * n);
  LogConfig::SetStderr(true);
}
BENCHMARK(BM_CrowdUpdate)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
