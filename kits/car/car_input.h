// Car physics kit: the on-screen controls of the player's car. Pedals and the steering
// wheel are UI elements; each frame the player's registered car reads every one that is
// shown, so the controls need no link to a particular car.
#pragma once

#include <vector>

#include "kits/car/car_settings.h"
#include "platform/core/mono_behaviour.h"
#include "platform/ui/pointer_events.h"

namespace kits::car {

enum class PedalKind { Gas = 0, Brake = 1, Reverse = 2, Handbrake = 3, SteerLeft = 4, SteerRight = 5 };
FS_ENUM(PedalKind, {"Gas", 0}, {"Brake", 1}, {"Reverse", 2}, {"Handbrake", 3}, {"SteerLeft", 4},
        {"SteerRight", 5})

// A button held by a finger, or by code (Press / Release) — a boost holds the gas down.
class CarPedal : public engine::MonoBehaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  FS_OBJECT(CarPedal, engine::MonoBehaviour)
  PedalKind kind = PedalKind::Gas;

  bool isPressed() const { return fingerDown_ || heldByCode_; }
  void Press() { heldByCode_ = true; }
  void Release() { heldByCode_ = false; }
  void SetPressed(bool on) { heldByCode_ = on; }

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

  // Pedals that are shown and enabled. The list is reused by the next call (no heap work
  // each frame): read it before calling again.
  static const std::vector<CarPedal*>& Active();

 private:
  bool fingerDown_ = false;
  bool heldByCode_ = false;
  int pointerId_ = 0;
};

// A wheel turned by dragging round its centre; springs back to straight when let go.
class CarSteeringWheel : public engine::MonoBehaviour,
                         public engine::IPointerDownHandler,
                         public engine::IDragHandler,
                         public engine::IPointerUpHandler {
  FS_OBJECT(CarSteeringWheel, engine::MonoBehaviour)
  float maxAngle = 200;     // degrees of wheel turn for full lock
  float returnSpeed = 400;  // degrees per second back to straight

  // -1 (full left) .. 1 (full right).
  float value() const { return angle_ / maxAngle; }
  float angle() const { return angle_; }
  bool held() const { return held_; }
  // For code and tests: turns the wheel as if dragged to `angle` degrees (right positive).
  void Hold(float angle);
  void Let();

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  // Shown and enabled; reused by the next call, like CarPedal::Active.
  static const std::vector<CarSteeringWheel*>& Active();

 private:
  float PointerAngle(engine::Vector2 screen) const;
  float angle_ = 0;
  float lastPointerAngle_ = 0;
  bool held_ = false;
};

// Shows the steering wheel or the touch buttons, whichever the settings' mobile control
// mode asks for.
class MobileControlSwitch : public engine::MonoBehaviour {
  FS_OBJECT(MobileControlSwitch, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> steeringWheel;
  engine::Ref<engine::GameObject> touchButtons;
  engine::Ref<CarKitSettings> settings;  // empty: CarKitSettings::Instance()

  void Refresh();
  void Start() override { Refresh(); }
  void Update() override { Refresh(); }
};

}  // namespace kits::car
