// Analytics: every report goes to the progression service first, then to the event
// service, with the same text.
#pragma once

#include <string>

#include "platform/analytics/analytics_reports.h"
#include "platform/analytics/event_service.h"
#include "platform/core/mono_behaviour.h"

class FireBaseCustomManager : public engine::MonoBehaviour {
  FS_OBJECT(FireBaseCustomManager, engine::MonoBehaviour)
  // The event service's app once its dependency check found everything available.
  const engine::EventApp* FBapp = nullptr;

  void Start() override;
  // Asks the event service to check its dependencies; events are sent either way.
  void CheckForGooglePlayServices();

  // Asks the progression service to initialise (the menu controller, each time it is created).
  static void InitializeProgression();
  // A progression event with `status` and then a logged event, both named `text`.
  static void Report(engine::ProgressionStatus status, const std::string& text);
};
