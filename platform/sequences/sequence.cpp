/*
 * Carries coroutine sequences from allocation to destruction. A wait suspends the sequence and
 * puts an entry in waits_; Tick takes out the due entries and passes each promise to Resume, or to
 * Free if it was cancelled. Free destroys the frame, then continues or frees the parent that
 * awaited it. Adopt and Unlink keep an intrusive list of sequences whose head lies in the owner.
 * The running, scheduled and cancelled flags decide which method may destroy a frame.
 */
#include "platform/sequences/sequence.h"

#include <cassert>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/sequences/scheduler.h"
#include "platform/time/time.h"

namespace engine {

// ---- frame allocation ------------------------------------------------------------

namespace {
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
struct FreeNode { FreeNode* next; };
FreeNode* g_free[kClasses] = {};
}  // namespace

// The size is rounded up to whole 64-byte classes: 100 bytes give (100 + 63) / 64 = 2, a 128-byte
// block. Allocating the full class size lets any later frame of that class reuse the block.
void* SequencePromise::operator new(std::size_t size) {
  std::size_t c = (size + kClass - 1) / kClass;
  if (c < kClasses && g_free[c]) {
    FreeNode* n = g_free[c];
    g_free[c] = n->next;
    return n;
  }
  return ::operator new(c < kClasses ? c * kClass : size);
}

// Finds the class from the size again. A pooled block joins its free list instead of the heap, its
// first bytes becoming the link.
void SequencePromise::operator delete(void* p, std::size_t size) {
  std::size_t c = (size + kClass - 1) / kClass;
  if (c < kClasses) {
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_free[c];
    g_free[c] = n;
    return;
  }
  ::operator delete(p);
}

// Rethrows to learn the type for the log. The failure ends this sequence alone: done is set and
// cancelled is left as it was, so Free resumes a waiting parent as after a normal end.
void SequencePromise::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Exception in a sequence: ") + e.what());
  } catch (...) {
    Debug::LogError("Exception in a sequence");
  }
  done = true;
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Sequence::~Sequence() {
  if (h_) h_.destroy();  // never started
}

bool Sequence::SubAwaiter::await_suspend(Handle parent) {
  SequencePromise& pp = parent.promise();
  SequencePromise& cp = child.promise();
  cp.parent = &pp;
  pp.child = &cp;
  if (pp.owner) SequenceScheduler::Adopt(pp.owner, &cp);
  // From here the scheduler owns the child. Resume may already destroy its frame, so the handle is
  // dropped first.
  child = {};
  SequenceScheduler::Resume(&cp);
  // If the child finished (or was stopped) at once, Resume already cleared pp.child:
  // go on without suspending.
  return pp.child != nullptr || pp.cancelled;
}

// ---- awaitables ------------------------------------------------------------------

static SequenceScheduler& Sched() {
  Engine* e = Engine::Current();
  assert(e && "sequences need a running engine");
  return e->sequences();
}

WaitAwaiter Wait(double seconds) { return {Time::ToNs(seconds), false}; }
WaitAwaiter WaitRealtime(double seconds) { return {Time::ToNs(seconds), true}; }

void WaitAwaiter::await_suspend(Sequence::Handle h) {
  std::int64_t now = realtime ? Time::unscaledTimeNs : Time::timeNs;
  Sched().AddWait(&h.promise(), now + durationNs, realtime);
}
void NextFrameAwaiter::await_suspend(Sequence::Handle h) { Sched().AddNextFrame(&h.promise()); }
void WaitUntilAwaiter::await_suspend(Sequence::Handle h) { Sched().AddUntil(&h.promise(), std::move(predicate)); }

// ---- scheduler -------------------------------------------------------------------

namespace {
std::uint64_t g_serial = 0;
}

SequenceScheduler::SequenceScheduler() {
  waits_.reserve(256);
  ready_.reserve(256);
}

SequenceScheduler::~SequenceScheduler() {
  // Owners are gone or going: free every frame without resuming it.
  std::vector<Entry> all;
  all.swap(waits_);
  for (Entry& e : all) {
    e.p->scheduled = false;
    e.p->cancelled = true;
    Free(e.p);
  }
}

void SequenceScheduler::Add(Entry e) {
  if (e.p->cancelled) return;  // stopped while running: Resume frees it on return
  e.p->scheduled = true;
  waits_.push_back(std::move(e));
}

void SequenceScheduler::AddWait(SequencePromise* p, std::int64_t endNs, bool realtime) {
  Add({p, endNs, Time::frameCount, realtime ? kRealtime : kScaled, {}});
}
void SequenceScheduler::AddNextFrame(SequencePromise* p) { Add({p, 0, Time::frameCount, kNextFrame, {}}); }
void SequenceScheduler::AddUntil(SequencePromise* p, std::function<bool()>&& predicate) {
  // The predicate is held on the heap because its own call can grow waits_ and move the entries
  // while it runs.
  Add({p, 0, Time::frameCount, kUntil, std::make_unique<std::function<bool()>>(std::move(predicate))});
}

void SequenceScheduler::Tick() {
  const int frame = Time::frameCount;
  const std::int64_t now = Time::timeNs;
  const std::int64_t nowReal = Time::unscaledTimeNs;
  ready_.clear();
  std::size_t keep = 0;
  // Split into due and still waiting; predicates run here, before anything resumes.
  for (std::size_t i = 0; i < waits_.size(); ++i) {
    Entry& e = waits_[i];
    bool due;
    std::function<bool()>* predicate = e.predicate.get();
    if (e.p->cancelled) {
      due = true;
    } else if (e.frame >= frame) {
      due = false;
    } else {
      switch (e.kind) {
        case kScaled: due = Time::Reached(now, e.end); break;
        case kRealtime: due = Time::Reached(nowReal, e.end); break;
        case kNextFrame: due = true; break;
        case kUntil: due = (*predicate)(); break;  // may start sequences: waits_ can grow
        default: due = true;
      }
    }
    if (due) {
      ready_.push_back(std::move(waits_[i]));
    } else {
      // Closes the gaps in order: with four entries and the second due, the third moves to slot 1,
      // the fourth to slot 2, and keep ends at 3.
      if (keep != i) waits_[keep] = std::move(waits_[i]);
      ++keep;
    }
  }
  waits_.resize(keep);
  // Resuming may add new waits to waits_; they belong to later frames.
  for (std::size_t i = 0; i < ready_.size(); ++i) {
    SequencePromise* p = ready_[i].p;
    // The flag was set until now, so if a sequence resumed earlier in this loop stopped this one,
    // Cancel only marked it and the pointer in ready_ stayed valid.
    p->scheduled = false;
    if (p->cancelled) {
      Free(p);
    } else {
      Resume(p);
    }
  }
  ready_.clear();
}

void SequenceScheduler::Adopt(MonoBehaviour* owner, SequencePromise* p) {
  p->owner = owner;
  // Serials start at 1, because 0 means an empty SequenceRef.
  p->serial = ++g_serial;
  p->prevOwned = nullptr;
  p->nextOwned = owner->seqHead_;
  if (owner->seqHead_) owner->seqHead_->prevOwned = p;
  owner->seqHead_ = p;
  ++owner->seqCount_;
}

void SequenceScheduler::Unlink(SequencePromise* p) {
  MonoBehaviour* o = p->owner;
  // Cancel unlinks before Free does; the cleared owner makes the second call do nothing.
  if (!o) return;
  if (p->prevOwned) p->prevOwned->nextOwned = p->nextOwned; else o->seqHead_ = p->nextOwned;
  if (p->nextOwned) p->nextOwned->prevOwned = p->prevOwned;
  p->prevOwned = p->nextOwned = nullptr;
  p->owner = nullptr;
  --o->seqCount_;
}

void SequenceScheduler::Free(SequencePromise* p) {
  assert(!p->running && !p->scheduled);
  SequencePromise* parent = p->parent;
  // Read before destroy(), which takes the promise away with the frame.
  bool finished = p->done && !p->cancelled;
  Unlink(p);
  if (parent) parent->child = nullptr;
  Sequence::Handle::from_promise(*p).destroy();
  if (!parent) return;
  if (parent->running) return;  // the parent is in SubAwaiter::await_suspend and reads child
  if (finished && !parent->cancelled) {
    Resume(parent);
  } else if (parent->cancelled && !parent->scheduled) {
    Free(parent);
  }
}

void SequenceScheduler::Resume(SequencePromise* p) {
  p->running = true;
  Sequence::Handle::from_promise(*p).resume();
  p->running = false;
  if (p->done || (p->cancelled && !p->scheduled && !p->child)) {
    Free(p);
  }
}

// Marks the chain from p down to its innermost child. If A awaits B and B is in a wait, both are
// marked, Tick frees B, and Free(B) then frees A.
void SequenceScheduler::Cancel(SequencePromise* p) {
  if (p->cancelled) return;
  p->cancelled = true;
  Unlink(p);
  if (p->child) {
    Cancel(p->child);  // frees the child, which frees us in turn when we wait for nothing else
    return;
  }
  if (!p->running && !p->scheduled) Free(p);
  // Running: Resume frees it when it returns. Scheduled: Tick frees it.
}

}  // namespace engine
