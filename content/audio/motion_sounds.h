// Sounds that follow how an object moves: a motor whose pitch and loudness rise with its
// speed, and footsteps that fall every stride while it walks on the ground.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace content::audio {

// Loops `clip` from the object while it is shown; speed is the object's rigid body's (or,
// without one, how fast it moves), and 0..topSpeed maps onto idle..top pitch and volume.
class EngineSound : public engine::MonoBehaviour {
  FS_OBJECT(EngineSound, engine::MonoBehaviour)
 public:
  std::string clip = "engine";
  float topSpeed = 40;  // m/s
  float idlePitch = 0.8f, topPitch = 2.2f;
  float idleVolume = 0.35f, topVolume = 0.9f;

  float speed() const { return speed_; }
  engine::AudioSource* source() const;

  void OnEnable() override;
  void Update() override;

 private:
  engine::AudioSource* Source();
  engine::Vector3 last_;
  bool haveLast_ = false;
  float speed_ = 0;
};

// Plays `clip` once every `stride` metres the object covers across the ground, while it
// is not rising or falling fast (a jump or a fall is not a step).
class Footsteps : public engine::MonoBehaviour {
  FS_OBJECT(Footsteps, engine::MonoBehaviour)
 public:
  std::string clip = "step";
  float stride = 1.6f;
  float volume = 0.8f;
  int steps = 0;  // how many it has played

  void OnEnable() override;
  void Update() override;

 private:
  engine::Vector3 last_;
  bool haveLast_ = false;
  float travelled_ = 0;
};

}  // namespace content::audio
