/*
 * Renders glyphs from a font file the first time they are asked for and packs them into one
 * growing coverage image. GetGlyph tries its cache, then selects the size, lets FreeType draw, has
 * Place find room and copies the rows in. The face holds a single active size, so glyph, kerning
 * and metric queries go through SelectSize first. Nothing is locked, so calls on one atlas must
 * not overlap.
 */
#include "platform/render/text/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"

namespace engine {

namespace {
FT_Face Face(void* f) { return static_cast<FT_Face>(f); }
// Size in the upper 32 bits and code point in the lower, so no two pairs share a key.
std::uint64_t Key(std::uint32_t cp, int size) { return (static_cast<std::uint64_t>(size) << 32) | cp; }
}  // namespace

FontAtlas::FontAtlas() : pixels_(static_cast<std::size_t>(kWidth) * 256, 0) {}

FontAtlas::~FontAtlas() {
  // The face belongs to the library, so it is released first.
  if (face_) FT_Done_Face(Face(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool FontAtlas::Load(const std::string& path) {
  if (face_) {
    FT_Done_Face(Face(face_));
    face_ = nullptr;
  }
  // This ends the life of the Glyph pointers that GetGlyph handed out.
  glyphs_.clear();
  metrics_.clear();
  // Zero lies below the smallest allowed size, so the next SelectSize is sure to set the size on
  // the new face.
  selectedSize_ = 0;
  path_ = path;
  if (!library_) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      Debug::LogError("font: FreeType could not start; text will not be drawn");
      return false;
    }
    library_ = lib;
  }
  FT_Face face = nullptr;
  const FT_Error err = FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face);
  if (err != 0) {
    const char* why = err == FT_Err_Cannot_Open_Resource ? "the file is missing or unreadable"
                      : err == FT_Err_Unknown_File_Format ? "it is not a font file FreeType reads"
                                                          : "FreeType could not read it";
    Debug::Logf("font: cannot load %s: %s (error %d); text will not be drawn", path.c_str(), why, err);
    return false;
  }
  if (!FT_IS_SCALABLE(face)) {
    Debug::Logf("font: %s has no scalable outlines; text will not be drawn", path.c_str());
    FT_Done_Face(face);
    return false;
  }
  face_ = face;
  return true;
}

bool FontAtlas::SelectSize(int pixelSize) {
  if (selectedSize_ == pixelSize) return true;
  if (FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  selectedSize_ = pixelSize;
  return true;
}

// Fills the atlas in rows called shelves, leaving one empty pixel between neighbours. In an empty
// atlas a glyph 10 wide lands at (1, 1) and the next one at x = 12. A shelf is as tall as its
// tallest glyph.
bool FontAtlas::Place(int w, int h, int& x, int& y) {
  if (w + 2 > kWidth) return false;
  if (shelfX_ + w + 1 > kWidth) {  // next shelf
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  while (shelfY_ + h + 1 > height_) {
    if (height_ * 2 > kMaxHeight) return false;
    // The width is fixed and rows are stored one after another, so growing only appends empty rows
    // and existing glyphs keep their offsets.
    height_ *= 2;
    pixels_.resize(static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(height_), 0);
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const Glyph* FontAtlas::GetGlyph(std::uint32_t codepoint, int pixelSize) {
  if (!face_) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const std::uint64_t key = Key(codepoint, pixelSize);
  // Map entries keep their address when others are added, so the pointer stays good until the next
  // Load. Known glyphs are still served once the atlas is full.
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  if (full_ || !SelectSize(pixelSize)) return nullptr;
  FT_Face face = Face(face_);
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
  const FT_GlyphSlot slot = face->glyph;
  Glyph g;
  g.index = index;
  g.width = static_cast<int>(slot->bitmap.width);
  g.height = static_cast<int>(slot->bitmap.rows);
  g.bearingX = slot->bitmap_left;
  g.bearingY = slot->bitmap_top;
  // FreeType counts in 64ths of a pixel: 640 is an advance of 10.
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  // Blank glyphs such as the space take no atlas room but are still cached for their advance.
  if (g.width > 0 && g.height > 0) {
    if (!Place(g.width, g.height, g.atlasX, g.atlasY)) {
      Debug::LogWarning("font: the glyph atlas is full; further new glyphs are not drawn");
      full_ = true;
      return nullptr;
    }
    const int pitch = slot->bitmap.pitch;
    for (int row = 0; row < g.height; ++row) {
      const unsigned char* src = slot->bitmap.buffer + (pitch >= 0 ? row * pitch : (g.height - 1 - row) * -pitch);
      std::memcpy(&pixels_[static_cast<std::size_t>(g.atlasY + row) * kWidth + static_cast<std::size_t>(g.atlasX)], src,
                  static_cast<std::size_t>(g.width));
    }
    ++version_;
  }
  return &glyphs_.emplace(key, g).first->second;
}

float FontAtlas::Kerning(const Glyph* left, const Glyph* right, int pixelSize) {
  if (!face_ || !left || !right || !FT_HAS_KERNING(Face(face_))) return 0;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  if (!SelectSize(pixelSize)) return 0;
  FT_Vector k{};
  if (FT_Get_Kerning(Face(face_), left->index, right->index, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return static_cast<float>(k.x) / 64.0f;
}

float FontAtlas::LineHeight(int pixelSize) {
  if (!face_) return 0;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  auto it = metrics_.find(pixelSize);
  if (it == metrics_.end()) {
    if (!SelectSize(pixelSize)) return 0;
    const FT_Size_Metrics& m = Face(face_)->size->metrics;
    Metrics mm{static_cast<float>(m.height) / 64.0f, static_cast<float>(m.ascender) / 64.0f};
    it = metrics_.emplace(pixelSize, mm).first;
  }
  return it->second.lineHeight;
}

float FontAtlas::Ascender(int pixelSize) {
  if (!face_) return 0;
  // Called only to fill the metrics_ entry read on the next line.
  LineHeight(pixelSize);
  return metrics_[std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize)].ascender;
}

FontAtlas& FontAtlas::Default() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static FontAtlas* atlas = [] {
    auto* a = new FontAtlas();
    a->Load(kDefaultFontPath);  // logs once when missing; the atlas then draws nothing
    return a;
  }();
  return *atlas;
}

}  // namespace engine
