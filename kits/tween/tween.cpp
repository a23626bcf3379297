/*
 * Starts, advances and ends tweens. The typed calls and the calls with named arguments both build
 * a Request, which is checked and then stored by TweenSystem::Start as an entry in active_. Once a
 * frame AfterSequences adds the elapsed time to each entry that is due, captures the start pose
 * when the delay is over, applies the eased pose or value, and queues completion callbacks. Ending
 * a tween only marks its entry dead; entries are erased at one place, after the loop, so indexes
 * stay valid while callbacks start or stop tweens.
 */
#include "kits/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/time/time.h"

namespace kits::tween {

using engine::GameObject;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

namespace {

constexpr std::size_t kInitialCapacity = 64;

// Null, with a logged error, when no engine runs. The Stop and query calls look up the engine
// themselves instead, so without one they quietly do nothing or report no tweens.
TweenSystem* System(const char* what) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) {
    engine::Debug::LogError(std::string(what) + ": no engine is running");
    return nullptr;
  }
  return &e->System<TweenSystem>();
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The common checks of every way to start a tween; logs what was wrong.
bool Valid(const char* what, const GameObject* go, bool needObject, float time, const TweenOptions& o,
           Vector3 v = Vector3::zero) {
  // Only the first problem found is reported. The isfinite tests are needed beside the < 0 tests
  // because a NaN compares false with everything and would slip through.
  std::string err;
  if (needObject && !go) err = "no object given";
  else if (!std::isfinite(time) || time < 0) err = "time must be a number >= 0, given " + std::to_string(time);
  else if (!std::isfinite(o.delay) || o.delay < 0)
    err = "delay must be a number >= 0, given " + std::to_string(o.delay);
  else if (!Finite(v)) err = "the target is not a finite vector";
  if (err.empty()) return true;
  engine::Debug::LogError(std::string("Tween.") + what + ": " + err);
  return false;
}

TweenHandle StartChecked(const char* what, TweenSystem::Request req) {
  // Only a value tween may come without an object; the other kinds need a transform to write to.
  if (!Valid(what, req.target, req.kind != TweenKind::Value, req.time, req.options, req.to)) return {};
  TweenSystem* s = System(what);
  return s ? s->Start(std::move(req)) : TweenHandle{};
}

TweenHandle FromArgs(const char* what, const char* vectorKey, TweenKind kind, GameObject* go,
                     const TweenArgs& args, float amountScale) {
  TweenSystem::Request req;
  req.kind = kind;
  req.target = go;
  TweenArgs::Resolved r;
  std::string err;
  if (!args.Resolve(std::string("Tween.") + what, vectorKey, kind == TweenKind::Move, r, req.options, err)) {
    engine::Debug::LogError(err);
    return {};
  }
  // Scaled before the checks in StartChecked, so an amount that overflows to infinity is refused.
  // For RotateBy the scale is 360: 0.5 turns become 180 degrees.
  req.to = r.vector * amountScale;
  req.axes = r.axes;
  req.time = r.hasTime ? r.time : kDefaultTweenTime;
  return StartChecked(what, std::move(req));
}

}  // namespace

// ---- Tween --------------------------------------------------------------------------

TweenHandle Tween::MoveTo(GameObject* go, Vector3 target, float time, TweenOptions options) {
  // The braces fill Request by position: kind, target, to, axes, from, toValue, time, options,
  // onUpdate. Reordering its fields means changing each of these calls. Axes 7 has the bits for x,
  // y and z set.
  return StartChecked("MoveTo", {TweenKind::Move, go, target, 7, 0, 0, time, std::move(options), {}});
}
TweenHandle Tween::ScaleTo(GameObject* go, Vector3 target, float time, TweenOptions options) {
  return StartChecked("ScaleTo", {TweenKind::Scale, go, target, 7, 0, 0, time, std::move(options), {}});
}
TweenHandle Tween::RotateBy(GameObject* go, Vector3 degrees, float time, TweenOptions options) {
  return StartChecked("RotateBy", {TweenKind::RotateBy, go, degrees, 7, 0, 0, time, std::move(options), {}});
}
TweenHandle Tween::RotateTo(GameObject* go, Vector3 euler, float time, TweenOptions options) {
  return StartChecked("RotateTo", {TweenKind::RotateTo, go, euler, 7, 0, 0, time, std::move(options), {}});
}
TweenHandle Tween::ValueTo(GameObject* owner, float from, float to, float time, std::function<void(float)> onUpdate,
                           TweenOptions options) {
  // Checked here because the common checks look only at the vector, which a value tween leaves at
  // zero, and Apply calls the function without testing it.
  if (!onUpdate || !std::isfinite(from) || !std::isfinite(to)) {
    engine::Debug::LogError(!onUpdate ? "Tween.ValueTo: no update function given"
                                      : "Tween.ValueTo: the values must be finite numbers");
    return {};
  }
  return StartChecked("ValueTo", {TweenKind::Value, owner, Vector3::zero, 7, from, to, time, std::move(options),
                                  std::move(onUpdate)});
}

TweenHandle Tween::MoveTo(GameObject* go, const TweenArgs& args) {
  return FromArgs("MoveTo", "position", TweenKind::Move, go, args, 1.0f);
}
TweenHandle Tween::ScaleTo(GameObject* go, const TweenArgs& args) {
  return FromArgs("ScaleTo", "scale", TweenKind::Scale, go, args, 1.0f);
}
TweenHandle Tween::RotateBy(GameObject* go, const TweenArgs& args) {
  return FromArgs("RotateBy", "amount", TweenKind::RotateBy, go, args, 360.0f);
}

void Tween::Stop(GameObject* go) {
  if (!go) return;
  if (auto* e = engine::Engine::Current()) e->System<TweenSystem>().Stop(go);
}
void Tween::Stop(TweenHandle h) {
  if (auto* e = engine::Engine::Current()) e->System<TweenSystem>().Stop(h);
}
bool Tween::IsTweening(GameObject* go) {
  auto* e = engine::Engine::Current();
  return e && go && e->System<TweenSystem>().IsTweening(go);
}
bool Tween::IsRunning(TweenHandle h) {
  auto* e = engine::Engine::Current();
  return e && e->System<TweenSystem>().IsRunning(h);
}
int Tween::RunningCount() {
  auto* e = engine::Engine::Current();
  return e ? e->System<TweenSystem>().RunningCount() : 0;
}

namespace {
// MoveTo, ScaleTo, RotateBy and Stop are overloaded, so these wrappers give the script binding one
// plain function for each name, and a bool in place of the handle.
bool ScriptMoveTo(GameObject* go, Vector3 target, float time) { return bool(Tween::MoveTo(go, target, time)); }
bool ScriptScaleTo(GameObject* go, Vector3 target, float time) { return bool(Tween::ScaleTo(go, target, time)); }
bool ScriptRotateBy(GameObject* go, Vector3 degrees, float time) { return bool(Tween::RotateBy(go, degrees, time)); }
void ScriptStop(GameObject* go) { Tween::Stop(go); }
bool ScriptIsTweening(GameObject* go) { return Tween::IsTweening(go); }
}  // namespace

// Scripts start tweens with the default options; each returns whether it was accepted.
FS_REGISTER(Tween) {
  t.Namespace("kits.tween");
  t.StaticOp("MoveTo", &ScriptMoveTo);
  t.StaticOp("ScaleTo", &ScriptScaleTo);
  t.StaticOp("RotateBy", &ScriptRotateBy);
  t.StaticOp("Stop", &ScriptStop);
  t.StaticOp("IsTweening", &ScriptIsTweening);
  t.StaticOp("RunningCount", &Tween::RunningCount);
}

// ---- TweenSystem ----------------------------------------------------------------------

TweenSystem::TweenSystem() : lastScaledNs_(Time::timeNs), lastUnscaledNs_(Time::unscaledTimeNs) {
  // The clocks were read at construction, so the first step does not count time from before the
  // system existed. The reserved room only postpones growth; more tweens than this still fit.
  active_.reserve(kInitialCapacity);
  completed_.reserve(kInitialCapacity);
}

TweenHandle TweenSystem::Start(Request req) {
  Active a;
  // Counts from 1, which leaves serial 0 to mean an empty handle. Higher serials are newer, and
  // EndOlderOfSameKind relies on that.
  a.serial = ++nextSerial_;
  a.kind = req.kind;
  a.local = req.options.local;
  a.ignoreTimeScale = req.options.ignoreTimeScale;
  a.axes = req.axes;
  a.ease = req.options.ease;
  // AfterSequences skips the entry during this frame, so it is not charged for time that passed
  // before it was started.
  a.startFrame = Time::frameCount;
  a.target = req.target;
  // Remembered separately because the reference reads null once the object is destroyed; this
  // tells such a tween from a value tween that never had an owner.
  a.hasTarget = req.target != nullptr;
  a.to = req.to;
  a.vFrom = req.from;
  a.vTo = req.toValue;
  a.delayNs = Time::ToNs(req.options.delay);
  a.durationNs = Time::ToNs(req.time);
  if (req.onUpdate) a.onUpdate = std::make_unique<std::function<void(float)>>(std::move(req.onUpdate));
  a.onComplete = std::move(req.options.onComplete);
  // Stored before the call below, which recognises the new entry by its address within active_.
  active_.push_back(std::move(a));
  // Without a delay it takes over now, so the one it replaces stops where it stands.
  if (active_.back().delayNs == 0) EndOlderOfSameKind(active_.back(), req.target);
  return {active_.back().serial};
}

// Marks only, since a callback may call this while AfterSequences walks the list. The completion
// callback is not queued for an entry marked here.
void TweenSystem::Stop(GameObject* go) {
  for (Active& a : active_)
    if (a.hasTarget && a.target == go) a.dead = true;
}

// An empty handle matches nothing, as no entry has serial 0.
void TweenSystem::Stop(TweenHandle h) {
  for (Active& a : active_)
    if (a.serial == h.serial) a.dead = true;
}

// Tweens still waiting out their delay, or held because the object is hidden, count as well.
bool TweenSystem::IsTweening(const GameObject* go) const {
  for (const Active& a : active_)
    if (!a.dead && a.hasTarget && a.target.Get() == go) return true;
  return false;
}

bool TweenSystem::IsRunning(TweenHandle h) const {
  if (!h) return false;
  for (const Active& a : active_)
    if (a.serial == h.serial) return !a.dead;
  return false;
}

// Dead entries may still be in the list until the next erase, so its size would count too many.
int TweenSystem::RunningCount() const {
  int n = 0;
  for (const Active& a : active_) n += !a.dead;
  return n;
}

void TweenSystem::OnObjectDestroyed(GameObject* go) {
  // Dropped without callbacks: the object they were for is gone.
  for (Active& a : active_)
    if (a.hasTarget && a.target.Get() == go) a.dead = true;
}

// Only older serials are ended. With tween 5 delayed by 1 s and tween 6 by 3 s, tween 5 begins at
// 1 s and leaves 6 waiting; at 3 s tween 6 begins and ends 5. Entries still in their delay are
// ended too.
void TweenSystem::EndOlderOfSameKind(const Active& a, const GameObject* go) {
  // The newest tween of a kind owns that part of the pose.
  if (a.kind == TweenKind::Value || !go) return;
  // Both rotation kinds write the local rotation, so they replace each other.
  auto rotation = [](TweenKind k) { return k == TweenKind::RotateBy || k == TweenKind::RotateTo; };
  for (Active& o : active_) {
    if (&o == &a || o.dead || !o.hasTarget || o.serial >= a.serial) continue;
    const bool same = rotation(a.kind) ? rotation(o.kind) : o.kind == a.kind;
    if (same && o.target.Get() == go) o.dead = true;
  }
}

// Runs once per tween, at its first step after the delay, so the start pose includes any movement
// made while it waited. Only a value tween can get here with a null `go`, and it never uses `t`.
void TweenSystem::Begin(std::size_t i, GameObject* go) {
  Active& a = active_[i];
  a.started = true;
  EndOlderOfSameKind(a, go);
  engine::Transform* t = go ? go->transform() : nullptr;
  // An axis whose bit is off gets its current value as target and so stays constant. With axes 4,
  // position (1, 2, 3) and target (0, 0, 5), the target becomes (1, 2, 5). Those axes are still
  // written each step, which overrides other changes to them.
  auto mixAxes = [&](Vector3 current) {
    for (int k = 0; k < 3; ++k)
      if (!(a.axes & (1u << k))) a.to[k] = current[k];
    a.from = current;
  };
  switch (a.kind) {
    case TweenKind::Move: mixAxes(a.local ? t->localPosition() : t->position()); break;
    case TweenKind::Scale: mixAxes(t->localScale()); break;
    case TweenKind::RotateBy: a.qFrom = t->localRotation(); break;
    case TweenKind::RotateTo:
      a.qFrom = t->localRotation();
      a.qTo = Quaternion::Euler(a.to);
      break;
    case TweenKind::Value: break;
  }
}

void TweenSystem::Apply(std::size_t i, GameObject* go, float e) {
  Active& a = active_[i];
  engine::Transform* t = go ? go->transform() : nullptr;
  switch (a.kind) {
    case TweenKind::Move: {
      // Unclamped because back and spring curves leave 0..1: from 0 to 10 with e = 1.1 must give
      // 11.
      const Vector3 p = Vector3::LerpUnclamped(a.from, a.to, e);
      if (a.local) t->SetLocalPosition(p);
      else t->SetPosition(p);
      break;
    }
    case TweenKind::Scale: t->SetLocalScale(Vector3::LerpUnclamped(a.from, a.to, e)); break;
    // Scales the angles rather than blending two rotations, so whole turns survive: 360 degrees is
    // at 180 when e = 0.5, whereas start and end rotations alone would look the same.
    case TweenKind::RotateBy: t->SetLocalRotation(a.qFrom * Quaternion::Euler(a.to * e)); break;
    case TweenKind::RotateTo: t->SetLocalRotation(Quaternion::SlerpUnclamped(a.qFrom, a.qTo, e)); break;
    case TweenKind::Value: {
      const float v = a.vFrom + (a.vTo - a.vFrom) * e;
      // The callback may start or stop tweens: `a` may move, the function does not.
      std::function<void(float)>* fn = a.onUpdate.get();
      (*fn)(v);
      break;
    }
  }
}

void TweenSystem::AfterSequences() {
  // Both clocks are read and stored on every call, even with no tweens, so a later tween never
  // receives a backlog.
  const std::int64_t scaledDt = Time::timeNs - lastScaledNs_;
  const std::int64_t unscaledDt = Time::unscaledTimeNs - lastUnscaledNs_;
  lastScaledNs_ = Time::timeNs;
  lastUnscaledNs_ = Time::unscaledTimeNs;

  const std::size_t n = active_.size();  // tweens started by callbacks wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    if (active_[i].dead || active_[i].startFrame == Time::frameCount) continue;
    GameObject* go = active_[i].target.Get();
    // A value tween without an owner passes this test and runs on with a null `go`.
    if (active_[i].hasTarget && !go) {
      active_[i].dead = true;
      continue;
    }
    // Skipped before time is added, so the delay stands still as well and the tween resumes where
    // it was.
    if (go && !go->activeInHierarchy()) continue;  // holds while hidden

    Active& a = active_[i];
    a.elapsedNs += a.ignoreTimeScale ? unscaledDt : scaledDt;
    if (!Time::Reached(a.elapsedNs, a.delayNs)) continue;
    if (!a.started) Begin(i, go);
    if (active_[i].dead) continue;

    // Time beyond the delay counts towards the tween: a 100 ms delay passed at 116 ms starts it 16
    // ms in.
    const std::int64_t into = active_[i].elapsedNs - active_[i].delayNs;
    const std::int64_t dur = active_[i].durationNs;
    const bool done = Time::Reached(into, dur);
    // Divided as doubles, since a float cannot hold large nanosecond counts exactly. 250 ms into 1
    // s gives 0.25, which ease-out-quad turns into 1 - 0.5625 = 0.4375.
    const float f = done ? 1.0f : static_cast<float>(static_cast<double>(into) / static_cast<double>(dur));
    Apply(i, go, Evaluate(active_[i].ease, f));
    Active& b = active_[i];  // re-read: a value callback may have added tweens
    // The value callback may have stopped this very tween in its last step; then no completion is
    // queued.
    if (done && !b.dead) {
      b.dead = true;
      if (b.onComplete) completed_.push_back(std::move(b.onComplete));
    }
  }

  // No update function is running any more, so destroying entries together with their functions
  // cannot pull one away in mid-call.
  active_.erase(std::remove_if(active_.begin(), active_.end(), [](const Active& a) { return a.dead; }),
                active_.end());
  // Callbacks last: they may start new tweens on the same objects.
  for (std::size_t i = 0; i < completed_.size(); ++i) {
    // The local ends with each pass, so whatever the callback captured is released right after it
    // ran.
    auto fn = std::move(completed_[i]);
    fn();
  }
  // Clearing keeps the capacity, so later frames can queue callbacks without allocating the list
  // again.
  completed_.clear();
}

}  // namespace kits::tween
