/*
 * Checks where a logged line ends up: in the LogCapture objects alive at that moment and in the
 * file LogConfig has open. Captures hold the bare text, while the file puts a prefix before
 * warnings and errors, so the same message is compared differently in the two places. The stderr
 * switch and the open file are process-wide, so the fixture turns stderr off before a test, then
 * closes the file and restores the switch afterwards.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../prefs/prefs_test_support.h"

namespace engine {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stderr_was_on_ = LogConfig::StderrEnabled();
    LogConfig::SetStderr(false);
  }
  void TearDown() override {
    // Runs even when a failed ASSERT has ended the test body early, so no file stays open for the
    // next test.
    LogConfig::CloseFile();
    LogConfig::SetStderr(stderr_was_on_);
  }
  bool stderr_was_on_ = true;
};

TEST_F(LogTest, CaptureGetsLinesExactlyAsLoggedWhileAlive) {
  Debug::Log("before");
  LogCapture capture;
  Debug::Log("plain");
  Debug::LogWarning("careful");
  // Log takes plain text, so the percent sign must come through untouched and not be read as a
  // format.
  Debug::LogError("broken: 50%");
  // The view covers only the first three characters of a longer literal, so its length must be
  // honoured, not the terminating zero.
  Debug::Log(std::string_view("cut here", 3));
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"plain", "careful", "broken: 50%", "cut"}));
  EXPECT_TRUE(capture.Contains("careful"));
  // Contains compares whole lines, so part of "careful" does not match. CountContaining looks
  // inside lines: "plain" and "careful" have an "a", which gives 2.
  EXPECT_FALSE(capture.Contains("care"));
  EXPECT_FALSE(capture.Contains("before"));
  EXPECT_EQ(capture.CountContaining("a"), 2u);
  {
    LogCapture inner;
    Debug::Log("both");
    EXPECT_EQ(inner.lines(), std::vector<std::string>{"both"});
  }
  capture.Clear();
  Debug::Log("after clear");
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"after clear"});
}

TEST_F(LogTest, LogfFormatsAndCutsOverlongLines) {
  LogCapture capture;
  Debug::Logf("%s=%d hex=%x %.2f%%", "hp", -12, 255, 3.14159);
  EXPECT_EQ(capture.lines().back(), "hp=-12 hex=ff 3.14%");

  const std::string longer(5000, 'q');
  Debug::Logf("[%s]", longer.c_str());
  const std::string& cut = capture.lines().back();
  EXPECT_EQ(cut.size(), Debug::kMaxFormattedChars);
  EXPECT_EQ(cut.front(), '[');
  // The bracket takes one character of the limit, so kMaxFormattedChars - 1 of the q's follow and
  // the closing bracket is cut off.
  EXPECT_EQ(cut.substr(1), longer.substr(0, Debug::kMaxFormattedChars - 1));

  Debug::Logf("%s", "");
  EXPECT_EQ(capture.lines().back(), "");
}

TEST_F(LogTest, FileGetsLevelPrefixesAndIsAppendedTo) {
  prefs_test::TempDir dir;
  const auto file = dir / "formshift.log";
  ASSERT_TRUE(LogConfig::OpenFile(file));
  Debug::Log("one");
  Debug::LogWarning("two");
  LogConfig::CloseFile();
  Debug::Log("not in file");
  ASSERT_TRUE(LogConfig::OpenFile(file));
  Debug::LogError("three");
  LogConfig::CloseFile();
  // Reopening appends, so the first two lines are still there. The line logged while the file was
  // closed is missing.
  EXPECT_EQ(prefs_test::ReadBytes(file), "one\nwarning: two\nerror: three\n");
}

TEST_F(LogTest, OpenFileFailureIsReported) {
  prefs_test::TempDir dir;
  LogCapture capture;
  // The parent directory does not exist and OpenFile does not create it.
  const auto bad = dir / "missing" / "formshift.log";
  EXPECT_FALSE(LogConfig::OpenFile(bad));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find(bad.string()), std::string::npos);
}

TEST_F(LogTest, ManyThreadsLogWholeLines) {
  prefs_test::TempDir dir;
  const auto file = dir / "threads.log";
  ASSERT_TRUE(LogConfig::OpenFile(file));
  constexpr int kThreads = 8;
  constexpr int kLines = 2000;
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        // Alternates between the two ways of logging. Both build the same text, so one expected
        // set serves for both.
        if (i % 2 == 0) {
          Debug::Logf("thread %d line %d", t, i);
        } else {
          Debug::LogWarning("thread " + std::to_string(t) + " line " + std::to_string(i));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  LogConfig::CloseFile();

  std::set<std::string> expected;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kLines; ++i) expected.insert("thread " + std::to_string(t) + " line " + std::to_string(i));
  }
  const auto& lines = capture.lines();
  // The 8 * 2000 = 16000 texts are all distinct. An equal count together with an equal set means
  // that no line was lost, doubled or mixed with another.
  EXPECT_EQ(lines.size(), expected.size());
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);

  std::istringstream in(prefs_test::ReadBytes(file));
  std::set<std::string> in_file;
  for (std::string line; std::getline(in, line);) {
    // Drops the 9 characters of "warning: " that the file adds to the odd-numbered lines.
    in_file.insert(line.rfind("warning: ", 0) == 0 ? line.substr(9) : line);
  }
  EXPECT_EQ(in_file, expected);
}

}  // namespace
}  // namespace engine
