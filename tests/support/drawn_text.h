// What a screen's texts look like once painted: the layout tests lay each text out with the
// game's font exactly as the painter does, so they judge the glyphs' ink, not the boxes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace drawn {

struct TextInk {
  engine::Rect ink;  // what the glyphs cover
  int pixelSize = 0;
  int lines = 0;
  bool wordBroken = false;  // a line break falls inside a word
};

inline engine::HAlign H(engine::TextAnchor a) {
  const int c = static_cast<int>(a) % 3;
  return c == 0 ? engine::HAlign::Left : c == 1 ? engine::HAlign::Center : engine::HAlign::Right;
}
inline engine::VAlign V(engine::TextAnchor a) {
  const int r = static_cast<int>(a) / 3;
  return r == 0 ? engine::VAlign::Top : r == 1 ? engine::VAlign::Middle : engine::VAlign::Bottom;
}

// Whether the layout breaks a word across lines: the glyphs (one per visible character, in
// order) of each word must share a line.
inline bool BreaksAWord(const std::string& text, const engine::TextLayout& layout) {
  std::vector<int> wordOf;
  int word = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t c = engine::DecodeUtf8(text, i);
    if (c == ' ' || c == '\n' || c == '\t') {
      if (inWord) ++word;
      inWord = false;
      continue;
    }
    inWord = true;
    wordOf.push_back(word);
  }
  if (wordOf.size() != layout.glyphs.size()) return false;  // not one glyph per character
  for (std::size_t k = 1; k < wordOf.size(); ++k)
    if (wordOf[k] == wordOf[k - 1] && layout.glyphs[k].line != layout.glyphs[k - 1].line) return true;
  return false;
}

// `txt` laid out in the drawn item `it` as the painter lays it; false when nothing inks.
inline bool LayOut(const engine::CanvasDrawItem& it, const engine::Text& txt, TextInk& out) {
  engine::TextStyle style;
  const float scale = it.canvas ? it.canvas->scaleFactor() : 1.0f;
  style.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(txt.fontSize()) * scale)));
  style.horizontal = H(txt.alignment);
  style.vertical = V(txt.alignment);
  style.wrap = txt.wrap;
  engine::TextLayout layout;
  engine::LayoutText(engine::FontAtlas::Default(), txt.text, it.worldRect, style, layout);
  out.pixelSize = style.pixelSize;
  out.lines = layout.lineCount;
  out.wordBroken = BreaksAWord(txt.text, layout);
  out.ink = it.worldRect;
  if (layout.glyphs.empty()) return false;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& pg : layout.glyphs) {
    x0 = std::min(x0, pg.x);
    y0 = std::min(y0, pg.y);
    x1 = std::max(x1, pg.x + static_cast<float>(pg.glyph->width));
    y1 = std::max(y1, pg.y + static_cast<float>(pg.glyph->height));
  }
  out.ink = engine::Rect::MinMaxRect(x0, y0, x1, y1);
  return true;
}

inline std::string Str(const engine::Rect& r) {
  return "[" + std::to_string(static_cast<int>(r.xMin())) + ".." + std::to_string(static_cast<int>(r.xMax())) + " x " +
         std::to_string(static_cast<int>(r.yMin())) + ".." + std::to_string(static_cast<int>(r.yMax())) + "]";
}
inline bool Apart(const engine::Rect& a, const engine::Rect& b, float gap) {
  return a.xMax() + gap <= b.xMin() || b.xMax() + gap <= a.xMin() || a.yMax() + gap <= b.yMin() ||
         b.yMax() + gap <= a.yMin();
}
// `slack` forgives a rounding's half pixel.
inline bool Inside(const engine::Rect& inner, const engine::Rect& outer, float margin, float slack = 0) {
  return inner.xMin() >= outer.xMin() + margin - slack && inner.xMax() <= outer.xMax() - margin + slack &&
         inner.yMin() >= outer.yMin() + margin - slack && inner.yMax() <= outer.yMax() - margin + slack;
}

}  // namespace drawn
