/*
 * Registers the image fields and guards the fill settings. Method, origin and amount change only
 * through their setters, which the registered properties call too, so the stored origin always
 * exists for the stored method and the amount stays within 0..1.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/ui/ui_log.h"

namespace engine {

FS_REGISTER(Image) {
  t.Field("sprite", &Image::sprite);
  t.Field("type", &Image::type);
  t.Field("fillClockwise", &Image::fillClockwise);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Property<FillMethod>("fillMethod", [](Image& x) { return x.fillMethod(); },
                         [](Image& x, FillMethod m) { x.SetFillMethod(m); });
  t.Property<int>("fillOrigin", [](Image& x) { return x.fillOrigin(); }, [](Image& x, int v) { x.SetFillOrigin(v); });
  t.Property<float>("fillAmount", [](Image& x) { return x.fillAmount(); },
                    [](Image& x, float v) { x.SetFillAmount(v); });
}

FS_REGISTER(RawImage) { t.Field("texture", &RawImage::texture); }

namespace {
int OriginCount(FillMethod m) { return m == FillMethod::Radial360 ? 4 : 2; }
}  // namespace

void Image::SetFillMethod(FillMethod m) {
  fillMethod_ = m;
  // Origin 3 of Radial360 does not exist for Horizontal, so it falls back to 0. Origin 1 is kept,
  // and means Right under Horizontal but Top under Vertical.
  if (fillOrigin_ >= OriginCount(m)) fillOrigin_ = 0;
}

void Image::SetFillOrigin(int origin) {
  if (origin < 0 || origin >= OriginCount(fillMethod_)) {
    Debug::LogError(ui::Describe(this) + ": fillOrigin " + std::to_string(origin) + " does not exist for fill method " +
                    FsEnumInfo(static_cast<FillMethod*>(nullptr)).NameOf(static_cast<int>(fillMethod_)) +
                    " (0.." + std::to_string(OriginCount(fillMethod_) - 1) + ")");
    return;
  }
  fillOrigin_ = origin;
}

void Image::SetFillAmount(float amount) {
  // Tested before the clamp: NaN compares false with every bound, so clamping cannot be relied on
  // to catch it.
  if (std::isnan(amount)) {
    Debug::LogError(ui::Describe(this) + ": fillAmount must be a number, got nan; kept " + ui::Num(fillAmount_));
    return;
  }
  fillAmount_ = Mathf::Clamp01(amount);
}

}  // namespace engine
