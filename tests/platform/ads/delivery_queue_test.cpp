// The worker both services deliver on: due-time order, draining, a bounded queue,
// stopping, and many posting threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/delivery_queue.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

TEST(DeliveryQueue, RunsByDueTimeThenPostingOrderOffTheCallersThread) {
  DeliveryQueue q("test");
  std::vector<std::string> got;  // written by the worker only
  std::atomic<bool> onCaller{false};
  const auto caller = std::this_thread::get_id();
  q.Post([&] { got.push_back("late"); }, 30ms);
  q.Post([&] { got.push_back("first"); });
  q.Post([&] {
    got.push_back("second");
    if (std::this_thread::get_id() == caller) onCaller = true;
  });
  q.Drain();
  EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "late"}));
  EXPECT_FALSE(onCaller);
}

TEST(DeliveryQueue, DrainCutsDelaysShortAndWaitsForWhatCallbacksPost) {
  DeliveryQueue q("test");
  std::vector<int> got;
  const auto start = std::chrono::steady_clock::now();
  q.Post(
      [&] {
        got.push_back(1);
        q.Post([&] { got.push_back(2); }, 1h);
      },
      1h);
  q.Drain();
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  EXPECT_EQ(q.pending(), 0u);
}

// The worker sleeps until the earliest task is due; later posts grow the queue's storage
// under it, which the sanitizer build catches if the wait still reads the old element.
TEST(DeliveryQueue, PostsThatGrowTheQueueWhileTheWorkerWaitsKeepTheOrder) {
  DeliveryQueue q("test", 4096);
  std::vector<int> got;
  q.Post([&] { got.push_back(-1); }, 100ms);
  std::this_thread::sleep_for(20ms);  // the worker is now waiting for that task
  for (int i = 0; i < 2000; ++i) {
    q.Post([&got, i] { got.push_back(i); }, 1h);
    if (i % 64 == 0) std::this_thread::yield();
  }
  std::this_thread::sleep_for(150ms);
  q.Drain();
  ASSERT_EQ(got.size(), 2001u);
  EXPECT_EQ(got.front(), -1);
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(got[i + 1], i);
}

TEST(DeliveryQueue, AFullQueueMakesPostersWaitForRoom) {
  DeliveryQueue q("test", 2);
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::atomic<int> ran{0};
  q.Post([gate, &ran] {
    gate.wait();
    ++ran;
  });
  // The first is running (or about to): two more fill the queue.
  while (q.pending() != 1) std::this_thread::yield();
  q.Post([&] { ++ran; });
  q.Post([&] { ++ran; });
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    q.Post([&] { ++ran; });
    posted = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(posted) << "the fourth post went past a full queue";
  release.set_value();
  poster.join();
  q.Drain();
  EXPECT_TRUE(posted);
  EXPECT_EQ(ran, 4);
}

TEST(DeliveryQueue, StopDropsWhatWaitsAndRefusesLaterPosts) {
  std::atomic<int> ran{0};
  DeliveryQueue q("test");
  q.Post([&] { ++ran; }, 1h);
  q.Stop();
  EXPECT_FALSE(q.Post([&] { ++ran; }));
  q.Drain();  // returns at once on a stopped queue
  EXPECT_EQ(ran, 0);
}

TEST(DeliveryQueue, EightThreadsPostingThousandsEachAllArriveOnceInOrderPerThread) {
  constexpr int kThreads = 8, kEach = 5000;
  DeliveryQueue q("test", 1024);  // small enough that posters also wait for room
  std::vector<std::vector<int>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) ASSERT_TRUE(q.Post([&got, t, i] { got[t].push_back(i); }));
    });
  }
  for (auto& th : threads) th.join();
  q.Drain();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(got[t].size(), static_cast<std::size_t>(kEach)) << "thread " << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(got[t][i], i) << "thread " << t;
  }
}

}  // namespace
