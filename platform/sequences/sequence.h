// Timed sequences: C++20 coroutines owned by a behaviour.
//
//   Sequence ShowPanel() { co_await Wait(2); panel->SetActive(true); }
//   StartSequence(ShowPanel());
//
// A sequence runs at once until its first wait, then on the main loop after Update. It
// dies with its owner: StopAllSequences, hiding the owner's object and destroying it stop
// it. A frame is never destroyed while it runs; it is marked and freed when it returns.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class MonoBehaviour;
struct SequencePromise;

class Sequence {
 public:
  using promise_type = SequencePromise;
  using Handle = std::coroutine_handle<SequencePromise>;

  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  ~Sequence();
  Handle Release() { return std::exchange(h_, {}); }

  // `co_await Other()` inside a sequence runs Other to its end first.
  struct SubAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  SubAwaiter operator co_await() && { return SubAwaiter{Release()}; }

 private:
  Handle h_;
};

// Names a started sequence so it can be stopped alone.
struct SequenceRef {
  std::uint64_t serial = 0;
  explicit operator bool() const { return serial != 0; }
};

struct SequencePromise {
  MonoBehaviour* owner = nullptr;
  SequencePromise* parent = nullptr;   // the sequence awaiting this one
  SequencePromise* child = nullptr;    // the sub-sequence this one awaits
  SequencePromise* prevOwned = nullptr;
  SequencePromise* nextOwned = nullptr;
  std::uint64_t serial = 0;
  bool running = false;
  bool done = false;
  bool cancelled = false;
  bool scheduled = false;  // has an entry in the scheduler's wait list

  Sequence get_return_object() { return Sequence(Sequence::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept { h.promise().done = true; }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  // Frames come from size-class free lists: starting sequences in play does not hit malloc.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
};

// The awaitables. Scaled waits stop while the time scale is 0 and go on after; realtime
// waits count unscaled time. Every wait ends in a later frame than the one it began in.
struct WaitAwaiter {
  std::int64_t durationNs;
  bool realtime;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};
struct WaitUntilAwaiter {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// With g++ 12, keep a predicate that captures anything with a destructor in a named local
// (`auto done = [op] { return op->isDone; }; co_await WaitUntil(done);`): g++ 12 destroys a
// capturing lambda temporary of a co_await twice when the frame is destroyed mid-wait.
WaitAwaiter Wait(double seconds);
WaitAwaiter WaitRealtime(double seconds);
inline NextFrameAwaiter NextFrame() { return {}; }
inline WaitUntilAwaiter WaitUntil(std::function<bool()> p) { return {std::move(p)}; }

}  // namespace engine
