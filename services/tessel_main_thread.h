// The main-thread job queue. Ad service answers arrive on worker threads; anything they
// change (the ad manager's state, the store, the screen) is handed over here and run on
// the main loop, first in first out, at most one job a frame. One instance for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/core/mono_behaviour.h"

class TesselMainThread : public engine::MonoBehaviour {
  FS_OBJECT(TesselMainThread, engine::MonoBehaviour)
  static inline engine::Ref<TesselMainThread> instance;

  void Awake() override;
  void Update() override;

  // Safe from any thread. The queue outlives scene loads and is emptied only by a new run.
  static void AddJob(std::function<void()> newJob);
  static std::size_t PendingJobs();
  // Jobs run since the process started (main thread; for tools that watch the traffic).
  static std::uint64_t JobsRun();
  // Runs the oldest job, if any (main thread). Returns whether one ran.
  static bool RunNextJob();
  // Drops every waiting job (a new run).
  static void ClearJobs();
};
