// The store must survive the process being killed at any point.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

// Runs in the forked child: counts up from what the file holds, committing
// every step and reporting each committed value on the pipe.
[[noreturn]] void CountUntilKilled(const std::filesystem::path& dir, int report_fd) {
  LogConfig::SetStderr(false);
  PrefsStore store;
  if (!store.Open(dir)) _exit(3);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int i = store.GetInt("counter", 0) + 1; std::chrono::steady_clock::now() < give_up; ++i) {
    store.SetInt("counter", i);
    store.SetInt("filler", i * 7);
    store.CommitFrame();
    if (write(report_fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
  _exit(5);  // never killed: the parent failed to stop it
}

TEST(PrefsCrashTest, KilledWriterNeverLosesACommittedValue) {
  prefs_test::TempDir dir;
  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> delay_us(0, 25000);
  int last_seen = 0;
  int rounds_with_commits = 0;

  for (int round = 0; round < 50; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      CountUntilKilled(dir.path(), fds[1]);
    }
    close(fds[1]);
    int reported = 0;
    // Every other round waits for the first commit, so kills land mid-writing even
    // on a loaded machine; the others may land while the store is still opening.
    if (round % 2 == 0) {
      ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with status " << WEXITSTATUS(status);

    for (int v; read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) reported = v;
    close(fds[0]);

    LogCapture log;
    LogConfig::SetStderr(false);
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir.path())) << "round " << round;
    LogConfig::SetStderr(true);
    EXPECT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines().front();
    const int counter = store.GetInt("counter", 0);
    // The child may commit one more value than it managed to report.
    EXPECT_GE(counter, std::max(reported, last_seen)) << "round " << round;
    EXPECT_LE(counter, std::max(reported, last_seen) + 1) << "round " << round;
    if (store.HasKey("filler")) {
      EXPECT_EQ(store.GetInt("filler", 0), counter * 7) << "one frame's writes land together";
    }
    if (reported > last_seen) ++rounds_with_commits;
    last_seen = counter;
  }
  EXPECT_TRUE(prefs_test::AsideFiles(dir.path(), "prefs.db").empty());
  EXPECT_GE(rounds_with_commits, 25);
}

}  // namespace
}  // namespace engine
