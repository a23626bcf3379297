// The progression analytics service: progression events (a status and a name), written
// to <data folder>/progression.jsonl. Events made before Initialize are kept and written,
// in order, when it runs. Safe to call from any thread.
#pragma once

#include <string_view>

#include "platform/analytics/analytics_reports.h"

namespace engine {

class ProgressionService {
 public:
  static void Initialize();
  static bool IsInitialized();
  // A name that is empty or longer than kMaxNameLength bytes is refused with a warning.
  static void NewProgressionEvent(ProgressionStatus status, std::string_view progression);

  static constexpr std::size_t kMaxNameLength = 512;
};

}  // namespace engine
