// Small aids of the player's vehicles, driven by on-screen buttons and animation events:
// the car's nitro, the space ship's boost, the brake squeal, a turning wheel, footsteps and
// the bridge from the on-screen sticks to the drone.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/mono_behaviour.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace kits::car {
class CarCamera;
class CarController;
class CarPedal;
}  // namespace kits::car
namespace kits::aeroplane {
class AeroplaneController;
}
namespace kits::drone {
class DroneMovementController;
}

class NitroCustom : public engine::MonoBehaviour {
  FS_OBJECT(NitroCustom, engine::MonoBehaviour)
  engine::Ref<kits::car::CarPedal> gas;
  engine::Ref<kits::car::CarCamera> carKitCamera;  // also knows the player's car
  std::vector<engine::Ref<engine::GameObject>> nitrousParticles;

  void onButtonDown();
  void onButtonUp();

  static constexpr float kNarrowStep = 2.5f;   // degrees off the widest view per step
  static constexpr float kNarrowPeriod = 0.1f; // s between steps
  static constexpr float kNarrowestView = 70;

 private:
  engine::Sequence Narrow();
  void ShowFlames(bool on);
  engine::SequenceRef narrowing_;
};

class NitroCustomAirPlane : public engine::MonoBehaviour {
  FS_OBJECT(NitroCustomAirPlane, engine::MonoBehaviour)
  engine::Ref<kits::aeroplane::AeroplaneController> aeroPlane;
  engine::Ref<kits::car::CarCamera> carKitCamera;
  // Optional: a ship that flies on the drone kit goes this many times faster while boosting.
  engine::Ref<kits::drone::DroneMovementController> drone;
  float droneBoost = 2.5f;

  void onButtonDown();
  void onButtonUp();

 private:
  float droneCruise_ = 0;  // the drone's forward speed before the boost; 0 while not boosting
};

class BrakeSoundHandler : public engine::MonoBehaviour {
  FS_OBJECT(BrakeSoundHandler, engine::MonoBehaviour)
  engine::Ref<kits::car::CarController> player;  // the level's car
  engine::Ref<engine::AudioSource> brakeSound;

  void Start() override;
  void onBrakeDown();
  void onRerversButtonDown();
  void onBrakeUp();

  static constexpr float kBrakeSquealSpeed = 40;    // km/h
  static constexpr float kReverseSquealSpeed = 30;  // forward velocity in the car's frame

 private:
  void Squeal();
};

class DisableBrakeSound : public engine::MonoBehaviour {
  FS_OBJECT(DisableBrakeSound, engine::MonoBehaviour)
  engine::Ref<engine::AudioSource> brakeSound;

  // A squeal must not outlive the pedals it came from.
  void OnDisable() override;
};

class wheelRotation : public engine::MonoBehaviour {
  FS_OBJECT(wheelRotation, engine::MonoBehaviour)
  static constexpr float kDegreesPerFrame = 10;
  void Update() override;
};

class FootSound : public engine::MonoBehaviour {
  FS_OBJECT(FootSound, engine::MonoBehaviour)
  std::shared_ptr<engine::AudioClip> footSound;
  engine::Ref<engine::AudioSource> audiosource;

  void PlayFootSound();
};

class CustomControllerDrone : public engine::MonoBehaviour {
  FS_OBJECT(CustomControllerDrone, engine::MonoBehaviour)
  engine::Ref<kits::drone::DroneMovementController> droneMovementController;

  static constexpr float kTurnScale = 0.3f;

  void Start() override;
  void Update() override;
};
