/*
 * Checks the floating-point colour type, its byte counterpart, and the conversions to HSV and
 * between gamma and linear space. Arithmetic treats alpha like the other channels and does not
 * clamp, whereas Lerp clamps its factor and the conversion to bytes clamps each channel.
 * Conversions are checked in both directions where they can be undone.
 */
#include <gtest/gtest.h>

#include "math_test_helpers.h"
#include "platform/math/color.h"

namespace {

using engine::Color;
using engine::Color32;

TEST(MathColor, Constants) {
  EXPECT_EQ(Color::white, (Color{1, 1, 1, 1}));
  EXPECT_EQ(Color::black, (Color{0, 0, 0, 1}));
  EXPECT_EQ(Color::red, (Color{1, 0, 0}));  // alpha defaults to 1
  EXPECT_EQ(Color::green, (Color{0, 1, 0}));
  EXPECT_EQ(Color::blue, (Color{0, 0, 1}));
  EXPECT_EQ(Color::yellow, (Color{1, 1, 0}));
  EXPECT_EQ(Color::cyan, (Color{0, 1, 1}));
  EXPECT_EQ(Color::magenta, (Color{1, 0, 1}));
  EXPECT_EQ(Color::gray, (Color{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Color::grey, Color::gray);
  EXPECT_EQ(Color::clear, (Color{0, 0, 0, 0}));
  EXPECT_EQ(Color{}, Color::black);
}

TEST(MathColor, ArithmeticAndLerp) {
  // Alpha is summed too, 1 + 1 = 2, and nothing cuts it back to 1.
  EXPECT_EQ(Color::red + Color::green, (Color{1, 1, 0, 2}));
  EXPECT_EQ(Color::white - Color::red, (Color{0, 1, 1, 0}));
  EXPECT_EQ((Color::white * Color{0.5f, 0.25f, 1, 0.5f}), (Color{0.5f, 0.25f, 1, 0.5f}));  // tint
  EXPECT_EQ(Color::white * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(0.5f * Color::white, Color::white * 0.5f);
  EXPECT_EQ(Color::white / 2.0f, Color::white * 0.5f);
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
  // Alpha is interpolated with the colour: a quarter of the way from 1 to 0 is 0.75.
  EXPECT_EQ(Color::Lerp(Color::red, Color::clear, 0.25f), (Color{0.75f, 0, 0, 0.75f}));
  EXPECT_EQ(Color::LerpUnclamped(Color::black, Color::gray, 2.0f), Color::white);
  EXPECT_FLOAT_EQ(Color::white.grayscale(), 1.0f);
  // Alpha defaults to 1 here, so a result of 0.7 also shows that it is left out of the maximum.
  EXPECT_FLOAT_EQ((Color{0.2f, 0.7f, 0.4f}).maxColorComponent(), 0.7f);
}

TEST(MathColor, Color32) {
  // 0.5 * 255 is 127.5, which rounds up to 128; truncation would give 127.
  const Color32 c32 = static_cast<Color32>(Color{1, 0.5f, 0, 1});
  EXPECT_EQ(c32, (Color32{255, 128, 0, 255}));
  EXPECT_EQ(static_cast<Color32>(Color{2, -1, 0.2f, 0}), (Color32{255, 0, 51, 0}));  // clamped and rounded
  const Color back = Color32{255, 51, 0, 255};
  EXPECT_EQ(back, (Color{1, 0.2f, 0, 1}));
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int v = 0; v < 256; ++v) {  // every byte survives the round trip
    const Color32 in{static_cast<std::uint8_t>(v), 0, 0, 255};
    EXPECT_EQ(static_cast<Color32>(static_cast<Color>(in)), in);
  }
}

TEST(MathColor, HsvAndGamma) {
  struct Case {
    float h, s, v;
    Color rgb;
  };
  // Hue is a fraction of a full turn, so the primaries are a third apart. Greys have no hue of
  // their own; the table fixes it at 0, along with saturation 0, so that the reverse conversion
  // has one answer.
  const Case cases[] = {
      {0, 1, 1, Color::red}, {1.0f / 3, 1, 1, Color::green}, {2.0f / 3, 1, 1, Color::blue},
      {1.0f / 6, 1, 1, Color::yellow}, {0.5f, 1, 1, Color::cyan}, {0, 0, 0.5f, Color::gray},
      {0, 0, 1, Color::white}, {0, 0, 0, Color::black},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Color::HSVToRGB(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
  }
  // Kept out of the table because the way back from red reads hue 0, not 1.
  EXPECT_EQ(Color::HSVToRGB(1.0f, 1, 1), Color::red);  // hue wraps
  const Color c{0.2f, 0.5f, 0.8f, 0.3f};
  EXPECT_EQ(c.linear().gamma(), c);
  // The value follows the sRGB curve, ((0.5 + 0.055) / 1.055)^2.4. A plain power of 2.2 would give
  // about 0.2176 and fail.
  EXPECT_NEAR(Color::gray.linear().r, 0.21404f, 1e-4f);
  EXPECT_EQ(c.linear().a, 0.3f);
}

}  // namespace
