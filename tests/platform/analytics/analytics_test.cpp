// The analytics services: the JSON lines each writes and reading them back, string
// escaping, progression events held until Initialize, refused names, the dependency
// check on the worker, the run's list, and many threads reporting at once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_reports.h"
#include "platform/analytics/event_service.h"
#include "platform/analytics/progression_service.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/time/time.h"

using namespace engine;

namespace {

// Compares three records of the same analytics reports: the JSON lines in the files, the run's
// list in memory and what ParseReportLine gives back. The fixture points AnalyticsReports at a
// fresh temporary folder before it creates the Engine, so each fixture test starts with no files
// and an empty list. Tests then call the static services and read results through Lines() and
// ReportsSince(). Callbacks of the dependency check run on another thread, so DrainForTests must
// come before their results are read.
class TempDir {
 public:
  TempDir() {
    // mkdtemp needs the six trailing X characters and overwrites them in place, so it gets the
    // string's own buffer and path_ is set only after the call.
    std::string tmpl = (std::filesystem::temp_directory_path() / "formshift-analytics-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    // The error_code overload does not throw on a failed removal. A destructor is noexcept, so an
    // exception leaving it would end the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A file that does not exist gives an empty vector, because the first getline on the unopened
// stream fails. Tests rely on this to check that nothing has been written yet.
std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    AnalyticsReports::SetDataDir(dir.path());
    e.emplace();
  }
  // The body runs before the members are destroyed, so the store stops pointing at the folder
  // first, then the Engine goes, and dir removes the folder last.
  ~AnalyticsTest() override { AnalyticsReports::SetDataDir({}); }

  std::filesystem::path progressionFile() const { return dir.path() / "progression.jsonl"; }
  std::filesystem::path eventFile() const { return dir.path() / "events.jsonl"; }

  TempDir dir;
  std::optional<Engine> e;  // a run: the list starts empty
};

TEST_F(AnalyticsTest, EachServiceAppendsItsJsonLinesAndTheyReadBackInOrder) {
  ManualWallClock clock(1714564800);  // 2024-05-01 12:00:00 UTC
  ProgressionService::Initialize();
  ProgressionService::NewProgressionEvent(ProgressionStatus::Start, "Main Menu");
  EventService::LogEvent("Main Menu");
  // 61 seconds carry into the minutes, so later reports are stamped 12:01:01 instead of 12:00:00.
  clock.Advance(61);
  ProgressionService::NewProgressionEvent(ProgressionStatus::Complete, "Career mode Level 0Complete");
  ProgressionService::NewProgressionEvent(ProgressionStatus::Fail, "Career mode Level 0Failed");
  EventService::LogEvent("Career mode Level 0Failed");

  EXPECT_EQ(Lines(progressionFile()),
            (std::vector<std::string>{
                R"({"time":"2024-05-01T12:00:00.000Z","status":"start","progression":"Main Menu"})",
                R"({"time":"2024-05-01T12:01:01.000Z","status":"complete","progression":"Career mode Level 0Complete"})",
                R"({"time":"2024-05-01T12:01:01.000Z","status":"fail","progression":"Career mode Level 0Failed"})",
            }));
  EXPECT_EQ(Lines(eventFile()), (std::vector<std::string>{
                                    R"({"time":"2024-05-01T12:00:00.000Z","event":"Main Menu"})",
                                    R"({"time":"2024-05-01T12:01:01.000Z","event":"Career mode Level 0Failed"})",
                                }));

  // The run's list holds both services in the order the reports were made.
  const auto all = AnalyticsReports::ReportsSince(0);
  // Three progression reports and two events, interleaved as called: indexes 0, 2 and 3 are
  // progression, 1 and 4 are events.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[1].service, AnalyticsService::Event);
  EXPECT_EQ(all[2].status, ProgressionStatus::Complete);
  EXPECT_EQ(all[4].name, "Career mode Level 0Failed");
  // The argument is the number of reports to skip: 3 of 5 leaves the last two. A number equal to
  // or above the count gives an empty result.
  const auto tail = AnalyticsReports::ReportsSince(3);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0], all[3]);
  EXPECT_TRUE(AnalyticsReports::ReportsSince(5).empty());
  EXPECT_TRUE(AnalyticsReports::ReportsSince(99).empty());

  // Each line reads back as the report that wrote it.
  std::vector<AnalyticsReport> back;
  // value() throws when a line does not parse, which fails the test at once.
  for (const auto& l : Lines(progressionFile())) back.push_back(ParseReportLine(l).value());
  EXPECT_EQ(back, (std::vector<AnalyticsReport>{all[0], all[2], all[3]}));
  EXPECT_EQ(ParseReportLine(Lines(eventFile())[1]).value(), all[4]);
}

TEST(AnalyticsJson, StringsAreEscapedSoEveryLineStaysOneValidJsonValue) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain Name 1", "plain Name 1"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"back\\slash", "back\\\\slash"},
      {"two\nlines\r\tend", "two\\nlines\\r\\tend"},
      {std::string("nul\0bell\x07", 9), "nul\\u0000bell\\u0007"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 stays as it is
      {"bad \xff byte", "bad \\ufffd byte"},
      {"cut \xe2\x82", "cut \\ufffd\\ufffd"},
      {"overlong \xc0\xaf", "overlong \\ufffd\\ufffd"},
  };
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(JsonEscape(in), want);
    AnalyticsReport r{AnalyticsService::Event, WallClock::time_point(std::chrono::seconds(0)), ProgressionStatus::Start, in};
    const std::string line = ReportToJsonLine(r);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    auto back = ParseReportLine(line);
    ASSERT_TRUE(back) << line;
    // A replaced byte cannot be recovered, so the round trip is compared only where nothing was
    // replaced.
    if (want.find("\\ufffd") == std::string::npos) {
      EXPECT_EQ(back->name, in);
    }
  }
}

TEST(AnalyticsJson, LinesThatAreNotReportsDoNotParse) {
  // Each entry breaks differently: no text, no fields, no name, a bad time, an unknown status,
  // text after the object, an unclosed string, an unknown escape and half a surrogate pair.
  const char* bad[] = {
      "",
      "{}",
      R"({"time":"2024-05-01T12:00:00.000Z"})",
      R"({"time":"yesterday","event":"x"})",
      R"({"time":"2024-05-01T12:00:00.000Z","status":"won","progression":"x"})",
      R"({"time":"2024-05-01T12:00:00.000Z","event":"x"} trailing)",
      R"({"time":"2024-05-01T12:00:00.000Z","event":"x)",
      R"({"time":"2024-05-01T12:00:00.000Z","event":"\q"})",
      R"({"time":"2024-05-01T12:00:00.000Z","event":"\ud800"})",
  };
  for (const char* l : bad) EXPECT_FALSE(ParseReportLine(l)) << l;
}

TEST_F(AnalyticsTest, ProgressionEventsBeforeInitializeAreWrittenWhenItRuns) {
  ProgressionService::NewProgressionEvent(ProgressionStatus::Start, "early one");
  ProgressionService::NewProgressionEvent(ProgressionStatus::Start, "early two");
  EXPECT_FALSE(ProgressionService::IsInitialized());
  EXPECT_TRUE(Lines(progressionFile()).empty());
  EXPECT_EQ(AnalyticsReports::Count(), 2u) << "the run's list has them at once";
  ProgressionService::Initialize();
  ProgressionService::NewProgressionEvent(ProgressionStatus::Fail, "after");
  // Initialize writes the held events the first time only. Two held and one direct event make
  // three lines, and a second flush would show up as extra ones.
  ProgressionService::Initialize();  // again: nothing is written twice
  const auto lines = Lines(progressionFile());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(ParseReportLine(lines[0])->name, "early one");
  EXPECT_EQ(ParseReportLine(lines[1])->name, "early two");
  EXPECT_EQ(ParseReportLine(lines[2])->name, "after");
}

TEST_F(AnalyticsTest, EmptyAndOverlongNamesAreRefusedWithAWarning) {
  LogCapture log;
  ProgressionService::Initialize();
  ProgressionService::NewProgressionEvent(ProgressionStatus::Start, "");
  // The limit is inclusive: one character over is refused, while exactly kMaxNameLength is
  // accepted. With the empty name that makes two refusals and one report.
  EventService::LogEvent(std::string(EventService::kMaxNameLength + 1, 'x'));
  EventService::LogEvent(std::string(EventService::kMaxNameLength, 'x'));
  EXPECT_EQ(AnalyticsReports::Count(), 1u);
  EXPECT_EQ(log.CountContaining("refused"), 2u);
}

TEST_F(AnalyticsTest, ANewRunStartsAnEmptyListButTheFilesKeepGrowing) {
  ProgressionService::Initialize();
  EventService::LogEvent("first run");
  e.reset();  // the next start of the game
  e.emplace();
  // The list and the initialized flag belong to the run and start over with the new Engine. The
  // file is appended to, so one event from each run gives two lines.
  EXPECT_EQ(AnalyticsReports::Count(), 0u);
  EXPECT_FALSE(ProgressionService::IsInitialized());
  EventService::LogEvent("second run");
  EXPECT_EQ(Lines(eventFile()).size(), 2u);
}

TEST_F(AnalyticsTest, TheDependencyCheckAnswersOnTheWorkerAndMakesTheDefaultApp) {
  EXPECT_EQ(EventService::DefaultApp(), nullptr);
  // Starts at a value the check must replace, so a callback that never ran fails the test.
  DependencyStatus got = DependencyStatus::UnavailableOther;
  std::thread::id answeredOn;
  // The callback captures locals by reference, so the drain below has to finish before they are
  // read or go out of scope.
  EventService::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
    got = s;
    answeredOn = std::this_thread::get_id();
  });
  EventService::DrainForTests();
  EXPECT_EQ(got, DependencyStatus::Available);
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  ASSERT_NE(EventService::DefaultApp(), nullptr);
}

TEST_F(AnalyticsTest, AFolderThatCannotBeWrittenFailsTheCheckButKeepsTheReports) {
  // A regular file stands where the folder should be, so nothing can be created beneath it, even
  // when the tests run with rights that ignore permission bits.
  std::ofstream(dir.path() / "not-a-folder") << "x";
  AnalyticsReports::SetDataDir(dir.path() / "not-a-folder");
  LogCapture log;
  DependencyStatus got = DependencyStatus::Available;
  EventService::CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  EventService::DrainForTests();
  EXPECT_EQ(got, DependencyStatus::UnavailablePermission);
  EXPECT_EQ(EventService::DefaultApp(), nullptr);
  EventService::LogEvent("still counted");
  EXPECT_EQ(AnalyticsReports::Count(), 1u);
  EXPECT_EQ(log.CountContaining("kept in memory only"), 1u) << "said once, not per report";

  // The override decides the answer even though the folder still cannot be written, which alone
  // would give UnavailablePermission.
  EventService::SetDependencyStatusOverride(DependencyStatus::UnavailableUpdateRequired);
  EventService::CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  EventService::DrainForTests();
  EXPECT_EQ(got, DependencyStatus::UnavailableUpdateRequired);
}

TEST_F(AnalyticsTest, EightThreadsReportingAtOnceLoseNothingAndKeepTheirOrder) {
  constexpr int kThreads = 8, kEach = 2000;
  ProgressionService::Initialize();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        // The name carries the thread and its sequence number, such as "t3 41". Even numbers go to
        // events and odd ones to progression, so both files get 1000 lines from each thread.
        const std::string name = "t" + std::to_string(t) + " " + std::to_string(i);
        if (i % 2 == 0) EventService::LogEvent(name);
        else ProgressionService::NewProgressionEvent(ProgressionStatus::Start, name);
      }
    });
  }
  for (auto& th : threads) th.join();

  // Every thread's reports, in its own order, in the list and across the two files.
  auto check = [&](const std::vector<AnalyticsReport>& reports, const char* where) {
    // next[t] is the number expected next from thread t, so a lost, repeated or swapped report
    // fails at the first mismatch.
    std::vector<int> next(kThreads, 0);
    for (const auto& r : reports) {
      // Reads a single digit, so kThreads must not exceed 10.
      const int t = r.name[1] - '0';
      const int i = std::stoi(r.name.substr(r.name.find(' ') + 1));
      ASSERT_EQ(i, next[t]) << where << ", thread " << t;
      ASSERT_EQ(r.service, i % 2 == 0 ? AnalyticsService::Event : AnalyticsService::Progression);
      ++next[t];
    }
    // Catches reports missing from the end of a thread's sequence, which the loop above cannot
    // notice.
    for (int t = 0; t < kThreads; ++t) ASSERT_EQ(next[t], kEach) << where << ", thread " << t;
  };
  check(AnalyticsReports::ReportsSince(0), "list");
  std::vector<AnalyticsReport> fromFiles;
  const auto events = Lines(eventFile()), progression = Lines(progressionFile());
  std::size_t a = 0, b = 0;
  // Merge the two files back by the run's order, which the list gives.
  for (const auto& r : AnalyticsReports::ReportsSince(0)) {
    const auto& l = r.service == AnalyticsService::Event ? events.at(a++) : progression.at(b++);
    auto parsed = ParseReportLine(l);
    ASSERT_TRUE(parsed) << l;
    ASSERT_EQ(parsed->name, r.name);
    fromFiles.push_back(*parsed);
  }
  // Both files must be used up; a leftover line would be a report the list does not have.
  EXPECT_EQ(a, events.size());
  EXPECT_EQ(b, progression.size());
  check(fromFiles, "files");
}

}  // namespace
