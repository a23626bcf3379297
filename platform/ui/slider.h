// Sliders: a value between minValue and maxValue, set by code or by pressing and dragging
// along the slider's direction. The fill rectangle grows from the start to the value and
// the handle sits at the value; both are placed through their anchors, in their parent.
#pragma once

#include "platform/core/binding.h"
#include "platform/core/value.h"
#include "platform/ui/selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
FS_ENUM(SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3})

class Slider : public Selectable, public IDragHandler {
  FS_OBJECT(Slider, Selectable)
  EventT<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // The range may run either way (a maxValue below minValue is allowed). Changing it
  // re-clamps the value, which tells onValueChanged if it moves. NaN is refused with a
  // logged error.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  float value() const { return value_; }
  // Clamped to the range and, with wholeNumbers, rounded to the nearest whole number
  // (halves to even). Tells onValueChanged when the value changes; NaN is refused with a
  // logged error.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as 0..1 from minValue to maxValue (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  RectTransform* fillRect() const;
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const;
  void SetHandleRect(RectTransform* r);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  float Constrain(float v) const;
  void UpdateVisuals();
  void ValueFromPointer(Vector2 screenPos);
  int axis() const;
  bool reversed() const;

  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_ = false;
  float value_ = 0.0f;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  float dragOffset_ = 0.0f;  // the press point's distance from the handle's centre
};

}  // namespace engine
