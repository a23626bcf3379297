/*
 * Turns pointer positions and property writes into one constrained value. Changes pass through
 * Set, which constrains, redraws and then notifies; pointer input reaches it through
 * ValueFromPointer and SetNormalizedValue. UpdateVisuals writes the value into the anchors of the
 * fill and handle, and the parent of one of them is the track that ValueFromPointer measures. A
 * press sets dragOffset_, which the drag events after it reuse.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_log.h"

namespace engine {

FS_REGISTER(Slider) {
  t.Property<float>("minValue", [](Slider& s) { return s.minValue(); }, [](Slider& s, float v) { s.SetMinValue(v); });
  t.Property<float>("maxValue", [](Slider& s) { return s.maxValue(); }, [](Slider& s, float v) { s.SetMaxValue(v); });
  t.Property<bool>("wholeNumbers", [](Slider& s) { return s.wholeNumbers(); },
                   [](Slider& s, bool v) { s.SetWholeNumbers(v); });
  t.Property<float>("value", [](Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValue(v); });
  t.Property<float>("normalizedValue", [](Slider& s) { return s.normalizedValue(); },
                    [](Slider& s, float v) { s.SetNormalizedValue(v); });
  t.Property<SliderDirection>("direction", [](Slider& s) { return s.direction(); },
                              [](Slider& s, SliderDirection d) { s.SetDirection(d); });
  t.Property<RectTransform*>("fillRect", [](Slider& s) { return s.fillRect(); },
                             [](Slider& s, RectTransform* r) { s.SetFillRect(r); });
  t.Property<RectTransform*>("handleRect", [](Slider& s) { return s.handleRect(); },
                             [](Slider& s, RectTransform* r) { s.SetHandleRect(r); });
  t.Op("SetValue", &Slider::SetValue);
}

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) {
    Debug::LogError(ui::Describe(this) + ": minValue must be a number, got nan; kept " + ui::Num(min_));
    return;
  }
  min_ = v;
  // Feeds the old value back to pull it into the new range: in 0..10, a value of 2 becomes 5 when
  // the minimum rises to 5, and listeners hear of it.
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) {
    Debug::LogError(ui::Describe(this) + ": maxValue must be a number, got nan; kept " + ui::Num(max_));
    return;
  }
  max_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::Constrain(float v) const {
  // The bounds may be given in reverse, so they are ordered first. With whole numbers in 0..2.7,
  // 2.7 rounds to 3 and is clamped back to 2.7, so the result can still be fractional.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Mathf::Clamp(v, lo, hi);
  // Rounding may step past a bound that is not whole itself.
  if (whole_) v = Mathf::Clamp(Mathf::Round(v), lo, hi);
  return v;
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) {
    Debug::LogError(ui::Describe(this) + ": value must be a number, got nan; kept " + ui::Num(value_));
    return;
  }
  v = Constrain(v);
  // Compared after constraining, so setting 15 on a 0..10 slider already at 10 notifies no one.
  // The listeners run last and find the value and anchors up to date.
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
  if (min_ == max_) return 0.0f;
  return Mathf::InverseLerp(min_, max_, value_);
}

// Runs from min_ to max_ even when they are reversed: with min 10 and max 0, 0.25 gives 7.5.
void Slider::SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(t))); }

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

RectTransform* Slider::fillRect() const { return fillRect_.Get(); }
RectTransform* Slider::handleRect() const { return handleRect_.Get(); }

void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}

int Slider::axis() const {
  return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
  return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() {
  const int a = axis();
  const float n = normalizedValue();
  if (RectTransform* f = fillRect_.Get()) {
    Vector2 lo = Vector2::zero, hi = Vector2::one;
    // At 0.3 the fill spans anchors 0..0.3, or 0.7..1 when reversed; the other axis stays at 0..1.
    if (reversed()) lo[a] = 1.0f - n; else hi[a] = n;
    f->SetAnchors(lo, hi);
  }
  if (RectTransform* h = handleRect_.Get()) {
    Vector2 lo = Vector2::zero, hi = Vector2::one;
    // Both anchors meet on the sliding axis, so the handle keeps its sizeDelta as its length there
    // and only moves.
    lo[a] = hi[a] = reversed() ? 1.0f - n : n;
    h->SetAnchors(lo, hi);
  }
}

// The value under a screen point, measured across the area the handle (or else the
// fill) moves in, or the slider itself when it has neither.
void Slider::ValueFromPointer(Vector2 screenPos) {
  const GameObject* area = gameObject();
  const RectTransform* moving = handleRect_ ? handleRect_.Get() : fillRect_.Get();
  if (moving && moving->transform()->parent()) area = moving->transform()->parent()->gameObject();
  const Rect r = UiFrame::Of(area).WorldRect();
  const int a = axis();
  const float size = r.size()[a];
  // Written as a negation so that a NaN size is turned away along with an empty track; the value
  // then stays as it was.
  if (!(size > 0.0f)) return;
  // On a track starting at 100 and 200 long, a pointer at 260 with an offset of 10 gives (260 - 10
  // - 100) / 200 = 0.75, or 0.25 when reversed.
  float t = Mathf::Clamp01((screenPos[a] - dragOffset_ - r.min()[a]) / size);
  if (reversed()) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The base call does not report whether it took the press, so the same test is made again.
  if (!e.IsPrimary() || !IsInteractable()) return;
  // Pressed on the handle, the handle does not jump to centre on the pointer.
  dragOffset_ = 0.0f;
  if (const RectTransform* h = handleRect_.Get()) {
    const Rect hr = h->GetWorldRect();
    // Pressed at 156 on a handle centred at 150, the offset is 6, and ValueFromPointer subtracts
    // it to aim at the centre.
    if (hr.Contains(e.position)) dragOffset_ = e.position[axis()] - hr.center()[axis()];
  }
  ValueFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (e.IsPrimary() && IsInteractable()) ValueFromPointer(e.position);
}

void Slider::OnEnable() { UpdateVisuals(); }

}  // namespace engine
