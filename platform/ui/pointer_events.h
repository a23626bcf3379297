// What the event system tells UI elements about pointers, and the interfaces an element
// implements to hear it. A component implementing one of them receives the event when
// it is enabled and its object is shown; events bubble from the element under the
// pointer up to the nearest object with such a component.
#pragma once

#include "platform/core/game_object.h"
#include "platform/math/vector2.h"

namespace engine {

class Canvas;
class Graphic;

// Pointer ids: the mouse buttons are negative, touches are their finger ids (0 and up).
inline constexpr int kMouseLeft = -1;
inline constexpr int kMouseRight = -2;
inline constexpr int kMouseMiddle = -3;

struct RaycastResult {
  Ref<GameObject> gameObject;  // the graphic's object
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;          // the root canvas
  int sortingOrder = 0;
  int depth = 0;               // place in the draw order; higher is on top
  Vector2 screenPosition;
};

struct PointerEventData {
  int pointerId = kMouseLeft;
  Vector2 position;       // screen pixels
  Vector2 delta;          // since the previous event of this pointer
  Vector2 pressPosition;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;     // the element under the pointer
  Ref<GameObject> pointerPress;     // the object that took the press (and may be clicked)
  Ref<GameObject> rawPointerPress;  // the element pressed, handler or not
  Ref<GameObject> pointerDrag;      // the object that takes the drag
  bool dragging = false;
  bool eligibleForClick = false;

  // The left mouse button or a touch: what presses buttons.
  bool IsPrimary() const { return pointerId == kMouseLeft || pointerId >= 0; }
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
// Sent to the object that took the press, wherever the pointer is lifted.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Pressed and lifted on the same object.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// The drag events go to the nearest object with an IDragHandler above the pressed element.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
