// Draws the UI core's shown graphics over the 3D view, in the order the canvases give
// (parents before children, earlier siblings first; what comes last is on top):
//   Image      a rectangle (or the built-in shapes "circle", "rounded", "diamond", "star"
//              and "burst"), tinted by its colour; Filled images cut horizontally, vertically or as a radial pie
//   Text       laid out in its rectangle at fontSize times the canvas scale factor
//   RawImage   its colour (textures by name are not loaded)
// Buttons, toggles and sliders are drawn through their graphics: a Selectable's current
// tint (normal, highlighted, pressed, disabled) multiplies its target graphic's colour,
// gliding over colors.fadeDuration. A held selectable with colors.pressedScale below 1 is
// drawn smaller about its centre with all it holds.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/render/render_backend.h"
#include "platform/render/text/text_layout.h"
#include "platform/ui/canvas.h"

namespace engine {

class Image;
class Text;
class FontAtlas;

class UiPainter {
 public:
  // Appends the geometry of every shown canvas; `dt` moves tint fades on.
  void Paint(UiDrawList& out, FontAtlas& font, float dt);

  // The geometry of one image in `rect` (exposed for tests).
  static void PaintImage(UiDrawList& out, const Image& image, const Rect& rect, Color color);

 private:
  // A tint change crosses linearly from the colour shown when it began.
  struct Fade {
    Color from, target, shown;
    float elapsed;
    std::uint32_t frame;
  };
  std::vector<CanvasDrawItem> items_;
  std::unordered_map<std::int64_t, Fade> fades_;  // by graphic instance id
  struct Target {
    const Graphic* graphic;
    Color tint;
    float fade;
  };
  std::vector<Target> targets_;
  TextLayout layout_;
  std::uint32_t frame_ = 0;
};

}  // namespace engine
