/*
 * Filters progression names and hands the events to AnalyticsReports, which holds all the state,
 * including whether the service has started in this run.
 */
#include "platform/analytics/progression_service.h"

#include <string>

#include "platform/core/log.h"

namespace engine {

void ProgressionService::Initialize() { AnalyticsReports::Start(AnalyticsService::Progression); }

bool ProgressionService::IsInitialized() { return AnalyticsReports::IsStarted(AnalyticsService::Progression); }

void ProgressionService::NewProgressionEvent(ProgressionStatus status, std::string_view progression) {
  // The limit counts bytes, not characters: 512 pass, 513 are refused.
  if (progression.empty() || progression.size() > kMaxNameLength) {
    Debug::LogWarning("Progression event refused: the name is " +
                      (progression.empty() ? std::string("empty")
                                           : "longer than " + std::to_string(kMaxNameLength) + " bytes"));
    return;
  }
  AnalyticsReports::Add(AnalyticsService::Progression, status, progression);
}

}  // namespace engine
