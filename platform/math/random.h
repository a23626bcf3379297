// Random: a small, fast, seeded and reproducible pseudo-random generator.
//
// Generator: xoshiro128** (Blackman & Vigna), 128 bits of state, seeded from a 64-bit seed
// through splitmix64. Everything is integer arithmetic or a single IEEE division, with no
// std::*_distribution (whose algorithms differ between standard libraries), so a seed
// gives the same integer sequence and the same value() / Range results on every compiler
// and platform. The geometric draws (insideUnitSphere, ...) use rejection sampling with
// + - * / and sqrt only (no sin/cos, whose results differ between C libraries); they are
// bit-identical wherever float arithmetic is IEEE single precision without contraction
// into fused multiply-adds (the default for GCC on x86-64).
//
// Instances are cheap (16 bytes) and independent: give each system, level or replay its
// own, seeded. Random::Global() is one process-wide instance for code that does not care
// (seeded with a fixed seed, so runs are reproducible unless someone calls InitState).
// No instance, Global() included, is thread-safe: use one per thread.
//
// There are no static convenience draws (no Random::Value()): write Random::Global().value().
#ifndef ENGINE_PLATFORM_MATH_RANDOM_H
#define ENGINE_PLATFORM_MATH_RANDOM_H

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace engine {

class Random {
 public:
  // The whole generator state, to save and restore a sequence (replays, save games).
  struct State {
    std::uint32_t s[4];
    friend constexpr bool operator==(const State&, const State&) = default;
  };

  static constexpr std::uint64_t kDefaultSeed = 0x5EED5EEDull;

  explicit Random(std::uint64_t seed = kDefaultSeed) { InitState(seed); }

  // The process-wide instance (see the header comment).
  static Random& Global();

  // Restarts the sequence from seed.
  void InitState(std::uint64_t seed);
  State state() const { return state_; }
  void setState(const State& state);

  // The next raw 32 bits.
  std::uint32_t NextUInt() {
    std::uint32_t* s = state_.s;
    const std::uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }

  // Uniform in [0, 1], both ends included (k / (2^24 - 1) for a 24-bit k).
  float value() { return static_cast<float>(NextUInt() >> 8) / 16777215.0f; }
  // Uniform in [min, max], both ends included (also when min > max).
  float Range(float min, float max);
  // Uniform integer in [min, max): max is never returned; min when max <= min. Unbiased.
  int Range(int min, int max);

  // Uniform inside the unit ball (magnitude <= 1).
  Vector3 insideUnitSphere();
  // Uniform on the unit sphere (magnitude 1).
  Vector3 onUnitSphere();
  // Uniform inside the unit disc (magnitude <= 1).
  Vector2 insideUnitCircle();
  // Uniform over all rotations (unit quaternion).
  Quaternion rotation();

 private:
  static constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  // Uniform in [-1, 1].
  float Signed() { return value() * 2.0f - 1.0f; }

  State state_;
};

}  // namespace engine

#endif  // ENGINE_PLATFORM_MATH_RANDOM_H
