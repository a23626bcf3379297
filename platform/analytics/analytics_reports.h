// The reports of the two analytics services: each report is appended as one JSON line
// to its service's file in the data folder (progression.jsonl, events.jsonl), flushed
// with the line, and kept in a list of this run that tests and scripts read.
//
// Safe to call from any thread. A run is an engine's life: a new engine starts an empty
// list (the files keep growing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/time.h"

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"
std::optional<ProgressionStatus> ParseProgressionStatus(std::string_view name);

enum class AnalyticsService { Progression, Event };

struct AnalyticsReport {
  AnalyticsService service = AnalyticsService::Event;
  WallClock::time_point time;
  ProgressionStatus status = ProgressionStatus::Start;  // progression reports only
  std::string name;  // the progression, or the event's name

  bool operator==(const AnalyticsReport&) const = default;
};

class AnalyticsReports {
 public:
  // Reports of this run from `index` on, in the order they were made.
  static std::vector<AnalyticsReport> ReportsSince(std::size_t index);
  static std::size_t Count();

  // Where the report files go. Until it is set, Application::persistentDataPath is used;
  // with neither, reports are kept in memory only.
  static void SetDataDir(const std::filesystem::path& dir);
  static std::filesystem::path FileFor(AnalyticsService service);  // empty: memory only

  // Appends a report stamped with WallClock::Now(). A service not started yet keeps its
  // reports from the file until Start.
  static void Add(AnalyticsService service, ProgressionStatus status, std::string_view name);
  // Starts writing the service's file, beginning with the reports kept so far. The event
  // service starts with each run; the progression service when it is initialised.
  static void Start(AnalyticsService service);
  static bool IsStarted(AnalyticsService service);

  // Whether the service's file can be appended to (true in memory-only mode).
  static bool FileWritable(AnalyticsService service);

  // Forgets this run's reports and closes the files (a new engine, tests).
  static void ResetRun();

  static constexpr const char* kProgressionFile = "progression.jsonl";
  static constexpr const char* kEventFile = "events.jsonl";
};

// The JSON line a report is written as, without the newline:
//   {"time":"2024-05-01T12:00:00.250Z","status":"start","progression":"Main Menu"}
//   {"time":"2024-05-01T12:00:00.250Z","event":"Main Menu"}
std::string ReportToJsonLine(const AnalyticsReport& report);
// Reads a line written by ReportToJsonLine back; nullopt when it is not one.
std::optional<AnalyticsReport> ParseReportLine(std::string_view line);
// `s` as a JSON string body: quotes, backslashes and control characters escaped, bytes
// that are not UTF-8 replaced with U+FFFD.
std::string JsonEscape(std::string_view s);

}  // namespace engine
