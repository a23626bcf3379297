/*
 * Answers dependency checks for the event service and passes event names on to AnalyticsReports. A
 * check is posted to a worker queue, where the status is decided, readiness is recorded and the
 * callback runs. LogEvent needs neither the worker nor readiness. The shared state has one mutex,
 * released before the queue is posted to, drained or stopped, because the worker's tasks lock it
 * too.
 */
#include "platform/analytics/event_service.h"

#include <memory>
#include <mutex>

#include "platform/ads/delivery_queue.h"
#include "platform/analytics/analytics_reports.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<DeliveryQueue> worker;  // started by the first check of a run
  std::optional<DependencyStatus> override;
  bool appReady = false;
  // Part of a State that is never freed, so a pointer from DefaultApp stays valid even after a
  // reset.
  EventApp app{"default"};
};

// Never destroyed: the engine's end joins the worker, not the process's exit.
State& S() {
  static State* s = new State();
  return *s;
}

// The engine's end (and a new engine) stops the worker and forgets the run.
void ResetRun() {
  State& s = S();
  std::shared_ptr<DeliveryQueue> worker;
  {
    std::lock_guard lock(s.mutex);
    worker = std::move(s.worker);
    s.override.reset();
    s.appReady = false;
  }
  // Stopped outside the lock: a check still running needs the mutex to finish, and waiting for it
  // while holding the mutex would deadlock.
  if (worker) worker->Stop();
}
[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&ResetRun), true);

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "?";
}

void EventService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
  State& s = S();
  std::shared_ptr<DeliveryQueue> worker;
  std::optional<DependencyStatus> forced;
  {
    std::lock_guard lock(s.mutex);
    if (!s.worker) s.worker = std::make_shared<DeliveryQueue>("event service", 256);
    // The copy keeps the queue alive for Post even if ResetRun drops the shared one meanwhile.
    worker = s.worker;
    // Taken at the time of the call, so a later override does not change a check already queued.
    forced = s.override;
  }
  worker->Post([forced, onDone = std::move(onDone)] {
    const DependencyStatus status =
        forced ? *forced
               : (AnalyticsReports::FileWritable(AnalyticsService::Event) ? DependencyStatus::Available
                                                                          : DependencyStatus::UnavailablePermission);
    {
      State& st = S();
      std::lock_guard lock(st.mutex);
      if (status == DependencyStatus::Available) st.appReady = true;
    }
    // Runs after readiness is recorded and the lock is released, so the callback can call
    // DefaultApp.
    if (onDone) onDone(status);
  });
}

const EventApp* EventService::DefaultApp() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.appReady ? &s.app : nullptr;
}

void EventService::LogEvent(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) {
    Debug::LogWarning("Event refused: the name is " +
                      (name.empty() ? std::string("empty") : "longer than " + std::to_string(kMaxNameLength) + " bytes"));
    return;
  }
  // The status only fills the parameter; event lines are written without it.
  AnalyticsReports::Add(AnalyticsService::Event, ProgressionStatus::Start, name);
}

void EventService::SetDependencyStatusOverride(std::optional<DependencyStatus> status) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.override = status;
}

void EventService::DrainForTests() {
  std::shared_ptr<DeliveryQueue> worker;
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    worker = s.worker;
  }
  // Null when no check has been made this run, so there is nothing to wait for.
  if (worker) worker->Drain();
}

}  // namespace engine
