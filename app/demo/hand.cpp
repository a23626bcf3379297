/*
 * Feeds made-up touches and axis values into the input system, so that the demo and its pilot can
 * press buttons and steer. Tap and Hold both ask Reach for a landing point and queue a touch
 * there. Tap leaves the finger in lifting_ for BeginFrame to end, Hold keeps it in held_ until
 * Let, ReleaseAll or the loss of its target. Each finger remembers where it landed, so its touch
 * can be ended there even when the target is gone.
 */
#include "app/demo/hand.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace app::demo {

namespace {

engine::InputSystem& In() { return engine::Engine::Current()->System<engine::InputSystem>(); }

// Finger ids well away from the scripts' and the window's.
constexpr int kFirstFinger = 40;
constexpr int kFingers = 40;

}  // namespace

// Checks run from cheap to costly and the first failure fills `why`. `at` is written before the
// later checks, so use it only when this returns true.
bool Hand::Reach(engine::GameObject* g, engine::Vector2& at, std::string& why) {
  if (!g) {
    why = "it is not there";
    return false;
  }
  if (!g->activeInHierarchy()) {
    why = g->Path() + " is hidden";
    return false;
  }
  if (!g->GetComponent<engine::RectTransform>() && !g->GetComponentInParent<engine::Canvas>(true)) {
    why = g->Path() + " is not on the screen's UI";
    return false;
  }
  at = engine::UiFrame::Of(g).WorldRect().center();
  if (at.x < 0 || at.y < 0 || at.x >= engine::Screen::width || at.y >= engine::Screen::height) {
    why = g->Path() + " is off the screen";
    return false;
  }
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) {
    why = "the screen takes no touches";
    return false;
  }
  std::vector<engine::RaycastResult> hits;
  es->RaycastAll(at, hits);
  engine::GameObject* top = hits.empty() ? nullptr : hits[0].gameObject.Get();
  if (!top) {
    why = "nothing at the centre of " + g->Path() + " takes the touch";
    return false;
  }
  // A hit on a child, such as a label inside a button, counts as a hit on `g`.
  if (top != g && !top->transform()->IsChildOf(g->transform())) {
    why = g->Path() + " is covered by " + top->Path();
    return false;
  }
  return true;
}

// Ids run from 40 to 79 and start over: with nextId_ at 39 this returns 79 and the counter goes
// back to 0.
int Hand::NextId() {
  const int id = kFirstFinger + nextId_;
  nextId_ = (nextId_ + 1) % kFingers;
  return id;
}

void Hand::BeginFrame() {
  for (const Finger& f : lifting_) In().QueueTouch(f.id, engine::TouchPhase::Ended, f.at);
  lifting_.clear();
  // A held finger whose target went away comes up.
  for (auto it = held_.begin(); it != held_.end();) {
    engine::GameObject* g = it->on.Get();
    if (!g || !g->activeInHierarchy()) {
      In().QueueTouch(it->id, engine::TouchPhase::Ended, it->at);
      // erase already yields the next finger, so only the other branch advances.
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Hand::Tap(engine::GameObject* g, std::string& why) {
  engine::Vector2 at;
  if (!Reach(g, at, why)) return false;
  Finger f{NextId(), at, engine::Ref<engine::GameObject>(g)};
  In().QueueTouch(f.id, engine::TouchPhase::Began, at);
  lifting_.push_back(f);
  return true;
}

bool Hand::Hold(engine::GameObject* g, std::string& why) {
  // Lets the pilot call this every step without a second touch going down.
  if (Holding(g)) return true;
  engine::Vector2 at;
  if (!Reach(g, at, why)) return false;
  Finger f{NextId(), at, engine::Ref<engine::GameObject>(g)};
  In().QueueTouch(f.id, engine::TouchPhase::Began, at);
  held_.push_back(f);
  return true;
}

void Hand::Let(engine::GameObject* g) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->on.Get() == g) {
      In().QueueTouch(it->id, engine::TouchPhase::Ended, it->at);
      held_.erase(it);
      return;
    }
  }
}

bool Hand::Holding(engine::GameObject* g) const {
  return std::any_of(held_.begin(), held_.end(), [g](const Finger& f) { return f.on.Get() == g; });
}

void Hand::Axis(std::string_view axis, float value) {
  In().QueueAxisSource(kStickSource, axis, value);
  // Each name is kept once, so ReleaseAll knows which axes to zero.
  if (std::find(axes_.begin(), axes_.end(), axis) == axes_.end()) axes_.emplace_back(axis);
}

void Hand::ReleaseAll() {
  for (const Finger& f : lifting_) In().QueueTouch(f.id, engine::TouchPhase::Ended, f.at);
  for (const Finger& f : held_) In().QueueTouch(f.id, engine::TouchPhase::Ended, f.at);
  // Emptied so that the next BeginFrame does not end these touches a second time.
  lifting_.clear();
  held_.clear();
  for (const std::string& a : axes_) In().QueueAxisSource(kStickSource, a, 0);
  axes_.clear();
}

}  // namespace app::demo
