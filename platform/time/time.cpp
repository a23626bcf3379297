/*
 * Puts the game clock's statics back to their starting values, and reads the wall clock through
 * one replaceable function that ManualWallClock installs while it lives.
 */
#include "platform/time/time.h"

namespace engine {

void Time::Reset() {
  deltaTime = unscaledDeltaTime = 0;
  time = unscaledTime = fixedTime = fixedUnscaledTime = realtimeSinceStartup = 0;
  frameCount = 0;
  inFixedTimeStep = false;
  timeScale = 1;
  fixedDeltaTime = 0.02f;
  maximumDeltaTime = 0.3333333f;
  timeNs = unscaledTimeNs = 0;
}

namespace {
std::function<WallClock::time_point()>& Source() {
  // A local static is built on first use, so a source can be set even during static
  // initialization.
  static std::function<WallClock::time_point()> source;
  return source;
}
}  // namespace

WallClock::time_point WallClock::Now() {
  auto& s = Source();
  return s ? s() : std::chrono::system_clock::now();
}

std::int64_t WallClock::NowUnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

void WallClock::SetSource(std::function<time_point()> source) { Source() = std::move(source); }

ManualWallClock::ManualWallClock(std::int64_t unixSeconds) : now_(unixSeconds) {
  WallClock::SetSource([this] { return WallClock::time_point(std::chrono::seconds(now_)); });
}

// Returns to the system clock, even if another source was set before this one.
ManualWallClock::~ManualWallClock() { WallClock::SetSource({}); }

}  // namespace engine
