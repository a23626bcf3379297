/*
 * Turns pointer downs, moves and ups into hover, press, click and drag callbacks on UI objects.
 * Each of them raycasts against a newly collected draw list, takes the topmost hit and climbs its
 * parents to the nearest object with a fitting handler. What a press found is kept per pointer in
 * pointers_ until Release ends it, so later events go to the objects chosen at the start.
 * BeginFrame drops the pointers released in earlier frames and refreshes hover for the rest.
 * Callbacks can destroy objects, so targets are held as references and read again after calls.
 */
#include "platform/ui/event_system.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/time/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_log.h"

namespace engine {

namespace {

bool Listens(const Component* c) {
  // A component that is not a Behaviour has no enabled state and so counts as listening.
  const auto* b = dynamic_cast<const Behaviour*>(c);
  return !b || b->isActiveAndEnabled();
}

// The nearest object at or above `go` with a listening component implementing I.
template <class I>
GameObject* FindHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (Component* c : t->gameObject()->components())
      if (dynamic_cast<I*>(c) && Listens(c)) return t->gameObject();
  return nullptr;
}

// Calls `fn` on every listening component of `go` implementing I. The handlers are
// listed first: one may add or destroy components.
template <class I, class F>
void Execute(GameObject* go, F fn) {
  if (!go) return;
  // References, not raw pointers: a handler destroyed by an earlier one reads as null, and the
  // second Listens check skips one that was disabled meanwhile.
  std::vector<Ref<Component>> handlers;
  for (Component* c : go->components())
    if (dynamic_cast<I*>(c) && Listens(c)) handlers.emplace_back(c);
  for (const Ref<Component>& h : handlers)
    if (Component* c = h.Get(); c && Listens(c)) fn(dynamic_cast<I*>(c));
}

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool CheckPosition(const char* what, int id, Vector2 p) {
  if (Finite(p)) return true;
  Debug::LogError(std::string("EventSystem.") + what + ": pointer " + std::to_string(id) + " at (" + ui::Num(p.x) +
                  ", " + ui::Num(p.y) + ") is not a screen position; ignored");
  return false;
}

}  // namespace

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  return e ? &e->System<EventSystem>() : nullptr;
}

// ---- raycasts ------------------------------------------------------------------------

void EventSystem::Raycast(Vector2 pos, std::vector<RaycastResult>* all, RaycastResult* top) const {
  Canvas::CollectDrawList(drawScratch_);
  // The list runs back to front, so going backwards meets the topmost graphic first.
  for (std::size_t i = drawScratch_.size(); i-- > 0;) {
    const CanvasDrawItem& d = drawScratch_[i];
    if (!d.raycastable || !d.worldRect.Contains(pos)) continue;
    RaycastResult r;
    r.gameObject = d.graphic->gameObject();
    r.graphic = d.graphic;
    r.canvas = d.canvas;
    r.sortingOrder = d.canvas->sortingOrder;
    r.depth = static_cast<int>(i);
    r.screenPosition = pos;
    // With top set, the first hit ends the search; otherwise all must not be null.
    if (top) {
      *top = r;
      return;
    }
    all->push_back(r);
  }
}

void EventSystem::RaycastAll(Vector2 screenPos, std::vector<RaycastResult>& out) const {
  out.clear();
  Raycast(screenPos, &out, nullptr);
}

RaycastResult EventSystem::RaycastTop(Vector2 pos) const {
  RaycastResult r;
  r.screenPosition = pos;
  Raycast(pos, nullptr, &r);
  return r;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  // A lifted touch is still found here until BeginFrame erases it in a later frame.
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return false;
  return RaycastTop(it->second.data.position).gameObject.Get() != nullptr;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::SetPixelDragThreshold(int pixels) {
  if (pixels < 0) {
    Debug::LogError("EventSystem: pixelDragThreshold must be 0 or more, got " + std::to_string(pixels) + "; kept " +
                    std::to_string(dragThreshold_));
    return;
  }
  dragThreshold_ = pixels;
}

// ---- routing -------------------------------------------------------------------------

namespace {
// The mouse hovers always; touches and the other buttons only while down.
bool Hovers(int id, bool down) { return id == kMouseLeft || (id >= 0 && down); }
}  // namespace

void EventSystem::UpdateHover(Pointer& p, GameObject* target) {
  GameObject* old = p.data.pointerEnter.Get();
  if (old == target) return;
  // Ancestors shared by both objects get no events: moving from panel/A to panel/B exits A and
  // enters B, while panel hears nothing. With no old or no new target, the whole chain up to the
  // root is told.
  const Transform* common = nullptr;
  if (old && target)
    for (const Transform* t = old->transform(); t && !common; t = t->parent())
      if (target->transform()->IsChildOf(t)) common = t;
  std::vector<Ref<GameObject>> exits, enters;
  for (Transform* t = old ? old->transform() : nullptr; t && t != common; t = t->parent()) exits.emplace_back(t->gameObject());
  for (Transform* t = target ? target->transform() : nullptr; t && t != common; t = t->parent())
    enters.emplace_back(t->gameObject());
  // Set before the callbacks, so a handler that triggers another hover update is compared with the
  // new target.
  p.data.pointerEnter = target;
  for (const Ref<GameObject>& g : exits)
    Execute<IPointerExitHandler>(g.Get(), [&](IPointerExitHandler* h) { h->OnPointerExit(p.data); });
  for (const Ref<GameObject>& g : enters)
    Execute<IPointerEnterHandler>(g.Get(), [&](IPointerEnterHandler* h) { h->OnPointerEnter(p.data); });
}

void EventSystem::PointerDown(int id, Vector2 pos) {
  if (!CheckPosition("PointerDown", id, pos)) return;
  auto [it, fresh] = pointers_.try_emplace(id);
  Pointer& p = it->second;
  if (p.down) {
    Debug::LogWarning("EventSystem.PointerDown: pointer " + std::to_string(id) +
                      " is already down; its press ends where it was");
    Release(p);
  }
  PointerEventData& d = p.data;
  d.pointerId = id;
  // A new touch has no earlier position to measure from. One lifted at (10, 10) and put down at
  // (300, 40) would otherwise report a jump of (290, 30).
  d.delta = fresh || p.released ? Vector2::zero : pos - d.position;
  d.position = pos;
  // Keeps BeginFrame from erasing a pointer that was pressed again soon after its release.
  p.released = false;
  p.down = true;

  const RaycastResult hit = RaycastTop(pos);
  GameObject* go = hit.gameObject.Get();
  d.pointerCurrentRaycast = hit;
  d.pointerPressRaycast = hit;
  d.pressPosition = pos;
  d.eligibleForClick = true;
  d.dragging = false;
  d.rawPointerPress = go;
  d.pointerDrag = FindHandler<IDragHandler>(go);
  if (Hovers(id, true)) UpdateHover(p, go);

  GameObject* press = FindHandler<IPointerDownHandler>(go);
  // An object that handles only clicks still becomes the press target, but gets no down event.
  d.pointerPress = press ? press : FindHandler<IPointerClickHandler>(go);
  if (press) Execute<IPointerDownHandler>(press, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
}

void EventSystem::PointerMove(int id, Vector2 pos) {
  if (!CheckPosition("PointerMove", id, pos)) return;
  auto it = pointers_.find(id);
  if (it == pointers_.end() || !it->second.down) {
    if (id != kMouseLeft) return;  // a touch or another button that is up has nothing to track
    if (it == pointers_.end()) {
      it = pointers_.try_emplace(id).first;
      it->second.data.pointerId = id;
      // Starting at pos makes the first delta zero.
      it->second.data.position = pos;
    }
  }
  Move(it->second, pos);
}

void EventSystem::Move(Pointer& p, Vector2 pos) {
  PointerEventData& d = p.data;
  d.delta = pos - d.position;
  d.position = pos;
  const RaycastResult hit = RaycastTop(pos);
  d.pointerCurrentRaycast = hit;
  if (Hovers(d.pointerId, p.down)) UpdateHover(p, hit.gameObject.Get());
  if (!p.down) return;

  GameObject* drag = d.pointerDrag.Get();
  if (!drag) return;
  const bool moved = d.delta.x != 0.0f || d.delta.y != 0.0f;
  if (!d.dragging) {
    // A drag competing with another handler's press waits for the threshold, so that a
    // shaky tap still clicks.
    GameObject* press = d.pointerPress.Get();
    const bool contested = press && press != drag;
    const float travelled = (pos - d.pressPosition).magnitude();
    // With a threshold of 10, a contested press that has travelled 6 pixels remains a tap and one
    // at 10 becomes a drag. An uncontested drag starts at the first movement.
    if (contested ? travelled < static_cast<float>(dragThreshold_) : !moved) return;
    d.dragging = true;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
    // The drag takes over from the press: its handler gets its up event now, and clearing
    // pointerPress stops Release from sending another. When one object handles both, the press
    // stays and can still click after the drag.
    if (contested) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
      d.eligibleForClick = false;
      d.pointerPress = nullptr;
    }
    drag = d.pointerDrag.Get();
    if (!drag) return;
  }
  if (moved) Execute<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(d); });
}

void EventSystem::PointerUp(int id, Vector2 pos) {
  if (!CheckPosition("PointerUp", id, pos)) return;
  auto it = pointers_.find(id);
  if (it == pointers_.end() || !it->second.down) {
    Debug::LogWarning("EventSystem.PointerUp: pointer " + std::to_string(id) + " is not down; ignored");
    return;
  }
  Pointer& p = it->second;
  // Release works at the stored position, so the last stretch is first played as a move, with its
  // hover and drag events.
  if (pos.x != p.data.position.x || pos.y != p.data.position.y) Move(p, pos);
  Release(p);
}

void EventSystem::Release(Pointer& p) {
  PointerEventData& d = p.data;
  const RaycastResult hit = RaycastTop(d.position);
  d.pointerCurrentRaycast = hit;
  GameObject* press = d.pointerPress.Get();
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
  // Read again, since OnPointerUp may have destroyed the object.
  press = d.pointerPress.Get();
  // A click needs the release to land on the pressed object or on a descendant whose nearest click
  // handler is that object.
  if (press && d.eligibleForClick && FindHandler<IPointerClickHandler>(hit.gameObject.Get()) == press)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
  if (d.dragging)
    if (GameObject* drag = d.pointerDrag.Get())
      Execute<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(d); });

  // The press state is cleared only after the callbacks, which receive it as their event data.
  p.down = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
  if (d.pointerId != kMouseLeft) {
    UpdateHover(p, nullptr);
    // The entry is kept for the rest of this frame, so lookups by id still find the lifted
    // pointer.
    p.released = true;
    p.releasedFrame = Time::frameCount;
  }
}

void EventSystem::BeginFrame() {
  // Hover handlers can change pointers_, so the ids are gathered first and each one is looked up
  // again.
  std::vector<int> ids;
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (it->second.released && it->second.releasedFrame < Time::frameCount) {
      it = pointers_.erase(it);
    } else {
      if (Hovers(it->first, it->second.down)) ids.push_back(it->first);
      ++it;
    }
  }
  // The UI may have moved or changed under a still pointer.
  for (int id : ids) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) continue;
    Pointer& p = it->second;
    p.data.pointerCurrentRaycast = RaycastTop(p.data.position);
    UpdateHover(p, p.data.pointerCurrentRaycast.gameObject.Get());
  }
}

}  // namespace engine
