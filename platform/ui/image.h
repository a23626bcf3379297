// Images: a sprite (named by its asset id) tinted by the graphic's colour, whole or
// partly filled (bars, radial cooldowns); RawImage shows a texture by name.
#pragma once

#include <string>

#include "platform/core/value.h"
#include "platform/math/rect.h"
#include "platform/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
FS_ENUM(ImageType, {"Simple", 0}, {"Filled", 1})
enum class FillMethod { Horizontal, Vertical, Radial360 };
FS_ENUM(FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2})

// fillOrigin values per fill method.
enum class OriginHorizontal { Left, Right };
enum class OriginVertical { Bottom, Top };
enum class Origin360 { Bottom, Right, Top, Left };

class Image : public Graphic {
  FS_OBJECT(Image, Graphic)
  std::string sprite;  // asset id or shape name; empty draws a plain rectangle
  ImageType type = ImageType::Simple;
  bool fillClockwise = true;  // Radial360 only
  // Keep the sprite's proportions inside the rectangle.
  bool preserveAspect = false;

  FillMethod fillMethod() const { return fillMethod_; }
  // Resets fillOrigin to 0 when the new method has no such origin.
  void SetFillMethod(FillMethod m);
  // Where the fill starts: an OriginHorizontal, OriginVertical or Origin360 value.
  int fillOrigin() const { return fillOrigin_; }
  // Refused with a logged error when the fill method has no such origin.
  void SetFillOrigin(int origin);
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; NaN is refused with a logged error.
  void SetFillAmount(float amount);

 private:
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
  FS_OBJECT(RawImage, Graphic)
  std::string texture;  // asset id
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
