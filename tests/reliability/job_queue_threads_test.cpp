// The main-thread job queue under threads: workers post while the main loop runs jobs, as
// ad service answers do. Built on its own (the queue and the platform only), so the thread
// sanitizer job covers it without building the whole game.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "services/tessel_main_thread.h"

namespace {

TEST(JobQueueThreads, JobsPostedWhileTheLoopRunsRunOnItInOrderEachOnce) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 500;
  TesselMainThread::ClearJobs();
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);  // touched by jobs only, on the main thread
  bool allOnMain = true;
  std::atomic<int> posting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        TesselMainThread::AddJob([&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          seen[static_cast<std::size_t>(t)].push_back(i);
        });
        if (i % 64 == 0) std::this_thread::yield();
      }
      --posting;
    });
  }
  // The main loop's turn, as the component's Update takes it once a frame, while the threads
  // post; it goes on after them until the queue is empty.
  int turns = 0;
  while ((posting > 0 || TesselMainThread::PendingJobs() > 0) && turns < 100 * kThreads * kPerThread) {
    if (!TesselMainThread::RunNextJob()) std::this_thread::yield();
    ++turns;
  }
  for (auto& th : threads) th.join();
  EXPECT_TRUE(allOnMain);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[static_cast<std::size_t>(t)].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], i);
  }
  TesselMainThread::ClearJobs();
}

}  // namespace
