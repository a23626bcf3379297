// The event analytics service: named events, written to <data folder>/events.jsonl.
// LogEvent works whether or not the dependency check has run. Safe to call from any
// thread; the dependency check answers on the service's worker thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// The service's app object, made by a dependency check that found everything available.
struct EventApp {
  std::string name;
};

class EventService {
 public:
  // Checks that the events file can be written (UnavailablePermission when it cannot);
  // the callback gets the status on the worker thread.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone);
  // The default app once a check answered Available this run, else null.
  static const EventApp* DefaultApp();
  // A name that is empty or longer than kMaxNameLength bytes is refused with a warning.
  static void LogEvent(std::string_view name);

  // Makes the next checks answer `status` (nullopt: check for real), for tests and scripts.
  static void SetDependencyStatusOverride(std::optional<DependencyStatus> status);
  // Returns once every pending check has answered.
  static void DrainForTests();

  static constexpr std::size_t kMaxNameLength = 512;
};

}  // namespace engine
