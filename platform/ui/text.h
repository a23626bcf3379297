// Text labels, and number formatting for them that does not depend on the user's locale
// (a HUD must read "1.5", never "1,5").
#pragma once

#include <charconv>
#include <concepts>
#include <string>

#include "platform/core/value.h"
#include "platform/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
FS_ENUM(TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
        {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
        {"LowerRight", 8})

class Text : public Graphic {
  FS_OBJECT(Text, Graphic)
  std::string text;  // UTF-8
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Long lines break at the rectangle's width; without it they run past it.
  bool wrap = true;

  int fontSize() const { return fontSize_; }
  // Positive; anything else is refused with a logged error.
  void SetFontSize(int size);

 private:
  int fontSize_ = 14;
};

namespace ui {

// Digits, an optional '-' and, with decimals (0..9, others are clamped with a logged
// error), a '.' and that many digits, rounded to nearest. A value that rounds to zero
// shows no sign. NaN and infinities print as "nan", "inf" and "-inf".
std::string FormatNumber(double value, int decimals = 0);

template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string FormatNumber(T value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace ui
}  // namespace engine
