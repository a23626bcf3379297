// The base of the game's components: a behaviour with timed sequences and delayed calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/sequences/sequence.h"

namespace engine {

class SequenceScheduler;

class MonoBehaviour : public Behaviour {
  FS_OBJECT(MonoBehaviour, Behaviour)
  MonoBehaviour() = default;
  ~MonoBehaviour() override;

  // Runs `s` at once up to its first wait. Refused (with a log line) while the object is
  // hidden; a disabled component may still start one.
  SequenceRef StartSequence(Sequence s);
  void StopSequence(SequenceRef r);
  void StopAllSequences();
  int runningSequenceCount() const { return seqCount_; }

  // Delayed calls on scaled time. They go on while the object is hidden; only CancelInvoke
  // and destruction end them. Without `fn`, the registered operation `name` of this
  // component is called.
  void Invoke(std::string name, float delay, std::function<void()> fn = {});
  void InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn = {});
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view name) const;

  void OnHiddenInternal() override { StopAllSequences(); }

 private:
  friend class SequenceScheduler;
  SequencePromise* seqHead_ = nullptr;
  int seqCount_ = 0;
};

}  // namespace engine
