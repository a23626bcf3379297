/*
 * Wraps, eases and rounds floats, with the angle functions built in layers: Repeat wraps a
 * difference, DeltaAngle turns it into the short signed way, and LerpAngle and MoveTowardsAngle go
 * along it. SmoothDamp keeps its speed in the caller's variable, which must be handed back on the
 * next step.
 */
#include "platform/math/mathf.h"

namespace engine {

float Mathf::Repeat(float t, float length) {
  float r = t - std::floor(t / length) * length;
  // t / length may round across an integer, leaving r a hair outside [0, length).
  if (r < 0.0f) r += length;
  // Adding length to a tiny negative r can round to length itself, which has to become 0.
  if (r >= length) r -= length;
  return Clamp(r, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // With length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back.
  return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);  // [0, 360)
  if (delta > 180.0f) delta -= 360.0f;            // (-180, 180]
  return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  // A negative maxDelta fails this test, so MoveTowards can still move away.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  // Negated so that NaN returns here too.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x).
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the original target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = 0.0f;
  }
  return output;
}

float Mathf::Round(float f) {
  // In double, d - floor(d) is exact for every float, so the halfway test is exact.
  const double d = f;
  double result = std::floor(d);
  const double fraction = d - result;
  // Compared with 0, not 1, because fmod(-3, 2) is -1.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(result, 2.0) != 0.0)) result += 1.0;
  return static_cast<float>(result);
}

}  // namespace engine
