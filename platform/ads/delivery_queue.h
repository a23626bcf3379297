// One worker thread that runs posted callbacks, each after its own delay: how the ad and
// analytics services answer, as a network answers on a thread of its own.
//
// Callbacks run one at a time, by due time and, for equal due times, in posting order, so
// what one thread posts with the same delay arrives in the order it was posted.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class DeliveryQueue {
 public:
  using Clock = std::chrono::steady_clock;

  // At most `capacity` callbacks wait at once; posting to a full queue waits for room.
  explicit DeliveryQueue(std::string name, std::size_t capacity = 16384);
  ~DeliveryQueue();
  DeliveryQueue(const DeliveryQueue&) = delete;
  DeliveryQueue& operator=(const DeliveryQueue&) = delete;

  // Runs fn on the worker once `delay` has passed. Returns false, and drops fn, once the
  // queue is stopped. The worker itself never waits for room (it would wait on itself).
  bool Post(std::function<void()> fn, std::chrono::nanoseconds delay = std::chrono::nanoseconds(0));

  // Runs everything waiting now, delays cut short, and returns when the queue is empty
  // and the worker idle, including callbacks posted while draining. Does nothing when
  // called from the worker.
  void Drain();

  // Drops what is waiting, lets a running callback finish and joins the worker.
  // Later posts are refused. Safe to call more than once.
  void Stop();

  bool OnWorkerThread() const { return std::this_thread::get_id() == worker_.get_id(); }
  std::size_t pending() const;
  // Callbacks accepted since the queue was made (for tools that watch its traffic).
  std::uint64_t posted() const;
  std::size_t capacity() const { return capacity_; }

 private:
  struct Task {
    Clock::time_point due;
    std::uint64_t seq;
    std::function<void()> fn;
  };
  struct Later {
    bool operator()(const Task& a, const Task& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };

  void Run();

  const std::string name_;
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable work_;   // the worker waits for due work
  std::condition_variable room_;   // posters wait for room
  std::condition_variable idle_;   // drainers wait for an empty queue
  std::priority_queue<Task, std::vector<Task>, Later> tasks_;
  std::uint64_t nextSeq_ = 0;
  int draining_ = 0;
  bool running_ = false;  // a callback is running
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
