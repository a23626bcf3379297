// Scalar maths helpers in the game-engine style (Mathf::Clamp, Mathf::Lerp, ...).
//
// Conventions of the whole math module (platform/math/):
//   * left-handed coordinates, +Y up, +Z forward, +X right; units are metres;
//   * every angle in the public API is in degrees (Deg2Rad / Rad2Deg convert);
//   * value types are small structs with public float members, no heap, cheap to copy
//     (pass them by value); Vector3(1, 2, 3) and Vector3{1, 2, 3} both work, and an
//     omitted z is 0.
//   * == on vectors, colours and quaternions is approximate (see each operator==).
#ifndef ENGINE_PLATFORM_MATH_MATHF_H
#define ENGINE_PLATFORM_MATH_MATHF_H

#include <cmath>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = static_cast<float>(3.14159265358979323846 / 180.0);
  static constexpr float Rad2Deg = static_cast<float>(180.0 / 3.14159265358979323846);
  // The smallest positive float (the smallest denormal, 1.4e-45), as in game engines.
  // It is not a tolerance: use Approximately() to compare floats.
  static constexpr float Epsilon = 1.401298464324817e-45f;
  static constexpr float Infinity = HUGE_VALF;
  static constexpr float NegativeInfinity = -HUGE_VALF;

  // --- clamping and interpolation -----------------------------------------
  static constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static constexpr int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  // a + (b - a) * t with t clamped to [0, 1].
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  // Moves current towards target by at most maxDelta (a negative maxDelta moves away).
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    const float d = target - current;
    if ((d < 0.0f ? -d : d) <= maxDelta) return target;
    return current + (d >= 0.0f ? 1.0f : -1.0f) * maxDelta;
  }
  // MoveTowards for angles in degrees: goes the short way round.
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // Lerp for angles in degrees: goes the short way round; t clamped to [0, 1].
  static float LerpAngle(float a, float b, float t);
  // Shortest signed difference target - current in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target);
  // t wrapped into [0, length) (length > 0); negative t wraps too: Repeat(-1, 3) = 2.
  static float Repeat(float t, float length);
  // t bounced between 0 and length: 0 -> length -> 0 -> ...
  static float PingPong(float t, float length);
  // Hermite interpolation between from and to, t clamped to [0, 1].
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // Critically damped spring towards target (Game Programming Gems 4, 1.10).
  // velocity is the caller's state, updated on every call. smoothTime is roughly the
  // time to reach the target; maxSpeed caps the speed (pass Mathf::Infinity for none).
  // There is no implicit frame time in the platform, so deltaTime is always given;
  // deltaTime <= 0 returns current and leaves velocity as it is.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                          float maxSpeed, float deltaTime);

  // --- comparisons ------------------------------------------------------------
  // |a - b| < max(1e-6 * max(|a|, |b|), Epsilon * 8).
  static constexpr bool Approximately(float a, float b) {
    const float d = a - b;
    const float absA = a < 0.0f ? -a : a;
    const float absB = b < 0.0f ? -b : b;
    const float scaled = 0.000001f * (absA > absB ? absA : absB);
    const float smallest = Epsilon * 8.0f;
    return (d < 0.0f ? -d : d) < (scaled > smallest ? scaled : smallest);
  }
  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
  static constexpr int Abs(int i) { return i < 0 ? -i : i; }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }

  // --- functions (radians for the trigonometry, as in <cmath>) ------------------
  static float Sqrt(float f) { return std::sqrt(f); }
  static float Sin(float radians) { return std::sin(radians); }
  static float Cos(float radians) { return std::cos(radians); }
  static float Tan(float radians) { return std::tan(radians); }
  static float Asin(float f) { return std::asin(Clamp(f, -1.0f, 1.0f)); }
  // The input is clamped to [-1, 1], so rounding noise never yields NaN.
  static float Acos(float f) { return std::acos(Clamp(f, -1.0f, 1.0f)); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float f) { return std::exp(f); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }
  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  // Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4),
  // whatever the floating-point rounding mode.
  static float Round(float f);
  // Out-of-range inputs (beyond int) are undefined, as for any float -> int cast.
  static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
  static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
  static int RoundToInt(float f) { return static_cast<int>(Round(f)); }
};

}  // namespace engine

#endif  // ENGINE_PLATFORM_MATH_MATHF_H
