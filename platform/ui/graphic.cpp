/*
 * Registers a graphic's colour and pointer-catching flag, and answers its layout questions by
 * looking up components and walking the parent chain afresh on each call.
 */
#include "platform/ui/graphic.h"

#include "platform/core/register.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {

FS_REGISTER(Graphic) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }
Rect Graphic::GetWorldRect() const { return UiFrame::Of(gameObject()).WorldRect(); }

}  // namespace engine
