// Game time. The engine advances it once per frame; behaviours read the statics.
//
// Time is counted in integer nanoseconds so that long runs do not drift; a wait ends in
// the first frame whose (scaled or unscaled) time reaches its end.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

struct Time {
  // Read by game code. deltaTime is fixedDeltaTime inside FixedUpdate.
  static inline float deltaTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline float time = 0;           // scaled seconds since start
  static inline float unscaledTime = 0;
  static inline float fixedTime = 0;
  static inline float fixedUnscaledTime = 0;
  static inline float realtimeSinceStartup = 0;
  static inline int frameCount = 0;
  static inline bool inFixedTimeStep = false;
  // Written by game code; read by the engine every frame.
  static inline float timeScale = 1;
  static inline float fixedDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 0.3333333f;  // a stall catches up at most this much

  // The exact clocks, in nanoseconds.
  static inline std::int64_t timeNs = 0;
  static inline std::int64_t unscaledTimeNs = 0;

  static constexpr std::int64_t kNsPerSecond = 1'000'000'000;
  static std::int64_t ToNs(double seconds) {
    return static_cast<std::int64_t>(seconds * 1e9 + (seconds >= 0 ? 0.5 : -0.5));
  }
  // A wait whose end is within this of now has been reached: the per-frame rounding to
  // whole nanoseconds must not push a wait one frame late.
  static constexpr std::int64_t kReachTolerance = 1000;
  static bool Reached(std::int64_t nowNs, std::int64_t endNs) { return nowNs + kReachTolerance >= endNs; }

  static void Reset();
};

// The date and time of day, which tests replace (daily rewards and timestamps read it).
class WallClock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  static time_point Now();
  static std::int64_t NowUnixSeconds();
  // Replaces the clock; an empty function restores the system clock.
  static void SetSource(std::function<time_point()> source);
};

// A clock that tests set and move by hand.
class ManualWallClock {
 public:
  explicit ManualWallClock(std::int64_t unixSeconds);
  ~ManualWallClock();
  void Set(std::int64_t unixSeconds) { now_ = unixSeconds; }
  void Advance(std::int64_t seconds) { now_ += seconds; }
  std::int64_t now() const { return now_; }

 private:
  std::int64_t now_;
};

}  // namespace engine
