// The ears of the scene: 3D sounds are heard from the shown AudioListener (the first one
// shown, if several). Without one, 3D sounds play as if at the listener.
//
// volume scales everything heard (with the player's masterVolume) (the game sets 0 and 1 on pause); pause holds every
// source that does not ignore it. Both return to 1 / false with every new engine. Losing
// window focus mutes on top of volume, without changing it.
#pragma once

#include "platform/core/component.h"

namespace engine {

class AudioListener final : public Behaviour {
  FS_OBJECT(AudioListener, Behaviour)
  static inline float volume = 1;
  static inline bool pause = false;
  // The player's settings (0..1): everything, and the music and effects channels; they
  // multiply with `volume`. 1 with every new engine: the game applies its settings after.
  static inline float masterVolume = 1;
  static inline float musicVolume = 1;
  static inline float effectsVolume = 1;

  static void SetFocusMuted(bool muted) { focusMuted_ = muted; }
  static bool focusMuted() { return focusMuted_; }
  // What the output is scaled by now: volume, or 0 while focus-muted.
  static float effectiveVolume() { return focusMuted_ ? 0.0f : volume * masterVolume; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline bool focusMuted_ = false;
};

}  // namespace engine
