#include "platform/math/random.h"

#include <cmath>

namespace engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random& Random::Global() {
  static Random instance;
  return instance;
}

void Random::InitState(std::uint64_t seed) {
  std::uint64_t x = seed;
  const std::uint64_t a = SplitMix64(x);
  const std::uint64_t b = SplitMix64(x);
  State s{{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
           static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)}};
  setState(s);
}

void Random::setState(const State& state) {
  state_ = state;
  // xoshiro must not start from the all-zero state (it would stay there).
  if ((state_.s[0] | state_.s[1] | state_.s[2] | state_.s[3]) == 0) state_.s[0] = 1;
}

float Random::Range(float min, float max) {
  const float r = min + (max - min) * value();
  // Rounding in the line above may step a hair outside [min, max].
  const float lo = min < max ? min : max;
  const float hi = min < max ? max : min;
  return Mathf::Clamp(r, lo, hi);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Lemire's multiply-shift with rejection: exactly uniform over range values.
  const std::uint32_t range =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
  std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * range;
  std::uint32_t low = static_cast<std::uint32_t>(product);
  if (low < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextUInt()) * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    const Vector3 p{Signed(), Signed(), Signed()};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    const Vector3 p{Signed(), Signed(), Signed()};
    const float sqrMag = p.sqrMagnitude();
    // Away from the centre, where the direction would be imprecise.
    if (sqrMag <= 1.0f && sqrMag > 1e-4f) return p / std::sqrt(sqrMag);
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    const Vector2 p{Signed(), Signed()};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Quaternion Random::rotation() {
  // A uniform direction in 4D is a uniform rotation.
  for (;;) {
    const float x = Signed(), y = Signed(), z = Signed(), w = Signed();
    const float sqrMag = x * x + y * y + z * z + w * w;
    if (sqrMag <= 1.0f && sqrMag > 1e-4f) {
      const float n = std::sqrt(sqrMag);
      return {x / n, y / n, z / n, w / n};
    }
  }
}

}  // namespace engine
