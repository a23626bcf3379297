// Run-time listeners of an event: a dispatch calls those there were when it began, even if
// removed during it, and none added during it; a listener may remove itself or invoke the
// event again; and invoking allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/binding.h"
#include "tests/support/alloc_count.h"

FS_COUNT_ALLOCATIONS()

namespace {

using engine::EventT;

TEST(EventDispatch, ListenersAddedOrRemovedDuringADispatchTakeEffectFromTheNextOne) {
  EventT<int> e;
  std::vector<std::string> calls;
  int late = 0, second = 0;
  const int first = e.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    e.RemoveListener(second);  // still called in this dispatch
    if (v == 1) late = e.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = e.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
  EXPECT_EQ(e.runtimeCount(), 2);  // first and late
  calls.clear();
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
  e.RemoveListener(first);
  e.RemoveListener(late);
  EXPECT_EQ(e.runtimeCount(), 0);
  calls.clear();
  e.Invoke(3);
  EXPECT_TRUE(calls.empty());
}

TEST(EventDispatch, RemovingAllDuringADispatchFinishesItAndAListenerMayRemoveItself) {
  EventT<> e;
  std::vector<std::string> calls;
  int self = 0;
  self = e.AddListener([&] {
    calls.push_back("self");
    e.RemoveListener(self);  // its own function stays alive until it returns
    calls.push_back("self after");
  });
  e.AddListener([&] {
    calls.push_back("clear");
    e.RemoveAllListeners();
    e.AddListener([&] { calls.push_back("fresh"); });
  });
  e.AddListener([&] { calls.push_back("third"); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "self after", "clear", "third"}));
  EXPECT_EQ(e.runtimeCount(), 1);
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"fresh"}));
}

TEST(EventDispatch, ANestedDispatchSeesTheListWhereTheOuterOneHasGot) {
  EventT<int> e;
  std::vector<std::string> calls;
  int b = 0;
  e.AddListener([&](int depth) {
    calls.push_back("a" + std::to_string(depth));
    if (depth == 0) {
      e.RemoveListener(b);
      e.AddListener([&](int d) { calls.push_back("c" + std::to_string(d)); });
      e.Invoke(1);  // sees c, not b
    }
  });
  b = e.AddListener([&](int d) { calls.push_back("b" + std::to_string(d)); });
  e.Invoke(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "c1", "b0"}));
}

TEST(EventDispatch, ACopyHasListenersOfItsOwn) {
  EventT<> e;
  int calls = 0;
  const int id = e.AddListener([&] { ++calls; });
  EventT<> copy = e;
  copy.RemoveListener(id);
  e.Invoke();
  copy.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(copy.runtimeCount(), 0);
}

TEST(EventDispatch, InvokingAllocatesNothing) {
  EventT<int, float> e;
  int sum = 0;
  // Captures larger than a function's inline buffer live on the heap; only adding allocates.
  const long long pad[4] = {1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) e.AddListener([&sum, pad, i](int v, float) { sum += v + static_cast<int>(pad[i]); });
  const long long before = fstest::Allocations();
  for (int i = 0; i < 100; ++i) e.Invoke(1, 0.5f);
  EXPECT_EQ(fstest::Allocations() - before, 0);
  EXPECT_EQ(sum, 100 * (4 + 10));
}

}  // namespace

namespace {

TEST(EventDispatch, AListenerThatDestroysTheEventLetsTheDispatchFinish) {
  auto* e = new engine::EventT<int>();
  std::vector<int> calls;
  e->AddListener([&](int v) {
    calls.push_back(v);
    delete e;  // as a click that removes the button at once
  });
  e->AddListener([&](int v) { calls.push_back(v + 1); });
  e->Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

}  // namespace
