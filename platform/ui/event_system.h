// The event system: takes pointer events from the input code and routes them to the UI.
//
// Each pointer is hit-tested against the shown UI (RaycastAll); the topmost element that
// catches it is the target, and each event goes to the nearest handler at or above it.
//   down   IPointerDownHandler; the object that takes it (or, with none, the nearest
//          IPointerClickHandler) is the press.
//   up     IPointerUpHandler on the press; then IPointerClickHandler on it when the
//          nearest click handler where the pointer is lifted is the press itself.
//   drag   the nearest IDragHandler above the pressed element. It begins on the first
//          move when nothing else took the press, else once the pointer has moved
//          pixelDragThreshold from where it went down (the press is then cancelled: it
//          gets its up, and no click follows). IEndDragHandler when lifted.
//   enter / exit  as the element under the pointer changes, to every object between it
//          and the common ancestor. The mouse (kMouseLeft) hovers always, a touch while
//          it is down; hover is refreshed at the start of every frame.
// Events are routed as they are fed. The input code feeds them in its BeginFrame: every
// press and release, and a PointerMove for each pointer that is down (and for the mouse).
// A lifted touch is still known, for IsPointerOverGameObject, until the frame after the
// one it was lifted in begins.
#pragma once

#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class EventSystem final : public EngineSystem {
 public:
  // The current engine's event system (created on first use); null without an engine.
  static EventSystem* current();

  void PointerDown(int pointerId, Vector2 screenPos);
  void PointerUp(int pointerId, Vector2 screenPos);
  void PointerMove(int pointerId, Vector2 screenPos);

  // Whether that pointer is over an element that catches it.
  bool IsPointerOverGameObject(int pointerId = kMouseLeft) const;
  // Every element that catches a pointer at that point, topmost first.
  void RaycastAll(Vector2 screenPos, std::vector<RaycastResult>& out) const;
  // The state of a known pointer; null for one never seen or forgotten.
  const PointerEventData* pointer(int pointerId) const;

  int pixelDragThreshold() const { return dragThreshold_; }
  // 0 or more; a negative value is refused with a logged error.
  void SetPixelDragThreshold(int pixels);

  void BeginFrame() override;

 private:
  struct Pointer {
    PointerEventData data;
    bool down = false;
    bool released = false;
    int releasedFrame = 0;
  };
  RaycastResult RaycastTop(Vector2 pos) const;
  void Raycast(Vector2 pos, std::vector<RaycastResult>* all, RaycastResult* top) const;
  void Move(Pointer& p, Vector2 pos);
  void Release(Pointer& p);  // at the pointer's last position
  void UpdateHover(Pointer& p, GameObject* target);

  std::map<int, Pointer> pointers_;
  int dragThreshold_ = 10;
  mutable std::vector<CanvasDrawItem> drawScratch_;
};

}  // namespace engine
