/*
 * Breaks UTF-8 text into lines and places its glyphs inside a rectangle whose y axis points up.
 * LayoutText decodes one code point at a time, gives each an x position within its line, and
 * closes lines at newlines or when the width runs out. Only when all lines are known does a second
 * pass align them and write the output, since alignment needs the line widths and total height.
 * The scratch lists are per thread and are emptied on each call.
 */
#include "platform/render/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/text/font_atlas.h"

namespace engine {

// Needs i < s.size() and always moves i forward by at least one byte, so a decoding loop ends. The
// bytes E2 82 AC give 0x20AC.
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  constexpr std::uint32_t kBad = 0xFFFD;
  const auto c0 = static_cast<unsigned char>(s[i++]);
  if (c0 < 0x80) return c0;
  int extra;
  std::uint32_t cp;
  if ((c0 & 0xE0) == 0xC0) { extra = 1; cp = c0 & 0x1F; }
  else if ((c0 & 0xF0) == 0xE0) { extra = 2; cp = c0 & 0x0F; }
  else if ((c0 & 0xF8) == 0xF0) { extra = 3; cp = c0 & 0x07; }
  else return kBad;  // a stray continuation byte or an invalid lead
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it is decoded afresh as the start of the next
    // character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kBad;  // cut short: resync here
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, and are rejected.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;  // overlong, surrogate
  return cp;
}

namespace {

struct Item {
  const Glyph* glyph;
  std::uint32_t cp;
  float x;  // pen position within its line
};
struct Line {
  std::size_t begin, end;  // items
  float width;
};

bool IsSpace(std::uint32_t cp) { return cp == ' ' || cp == '\t'; }

}  // namespace

void LayoutText(FontAtlas& font, std::string_view utf8, const Rect& rect, const TextStyle& style, TextLayout& out) {
  out.glyphs.clear();
  out.lineCount = 0;
  out.width = out.height = 0;
  if (!font.loaded() || utf8.empty()) return;
  const int size = style.pixelSize;
  const float lineHeight = font.LineHeight(size) * style.lineSpacing;
  const float ascender = font.Ascender(size);
  const float maxWidth = style.wrap ? rect.width : 1e30f;

  // Scratch reused between calls: laying out a HUD every frame must not allocate.
  thread_local std::vector<Item> items;
  thread_local std::vector<Line> lines;
  items.clear();
  lines.clear();

  std::size_t lineBegin = 0;
  std::size_t lastSpace = SIZE_MAX;  // item index of the last space on this line
  float pen = 0;
  const Glyph* prev = nullptr;
  auto lineWidth = [&](std::size_t b, std::size_t e) {
    // Trailing spaces take no room at a line's end.
    while (e > b && IsSpace(items[e - 1].cp)) --e;
    if (e == b) return 0.0f;
    const Item& last = items[e - 1];
    return last.x + (last.glyph ? last.glyph->advance : 0);
  };
  // Closes the line at item `end` and starts the next at `nextBegin`; items between the two belong
  // to no line. The pen and prev are then restored from the last carried item, if there is one.
  auto newLine = [&](std::size_t end, std::size_t nextBegin) {
    lines.push_back({lineBegin, end, lineWidth(lineBegin, end)});
    // Re-base the carried-over items on the new line.
    const float shift = nextBegin < items.size() ? items[nextBegin].x : 0;
    for (std::size_t k = nextBegin; k < items.size(); ++k) items[k].x -= shift;
    lineBegin = nextBegin;
    lastSpace = SIZE_MAX;
    if (nextBegin < items.size()) {
      const Item& last = items.back();
      pen = last.x + (last.glyph ? last.glyph->advance : 0);
      prev = last.glyph;
    } else {
      pen = 0;
      prev = nullptr;
    }
  };

  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = DecodeUtf8(utf8, i);
    if (cp == '\r') continue;
    if (cp == '\n') {
      newLine(items.size(), items.size());
      continue;
    }
    // A tab is drawn as a single space.
    const Glyph* g = font.GetGlyph(IsSpace(cp) ? ' ' : cp, size);
    float x = pen + (prev && g ? font.Kerning(prev, g, size) : 0);
    const float advance = g ? g->advance : 0;
    // With advances of 10 and a width of 45, "ab cde" overflows at d (40 + 10). The line closes as
    // "ab", c moves from 30 to 0, and d lands at 10. Requiring an item on the line first means
    // even a too narrow rectangle gets one glyph per line. Spaces never cause a break.
    if (!IsSpace(cp) && x + advance > maxWidth && items.size() > lineBegin) {
      if (lastSpace != SIZE_MAX) {
        newLine(lastSpace, lastSpace + 1);  // the space itself is dropped
      } else {
        newLine(items.size(), items.size());  // a word wider than the line breaks here
      }
      // The pen and the previous glyph have changed, so the position is worked out again.
      x = pen + (prev && g ? font.Kerning(prev, g, size) : 0);
    }
    if (IsSpace(cp)) lastSpace = items.size();
    items.push_back({g, cp, x});
    pen = x + advance;
    prev = g;
  }
  // The last line has no newline to close it. Text ending in one therefore counts an extra empty
  // line.
  lines.push_back({lineBegin, items.size(), lineWidth(lineBegin, items.size())});

  out.lineCount = static_cast<int>(lines.size());
  out.height = lineHeight * static_cast<float>(lines.size());
  for (const Line& l : lines) out.width = std::max(out.width, l.width);

  float top = rect.yMax();
  if (style.vertical == VAlign::Middle) top -= (rect.height - out.height) * 0.5f;
  else if (style.vertical == VAlign::Bottom) top = rect.yMin() + out.height;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    // The first baseline sits one ascender below the top, and later lines step downwards.
    const float baseline = top - ascender - lineHeight * static_cast<float>(li);
    float left = rect.xMin();
    if (style.horizontal == HAlign::Center) left += (rect.width - l.width) * 0.5f;
    else if (style.horizontal == HAlign::Right) left = rect.xMax() - l.width;
    for (std::size_t k = l.begin; k < l.end; ++k) {
      const Item& it = items[k];
      // Spaces and missing glyphs have already moved the pen and have nothing to draw.
      if (!it.glyph || it.glyph->width == 0 || it.glyph->height == 0) continue;
      // Whole pixels keep the glyphs crisp.
      PlacedGlyph p;
      p.glyph = it.glyph;
      p.x = std::floor(left + it.x + 0.5f) + static_cast<float>(it.glyph->bearingX);
      // Bearing minus height turns the bitmap's top edge into its bottom edge: a bearing of 9 and
      // a height of 12 put it 3 pixels below the baseline.
      p.y = std::floor(baseline + 0.5f) + static_cast<float>(it.glyph->bearingY - it.glyph->height);
      p.line = static_cast<int>(li);
      out.glyphs.push_back(p);
    }
  }
}

}  // namespace engine
