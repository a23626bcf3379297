/*
 * Turns coloured shapes and laid-out text into the vertices and indices of a UiDrawList. Quad and
 * Fan append their vertices, then hand index triples to AddIndices, which also keeps the batches:
 * runs of indices that share a texture, in drawing order. AppendText goes through Quad, one quad
 * per placed glyph.
 */
#include <algorithm>

#include "platform/render/render_backend.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"

namespace engine {

namespace {

std::uint8_t Byte(float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Extends the last batch when it samples the same texture: consecutive UI pieces of one
// kind cost one draw.
void AddIndices(UiDrawList& l, UiTexture tex, std::initializer_list<std::uint32_t> idx) {
  // A new batch starts at the index count before this insert, so it has to be opened first.
  if (l.batches.empty() || l.batches.back().texture != tex)
    l.batches.push_back({tex, static_cast<std::uint32_t>(l.indices.size()), 0});
  l.indices.insert(l.indices.end(), idx);
  l.batches.back().indexCount += static_cast<std::uint32_t>(idx.size());
}

}  // namespace

void UiDrawList::Quad(UiTexture tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      Color c) {
  if (c.a <= 0) return;
  const std::uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // Corners run counter-clockwise from (x0, y0) with y up. With 8 vertices already present, base
  // is 8 and the triangles are 8, 9, 10 and 8, 10, 11.
  vertices.push_back({x0, y0, u0, v0, r, g, b, a});
  vertices.push_back({x1, y0, u1, v0, r, g, b, a});
  vertices.push_back({x1, y1, u1, v1, r, g, b, a});
  vertices.push_back({x0, y1, u0, v1, r, g, b, a});
  AddIndices(*this, tex, {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiDrawList::Fan(std::span<const Vector2> points, Color c) {
  if (points.size() < 3 || c.a <= 0) return;
  const std::uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (const Vector2& p : points) vertices.push_back({p.x, p.y, 0, 0, r, g, b, a});
  // The triangles share points[0], so n points give n - 2 of them. The outline must be visible
  // from that point, and a closed shape around a centre has to repeat its first rim point.
  for (std::uint32_t i = 1; i + 1 < points.size(); ++i) AddIndices(*this, UiTexture::White, {base, base + i, base + i + 1});
}

void AppendText(UiDrawList& list, const TextLayout& layout, Color color) {
  for (const PlacedGlyph& p : layout.glyphs) {
    const Glyph& g = *p.glyph;
    const auto w = static_cast<float>(g.width), h = static_cast<float>(g.height);
    const auto ax = static_cast<float>(g.atlasX), ay = static_cast<float>(g.atlasY);
    // Atlas rows run from the top, screen y upwards: the quad's top samples the glyph's first row.
    list.Quad(UiTexture::Font, p.x, p.y, p.x + w, p.y + h, ax, ay + h, ax + w, ay, color);
  }
}

}  // namespace engine
