// The in-level settings component: the robot's turning speed at the level's start, the
// settings panel, the car's steering mode, and the low-health refill offer (below a
// threshold play stops once per level and offers a refill for a rewarded video or coins).
#pragma once

#include "platform/core/mono_behaviour.h"

namespace engine {
class Toggle;
}
namespace kits::car {
class CarKitSettings;
}
namespace kits::shooter {
class ShooterCharacter;
class ThirdPersonController;
}

class SensitivityHandler : public engine::MonoBehaviour {
  FS_OBJECT(SensitivityHandler, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> SettingPanel;
  engine::Ref<kits::car::CarKitSettings> carSettings;
  engine::Ref<kits::shooter::ThirdPersonController> _player;  // the robot's kit controller
  engine::Ref<engine::Toggle> toggleBtn;  // on: steering wheel; off: touch buttons
  bool isHealthGiven = false;  // the offer of this level has been used
  engine::Ref<engine::GameObject> videoPanel;

  // The robot's turning speed, for the whole run.
  static inline float rotationVal = 4;

  static constexpr float kOfferAtHealth = 70;
  static constexpr float kRefilledHealth = 200;
  static constexpr int kRefillPrice = 1000;
  // The preference that keeps the car's steering choice: 1 the wheel, 0 the buttons.
  static constexpr const char* kSteeringWheelKey = "settings.steeringWheel";

  void Start() override;
  void SettingButton();
  void SettingClose();
  void Steer();
  void HandleSensitivity();
  void OnButtonsControl();

  void CheckHealth();
  void watchVideoForHealth();
  void GiveHealthReward();
  void deductCoinsForHealth();
  void dontWatchVideo();

  // The form the player plays now: the shooter mode's own character while it is shown, else
  // the level's first shown form. Null without a level controller or with every form hidden.
  static engine::GameObject* PlayedForm();
  // The kit health the offer watches and a refill fills: the played form's, else `_player`'s.
  kits::shooter::ShooterCharacter* WatchedKit() const;

 private:
  void Refill();
  void CloseOffer();
  bool endNoted_ = false;  // the ended level's refusal is logged once
};
