// Delayed calls and destruction: Invoke / InvokeRepeating / CancelInvoke, survival while
// hidden, deferred and delayed Destroy with handles that read empty afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/time/time.h"

using namespace engine;

namespace {

class Caller : public MonoBehaviour {
  FS_OBJECT(Caller, MonoBehaviour)
  int calls = 0;
  // Counts calls that arrive through the registered name "Ping", kept apart from calls, which the
  // tests' lambdas change.
  int byName = 0;
  void Ping() { ++byName; }
  void OnDestroy() override { ++destroyed; }
  // Static so that it can still be read after the component is gone. It outlives a test, so the
  // Destruction fixture zeroes it in SetUp.
  static inline int destroyed = 0;
};
FS_REGISTER(Caller) { t.Op("Ping", &Caller::Ping); }

class Invokes : public ::testing::Test {
 protected:
  // Runs n frames of dt seconds each. With the default step, a frame count reads as time:
  // Frames(3) advances 0.3 s.
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) e.Frame(dt);
  }
  Engine e;
  // Has to stay declared after e: members are initialised in declaration order, and the Engine
  // must exist before an object is created.
  Caller* c = GameObject::Create("c")->AddComponent<Caller>();
};

TEST_F(Invokes, FiresOnceAtItsTime) {
  c->Invoke("a", 0.3f, [this] { ++c->calls; });
  EXPECT_TRUE(c->IsInvoking("a"));
  Frames(2);
  EXPECT_EQ(c->calls, 0);
  // As a double, 0.3f is slightly above 0.3, yet the third step of 0.1 must still count as
  // reaching it.
  Frames(1);
  EXPECT_EQ(c->calls, 1);
  Frames(5);
  EXPECT_EQ(c->calls, 1);
  EXPECT_FALSE(c->IsInvoking());
}

TEST_F(Invokes, ByNameCallsTheRegisteredOperation) {
  c->Invoke("Ping", 0.1f);
  Frames(1);
  EXPECT_EQ(c->byName, 1);
  LogCapture log;
  c->Invoke("Pong", 0.1f);
  // The unknown name is reported by the Invoke call itself; no frame has to run first.
  EXPECT_TRUE(log.Contains("Trying to Invoke method: Caller.Pong couldn't be called."));
}

TEST_F(Invokes, RepeatingKeepsItsPeriodWithoutDrift) {
  c->InvokeRepeating("r", 0.2f, 0.3f, [this] { ++c->calls; });
  Frames(2);   // t=0.2
  EXPECT_EQ(c->calls, 1);
  Frames(3);   // t=0.5
  EXPECT_EQ(c->calls, 2);
  // The twelfth call falls exactly on t=3.5 (0.2 + 0.3 * 11), so a small error added at each
  // repeat would lose it.
  Frames(30);  // t=3.5 -> calls at 0.2 + 0.3k <= 3.5: k = 0..11
  EXPECT_EQ(c->calls, 12);
}

TEST_F(Invokes, SurviveHidingAndStopOnCancel) {
  c->InvokeRepeating("r", 0.1f, 0.1f, [this] { ++c->calls; });
  c->Invoke("once", 0.5f, [this] { c->calls += 100; });
  c->gameObject()->SetActive(false);
  Frames(3);
  EXPECT_EQ(c->calls, 3);
  c->CancelInvoke("r");
  // Cancelling "r" leaves "once" pending. It comes due at 0.5 s, in the second of these frames,
  // and takes the count from 3 to 103.
  Frames(2);
  EXPECT_EQ(c->calls, 103);
  c->InvokeRepeating("r", 0.1f, 0.1f, [this] { ++c->calls; });
  // Without a name, everything pending on the component is cancelled.
  c->CancelInvoke();
  Frames(3);
  EXPECT_EQ(c->calls, 103);
}

TEST_F(Invokes, CancelInsideTheCallStopsRepeating) {
  c->InvokeRepeating("r", 0.1f, 0.1f, [this] {
    // Cancels from within its own second call, so the entry must not be scheduled again once that
    // call returns.
    if (++c->calls == 2) c->CancelInvoke("r");
  });
  Frames(6);
  EXPECT_EQ(c->calls, 2);
}

TEST_F(Invokes, ScaledTimeHoldsThemWhilePaused) {
  c->Invoke("a", 0.2f, [this] { ++c->calls; });
  Time::timeScale = 0;
  Frames(10);
  EXPECT_EQ(c->calls, 0);
  Time::timeScale = 1;
  // The ten paused frames added no scaled time, so the full 0.2 s is still to run.
  Frames(2);
  EXPECT_EQ(c->calls, 1);
}

TEST_F(Invokes, DestructionEndsThem) {
  // First due at 0.2 s, in the second frame, while the deferred Destroy takes the object at the
  // end of the first.
  c->InvokeRepeating("r", 0.2f, 0.1f, [] { FAIL() << "called after destruction"; });
  Destroy(c->gameObject());
  Frames(3);
}

class Destruction : public ::testing::Test {
 protected:
  void SetUp() override { Caller::destroyed = 0; }
  Engine e;
};

TEST_F(Destruction, DeferredToTheEndOfTheFrameAndHandlesEmpty) {
  auto* g = GameObject::Create("g");
  auto* child = GameObject::Create("child", g->transform());
  Caller* cc = child->AddComponent<Caller>();
  Ref<GameObject> rg(g);
  Ref<Caller> rc(cc);
  Destroy(g);
  // The object is marked at once, but handles stay valid until the frame ends.
  EXPECT_TRUE(rg);
  EXPECT_TRUE(g->IsBeingDestroyed());
  e.Frame(0.1);
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rc);
  // Destroying the parent takes the child and its component along, with a single OnDestroy.
  EXPECT_EQ(Caller::destroyed, 1);
}

TEST_F(Destruction, DelayedByScaledTime) {
  auto* g = GameObject::Create("g");
  g->AddComponent<Caller>();
  Ref<GameObject> r(g);
  // Falls between frames: after two frames 0.2 s have passed and the object lives; the third
  // reaches 0.3 s and removes it.
  Destroy(g, 0.25f);
  e.Frame(0.1);
  e.Frame(0.1);
  EXPECT_TRUE(r);
  e.Frame(0.1);
  EXPECT_FALSE(r);
}

TEST_F(Destruction, AComponentAlone) {
  auto* g = GameObject::Create("g");
  Caller* c = g->AddComponent<Caller>();
  Ref<Caller> r(c);
  Destroy(c);
  e.Frame(0.1);
  EXPECT_FALSE(r);
  // Only the component goes; g itself remains usable.
  EXPECT_EQ(g->GetComponent<Caller>(), nullptr);
  EXPECT_EQ(Caller::destroyed, 1);
}

TEST_F(Destruction, SlotReuseDoesNotRevivePastHandles) {
  auto* a = GameObject::Create("a");
  Ref<GameObject> ra(a);
  DestroyImmediate(a);
  auto* b = GameObject::Create("b");  // likely reuses a's slot
  EXPECT_FALSE(ra);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(Destruction, DestroyTwiceIsHarmless) {
  auto* g = GameObject::Create("g");
  g->AddComponent<Caller>();
  Destroy(g);
  Destroy(g);
  e.Frame(0.1);
  EXPECT_EQ(Caller::destroyed, 1);
}

}  // namespace
