// Analytics reports, and the main-thread job queue under load from many threads.
#include <thread>
#include <vector>

#include "platform/analytics/analytics_reports.h"
#include "platform/analytics/event_service.h"
#include "services/firebase_custom_manager.h"
#include "tests/game/services/services_test_support.h"

namespace svctest {
namespace {

using engine::AnalyticsService;
using engine::ProgressionStatus;

// Checks that analytics reports reach both services unchanged, and that TesselMainThread runs
// posted jobs in order on the main thread. The report cases send text through
// FireBaseCustomManager and read it back from the AnalyticsReports record. The queue cases post
// jobs that write to local variables by reference, so each drains its jobs with frames before it
// returns. The last one adds load from eight threads while the ad service delivers a reward.
class Analytics : public ServicesTest {};

TEST_F(Analytics, EveryReportGoesToProgressionThenEventsWithTheSameText) {
  struct Row {
    ProgressionStatus status;
    std::string text;
  };
  const int level = 0;
  const int mode = 1;
  const std::vector<Row> rows = {
      {ProgressionStatus::Start, "Main Menu"},
      {ProgressionStatus::Start, "career Mode Selected"},
      {ProgressionStatus::Start, "Level Selection"},
      {ProgressionStatus::Start, "Unlocked Skin " + std::to_string(2) + " Purchased"},
      {ProgressionStatus::Start, "Career mode Level " + std::to_string(level) + " Started"},
      {ProgressionStatus::Complete, "Career mode Level " + std::to_string(level) + "Complete"},
      {ProgressionStatus::Fail, "Rocket Launcher Mode " + std::to_string(mode) + "Failed"},
      {ProgressionStatus::Complete, "Survival Mode Started Complete"},
  };
  // The record is shared, so this baseline limits the check to reports sent from here on.
  // InitializeProgression runs after it, and the expected total of 2 * 8 = 16 leaves no room for a
  // report of its own.
  const std::size_t before = engine::AnalyticsReports::Count();
  FireBaseCustomManager::InitializeProgression();
  for (const Row& r : rows) FireBaseCustomManager::Report(r.status, r.text);
  const auto sent = engine::AnalyticsReports::ReportsSince(before);
  // An ASSERT, because the loop below indexes sent on the strength of this size.
  ASSERT_EQ(sent.size(), 2 * rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(sent[2 * i].service, AnalyticsService::Progression);
    EXPECT_EQ(sent[2 * i].status, rows[i].status);
    EXPECT_EQ(sent[2 * i].name, rows[i].text);
    EXPECT_EQ(sent[2 * i + 1].service, AnalyticsService::Event);
    EXPECT_EQ(sent[2 * i + 1].name, rows[i].text);
  }
  // Row i sits at 2 * i for progression and 2 * i + 1 for events, so row 7 is at 14 and row 5 at
  // 10.
  EXPECT_EQ(sent[7 * 2].name, "Survival Mode Started Complete");
  EXPECT_EQ(sent[5 * 2].name, "Career mode Level 0Complete");
}

TEST_F(Analytics, TheDependencyCheckSetsTheAppOnlyWhenAvailable) {
  for (auto status : {engine::DependencyStatus::UnavailableMissing, engine::DependencyStatus::Available}) {
    // Must precede the component's first frame, which is when the check reads the status.
    engine::EventService::SetDependencyStatusOverride(status);
    GameObject* g = GameObject::Create("Analytics");
    g->AddComponent<TesselMainThread>();
    auto* f = g->AddComponent<FireBaseCustomManager>();
    e.Frame(kFrame);  // first run: the check starts
    engine::EventService::DrainForTests();
    Settle();
    EXPECT_EQ(f->FBapp != nullptr, status == engine::DependencyStatus::Available);
    // Each pass removes its object, so the next status is tested on a fresh component whose FBapp
    // cannot be left over.
    engine::Destroy(g);
    e.Frame(kFrame);
  }
  // The override belongs to the service and not to the fixture's object, so it would otherwise
  // carry over into later tests.
  engine::EventService::SetDependencyStatusOverride(std::nullopt);
}

// ---- the job queue ----------------------------------------------------------------------

class JobQueue : public ServicesTest {};

TEST_F(JobQueue, OneJobAFrameInOrderAcrossSceneLoads) {
  engine::SceneRegistry::Register("JobSceneA", -1, [](engine::Scene&) {});
  GameObject* g = GameObject::Create("Queue");
  g->AddComponent<TesselMainThread>();
  // A second queue component must not double the pace: if both took a job, the first frame would
  // run 0 and 1.
  GameObject::Create("Second")->AddComponent<TesselMainThread>();
  e.Frame(kFrame);
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) TesselMainThread::AddJob([&ran, i] { ran.push_back(i); });
  e.Frame(kFrame);
  EXPECT_EQ(ran, std::vector<int>{0});
  // Jobs 1 and 2 are still waiting here and must survive the scene change, one for each of the
  // next two frames.
  e.LoadSceneNow("JobSceneA");
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  // An extra frame shows that finished jobs are not run again.
  e.Frame(kFrame);
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(JobQueue, JobsFromEightThreadsRunOnTheMainThreadInOrderEachOnce) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 3000;
  AdsManagerCustom* ads = MakeAds();
  ads->LoadAdmobRewardedVideo();
  Settle();
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);
  bool allOnMain = true;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        TesselMainThread::AddJob([&, t, i] {
          // The flag and the vectors have no lock. That holds only because every job is expected
          // to run on the main thread.
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          seen[static_cast<std::size_t>(t)].push_back(i);
        });
    });
  }
  // The service's own answers keep arriving meanwhile: a rewarded video shown and earned.
  int paid = 0;
  ads->ShowRewardedAdmobPriority([&] {
    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
    ++paid;
  });
  e.Frame(kFrame);
  // Earned and closed while the workers may still be posting, so the reward has to find its way
  // through a crowded queue.
  AdService::EarnReward();
  AdService::Close();
  // Joining first matters: an empty queue could otherwise mean only that the threads had not
  // posted yet.
  for (auto& th : threads) th.join();
  // One job a frame: run frames until every posted job has had its turn.
  for (int n = 0; TesselMainThread::PendingJobs() > 0 && n < kThreads * kPerThread + 1000; ++n) {
    // The loop is capped at 8 * 3000 + 1000 = 25000 frames, so a stalled queue fails the checks
    // below instead of hanging the test.
    e.Frame(kFrame);
    AdService::DrainForTests();
  }
  Settle();
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(paid, 1);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[static_cast<std::size_t>(t)].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
    // Order is promised within each posting thread only; how the eight sequences interleave is
    // left open.
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], i);
  }
}

}  // namespace
}  // namespace svctest
