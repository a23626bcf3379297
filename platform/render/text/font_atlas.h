// A TrueType face rasterised on demand (FreeType) into one 8-bit coverage atlas shared by
// every size. Glyph positions in the atlas never move: when it fills up it grows taller,
// and texture coordinates are atlas pixels (the shader divides by the atlas size), so
// quads built earlier in a frame stay right.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct Glyph {
  int atlasX = 0, atlasY = 0;  // top-left of the bitmap in the atlas (rows from the top)
  int width = 0, height = 0;   // bitmap size in pixels
  int bearingX = 0;            // from the pen to the bitmap's left edge
  int bearingY = 0;            // from the baseline up to the bitmap's top edge
  float advance = 0;           // pen movement in pixels
  std::uint32_t index = 0;     // glyph index in the face (0: the face has none)
};

class FontAtlas {
 public:
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr int kWidth = 1024;
  static constexpr int kMaxHeight = 4096;
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Opens a face; on failure logs a line naming the file and why, and returns false (the
  // atlas then lays out nothing).
  bool Load(const std::string& path);
  bool loaded() const { return face_ != nullptr; }
  const std::string& path() const { return path_; }

  // The glyph of a code point at a pixel size (clamped to the limits above); null when
  // no face is loaded or the atlas is full.
  const Glyph* GetGlyph(std::uint32_t codepoint, int pixelSize);
  // Extra pen movement between two glyphs of the face (negative pulls them together).
  float Kerning(const Glyph* left, const Glyph* right, int pixelSize);
  float LineHeight(int pixelSize);
  float Ascender(int pixelSize);

  int width() const { return kWidth; }
  int height() const { return height_; }
  // Coverage, one byte a pixel, rows from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Bumped when pixels change, so a backend knows when to upload again.
  std::uint32_t version() const { return version_; }

  // The game's font (DejaVu Sans), loaded on first use. A missing font is logged once.
  static FontAtlas& Default();

 private:
  struct Metrics { float lineHeight = 0, ascender = 0; };
  bool SelectSize(int pixelSize);
  bool Place(int w, int h, int& x, int& y);

  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  std::string path_;
  int selectedSize_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::unordered_map<int, Metrics> metrics_;
  std::vector<std::uint8_t> pixels_;
  int height_ = 256;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  bool full_ = false;
  std::uint32_t version_ = 1;
};

}  // namespace engine
