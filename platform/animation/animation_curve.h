// A curve of keyframes evaluated with cubic Hermite interpolation: what animators, particle
// modules and gameplay tuning use to shape a value over time.
#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  // Slopes (value per second) arriving at and leaving the key. An infinite tangent makes the
  // segment on that side a step: it holds the earlier key's value.
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // The value at `time`. Before the first key it is the first key's value and after the last
  // the last key's; an empty curve is 0.
  float Evaluate(float time) const;

  // Inserts in time order and returns the key's index, or -1 when a key already sits at that
  // time (the curve is left as it was).
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  void RemoveKey(int index);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // An S-curve from (t0, v0) to (t1, v1), flat at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  // Straight segments through the points (time, value), given in any order.
  static AnimationCurve Piecewise(std::vector<Keyframe> points);

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

}  // namespace engine
