/*
 * Turns progress into an eased fraction and translates between curves and their names. Evaluate
 * picks one formula per curve, while ParseEase and EaseName search the same name table in opposite
 * directions. Nothing is stored between calls, so they can be called in any order.
 */
#include "kits/tween/ease.h"

#include <cctype>
#include <cmath>

namespace kits::tween {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// The usual overshoot of the back curves: about 10 % past the target.
constexpr float kBack = 1.70158f;
// About 2.595; used only by the in-out back curve, which runs each half over s = 2t.
constexpr float kBackInOut = kBack * 1.525f;

struct Named {
  const char* name;
  Ease ease;
};
// A curve without a row here could not be parsed, and EaseName would report it as "linear".
constexpr Named kNames[] = {
    {"linear", Ease::Linear},
    {"easeInQuad", Ease::EaseInQuad},     {"easeOutQuad", Ease::EaseOutQuad},
    {"easeInOutQuad", Ease::EaseInOutQuad}, {"easeInCubic", Ease::EaseInCubic},
    {"easeOutCubic", Ease::EaseOutCubic}, {"easeInOutCubic", Ease::EaseInOutCubic},
    {"easeInSine", Ease::EaseInSine},     {"easeOutSine", Ease::EaseOutSine},
    {"easeInOutSine", Ease::EaseInOutSine}, {"easeInBack", Ease::EaseInBack},
    {"easeOutBack", Ease::EaseOutBack},   {"easeInOutBack", Ease::EaseInOutBack},
    {"spring", Ease::Spring},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower is undefined for most negative values, which a plain char may hold, hence the casts.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  // Exactly 1, so a finished tween lands on its target with no rounding left over from the
  // formulas.
  if (t >= 1.0f) return 1.0f;
  const float u = t - 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::EaseInQuad: return t * t;
    case Ease::EaseOutQuad: return 1.0f - u * u;
    case Ease::EaseInOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::EaseInCubic: return t * t * t;
    case Ease::EaseOutCubic: return 1.0f + u * u * u;
    case Ease::EaseInOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f + 4.0f * u * u * u;
    case Ease::EaseInSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::EaseOutSine: return std::sin(t * kPi * 0.5f);
    case Ease::EaseInOutSine: return 0.5f * (1.0f - std::cos(t * kPi));
    // Dips below 0 first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
    case Ease::EaseInBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::EaseOutBack: return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    case Ease::EaseInOutBack: {
      const float s = 2.0f * t;
      if (s < 1.0f) return 0.5f * s * s * ((kBackInOut + 1.0f) * s - kBackInOut);
      const float r = s - 2.0f;
      return 0.5f * (r * r * ((kBackInOut + 1.0f) * r + kBackInOut) + 2.0f);
    }
    // At t = 2/9 the cosine is -1, so the result is 1 + exp(-4/3), about 1.26.
    case Ease::Spring:
      // A damped wobble around the target; cos(4.5 pi) = 0 lands it exactly at 1.
      return 1.0f - std::cos(4.5f * kPi * t) * std::exp(-6.0f * t);
  }
  return t;
}

// For an unknown name `out` keeps the value the caller put there.
bool ParseEase(std::string_view name, Ease& out) {
  for (const Named& n : kNames)
    if (SameIgnoringCase(name, n.name)) {
      out = n.ease;
      return true;
    }
  return false;
}

const char* EaseName(Ease ease) {
  for (const Named& n : kNames)
    if (n.ease == ease) return n.name;
  return "linear";
}

}  // namespace kits::tween
