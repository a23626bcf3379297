// Plays the mixer through an SDL2 audio device: the device thread pulls blocks of float
// stereo frames from the mixer under the audio system's lock.
#include <SDL2/SDL.h>

#include <mutex>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"

namespace engine {

namespace {

class SdlAudioOutput final : public AudioOutput {
 public:
  explicit SdlAudioOutput(AudioSystem& system) : system_(system) {}
  ~SdlAudioOutput() override {
    if (dev_) SDL_CloseAudioDevice(dev_);  // returns once the callback has finished
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int sampleRate() const override { return rate_; }
  const char* name() const override { return "sdl"; }

  bool Open() {
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Callback;
    want.userdata = this;
    // Opened paused, so the callback cannot run before this object is complete.
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!dev_) return false;
    rate_ = have.freq;
    SDL_PauseAudioDevice(dev_, 0);
    return true;
  }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioOutput*>(user);
    const int frames = len / static_cast<int>(2 * sizeof(float));
    std::lock_guard lock(self->system_.mutex());
    self->system_.mixer().Mix(reinterpret_cast<float*>(stream), frames);
  }

  AudioSystem& system_;
  SDL_AudioDeviceID dev_ = 0;
  int rate_ = 48000;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudioOutput(AudioSystem& system) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::Logf("audio: no sound device (%s); continuing without sound", SDL_GetError());
    return nullptr;
  }
  auto out = std::make_unique<SdlAudioOutput>(system);
  if (!out->Open()) {
    Debug::Logf("audio: the sound device did not open (%s); continuing without sound", SDL_GetError());
    return nullptr;  // the destructor releases the subsystem
  }
  Debug::Logf("audio: playing through %s at %d Hz", SDL_GetCurrentAudioDriver(), out->sampleRate());
  return out;
}

}  // namespace engine
