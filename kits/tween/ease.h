// Tweening kit: easing curves. Each maps progress 0..1 to an eased fraction with
// f(0) = 0 and f(1) = 1; the "back" and spring curves overshoot on the way.
#pragma once

#include <string_view>

#include "platform/core/value.h"

namespace kits::tween {

enum class Ease {
  Linear,
  EaseInQuad, EaseOutQuad, EaseInOutQuad,
  EaseInCubic, EaseOutCubic, EaseInOutCubic,
  EaseInSine, EaseOutSine, EaseInOutSine,
  EaseInBack, EaseOutBack, EaseInOutBack,
  Spring,
};
FS_ENUM(Ease, {"Linear", 0}, {"EaseInQuad", 1}, {"EaseOutQuad", 2}, {"EaseInOutQuad", 3},
        {"EaseInCubic", 4}, {"EaseOutCubic", 5}, {"EaseInOutCubic", 6}, {"EaseInSine", 7},
        {"EaseOutSine", 8}, {"EaseInOutSine", 9}, {"EaseInBack", 10}, {"EaseOutBack", 11},
        {"EaseInOutBack", 12}, {"Spring", 13})

// t is clamped to 0..1 first.
float Evaluate(Ease ease, float t);

// "linear", "easeInOutBack", "spring", ... in any letter case. False for an unknown name.
bool ParseEase(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace kits::tween
