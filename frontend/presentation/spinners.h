// Spinners for display objects.
#pragma once

#include "platform/animation/animation_curve.h"
#include "platform/core/mono_behaviour.h"

// A turntable: 100 degrees a second about the vertical axis, from the starting angles.
class Rotate : public engine::MonoBehaviour {
  FS_OBJECT(Rotate, engine::MonoBehaviour)
  float angle_x = 0, angle_y = 0, angle_z = 0;  // current Euler angles, degrees

  static constexpr float kDegreesPerSecond = 100;

  void Start() override;
  void Update() override;
};

// Turns about the vertical axis by a curve-shaped amount each frame; pitch and roll stay 0.
class Rotator : public engine::MonoBehaviour {
  FS_OBJECT(Rotator, engine::MonoBehaviour)
  engine::AnimationCurve curve;  // seconds since start -> factor
  float speed = 1;
  float time_ = 0;

  void Update() override;
};

// Spins about its own up axis.
class RotatorX : public engine::MonoBehaviour {
  FS_OBJECT(RotatorX, engine::MonoBehaviour)
  float rotationVelocityZ = 100;  // degrees per second

  void Update() override;
};
