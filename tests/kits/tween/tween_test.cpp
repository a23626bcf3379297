// Tweening kit: timing, easing, time scale, named parameters and object lifetime.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kits/tween/ease.h"
#include "kits/tween/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/time/time.h"

using namespace engine;
using namespace kits::tween;

namespace {

// Sixty of these make one second, so the tests can name the very frame on which a tween has to
// end.
constexpr double kFrame = 1.0 / 60.0;

class TweenKit : public ::testing::Test {
 protected:
  // Rounds to the nearest whole number of frames, since a quotient such as 0.5 / kFrame may come
  // out just under 30. A time that is no multiple of dt is therefore not run exactly.
  void Run(double seconds, double dt = kFrame) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) e.Frame(dt);
  }
  Engine e;
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Relies on the curves being numbered from 0 without gaps and on Spring being the last; a curve
  // added after Spring would go untested until this bound is moved.
  for (int i = 0; i <= static_cast<int>(Ease::Spring); ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_FLOAT_EQ(Evaluate(ease, 0), 0) << EaseName(ease);
    // Just short of the end, so that a curve which reaches 1 only by a jump at the last value
    // fails.
    EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-6f), 1, 1e-4) << EaseName(ease);
    EXPECT_FLOAT_EQ(Evaluate(ease, 1), 1) << EaseName(ease);
    Ease parsed;
    // Has to be an ASSERT: parsed is not initialised, and comparing it after a failed parse would
    // read an indeterminate value.
    ASSERT_TRUE(ParseEase(EaseName(ease), parsed));
    EXPECT_EQ(parsed, ease);
  }
  Ease e;
  // Names are matched without regard to case.
  EXPECT_TRUE(ParseEase("EASEINOUTBACK", e));
  EXPECT_EQ(e, Ease::EaseInOutBack);
  EXPECT_FALSE(ParseEase("easeInOutBounce", e));
}

TEST_F(TweenKit, MoveArrivesOnTimeAndEaseInOutBackOvershootsBothWays) {
  GameObject* go = GameObject::Create("Item");
  int completed = 0;
  Tween::MoveTo(go, Vector3(10, 0, 0), 1.0f, {.ease = Ease::EaseInOutBack, .onComplete = [&] { ++completed; }});
  float lowest = 0, highest = 0;
  // Stops after 59 frames, one short of the full second, so that the state just before arrival can
  // be checked as well.
  for (int frame = 1; frame < 60; ++frame) {
    e.Frame(kFrame);
    const float x = go->transform()->position().x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  EXPECT_LT(lowest, -0.5f);   // backs off before it goes
  EXPECT_GT(highest, 10.5f);  // and passes the target before it settles
  EXPECT_TRUE(Tween::IsTweening(go));
  EXPECT_EQ(completed, 0);
  e.Frame(kFrame);  // the 60th frame: one second
  EXPECT_EQ(go->transform()->position(), Vector3(10, 0, 0));
  EXPECT_FALSE(Tween::IsTweening(go));
  EXPECT_EQ(completed, 1);
  // Runs on past the end to show that the callback is not called a second time.
  Run(0.5);
  EXPECT_EQ(completed, 1);
}

// Starts a half-second move in its first Update, as game code does.
class StartsAMove : public MonoBehaviour {
  FS_OBJECT(StartsAMove, MonoBehaviour)
  void Update() override {
    // Without the flag each Update would start the move again from wherever the object had got to,
    // replacing the one under way, and it would never arrive on time.
    if (!started) Tween::MoveTo(gameObject(), Vector3(0, 0, 6), 0.5f, {.ease = Ease::Linear});
    started = true;
  }
  bool started = false;
};
FS_REGISTER(StartsAMove) {}

TEST_F(TweenKit, ATweenStartedDuringAFrameCountsFromTheNextOne) {
  Tween::ScaleTo(GameObject::Create("Other"), Vector3(2, 2, 2), 5.0f);  // tweening is under way
  Run(0.5);
  GameObject* go = GameObject::Create("Item");
  go->AddComponent<StartsAMove>();
  e.Frame(kFrame);  // started here: this frame's time was spent before it
  EXPECT_EQ(go->transform()->position(), Vector3::zero);
  // This is 29 frames. Had the starting frame been counted, the 30 frames of the half second would
  // be used up here and the tween already over; instead it ends on the next frame.
  Run(0.5 - kFrame);
  EXPECT_TRUE(Tween::IsTweening(go));
  e.Frame(kFrame);
  EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 6));
}

TEST_F(TweenKit, DelayHoldsTheStartAndLocalMovesUseTheParentSpace) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition(Vector3(100, 0, 0));
  GameObject* world = GameObject::Create("World");
  GameObject* local = GameObject::Create("Local", parent->transform());
  // Zero in the parent's space, so the object starts at (100, 0, 0) in the world and the two
  // spaces give different results.
  local->transform()->SetLocalPosition(Vector3::zero);
  const TweenOptions o{.delay = 0.5f, .ease = Ease::Linear};
  Tween::MoveTo(world, Vector3(0, 4, 0), 0.5f, o);
  TweenOptions ol = o;
  ol.local = true;
  Tween::MoveTo(local, Vector3(0, 4, 0), 0.5f, ol);

  Run(0.5);  // the delay has just run out: nothing has moved yet
  EXPECT_EQ(world->transform()->position(), Vector3::zero);
  EXPECT_EQ(local->transform()->localPosition(), Vector3::zero);
  Run(0.25);
  // Half of the half-second move, counted from the end of the delay: 4 * 0.5 = 2.
  EXPECT_NEAR(world->transform()->position().y, 2.0f, 1e-3f);
  Run(0.25);
  EXPECT_EQ(world->transform()->position(), Vector3(0, 4, 0));
  EXPECT_EQ(local->transform()->localPosition(), Vector3(0, 4, 0));
  // Taken as a world position, the same target would have ended at x = 0, away from the parent.
  EXPECT_EQ(local->transform()->position(), Vector3(100, 4, 0));
}

TEST_F(TweenKit, PausedScaledTweenHoldsWhileUnscaledOneGoesOn) {
  GameObject* scaled = GameObject::Create("Scaled");
  GameObject* unscaled = GameObject::Create("Popup");
  Tween::ScaleTo(scaled, Vector3(3, 3, 3), 1.0f, {.ease = Ease::Linear});
  Tween::ScaleTo(unscaled, Vector3(3, 3, 3), 1.0f, {.ease = Ease::Linear, .ignoreTimeScale = true});
  // Stops scaled time only. The frames below still pass their full length to the tween that
  // ignores the scale.
  Time::timeScale = 0;
  Run(0.5);
  EXPECT_EQ(scaled->transform()->localScale(), Vector3::one);
  // Halfway from a scale of 1 to 3.
  EXPECT_NEAR(unscaled->transform()->localScale().x, 2.0f, 1e-3f);
  Run(0.5);
  EXPECT_EQ(unscaled->transform()->localScale(), Vector3(3, 3, 3));
  EXPECT_TRUE(Tween::IsTweening(scaled));
  Time::timeScale = 1;
  Run(0.5);
  // The paused second did not count: the tween is at its halfway point half a second after time
  // resumes, not at its end.
  EXPECT_NEAR(scaled->transform()->localScale().x, 2.0f, 1e-3f);
  Run(0.5);
  EXPECT_EQ(scaled->transform()->localScale(), Vector3(3, 3, 3));
}

TEST_F(TweenKit, RotateByTurnsTheLocalRotation) {
  struct Case {
    const char* what;
    bool byName;   // "z" in full turns, else degrees
    float z;
    Vector3 rightAtEnd;
  };
  const Case cases[] = {
      {"180 degrees", false, 180, Vector3(-1, 0, 0)},
      {"half a turn by name", true, 0.5f, Vector3(-1, 0, 0)},
      {"180 full turns by name", true, 180, Vector3(1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* gun = GameObject::Create("MiniGun");
    const float degrees = c.byName ? c.z * 360.0f : c.z;
    if (c.byName) {
      ASSERT_TRUE(Tween::RotateBy(gun, TweenArgs::Hash("z", c.z, "delay", 0.1, "time", 0.5, "easeType", "linear")));
    } else {
      ASSERT_TRUE(Tween::RotateBy(gun, Vector3(0, 0, c.z), 0.5f, {.delay = 0.1f, .ease = Ease::Linear}));
    }
    // One frame as long as the delay uses it up exactly, so that the next frame is spent wholly on
    // turning.
    e.Frame(0.1);  // the delay ends: not turned yet
    EXPECT_EQ(gun->transform()->right(), Vector3(1, 0, 0));
    // For 180 degrees this is 0.25 s, for 64800 degrees about 0.0007 s. Reading turns as degrees,
    // or the other way round, would miss the quarter turn.
    e.Frame(0.5 * 90.0 / degrees);  // a quarter turn's share of the time
    const Vector3 r = gun->transform()->right();
    EXPECT_NEAR(r.x, 0, 1e-3f);
    EXPECT_NEAR(r.y, 1, 1e-3f);  // +X turns towards +Y about +Z
    // Longer than what is left in each case, so the rotation has finished. The coarse 0.05 s steps
    // must not carry it past its end.
    Run(0.5, 0.05);
    EXPECT_FALSE(Tween::IsTweening(gun));
    EXPECT_NEAR((gun->transform()->right() - c.rightAtEnd).magnitude(), 0, 1e-3f);
  }
}

TEST_F(TweenKit, NewTweenOfAKindReplacesTheRunningOneOthersRunTogether) {
  GameObject* go = GameObject::Create("Item");
  bool firstDone = false;
  Tween::MoveTo(go, Vector3(10, 0, 0), 1.0f, {.ease = Ease::Linear, .onComplete = [&] { firstDone = true; }});
  Tween::ScaleTo(go, Vector3(2, 2, 2), 1.0f, {.ease = Ease::Linear});
  Run(0.5);
  // Same kind as the first move, so it takes its place; the scaling is of another kind and goes
  // on.
  Tween::MoveTo(go, Vector3(0, 0, 10), 0.5f, {.ease = Ease::Linear});
  Run(0.25);
  // The new move took over from where the first had got to (x = 5).
  EXPECT_NEAR(go->transform()->position().x, 2.5f, 1e-3f);
  EXPECT_NEAR(go->transform()->position().z, 5.0f, 1e-3f);
  Run(0.25);
  // One second has passed, when the first move would have ended. A replaced tween never reports
  // completion.
  EXPECT_FALSE(firstDone);
  EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 10));
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));

  Tween::MoveTo(go, Vector3::zero, 1.0f, {.ease = Ease::Linear});
  Run(0.5);
  const Vector3 stoppedAt = go->transform()->position();
  Tween::Stop(go);
  Run(1.0);
  // Stop leaves the object where it was, neither jumping to the target nor going back to the
  // start.
  EXPECT_EQ(go->transform()->position(), stoppedAt);
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenKit, HiddenObjectHoldsAndDestroyedObjectStopsQuietly) {
  GameObject* hidden = GameObject::Create("Hidden");
  GameObject* doomed = GameObject::Create("Doomed");
  bool called = false;
  Tween::MoveTo(hidden, Vector3(1, 0, 0), 0.5f, {.ease = Ease::Linear});
  Tween::MoveTo(doomed, Vector3(1, 0, 0), 0.5f, {.onComplete = [&] { called = true; }});
  // Hidden before the first frame, so none of the move has been done when it is shown again.
  hidden->SetActive(false);
  Run(0.25);
  // Destroyed halfway through its move. The second that follows would have been long enough to
  // finish it and call onComplete.
  Destroy(doomed);
  Run(1.0);
  EXPECT_FALSE(called);
  EXPECT_EQ(hidden->transform()->position(), Vector3::zero);
  hidden->SetActive(true);
  // The time spent hidden does not count, so the move still needs its whole half second; one frame
  // is added as slack.
  Run(0.5 + kFrame);
  EXPECT_EQ(hidden->transform()->position(), Vector3(1, 0, 0));
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenKit, ValueTweenFeedsItsCallbackAndMayStartTweensFromIt) {
  GameObject* go = GameObject::Create("Bar");
  std::vector<float> seen;
  Tween::ValueTo(go, 0, 100, 0.5f, [&](float v) {
    seen.push_back(v);
    // Starts a tween while the running ones are being stepped, so the set of tweens grows in the
    // middle of a step. Testing for exactly two values makes this happen once.
    if (seen.size() == 2) Tween::MoveTo(go, Vector3(0, 1, 0), 0.1f);  // started from inside a step
  }, {.ease = Ease::Linear});
  Run(0.6);
  ASSERT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(seen.back(), 100);
  // Strictly rising, so no value is delivered twice, the final 100 included.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(go->transform()->position(), Vector3(0, 1, 0));
}

TEST_F(TweenKit, BadInputIsRefusedWithAMessageNamingIt) {
  GameObject* go = GameObject::Create("Item");
  struct Case {
    TweenArgs args;
    const char* fragment;
  };
  // Each case but the one without a target also holds a valid "z", so the named fault is the only
  // reason to refuse it.
  const Case cases[] = {
      {TweenArgs::Hash("z", 1, "spin", 2), "unknown key \"spin\""},
      {TweenArgs::Hash("z", 1, "time", "long"), "key \"time\" wants a number"},
      {TweenArgs::Hash("z", 1, "easeType", "wobbly"), "unknown curve \"wobbly\""},
      {TweenArgs::Hash("z", 1, "delay", -1), "delay must be a number >= 0"},
      {TweenArgs::Hash("time", 1), "no target given"},
      {TweenArgs::Hash("z", 1, "isLocal", true), "unknown key \"isLocal\""},  // a rotation has no such key
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that the count of one is not mixed with messages from the
    // case before.
    LogCapture log;
    EXPECT_FALSE(Tween::RotateBy(go, c.args)) << c.fragment;
    EXPECT_EQ(log.CountContaining(c.fragment), 1u) << c.fragment;
  }
  LogCapture log;
  EXPECT_FALSE(Tween::MoveTo(nullptr, Vector3::one, 1));
  EXPECT_FALSE(Tween::ScaleTo(go, Vector3::one, -2));
  EXPECT_EQ(log.CountContaining("no object given"), 1u);
  EXPECT_EQ(log.CountContaining("time must be a number >= 0"), 1u);
  // A refused call must not leave a tween behind, not even one that would do nothing.
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenKit, NamedMoveKeepsTheAxesNotGiven) {
  GameObject* go = GameObject::Create("Item");
  go->transform()->SetPosition(Vector3(1, 2, 3));
  // Only y is given, so x and z have to be filled in from the object's position. The curve may be
  // passed as an Ease value as well as by name.
  ASSERT_TRUE(Tween::MoveTo(go, TweenArgs::Hash("y", 8, "time", 0.2, "easeType", Ease::Linear)));
  Run(0.2 + kFrame);
  EXPECT_EQ(go->transform()->position(), Vector3(1, 8, 3));
}

}  // namespace
