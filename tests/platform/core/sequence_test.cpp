// Timed sequences: scaled and unscaled waits, stopping by hide / destroy / StopAllSequences,
// a disabled component's sequences, sub-sequences, and frames freed exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/sequences/scheduler.h"
#include "platform/time/time.h"

using namespace engine;

namespace {

// Counts live coroutine locals, so a test can see every frame was destroyed.
int g_live = 0;
// Raises g_live when a sequence body declares one and lowers it when that coroutine frame goes,
// whether it ran to its end or was dropped in a wait. Only the default constructor counts up, so a
// copied Tracker would push the count below zero: keep it a plain local.
struct Tracker {
  Tracker() { ++g_live; }
  ~Tracker() { --g_live; }
};

class Runner : public MonoBehaviour {
  FS_OBJECT(Runner, MonoBehaviour)
  std::vector<std::string> log;

  // Leaves one log entry while waiting and two once done, so the tests can tell the states apart
  // by log.size(). The frame number in the second entry pins the exact frame of the resume.
  Sequence Waits(double s, bool realtime) {
    Tracker t;
    log.push_back("begin");
    if (realtime) co_await WaitRealtime(s); else co_await Wait(s);
    log.push_back("end@" + std::to_string(Time::frameCount));
  }
  Sequence Child() {
    Tracker t;
    co_await Wait(0.1);
    log.push_back("child");
  }
  Sequence Parent() {
    Tracker t;
    log.push_back("parent");
    co_await Child();
    log.push_back("after");
  }
  // Calls StopAllSequences from its own running body. The stop cannot cut the body short in the
  // middle: it goes on to the next co_await and is not resumed from there.
  Sequence StopsItself() {
    Tracker t;
    co_await NextFrame();
    log.push_back("stopping");
    StopAllSequences();
    log.push_back("still runs to its next wait");
    co_await NextFrame();
    log.push_back("never");
  }
  // The lambda copies the pointer, not the bool, so the caller's flag must outlive the wait.
  Sequence Until(bool* flag) {
    Tracker t;
    co_await WaitUntil([flag] { return *flag; });
    log.push_back("until@" + std::to_string(Time::frameCount));
  }
  // Has no Tracker: the use count of token shows whether the frame was released. The parameter and
  // the named lambda each hold a copy of it for as long as the frame lives.
  Sequence HoldsUntil(std::shared_ptr<int> token) {
    auto released = [token] { return *token == 0; };
    co_await WaitUntil(released);
    log.push_back("released");
  }
  Sequence Immediate() {
    Tracker t;
    log.push_back("ran");
    co_return;
  }
};
FS_REGISTER(Runner) {}

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override { g_live = 0; }
  // Runs before the member e is destroyed, so a sequence still waiting when a test ends counts as
  // a leak. Each test must let its sequences finish or stop them.
  void TearDown() override { EXPECT_EQ(g_live, 0) << "a sequence frame leaked"; }
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) e.Frame(dt);
  }
  Runner* Make() { return GameObject::Create("r")->AddComponent<Runner>(); }
  Engine e;
};

TEST_F(Sequences, RunsAtOnceUntilTheFirstWait) {
  Runner* r = Make();
  // Immediate has no wait, so it is finished before StartSequence returns; no frame is run here.
  r->StartSequence(r->Immediate());
  EXPECT_EQ(r->log, std::vector<std::string>{"ran"});
  EXPECT_EQ(r->runningSequenceCount(), 0);
}

TEST_F(Sequences, ScaledWaitEndsInTheFirstFrameReachingIt) {
  Runner* r = Make();
  r->StartSequence(r->Waits(0.5, false));
  // Four frames of 0.1 s make 0.4 s, short of the 0.5 s wait, so only "begin" is logged.
  Frames(4);
  EXPECT_EQ(r->log.size(), 1u);
  Frames(1);  // t = 0.5 exactly
  EXPECT_EQ(r->log.back(), "end@5");
}

TEST_F(Sequences, WaitOfSixtiethsHasNoDrift) {
  // 300 frames of 1/60 s reach 5 s exactly; the rounding to nanoseconds must not add a frame.
  Runner* r = Make();
  r->StartSequence(r->Waits(5.0, false));
  // A frame is 16,666,666.67 ns. Cut down to whole nanoseconds, 300 of them would make
  // 4,999,999,800 ns, just under 5 s, and the wait would end in frame 301.
  Frames(300, 1.0 / 60);
  EXPECT_EQ(r->log.back(), "end@300");
}

TEST_F(Sequences, ScaledWaitStopsAtTimeScaleZeroAndResumes) {
  Runner* a = Make();
  Runner* b = Make();
  a->StartSequence(a->Waits(0.3, false));
  b->StartSequence(b->Waits(0.3, true));
  // Set after both waits have begun. The scaled one gains nothing in frames 1 to 5, then needs its
  // full 0.3 s from frames 6, 7 and 8.
  Time::timeScale = 0;
  Frames(5);
  EXPECT_EQ(a->log.size(), 1u);  // scaled: frozen
  EXPECT_EQ(b->log.back(), "end@3");  // unscaled: goes on
  Time::timeScale = 1;
  Frames(2);
  EXPECT_EQ(a->log.size(), 1u);
  Frames(1);
  EXPECT_EQ(a->log.back(), "end@8");
}

TEST_F(Sequences, TimeScaleChangeMidWaitChangesItsPace) {
  Runner* r = Make();
  r->StartSequence(r->Waits(1.0, false));
  Frames(5);  // 0.5 s gone
  // Each frame now adds 0.05 s of scaled time: nine bring the wait to 0.95 s and the tenth, frame
  // 15, to 1.0 s.
  Time::timeScale = 0.5f;
  Frames(9);  // 0.45 more
  EXPECT_EQ(r->log.size(), 1u);
  Frames(1);  // 1.0 reached
  EXPECT_EQ(r->log.back(), "end@15");
}

TEST_F(Sequences, HidingStopsThemAndDisablingDoesNot) {
  Runner* r = Make();
  r->StartSequence(r->Waits(0.3, false));
  r->SetEnabled(false);
  r->StartSequence(r->Waits(0.2, false));  // a disabled component can start one
  EXPECT_EQ(r->runningSequenceCount(), 2);
  Frames(3);
  EXPECT_EQ(r->log.size(), 4u);  // both ran to their end while disabled

  r->SetEnabled(true);
  r->StartSequence(r->Waits(0.3, false));
  r->gameObject()->SetActive(false);
  EXPECT_EQ(r->runningSequenceCount(), 0);
  r->gameObject()->SetActive(true);
  // Half a second is more than the 0.3 s wait needed, so a last entry of "begin" shows that hiding
  // dropped the sequence and did not just pause it.
  Frames(5);
  EXPECT_EQ(r->log.back(), "begin");  // never finished

  // A hidden object refuses new ones.
  r->gameObject()->SetActive(false);
  r->StartSequence(r->Waits(0.1, false));
  EXPECT_EQ(r->runningSequenceCount(), 0);
}

TEST_F(Sequences, DestroyingTheOwnerStopsThem) {
  Runner* r = Make();
  r->StartSequence(r->Waits(0.3, false));
  // Parent is already inside Child's wait, so three frames are alive here: the plain wait, the
  // parent and its child.
  r->StartSequence(r->Parent());
  Destroy(r->gameObject());
  Frames(10);
  EXPECT_EQ(g_live, 0);
}

TEST_F(Sequences, SubSequenceRunsToItsEndFirst) {
  Runner* r = Make();
  r->StartSequence(r->Parent());
  EXPECT_EQ(r->log, std::vector<std::string>{"parent"});
  // One frame of 0.1 s ends the child's wait, and the parent goes on in that same frame, with no
  // extra one for the return.
  Frames(1);
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent", "child", "after"}));
}

TEST_F(Sequences, StoppingAParentStopsItsChild) {
  Runner* r = Make();
  r->StartSequence(r->Parent());
  r->StopAllSequences();
  Frames(3);
  EXPECT_EQ(r->log, std::vector<std::string>{"parent"});
}

TEST_F(Sequences, StopFromInsideTheRunningSequence) {
  Runner* r = Make();
  r->StartSequence(r->StopsItself());
  // Three frames are too few for a 1 s wait to end by itself, so the missing "end" proves little.
  // The live count checked in TearDown shows that this one was stopped too.
  r->StartSequence(r->Waits(1, false));
  Frames(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "stopping", "still runs to its next wait"}));
}

TEST_F(Sequences, StopOneByItsRef) {
  Runner* r = Make();
  SequenceRef a = r->StartSequence(r->Waits(0.2, false));
  r->StartSequence(r->Waits(0.2, false));
  r->StopSequence(a);
  Frames(2);
  EXPECT_EQ(r->log.size(), 3u);  // two begins, one end
}

TEST_F(Sequences, WaitUntilChecksFromTheNextFrame) {
  Runner* r = Make();
  bool flag = true;
  // The flag is already true, yet the log stays empty until a frame has run: the predicate is not
  // tried at the co_await itself.
  r->StartSequence(r->Until(&flag));
  EXPECT_TRUE(r->log.empty());
  Frames(1);
  EXPECT_EQ(r->log.back(), "until@1");
  flag = false;
  r->StartSequence(r->Until(&flag));
  // Frames 2 to 4 find the flag false, so the wait ends in frame 5, the first to see it true.
  Frames(3);
  flag = true;
  Frames(1);
  EXPECT_EQ(r->log.back(), "until@5");
}

TEST_F(Sequences, APredicateIsReleasedOnceWhenItsOwnerDies) {
  // A frame destroyed while it waits must release what the predicate captured exactly once.
  auto token = std::make_shared<int>(1);
  Runner* r = Make();
  r->StartSequence(r->HoldsUntil(token));
  Frames(2);
  EXPECT_GT(token.use_count(), 1);
  Destroy(r->gameObject());
  Frames(2);
  // Only the test's own copy is left. A higher count would mean a leaked capture, a lower one a
  // second release.
  EXPECT_EQ(token.use_count(), 1);
}

TEST_F(Sequences, ManyWaitingSequencesAllResume) {
  std::vector<Runner*> rs;
  for (int i = 0; i < 200; ++i) {
    rs.push_back(Make());
    // The waits run from 0.1 to 0.5 s, 40 sequences of each length, so five frames see groups end
    // in each frame and the last group in the fifth.
    rs.back()->StartSequence(rs.back()->Waits(0.1 * (i % 5 + 1), false));
  }
  Frames(5);
  for (Runner* r : rs) EXPECT_EQ(r->log.size(), 2u);
  EXPECT_EQ(e.sequences().waitingCount(), 0u);
}

}  // namespace
