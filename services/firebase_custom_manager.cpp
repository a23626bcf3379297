/*
 * Obtains the event service's app through an asynchronous dependency check and, independently of
 * that check, forwards progression reports to both analytics services.
 */
#include "services/firebase_custom_manager.h"

#include "platform/analytics/event_service.h"
#include "platform/analytics/progression_service.h"
#include "platform/core/register.h"
#include "services/tessel_main_thread.h"

FS_REGISTER(FireBaseCustomManager) {
  t.Property<bool>("FBapp", [](FireBaseCustomManager& f) { return f.FBapp != nullptr; }, nullptr);
  t.Op("CheckForGooglePlayServices", &FireBaseCustomManager::CheckForGooglePlayServices);
}

void FireBaseCustomManager::Start() { CheckForGooglePlayServices(); }

void FireBaseCustomManager::CheckForGooglePlayServices() {
  engine::Ref<FireBaseCustomManager> self(this);
  engine::EventService::CheckAndFixDependenciesAsync([self](engine::DependencyStatus status) {
    // Any other status leaves FBapp as it was, null at first; Report does not read it, so reports
    // go out regardless.
    if (status != engine::DependencyStatus::Available) return;
    // The answer comes on the service's worker; the field is set on the main loop.
    TesselMainThread::AddJob([self] {
      // The component may be gone by the time the queued job runs, so the Ref is resolved here and
      // not on the worker.
      if (FireBaseCustomManager* f = self.Get()) f->FBapp = engine::EventService::DefaultApp();
    });
  });
}

void FireBaseCustomManager::InitializeProgression() { engine::ProgressionService::Initialize(); }

void FireBaseCustomManager::Report(engine::ProgressionStatus status, const std::string& text) {
  engine::ProgressionService::NewProgressionEvent(status, text);
  engine::EventService::LogEvent(text);
}
