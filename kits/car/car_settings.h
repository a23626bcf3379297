// Car physics kit: tunables of a car and the shared settings object (handling presets and
// the on-screen control mode). Cars read the selected preset every physics step, so a
// preset change takes effect at once on every car that uses the settings.
#pragma once

#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/value.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace kits::car {

// How a car is built and driven. Torques are totals over the wheels that take them.
struct CarSettings {
  float mass = 1500;              // kg
  float speedValue = 220;         // km/h: the top speed the engine drives to
  float reverseSpeed = 40;        // km/h: top speed backwards
  float motorTorque = 7000;       // N·m at the curve's peak, shared by the driven wheels
  float brakeTorque = 20000;      // N·m over all wheels (the tyres' grip caps what it does)
  float handbrakeTorque = 12000;  // N·m over the rear wheels
  float maxSteerAngle = 32;       // degrees at standstill
  float steerSpeed = 120;         // degrees per second the front wheels turn
  // Engine torque factor by speed as a fraction of speedValue: (fraction, factor) points,
  // linear between them, flat beyond the ends.
  std::vector<engine::Vector2> torqueCurve{{0.0f, 0.75f}, {0.35f, 1.0f}, {0.8f, 0.85f}, {1.0f, 0.6f}};
  bool rearWheelDrive = true;     // false: all four wheels drive
  float wheelRadius = 0.36f;      // m
  float suspensionTravel = 0.3f;  // m: spring length at rest, no load
  float springRate = 38000;       // N/m per wheel
  float damperRate = 4200;        // N·s/m per wheel
  float tyreGrip = 1.1f;          // friction coefficient of the tyres before the preset's scale
  float rollingResistance = 25;   // N per m/s per wheel
  float airDrag = 0.32f;          // N per (m/s)²
  // Tyre forces act this fraction of the way up from the contact patch to the centre of
  // mass; 1 removes the body roll they cause (and with it the risk of tipping over).
  float rollResistance = 0.75f;
  float wheelBase = 2.6f;         // m, front to rear axle (used by CreateCar)
  float trackWidth = 1.6f;        // m, left to right wheel (used by CreateCar)
  engine::Vector3 bodySize{1.8f, 0.7f, 4.2f};  // m (used by CreateCar)
};

CarSettings DefaultCarSettings();

// A handling preset: scales on top of a car's own settings.
struct HandlingPreset {
  std::string name;
  float gripScale = 1;         // × tyre grip
  float steerScale = 1;        // × maximum steer angle
  float highSpeedSteer = 0.5f; // share of the steer angle left at top speed
  float steerHelper = 0;       // 0..1: share of sideways velocity turned into heading each step
  float stability = 0;         // 0..1: damping of yaw that the steering does not ask for
  float tractionControl = 0;   // 0..1: drive force held back when the tyres would slip
  float downforce = 0.5f;      // N per (m/s)²
  float handbrakeGrip = 0.45f; // rear sideways grip left with the handbrake on
  float torqueScale = 1;       // × motor torque
};

// Index 0 is the simulator preset, 4 the fun preset.
std::vector<HandlingPreset> DefaultHandlingPresets();
inline constexpr int kSimulatorPreset = 0;
inline constexpr int kFunPreset = 4;
// Used by cars that find no settings object.
inline constexpr int kFallbackPreset = 2;

enum class MobileControl { TouchButtons = 0, SteeringWheel = 1 };
FS_ENUM(MobileControl, {"TouchButtons", 0}, {"SteeringWheel", 1})

// The settings object: one per level, reached through Instance or a car's field.
class CarKitSettings : public engine::MonoBehaviour {
  FS_OBJECT(CarKitSettings, engine::MonoBehaviour)
  CarKitSettings();

  std::vector<HandlingPreset> presets;
  MobileControl mobileControl = MobileControl::TouchButtons;

  int selectedPreset() const { return selected_; }
  // False, with a logged error naming the index, when there is no such preset.
  bool SetPreset(int index);
  const HandlingPreset& preset() const;
  std::string presetName() const { return preset().name; }
  int presetCount() const { return static_cast<int>(presets.size()); }
  void SetMobileControl(MobileControl m) { mobileControl = m; }
  bool useSteeringWheel() const { return mobileControl == MobileControl::SteeringWheel; }

  // The first settings object created and still alive.
  static CarKitSettings* Instance();
  // The preset a car without a settings object drives with.
  static const HandlingPreset& FallbackPreset();

  void Awake() override;
  void OnDestroy() override;

 private:
  int selected_ = kFallbackPreset;
};

}  // namespace kits::car
