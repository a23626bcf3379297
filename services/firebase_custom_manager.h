// Analytics: every report goes to the progression service first, then to the event service,
// with the same text. This version keeps the reports of the run in memory, in the order they
// were sent, until the outside services are connected.
#pragma once

#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"

enum class ProgressionStatus { Start, Complete, Fail };

struct AnalyticsReport {
  enum class Service { Progression, Event };
  Service service = Service::Progression;
  ProgressionStatus status = ProgressionStatus::Start;  // progression reports only
  std::string text;
};

class FireBaseCustomManager : public engine::MonoBehaviour {
  FS_OBJECT(FireBaseCustomManager, engine::MonoBehaviour)
  // Asks the progression service to initialise (the menu controller, each time it is created).
  static void InitializeProgression();
  // A progression event with `status` and then a logged event, both named `text`.
  static void Report(ProgressionStatus status, const std::string& text);

  // What was sent this run, oldest first, and how often the progression service was started.
  static const std::vector<AnalyticsReport>& sent();
  static int progressionInitCount();
};
