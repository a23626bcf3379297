/*
 * Keeps jobs in one mutex-guarded deque that belongs to the process, not to the component, so
 * AddJob works before any instance exists. The surviving instance's Update takes one job from the
 * front each frame, and a second instance destroys itself in Awake. RunNextJob holds the mutex
 * only while it takes the job out, never while the job runs.
 */
#include "services/tessel_main_thread.h"

#include <deque>
#include <mutex>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/register.h"

FS_REGISTER(TesselMainThread) {
  t.Static("instance", &TesselMainThread::instance);
  t.StaticOp("PendingJobs", +[]() { return static_cast<int>(TesselMainThread::PendingJobs()); });
}

namespace {
// Built on first call, so code that runs during static initialisation of another source file still
// finds a constructed mutex.
std::mutex& QueueMutex() {
  static std::mutex m;
  return m;
}
std::deque<std::function<void()>>& Queue() {
  static std::deque<std::function<void()>> q;
  return q;
}

[[maybe_unused]] const bool resetRegistered = (engine::RegisterStaticReset([] {
                                                 TesselMainThread::instance = nullptr;
                                                 TesselMainThread::ClearJobs();
                                               }),
                                               true);
}  // namespace

void TesselMainThread::Awake() {
  if (instance && instance.Get() != this) {
    engine::Destroy(this);
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(transform()->root()->gameObject());
}

void TesselMainThread::Update() {
  // Without this check, a duplicate whose Update still ran would take a second job in the same
  // frame.
  if (instance.Get() == this) RunNextJob();
}

void TesselMainThread::AddJob(std::function<void()> newJob) {
  // Calling an empty std::function throws, so it is turned away here rather than when its turn
  // comes.
  if (!newJob) return;
  std::lock_guard lock(QueueMutex());
  Queue().push_back(std::move(newJob));
}

namespace {
std::uint64_t g_jobsRun = 0;
}  // namespace

std::uint64_t TesselMainThread::JobsRun() { return g_jobsRun; }

std::size_t TesselMainThread::PendingJobs() {
  std::lock_guard lock(QueueMutex());
  return Queue().size();
}

bool TesselMainThread::RunNextJob() {
  std::function<void()> job;
  {
    std::lock_guard lock(QueueMutex());
    if (Queue().empty()) return false;
    job = std::move(Queue().front());
    Queue().pop_front();
  }
  ++g_jobsRun;
  // Outside the lock: a job may queue further jobs.
  job();
  return true;
}

void TesselMainThread::ClearJobs() {
  // Declared outside the locked block so the closures are destroyed after the mutex is released; a
  // captured object's destructor may then call AddJob without deadlocking.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(QueueMutex());
    dropped.swap(Queue());
  }
}
