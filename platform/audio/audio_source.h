// AudioSource: plays clips from an object.
//
// Play starts the source's clip from the start (or from `time` if set before); PlayOneShot
// layers extra sounds that Stop, Pause and destruction also reach. isPlaying is true while
// the clip or any one-shot sounds and is not paused. Playback runs on unscaled time: it is
// not slowed by Time::timeScale. Hiding or disabling the source stops it.
//
// spatialBlend 0 is a 2D sound (volume and panStereo as set); 1 is fully 3D, attenuated
// with distance from the AudioListener between minDistance and maxDistance and panned by
// the side it is on.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/value.h"
#include "platform/math/vector3.h"

namespace engine {

class AudioSystem;

// Which of the player's volume settings a source follows.
enum class AudioChannel { Effects = 0, Music = 1 };
FS_ENUM(AudioChannel, {"Effects", 0}, {"Music", 1})

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };
FS_ENUM(AudioRolloffMode, {"Logarithmic", 0}, {"Linear", 1})

class AudioSource final : public Behaviour {
  FS_OBJECT(AudioSource, Behaviour)
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;  // playback speed; 0..3
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays the clip each time the source is shown
  bool ignoreListenerPause = false;
  float panStereo = 0;      // -1 left .. 1 right
  float spatialBlend = 0;   // 0 2D .. 1 3D
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  AudioChannel channel = AudioChannel::Effects;
  bool cueSource = false;  // the one PlayCue made and plays through

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  bool isPlaying() const;
  // Seconds into the clip; set it to seek (kept for the next Play when not playing).
  float time() const;
  void SetTime(float seconds);

  // A temporary 3D source at a point that removes itself when the clip ends.
  static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1);

  // The left and right gains this source's sound gets now (volume, mute, distance, pan);
  // the listener's volume comes on top.
  void ComputeGains(float& left, float& right) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* System() const;
  std::uint32_t id_;
  std::uint32_t voice_ = 0;  // the clip's voice
  float pendingTime_ = 0;
  bool paused_ = false;
  AudioSystem* system_ = nullptr;
};

}  // namespace engine
