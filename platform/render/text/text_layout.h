// Lays UTF-8 text out in a rectangle: explicit line breaks, word wrapping at the
// rectangle's width (a word longer than a line breaks between letters), and alignment on
// both axes. Coordinates are pixels with y up, as the UI's screen rectangles.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace engine {

class FontAtlas;
struct Glyph;

// Decodes one code point at `i` and moves past it; malformed bytes decode as U+FFFD.
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i);

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
  int pixelSize = 14;
  HAlign horizontal = HAlign::Left;
  VAlign vertical = VAlign::Top;
  bool wrap = true;
  float lineSpacing = 1;
};

struct PlacedGlyph {
  const Glyph* glyph = nullptr;
  float x = 0, y = 0;  // the bitmap's bottom-left corner on screen
  int line = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // only glyphs with pixels
  int lineCount = 0;
  float width = 0;   // of the widest line
  float height = 0;  // of all lines
};

// Replaces `out`'s contents (its storage is reused). With no font loaded it lays out nothing.
void LayoutText(FontAtlas& font, std::string_view utf8, const Rect& rect, const TextStyle& style, TextLayout& out);

}  // namespace engine
