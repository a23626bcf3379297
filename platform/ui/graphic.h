// Graphics: the visible parts of a UI tree. A shown, enabled graphic with raycastTarget
// set catches the pointer inside its screen rectangle.
#pragma once

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
  FS_OBJECT(Graphic, Behaviour)
  Color color = Color::white;
  bool raycastTarget = true;

  // Null when the object has none (it then fills its parent's rectangle).
  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) this object, shown or not.
  Canvas* canvas() const;
  Rect GetWorldRect() const;
};

}  // namespace engine
