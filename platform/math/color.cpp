/*
 * Converts colours between the sRGB and linear curves, between float and 8-bit channels, and
 * between RGB and HSV. The Color members work channel by channel through the small helpers, and
 * alpha skips the curves.
 */
#include "platform/math/color.h"

#include <cmath>

namespace engine {

namespace {

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToGamma(float c) {
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Clamped before the cast, since converting a float that does not fit the integer type is
// undefined.
std::uint8_t Quantise(float c) { return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c) * 255.0f)); }

}  // namespace

Color Color::linear() const { return {ToLinear(r), ToLinear(g), ToLinear(b), a}; }

Color Color::gamma() const { return {ToGamma(r), ToGamma(g), ToGamma(b), a}; }

Color::operator Color32() const { return {Quantise(r), Quantise(g), Quantise(b), Quantise(a)}; }

Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0.0f) return {v, v, v, 1.0f};
  const float sector = Mathf::Repeat(h, 1.0f) * 6.0f;  // [0, 6)
  const int i = Mathf::Clamp(static_cast<int>(sector), 0, 5);
  const float f = sector - static_cast<float>(i);
  // p is the lowest channel, q falls and t rises across a sector. For h = 0.25, s = v = 1: sector
  // 1.5, q 0.5, so case 1 gives (0.5, 1, 0).
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
  const float maxC = rgb.maxColorComponent();
  const float minC = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
  const float delta = maxC - minC;
  v = maxC;
  s = maxC > 0.0f ? delta / maxC : 0.0f;
  // Greys have no hue; leaving here also avoids dividing by zero.
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  float hue;
  if (maxC == rgb.r) {
    hue = (rgb.g - rgb.b) / delta;  // between yellow and magenta
  } else if (maxC == rgb.g) {
    hue = 2.0f + (rgb.b - rgb.r) / delta;
  } else {
    hue = 4.0f + (rgb.r - rgb.g) / delta;
  }
  // (1, 0, 0.5) has hue -0.5, wrapped to about 0.917.
  h = Mathf::Repeat(hue / 6.0f, 1.0f);
}

}  // namespace engine
