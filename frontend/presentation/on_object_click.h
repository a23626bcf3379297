// Tap reactions of the robots and machines on display in the menu showroom: sounds, an
// animation trigger, a short effect and blinking lights.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/math/vector2.h"

namespace engine {
class AudioClip;
}

class OnObjectClick : public engine::MonoBehaviour {
  FS_OBJECT(OnObjectClick, engine::MonoBehaviour)
  int CurrentPlayer = 0;  // which reaction, 0-3
  std::shared_ptr<engine::AudioClip> audioClip;
  std::vector<engine::Ref<engine::GameObject>> lights;
  engine::Ref<engine::GameObject> Particels;
  int counter = 0;

  static constexpr float kEffectSeconds = 1.5f;

  // Finds the taps of this frame that land on this object (or a part of it without a
  // reaction of its own).
  void Update() override;
  // The reaction to a tap at that screen point.
  void OnTap(engine::Vector2 screenPosition);

  void StopAudioSource();
  void inActiveCranePar();
  void lightBlink();
  engine::Sequence sound2(float delay);
  engine::Sequence blink(float delay);
  engine::Sequence startEngine(float delay);
  // The sequences as scene bindings and scripts start them (registered by their names).
  void Startsound2(float delay) { StartSequence(sound2(delay)); }
  void Startblink(float delay) { StartSequence(blink(delay)); }
  void StartstartEngine(float delay) { StartSequence(startEngine(delay)); }

 private:
  bool HitsMe(engine::Vector2 screenPosition) const;
  void PlayClipOnce();
  void ShowEffect(bool alsoStopAudio);
};
