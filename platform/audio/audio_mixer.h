// The software mixer: a fixed pool of voices, each a clip playing at some position, gain
// and pitch, summed into stereo float frames (softly limited above 0.85 so a loud moment
// bends instead of clipping; the limit follows the level's envelope, so the sound keeps
// its shape). Not locked itself: AudioSystem holds the
// lock around every call, since the device thread mixes while the game changes voices.
//
// It never frees a clip: a finished voice stays until the game thread collects it, so a
// clip's last reference is never dropped on the audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 64;

  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in clip frames
    float gainL = 1, gainR = 1;    // target gains
    float curL = 1, curR = 1;      // gains reached (moved towards the target each block)
    float pitch = 1;
    float scale = 1;               // a one-shot's volumeScale
    std::uint32_t id = 0;          // 0: free slot
    std::uint32_t owner = 0;       // the source's id
    bool loop = false;
    bool paused = false;
    bool finished = false;
    bool oneShot = false;
  };

  explicit AudioMixer(int sampleRate = 48000);
  int sampleRate() const { return sampleRate_; }
  void SetSampleRate(int rate) { sampleRate_ = rate; }

  // A new voice, or 0 when the pool is full of voices that may not be taken (a playing
  // main voice is never taken for a one-shot; the oldest one-shot is).
  std::uint32_t Start(std::shared_ptr<const AudioClip> clip, std::uint32_t owner, bool oneShot, float gainL,
                      float gainR, float pitch, bool loop, double startFrame = 0, float scale = 1);
  Voice* Find(std::uint32_t id);
  const Voice* Find(std::uint32_t id) const;
  void Stop(std::uint32_t id);
  void StopOwner(std::uint32_t owner);
  template <class F> void ForEach(F&& f) {
    for (Voice& v : voices_)
      if (v.id) f(v);
  }
  // Frees finished voices (drops their clips): the game thread calls it.
  void Collect();

  // Sums the playing voices into `frames` stereo frames (overwrites out) and moves them on.
  void Mix(float* out, int frames);
  // Moves the playing voices on as `seconds` of playback would, without producing sound.
  void Advance(double seconds);

  // Whole-output gain (listener volume, focus mute), ramped like the voice gains.
  void SetMasterGain(float g) { master_ = g; }
  float masterGain() const { return master_; }

 private:
  int sampleRate_;
  std::vector<Voice> voices_;
  std::uint32_t nextId_ = 1;
  float master_ = 1;
  float curMaster_ = 1;
  float env_ = 0;  // the output limiter's envelope
};

}  // namespace engine
