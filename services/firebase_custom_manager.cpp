#include "services/firebase_custom_manager.h"

#include "platform/core/engine.h"
#include "platform/core/register.h"

FS_REGISTER(FireBaseCustomManager) {}

namespace {
std::vector<AnalyticsReport>& Sent() {
  static std::vector<AnalyticsReport> s;
  return s;
}
int& InitCount() {
  static int n = 0;
  return n;
}
[[maybe_unused]] const bool resetRegistered = (engine::RegisterStaticReset([] {
                                                 Sent().clear();
                                                 InitCount() = 0;
                                               }),
                                               true);
}  // namespace

void FireBaseCustomManager::InitializeProgression() { ++InitCount(); }

void FireBaseCustomManager::Report(ProgressionStatus status, const std::string& text) {
  // A long run must not grow without bound: the oldest half goes.
  constexpr std::size_t kKeep = 4096;
  if (Sent().size() >= kKeep) Sent().erase(Sent().begin(), Sent().begin() + kKeep / 2);
  Sent().push_back({AnalyticsReport::Service::Progression, status, text});
  Sent().push_back({AnalyticsReport::Service::Event, status, text});
}

const std::vector<AnalyticsReport>& FireBaseCustomManager::sent() { return Sent(); }
int FireBaseCustomManager::progressionInitCount() { return InitCount(); }
