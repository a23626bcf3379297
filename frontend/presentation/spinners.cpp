/*
 * Turns display objects a little on each update, in three ways: from angles the component keeps
 * itself, from the object's current yaw plus a curve value, and by a relative turn in the object's
 * own space.
 */
#include "frontend/presentation/spinners.h"

#include "platform/core/register.h"
#include "platform/time/time.h"

FS_REGISTER(Rotate) {
  t.Field("angle_x", &Rotate::angle_x);
  t.Field("angle_y", &Rotate::angle_y);
  t.Field("angle_z", &Rotate::angle_z);
}

FS_REGISTER(Rotator) {
  // The curve is scene data: it has no script form.
  t.Field("speed", &Rotator::speed);
  t.Field("time_", &Rotator::time_);
}

FS_REGISTER(RotatorX) { t.Field("rotationVelocityZ", &RotatorX::rotationVelocityZ); }

// Update writes all three angles, so the starting pose has to be read here first.
void Rotate::Start() {
  const engine::Vector3 e = transform()->eulerAngles();
  angle_x = e.x;
  angle_y = e.y;
  angle_z = e.z;
}

void Rotate::Update() {
  // A frame of 0.02 seconds adds 2 degrees.
  angle_y += kDegreesPerSecond * engine::Time::deltaTime;
  transform()->SetEulerAngles(engine::Vector3(angle_x, angle_y, angle_z));
}

void Rotator::Update() {
  time_ += engine::Time::deltaTime;
  const float a = curve.Evaluate(time_);
  const float yaw = transform()->eulerAngles().y;
  transform()->SetEulerAngles(engine::Vector3(0, yaw + a * speed, 0));
}

void RotatorX::Update() {
  transform()->Rotate(engine::Vector3::up, rotationVelocityZ * engine::Time::deltaTime, engine::Space::Self);
}
