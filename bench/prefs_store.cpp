// Cost of the preferences store on the frame: committed writes and reads.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

class BenchDir {
 public:
  BenchDir() {
    // mkdtemp overwrites the X characters in place, so after success tmpl holds the real directory
    // name. On failure path_ stays empty.
    std::string tmpl = (std::filesystem::temp_directory_path() / "formshift-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~BenchDir() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_OneWritePerFrame(benchmark::State& state) {
  // Declared before the store, so it is destroyed after it: the directory goes only once the store
  // is gone.
  BenchDir dir;
  engine::PrefsStore store;
  if (!store.Open(dir.path())) {
    state.SkipWithError("cannot open store");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    // The value changes on every frame, so no write repeats the stored one.
    store.SetInt("counter", ++i);
    store.CommitFrame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneWritePerFrame);

void BM_HundredWritesPerFrame(benchmark::State& state) {
  BenchDir dir;
  engine::PrefsStore store;
  if (!store.Open(dir.path())) {
    state.SkipWithError("cannot open store");
    return;
  }
  // The keys are built before the loop to keep string building out of the timing.
  std::vector<std::string> keys;
  for (int k = 0; k < 100; ++k) keys.push_back("stat." + std::to_string(k));
  int i = 0;
  for (auto _ : state) {
    ++i;
    for (const auto& key : keys) store.SetInt(key, i);
    store.CommitFrame();
  }
  // One iteration counts as 100 items, which gives a rate per write, not per frame.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HundredWritesPerFrame);

void BM_GetInt(benchmark::State& state) {
  // This store is never opened. The reads go to values set just before, without a directory behind
  // them.
  engine::PrefsStore store;
  std::vector<std::string> keys;
  for (int k = 0; k < 200; ++k) {
    keys.push_back("setting." + std::to_string(k));
    store.SetInt(keys.back(), k);
  }
  std::size_t k = 0;
  for (auto _ : state) {
    // DoNotOptimize keeps the compiler from dropping a read whose result is otherwise unused.
    benchmark::DoNotOptimize(store.GetInt(keys[k], -1));
    k = (k + 1) % keys.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

}  // namespace

int main(int argc, char** argv) {
  // Logging is silenced before any benchmark runs, which is why main is written out here.
  engine::LogConfig::SetStderr(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
