// Cost of the core loop: one frame of 10,000 behaviours (Update only), resuming 10,000
// waiting sequences, and heap allocations in steady-state frames (counted by replacing the
// global operator new in this executable).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/time/time.h"

namespace {
// Replaces operator new so that heap use can be read as the difference between two values of one
// process-wide counter. Each benchmark builds its own Engine and times only the calls to Frame.
// The two with 10,000 objects first run ten untimed frames, then take the counter's baseline, so
// set-up and first-frame allocations stay out of allocs/frame.
std::atomic<long> g_allocs{0};
}

// Replacing the global allocator pairs malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be mistaken here for exhausted memory, so a zero size
  // asks for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

class Spinner : public MonoBehaviour {
  FS_OBJECT(Spinner, MonoBehaviour)
  float angle = 0;
  void Update() override { angle += 90.0f * Time::deltaTime; }
};

class Waiter : public MonoBehaviour {
  FS_OBJECT(Waiter, MonoBehaviour)
  long resumed = 0;
  Sequence Loop() {
    // Never finishes, so one sequence started during set-up keeps waiting and resuming through
    // every measured frame.
    for (;;) {
      co_await NextFrame();
      ++resumed;
    }
  }
};

FS_REGISTER(Spinner) {}
FS_REGISTER(Waiter) {}

void BM_Frame10kUpdates(benchmark::State& state) {
  LogConfig::SetStderr(false);
  Engine e;
  for (int i = 0; i < 10000; ++i) GameObject::Create("s")->AddComponent<Spinner>();
  for (int i = 0; i < 10; ++i) e.Frame(1.0 / 60);  // warm-up
  long before = g_allocs.load();
  long frames = 0;
  for (auto _ : state) {
    e.Frame(1.0 / 60);
    ++frames;
  }
  // An average, so rare allocations show as fractions: 5 over 1,000 frames gives 0.005.
  state.counters["allocs/frame"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame10kUpdates)->Unit(benchmark::kMicrosecond);

void BM_Resume10kSequences(benchmark::State& state) {
  LogConfig::SetStderr(false);
  Engine e;
  std::vector<Waiter*> ws;
  for (int i = 0; i < 10000; ++i) {
    ws.push_back(GameObject::Create("w")->AddComponent<Waiter>());
    ws.back()->StartSequence(ws.back()->Loop());
  }
  for (int i = 0; i < 10; ++i) e.Frame(1.0 / 60);
  long before = g_allocs.load();
  long frames = 0;
  for (auto _ : state) {
    e.Frame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Resume10kSequences)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  LogConfig::SetStderr(false);
  Engine e;
  // With no objects created and no warm-up, this gives the engine's fixed cost per frame, a floor
  // for reading the other two.
  for (auto _ : state) e.Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
