// The audio system: the mixer, its output and the sources that feed it.
//
// Output: with AudioSystem::useDevice set (the runner sets it when a window opens) it
// opens the default SDL audio device; with no device (none present, SDL_AUDIODRIVER=dummy
// aside) or headless it keeps the null output, which moves every sound on by the frame's
// unscaled time, so isPlaying and time behave as with a device. Mix() renders the current
// mix into memory with either output.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"

namespace engine {

class AudioListener;
class AudioSource;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int sampleRate() const = 0;
  virtual const char* name() const = 0;
};

class AudioSystem : public EngineSystem {
 public:
  // Set before the engine's first audio use to play through the sound device.
  static inline bool useDevice = false;

  AudioSystem();
  ~AudioSystem() override;

  void BeginFrame() override;
  void AfterLateUpdate() override;

  // Renders `frames` stereo frames (interleaved L, R) of what is playing and moves the
  // sounds on by that much, as the device would.
  void Mix(float* out, int frames);
  int sampleRate() const;
  bool hasDevice() const { return output_ != nullptr; }
  const char* outputName() const;

  // ---- used by sources and listeners ----
  std::mutex& mutex() { return mutex_; }
  AudioMixer& mixer() { return mixer_; }
  void Add(AudioSource* s);
  void Remove(AudioSource* s);
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
  // Pushes sources' gains and pause states to their voices (under the lock).
  void SyncVoices();

 private:
  std::mutex mutex_;
  AudioMixer mixer_;
  std::unique_ptr<AudioOutput> output_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
};

// Opens the SDL audio device pulling from `system`; null (with a log line) when none opens.
std::unique_ptr<AudioOutput> OpenSdlAudioOutput(AudioSystem& system);

}  // namespace engine
