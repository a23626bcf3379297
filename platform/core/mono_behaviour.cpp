/*
 * Starts and stops the sequences a behaviour owns, and turns delayed calls, given as a function or
 * an operation name, into timed entries held by the engine. Owned sequences form a linked list
 * from seqHead_, and the scheduler adopts, resumes and cancels them. Delayed calls go to the
 * current engine; without one, they are dropped and nothing counts as invoking.
 */
#include "platform/core/mono_behaviour.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sequences/scheduler.h"
#include "platform/time/time.h"

namespace engine {

MonoBehaviour::~MonoBehaviour() { StopAllSequences(); }

SequenceRef MonoBehaviour::StartSequence(Sequence s) {
  // The handle is now this function's to deal with: a refused start destroys it, otherwise the
  // scheduler adopts it.
  Sequence::Handle h = s.Release();
  if (!h) return {};
  if (!gameObject()->activeInHierarchy() || gameObject()->IsBeingDestroyed()) {
    Debug::Logf("Sequence couldn't be started because the game object '%s' is inactive!", name().c_str());
    h.destroy();
    return {};
  }
  SequencePromise* p = &h.promise();
  SequenceScheduler::Adopt(this, p);
  // The serial is copied out before Resume, which may run the sequence to its end; p is not read
  // after that.
  SequenceRef r{p->serial};
  SequenceScheduler::Resume(p);
  return r;
}

// Searches this behaviour's own list, so a serial that is not in it does nothing.
void MonoBehaviour::StopSequence(SequenceRef r) {
  for (SequencePromise* p = seqHead_; p; p = p->nextOwned)
    if (p->serial == r.serial) {
      SequenceScheduler::Cancel(p);
      return;
    }
}

void MonoBehaviour::StopAllSequences() {
  while (seqHead_) SequenceScheduler::Cancel(seqHead_);  // Cancel unlinks it
}

void MonoBehaviour::Invoke(std::string name, float delay, std::function<void()> fn) {
  // A period of -1 means the call does not repeat.
  InvokeRepeating(std::move(name), delay, -1, std::move(fn));
}

void MonoBehaviour::InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn) {
  Engine* e = Engine::Current();
  if (!e) return;
  if (!fn) {
    // By name: the registered operation of this component, resolved now (into a list kept
    // from call to call: games start invokes in play).
    thread_local std::vector<const OperationInfo*> ops;
    ops.clear();
    GetType().FindOperations(name, ops);
    const OperationInfo* op = nullptr;
    // Operations that take arguments are passed over; among several without, the last one found
    // wins.
    for (auto* o : ops)
      if (o->params.empty()) op = o;
    if (!op) {
      Debug::LogError("Trying to Invoke method: " + GetType().name + "." + name + " couldn't be called.");
      return;
    }
    // A Ref, not a raw pointer, so a call that comes due after the component is freed does
    // nothing.
    Ref<MonoBehaviour> self(this);
    fn = [op, self] {
      if (MonoBehaviour* m = self.Get()) {
        Value r;
        std::string err;
        op->invoke(m, {}, r, err);
      }
    };
  }
  std::int64_t periodNs = period < 0 ? -1 : Time::ToNs(period);
  e->AddInvoke(this, std::move(name), Time::ToNs(delay), periodNs, std::move(fn));
}

void MonoBehaviour::CancelInvoke() {
  // A null name stands for calls of all names, here and in IsInvoking.
  if (Engine* e = Engine::Current()) e->CancelInvokes(this, nullptr);
}
void MonoBehaviour::CancelInvoke(std::string_view name) {
  if (Engine* e = Engine::Current()) e->CancelInvokes(this, &name);
}
bool MonoBehaviour::IsInvoking() const {
  Engine* e = Engine::Current();
  return e && e->IsInvoking(this, nullptr);
}
bool MonoBehaviour::IsInvoking(std::string_view name) const {
  Engine* e = Engine::Current();
  return e && e->IsInvoking(this, &name);
}

}  // namespace engine
