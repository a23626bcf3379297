#include "platform/ads/delivery_queue.h"

#include <exception>
#include <utility>

#include "platform/core/log.h"

namespace engine {

DeliveryQueue::DeliveryQueue(std::string name, std::size_t capacity)
    : name_(std::move(name)), capacity_(capacity == 0 ? 1 : capacity) {
  worker_ = std::thread([this] { Run(); });
}

DeliveryQueue::~DeliveryQueue() { Stop(); }

bool DeliveryQueue::Post(std::function<void()> fn, std::chrono::nanoseconds delay) {
  if (!fn) return false;
  if (delay.count() < 0) delay = std::chrono::nanoseconds(0);
  const bool fromWorker = OnWorkerThread();
  std::unique_lock lock(mutex_);
  if (!fromWorker) room_.wait(lock, [&] { return stopping_ || tasks_.size() < capacity_; });
  if (stopping_) return false;
  tasks_.push(Task{Clock::now() + delay, nextSeq_++, std::move(fn)});
  work_.notify_one();
  return true;
}

void DeliveryQueue::Drain() {
  if (OnWorkerThread()) return;
  std::unique_lock lock(mutex_);
  ++draining_;
  work_.notify_one();
  idle_.wait(lock, [&] { return stopping_ || (tasks_.empty() && !running_); });
  --draining_;
}

void DeliveryQueue::Stop() {
  std::priority_queue<Task, std::vector<Task>, Later> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    std::swap(dropped, tasks_);
  }
  work_.notify_all();
  room_.notify_all();
  idle_.notify_all();
  if (worker_.joinable() && !OnWorkerThread()) worker_.join();
  // `dropped` dies here, outside the lock: a callback's captures may post or log.
}

std::uint64_t DeliveryQueue::posted() const {
  std::lock_guard lock(mutex_);
  return nextSeq_;
}

std::size_t DeliveryQueue::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size() + (running_ ? 1 : 0);
}

void DeliveryQueue::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (tasks_.empty()) {
      running_ = false;
      if (draining_ > 0) idle_.notify_all();
      work_.wait(lock);
      continue;
    }
    if (draining_ == 0 && tasks_.top().due > Clock::now()) {
      // A copy: wait_until reads its deadline again after waking, when a Post may have
      // moved the queue's storage.
      const Clock::time_point due = tasks_.top().due;
      work_.wait_until(lock, due);
      continue;
    }
    // priority_queue::top is const: the function is moved out through a cast, then popped.
    std::function<void()> fn = std::move(const_cast<Task&>(tasks_.top()).fn);
    tasks_.pop();
    running_ = true;
    room_.notify_one();
    lock.unlock();
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(name_ + ": a delivered callback threw: " + e.what());
    } catch (...) {
      Debug::LogError(name_ + ": a delivered callback threw");
    }
    fn = nullptr;  // its captures go before the queue is seen idle
    lock.lock();
    running_ = false;
  }
}

}  // namespace engine
