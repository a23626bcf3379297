// The engine's list of waiting sequences. Internal to the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sequences/sequence.h"

namespace engine {

class SequenceScheduler {
 public:
  SequenceScheduler();
  ~SequenceScheduler();  // frees every frame still waiting

  void AddWait(SequencePromise* p, std::int64_t endNs, bool realtime);
  void AddNextFrame(SequencePromise* p);
  // Takes the predicate: nothing the frame holds across the wait needs destroying, which
  // keeps frames destroyed while suspended (g++ 12 may destroy co_await temporaries twice).
  void AddUntil(SequencePromise* p, std::function<bool()>&& predicate);

  // Resumes, in the order they began waiting, the sequences whose wait is over.
  void Tick();
  std::size_t waitingCount() const { return waits_.size(); }

  // Runs p until it suspends again; frees it if it finished or was stopped meanwhile.
  static void Resume(SequencePromise* p);
  // Stops p (and the sub-sequence it awaits). Safe from inside p itself.
  static void Cancel(SequencePromise* p);
  // Attaches p to its owner's list.
  static void Adopt(MonoBehaviour* owner, SequencePromise* p);

 private:
  enum Kind : std::uint8_t { kScaled, kRealtime, kNextFrame, kUntil };
  struct Entry {
    SequencePromise* p;
    std::int64_t end;
    int frame;
    Kind kind;
    std::unique_ptr<std::function<bool()>> predicate;  // stable while waits_ grows
  };
  void Add(Entry e);
  static void Free(SequencePromise* p);
  static void Unlink(SequencePromise* p);
  std::vector<Entry> waits_;
  std::vector<Entry> ready_;
};

}  // namespace engine
