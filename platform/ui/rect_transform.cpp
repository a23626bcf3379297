/*
 * Works out where an element sits on screen, keeping no cached layout. UiFrame::Of climbs to the
 * topmost canvas, starts from ForScreen and applies Child for each RectTransform on the way back
 * down. The rectangle and point queries read the resulting frame, so each call costs a walk of the
 * parent chain. The offsets are another view of sizeDelta and anchoredPosition, so their setters
 * rewrite those two fields.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/core/register.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

namespace engine {

FS_REGISTER(RectTransform) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Property<Vector2>("offsetMin", [](RectTransform& r) { return r.offsetMin(); },
                      [](RectTransform& r, Vector2 v) { r.SetOffsetMin(v); });
  t.Property<Vector2>("offsetMax", [](RectTransform& r) { return r.offsetMax(); },
                      [](RectTransform& r, Vector2 v) { r.SetOffsetMax(v); });
  t.Property<Vector2>("localScale", [](RectTransform& r) { return r.localScale(); },
                      [](RectTransform& r, Vector2 v) { r.SetLocalScale(v); });
}

// ---- frames ------------------------------------------------------------------------

UiFrame UiFrame::ForScreen(float scaleFactor) {
  const float w = static_cast<float>(Screen::width);
  const float h = static_cast<float>(Screen::height);
  // The factor is a divisor below, so zero, negative and NaN factors fall back to 1.
  const float s = scaleFactor > 0.0f ? scaleFactor : 1.0f;
  UiFrame f;
  f.pivot = {w * 0.5f, h * 0.5f};
  f.scale = {s, s};
  // At 1280x720 with factor 2 this is (-320, -180, 640, 360) in canvas units, which WorldRect maps
  // back to 0..1280 by 0..720.
  f.rect = {-w * 0.5f / s, -h * 0.5f / s, w / s, h / s};
  return f;
}

UiFrame UiFrame::Child(const RectTransform& c) const {
  const Vector2 parentSize = rect.size();
  const Vector2 aMin = rect.min() + Vector2::Scale(c.anchorMin, parentSize);
  const Vector2 aMax = rect.min() + Vector2::Scale(c.anchorMax, parentSize);
  const Vector2 span = aMax - aMin;
  // In a parent 640 wide, anchors 0 and 1 with a sizeDelta of -20 give 620; anchors that meet have
  // no span, so sizeDelta is the whole size.
  const Vector2 size = span + c.sizeDelta;
  // The pivot in the parent's units: the anchors' span read at the pivot, then moved.
  const Vector2 local = aMin + Vector2::Scale(span, c.pivot) + c.anchoredPosition;
  UiFrame f;
  f.pivot = pivot + Vector2::Scale(scale, local);
  f.scale = Vector2::Scale(scale, c.localScale());
  f.rect = {-c.pivot.x * size.x, -c.pivot.y * size.y, size.x, size.y};
  return f;
}

Rect UiFrame::WorldRect() const {
  const Vector2 a = pivot + Vector2::Scale(scale, rect.min());
  const Vector2 b = pivot + Vector2::Scale(scale, rect.max());
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

UiFrame UiFrame::Of(const GameObject* go) {
  // The chain from the object up; the topmost canvas on it gives the screen frame, and
  // its own RectTransform is driven by the screen, so it is skipped.
  thread_local std::vector<const GameObject*> chain;
  chain.clear();
  const Canvas* top = nullptr;
  std::size_t topIndex = 0;
  for (const Transform* t = go->transform(); t; t = t->parent()) {
    const GameObject* g = t->gameObject();
    if (const Canvas* c = g->GetComponent<Canvas>()) {
      top = c;
      // Taken before the push, so it is the canvas's own index. Each canvas higher up overwrites
      // it, which leaves the topmost.
      topIndex = chain.size();
    }
    chain.push_back(g);
  }
  UiFrame f = ForScreen(top ? top->scaleFactor() : 1.0f);
  // Goes from the outermost object inwards, as Child needs the parent's frame. With a chain of
  // label, panel, canvas, topIndex is 2 and the loop visits 1, then 0. For the canvas itself it
  // does not run, leaving the screen frame.
  for (std::size_t i = top ? topIndex : chain.size(); i-- > 0;)
    if (const RectTransform* rt = chain[i]->GetComponent<RectTransform>()) f = f.Child(*rt);
  return f;
}

// ---- RectTransform -------------------------------------------------------------------

Vector2 RectTransform::offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one - pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // With pivot 0.5, size 100 and position 0, offsetMin is -50. Setting -30 makes d 20, the size 80
  // and the position 10, so offsetMax is still 50.
  const Vector2 d = v - offsetMin();
  sizeDelta -= d;
  anchoredPosition += Vector2::Scale(d, Vector2::one - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 d = v - offsetMax();
  sizeDelta += d;
  anchoredPosition += Vector2::Scale(d, pivot);
}

void RectTransform::Stretch(Vector2 min, Vector2 max) {
  anchorMin = Vector2::zero;
  anchorMax = Vector2::one;
  SetOffsetMin(min);
  SetOffsetMax(max);
}

Vector2 RectTransform::localScale() const {
  const Vector3 s = transform()->localScale();
  return {s.x, s.y};
}

void RectTransform::SetLocalScale(Vector2 s) {
  const Vector3 old = transform()->localScale();
  // Carries the old z over, since the Transform's setter takes all three axes.
  transform()->SetLocalScale({s.x, s.y, old.z});
}

Rect RectTransform::rect() const { return UiFrame::Of(gameObject()).rect; }
Rect RectTransform::GetWorldRect() const { return UiFrame::Of(gameObject()).WorldRect(); }

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
  const UiFrame f = UiFrame::Of(gameObject());
  // Guards the divisions below; local is left unwritten. A negative scale passes, as it can still
  // be inverted.
  if (f.scale.x == 0.0f || f.scale.y == 0.0f) return false;
  local = {(screenPoint.x - f.pivot.x) / f.scale.x, (screenPoint.y - f.pivot.y) / f.scale.y};
  return true;
}

RectTransform* RectTransform::Of(GameObject* go) {
  if (RectTransform* r = go->GetComponent<RectTransform>()) return r;
  return go->AddComponent<RectTransform>();
}

}  // namespace engine
