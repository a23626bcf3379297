// Text: UTF-8 decoding, and layout in a rectangle with the game's font (wrapping,
// alignment, line breaks); a missing font lays out nothing and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"

using namespace engine;

namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string bytes;
    std::vector<std::uint32_t> cps;
  };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9", {0xE9}},                // é
      {"\xE2\x82\xAC", {0x20AC}},          // €
      {"\xF0\x9F\x98\x80", {0x1F600}},     // an emoji, 4 bytes
      {"\x80z", {0xFFFD, 'z'}},            // a stray continuation byte
      {"\xE2\x82z", {0xFFFD, 'z'}},        // cut short: decoding resumes at the next byte
      {"\xC0\xAF", {0xFFFD}},              // overlong '/'
      {"\xED\xA0\x80", {0xFFFD}},          // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", {0xFFFD}},      // past U+10FFFF
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> got;
    // DecodeUtf8 moves i past whatever it consumed, so the loop has no step of its own and would
    // never end if a malformed byte left i in place. For E2 82 AC the payload bits give 0x2000 +
    // 0x80 + 0x2C = 0x20AC, and i goes from 0 to 3.
    for (std::size_t i = 0; i < c.bytes.size();) got.push_back(DecodeUtf8(c.bytes, i));
    EXPECT_EQ(got, c.cps) << "input of " << c.bytes.size() << " bytes";
  }
}

// The tests share one loaded font and one TextLayout. They lay out into out repeatedly without
// clearing it, so they rely on LayoutText replacing the earlier result.
class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    // A machine without the font skips these tests, but a font that is present and does not load
    // fails them.
    if (!std::filesystem::exists(FontAtlas::kDefaultFontPath))
      GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    ASSERT_TRUE(font.Load(FontAtlas::kDefaultFontPath));
  }
  // Measures drawn extent, from the leftmost glyph bitmap edge to the rightmost, so bearings at
  // the ends and trailing spaces do not count. A line with no glyphs returns -2e9, because the
  // starting sentinels are never replaced.
  float LineWidth(const TextLayout& l, int line) {
    float lo = 1e9f, hi = -1e9f;
    for (const PlacedGlyph& g : l.glyphs)
      if (g.line == line) {
        lo = std::min(lo, g.x);
        hi = std::max(hi, g.x + static_cast<float>(g.glyph->width));
      }
    return hi - lo;
  }
  FontAtlas font;
  TextLayout out;
};

TEST_F(Layout, WrapsAtWordsAndBreaksLongWords) {
  TextStyle s;
  s.pixelSize = 20;
  const Rect r{0, 0, 120, 400};
  LayoutText(font, "one two three four five", r, s, out);
  EXPECT_GT(out.lineCount, 1);
  EXPECT_LE(out.width, 120.0f);
  // The extra pixel beyond the 120 wide rectangle leaves room for a glyph's bitmap to overhang the
  // measured line width.
  for (const PlacedGlyph& g : out.glyphs) EXPECT_LE(g.x + static_cast<float>(g.glyph->width), 121.0f);
  EXPECT_EQ(out.glyphs.size(), std::string("onetwothreefourfive").size());  // spaces draw nothing

  // A word wider than the rectangle breaks between letters.
  LayoutText(font, "WWWWWWWWWWWWWWWWWWWW", r, s, out);
  EXPECT_GT(out.lineCount, 1);
  EXPECT_LE(out.width, 120.0f);

  // Without wrap it stays on one line, past the edge.
  s.wrap = false;
  LayoutText(font, "one two three four five", r, s, out);
  EXPECT_EQ(out.lineCount, 1);
  EXPECT_GT(out.width, 120.0f);
}

TEST_F(Layout, LineBreaksStackDownwards) {
  TextStyle s;
  s.pixelSize = 16;
  LayoutText(font, "A\nB\n\nC", Rect{0, 0, 300, 300}, s, out);
  ASSERT_EQ(out.lineCount, 4);
  ASSERT_EQ(out.glyphs.size(), 3u);
  // y grows upwards, so a later line has a smaller y.
  EXPECT_GT(out.glyphs[0].y, out.glyphs[1].y);
  EXPECT_EQ(out.glyphs[2].line, 3);
  const float lh = font.LineHeight(16);
  EXPECT_NEAR(out.height, 4 * lh, 0.01f);
  // The first line sits under the top edge.
  EXPECT_LE(out.glyphs[0].y + static_cast<float>(out.glyphs[0].glyph->height), 300.0f);
  EXPECT_GT(out.glyphs[0].y, 300.0f - lh);
}

TEST_F(Layout, AlignsInBothDirections) {
  // The edges are x 100 to 500 and y 50 to 250, with the centre at (300, 150), so neither axis can
  // pass by starting from zero.
  const Rect r{100, 50, 400, 200};
  TextStyle s;
  s.pixelSize = 24;
  struct Case {
    HAlign h;
    VAlign v;
  };
  const Case cases[] = {{HAlign::Left, VAlign::Top},    {HAlign::Center, VAlign::Middle},
                        {HAlign::Right, VAlign::Bottom}, {HAlign::Center, VAlign::Top}};
  for (const Case& c : cases) {
    s.horizontal = c.h;
    s.vertical = c.v;
    LayoutText(font, "Score 42", r, s, out);
    ASSERT_FALSE(out.glyphs.empty());
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const PlacedGlyph& g : out.glyphs) {
      lo = std::min(lo, g.x);
      hi = std::max(hi, g.x + static_cast<float>(g.glyph->width));
      bottom = std::min(bottom, g.y);
      top = std::max(top, g.y + static_cast<float>(g.glyph->height));
    }
    const float tol = 3;  // side bearings and pixel snapping
    // Labels a failure with both enum values in one number, the horizontal one in the tens.
    SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    if (c.h == HAlign::Left) { EXPECT_NEAR(lo, r.xMin(), tol); }
    if (c.h == HAlign::Right) { EXPECT_NEAR(hi, r.xMax(), tol); }
    if (c.h == HAlign::Center) { EXPECT_NEAR((lo + hi) / 2, r.center().x, tol); }
    if (c.v == VAlign::Top) {
      EXPECT_LE(top, r.yMax());
      EXPECT_GT(top, r.yMax() - 24);
    }
    if (c.v == VAlign::Bottom) {
      EXPECT_GE(bottom, r.yMin() - 8);  // descenders may dip below the line box
      EXPECT_LT(bottom, r.yMin() + 24);
    }
    // "Score 42" has no descenders, so the middle of its ink need not match the middle of the line
    // box; hence the wider tolerance.
    if (c.v == VAlign::Middle) { EXPECT_NEAR((bottom + top) / 2, r.center().y, 6); }
  }
}

TEST_F(Layout, SizeScalesTheText) {
  TextStyle s;
  s.wrap = false;
  s.pixelSize = 14;
  LayoutText(font, "Health", Rect{0, 0, 1000, 100}, s, out);
  const float small = LineWidth(out, 0);
  s.pixelSize = 28;  // a canvas scale factor of 2
  LayoutText(font, "Health", Rect{0, 0, 1000, 100}, s, out);
  // The ratio is not exactly 2 because glyph bitmaps cover whole pixels at each size.
  EXPECT_NEAR(LineWidth(out, 0) / small, 2.0f, 0.15f);
}

TEST_F(Layout, GlyphsLandInTheAtlas) {
  TextStyle s;
  s.pixelSize = 32;
  LayoutText(font, "é€", Rect{0, 0, 200, 100}, s, out);
  ASSERT_EQ(out.glyphs.size(), 2u);
  for (const PlacedGlyph& g : out.glyphs) {
    // Index 0 is the font's missing-glyph box, which would also put pixels in the atlas and pass
    // the coverage check below.
    ASSERT_GT(g.glyph->index, 0u);  // the face has them
    int covered = 0;
    // The atlas is stored row by row, kWidth entries to a row, so the pixel at column 5 of row 2
    // is entry 2 * kWidth + 5. Only entries above 128, about half coverage, are counted.
    for (int y = 0; y < g.glyph->height; ++y)
      for (int x = 0; x < g.glyph->width; ++x)
        covered += font.pixels()[static_cast<std::size_t>(g.glyph->atlasY + y) * FontAtlas::kWidth +
                                 static_cast<std::size_t>(g.glyph->atlasX + x)] > 128;
    EXPECT_GT(covered, 10);
  }
}

TEST(MissingFont, LogsTheFileAndLaysOutNothing) {
  // The capture has to exist before Load runs, or the message would be missed.
  LogCapture log;
  FontAtlas font;
  EXPECT_FALSE(font.Load("/nonexistent/NoSuchFont.ttf"));
  EXPECT_EQ(log.CountContaining("/nonexistent/NoSuchFont.ttf"), 1u);
  TextLayout out;
  // A failed Load leaves an atlas that can still be used: layout yields no glyphs and GetGlyph
  // returns null, which callers must check.
  LayoutText(font, "hello", Rect{0, 0, 100, 100}, TextStyle{}, out);
  EXPECT_TRUE(out.glyphs.empty());
  EXPECT_EQ(font.GetGlyph('h', 14), nullptr);

  // A file that is not a font says so.
  const auto junk = std::filesystem::temp_directory_path() / "formshift-not-a-font.ttf";
  { std::FILE* f = std::fopen(junk.c_str(), "wb"); std::fputs("not a font", f); std::fclose(f); }
  EXPECT_FALSE(font.Load(junk.string()));
  // The capture spans both loads, so a count of one also shows that the nonexistent path was not
  // reported as a bad font file.
  EXPECT_EQ(log.CountContaining("not a font file"), 1u);
  std::filesystem::remove(junk);
}

}  // namespace
