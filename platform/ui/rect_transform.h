// Where a UI element sits on screen. A RectTransform places a rectangle against its
// parent's rectangle: anchors are fractions of the parent's size, the pivot is a fraction
// of the element's own size, and sizes and positions are in canvas units (screen pixels
// divided by the canvas scale factor). It lives beside the Transform, whose local scale
// (x, y) scales the element and its children; rotation plays no part in layout.
//
// Layout is computed on demand from the parent chain, so every change is seen by the
// next query. An object without a RectTransform takes its parent's rectangle as it is.
#pragma once

#include "platform/core/component.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace engine {

class GameObject;
class RectTransform;

// An element's placement: the screen position of its pivot, the pixels one of its units
// covers on each axis, and its rectangle around the pivot in its own units.
struct UiFrame {
  Vector2 pivot;
  Vector2 scale{1.0f, 1.0f};
  Rect rect;

  // The whole screen, as a root canvas with this scale factor sees it.
  static UiFrame ForScreen(float scaleFactor);
  // The frame of an object: its root canvas's screen frame refined by every
  // RectTransform between the canvas and the object.
  static UiFrame Of(const GameObject* go);
  UiFrame Child(const RectTransform& child) const;
  // The screen rectangle, with min below max even under a mirroring scale.
  Rect WorldRect() const;
};

class RectTransform final : public Component {
  FS_OBJECT(RectTransform, Component)
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  // The size beyond the span of the anchors (the whole size when both anchors meet).
  Vector2 sizeDelta{100.0f, 100.0f};
  // The pivot's distance from the anchors' reference point (the anchors' span at the pivot).
  Vector2 anchoredPosition{0.0f, 0.0f};

  // The lower-left and upper-right corners relative to the lower-left and upper-right
  // anchors. Setting one keeps the other corner in place.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
  // Fills the parent, inset by the given offsets (positive insets on offsetMin move the
  // corner inwards, as do negative ones on offsetMax).
  void Stretch(Vector2 offsetMin = Vector2::zero, Vector2 offsetMax = Vector2::zero);

  Vector2 localScale() const;
  void SetLocalScale(Vector2 s);

  // The rectangle around the pivot in this element's own units.
  Rect rect() const;
  // The rectangle on screen, in pixels.
  Rect GetWorldRect() const;
  // A screen point in this element's units, relative to its pivot. False when the
  // element is scaled to nothing on an axis.
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;

  // The object's RectTransform, added if it has none.
  static RectTransform* Of(GameObject* go);
};

}  // namespace engine
