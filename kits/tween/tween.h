// Tweening kit: moves, scales and rotates objects over time with easing.
//
//   Tween::MoveTo(item, target, 0.5f, {.ease = Ease::EaseInOutBack});
//   Tween::RotateBy(gun, TweenArgs::Hash("z", 180, "delay", 0.1, "time", 0.5, "easeType", "linear"));
//
// Tweens are addressed by the object they animate: Stop(object) ends all of them. One
// system advances every tween once a frame, after Update and the timed sequences, so
// LateUpdate sees the new pose. A tween counts from the frame after it was started, holds
// while its object is hidden, and stops quietly (no callback) when its object is
// destroyed. A new move, scale or rotation replaces the one of the same kind still
// running on that object: at once, or when its delay is over; other kinds run side by side.
// Nothing allocates per frame once a tween runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kits/tween/ease.h"
#include "kits/tween/tween_args.h"
#include "platform/core/engine.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kits::tween {

// How a tween runs. Defaults: no delay, ease-out-quad, scaled time, world space.
struct TweenOptions {
  float delay = 0;                  // seconds before it starts (same clock as the tween)
  Ease ease = Ease::EaseOutQuad;
  bool ignoreTimeScale = false;     // count unscaled time: runs while the game is paused
  bool local = false;               // MoveTo: the target is a local position
  std::function<void()> onComplete = nullptr;  // after the last step; not when stopped or destroyed
};

// The time of a tween given by name without "time".
inline constexpr float kDefaultTweenTime = 1.0f;

// Names one started tween. Empty when the tween was refused.
struct TweenHandle {
  std::uint64_t serial = 0;
  explicit operator bool() const { return serial != 0; }
};

class Tween : public engine::Object {
  FS_OBJECT(Tween, engine::Object)
  // `time` in seconds (>= 0). Refused with a logged message when the object is missing
  // or a number is negative or not finite.
  static TweenHandle MoveTo(engine::GameObject* go, engine::Vector3 target, float time,
                            TweenOptions options = {});
  static TweenHandle ScaleTo(engine::GameObject* go, engine::Vector3 target, float time,
                             TweenOptions options = {});
  // Turns the local rotation by Euler angles in degrees (about its own axes).
  static TweenHandle RotateBy(engine::GameObject* go, engine::Vector3 degrees, float time,
                              TweenOptions options = {});
  // Turns the local rotation to Euler angles in degrees, the short way.
  static TweenHandle RotateTo(engine::GameObject* go, engine::Vector3 eulerDegrees, float time,
                              TweenOptions options = {});
  // Calls onUpdate with a value eased from `from` to `to`. `owner` (optional) ties the
  // tween to an object: it holds while it is hidden and ends when it is destroyed.
  static TweenHandle ValueTo(engine::GameObject* owner, float from, float to, float time,
                             std::function<void(float)> onUpdate, TweenOptions options = {});

  // Parameters by name (see tween_args.h). Rotation amounts given this way are in full
  // turns: "z" 0.5 is half a turn.
  static TweenHandle MoveTo(engine::GameObject* go, const TweenArgs& args);
  static TweenHandle ScaleTo(engine::GameObject* go, const TweenArgs& args);
  static TweenHandle RotateBy(engine::GameObject* go, const TweenArgs& args);

  // Ends every tween of the object where it stands; no callbacks run.
  static void Stop(engine::GameObject* go);
  static void Stop(TweenHandle h);
  static bool IsTweening(engine::GameObject* go);
  static bool IsRunning(TweenHandle h);
  static int RunningCount();
};

enum class TweenKind : std::uint8_t { Move, Scale, RotateBy, RotateTo, Value };

// The per-frame driver behind Tween (one per engine).
class TweenSystem final : public engine::EngineSystem {
 public:
  TweenSystem();
  void AfterSequences() override;
  void OnObjectDestroyed(engine::GameObject* go) override;

  struct Request {
    TweenKind kind = TweenKind::Move;
    engine::GameObject* target = nullptr;
    engine::Vector3 to;
    std::uint8_t axes = 7;          // Move/Scale: which of x, y, z the target sets
    float from = 0, toValue = 0;    // Value
    float time = 0;
    TweenOptions options;
    std::function<void(float)> onUpdate;
  };
  TweenHandle Start(Request req);
  void Stop(engine::GameObject* go);
  void Stop(TweenHandle h);
  bool IsTweening(const engine::GameObject* go) const;
  bool IsRunning(TweenHandle h) const;
  int RunningCount() const;

 private:
  struct Active {
    std::uint64_t serial = 0;
    TweenKind kind = TweenKind::Move;
    bool local = false;
    bool ignoreTimeScale = false;
    bool started = false;
    bool dead = false;
    std::uint8_t axes = 7;
    Ease ease = Ease::Linear;
    int startFrame = 0;
    engine::Ref<engine::GameObject> target;
    bool hasTarget = false;
    engine::Vector3 from, to;
    engine::Quaternion qFrom, qTo;
    float vFrom = 0, vTo = 0;
    std::int64_t delayNs = 0, durationNs = 0, elapsedNs = 0;
    // Kept apart so that it stays put while it runs, whatever it starts.
    std::unique_ptr<std::function<void(float)>> onUpdate;
    std::function<void()> onComplete;
  };
  void Begin(std::size_t i, engine::GameObject* go);
  void EndOlderOfSameKind(const Active& a, const engine::GameObject* go);
  void Apply(std::size_t i, engine::GameObject* go, float eased);

  std::vector<Active> active_;
  std::vector<std::function<void()>> completed_;
  std::uint64_t nextSerial_ = 0;
  std::int64_t lastScaledNs_ = 0;
  std::int64_t lastUnscaledNs_ = 0;
};

}  // namespace kits::tween
