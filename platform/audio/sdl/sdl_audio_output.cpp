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
  SdlAudioOutput(AudioSystem& system, SDL_AudioDeviceID dev, int rate) : system_(system), dev_(dev), rate_(rate) {}
  ~SdlAudioOutput() override {
    SDL_CloseAudioDevice(dev_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int sampleRate() const override { return rate_; }
  const char* name() const override { return "sdl"; }

  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioOutput*>(user);
    const int frames = len / static_cast<int>(2 * sizeof(float));
    std::lock_guard lock(self->system_.mutex());
    self->system_.mixer().Mix(reinterpret_cast<float*>(stream), frames);
  }

  void Start() { SDL_PauseAudioDevice(dev_, 0); }

 private:
  AudioSystem& system_;
  SDL_AudioDeviceID dev_;
  int rate_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudioOutput(AudioSystem& system) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::Logf("audio: no sound device (%s); continuing without sound", SDL_GetError());
    return nullptr;
  }
  // The output is created before the callback may run: the device starts paused.
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Callback;
  auto holder = std::make_unique<SdlAudioOutput*>(nullptr);
  // The callback's user pointer must be the output, which needs the device id: open with a
  // trampoline pointer filled in before the device is unpaused.
  static thread_local SdlAudioOutput* pending = nullptr;
  want.userdata = nullptr;
  SDL_AudioSpec have{};
  struct Tramp {
    static void Cb(void* user, Uint8* stream, int len) {
      auto** slot = static_cast<SdlAudioOutput**>(user);
      if (*slot) SdlAudioOutput::Callback(*slot, stream, len);
      else SDL_memset(stream, 0, static_cast<std::size_t>(len));
    }
  };
  (void)pending;
  want.callback = &Tramp::Cb;
  want.userdata = holder.get();
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (dev == 0) {
    Debug::Logf("audio: the sound device did not open (%s); continuing without sound", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto out = std::make_unique<SdlAudioOutput>(system, dev, have.freq);
  *holder = out.get();
  // The slot must outlive the device: keep it with the output.
  struct Owned final : AudioOutput {
    std::unique_ptr<SdlAudioOutput> inner;
    std::unique_ptr<SdlAudioOutput*> slot;
    int sampleRate() const override { return inner->sampleRate(); }
    const char* name() const override { return inner->name(); }
    ~Owned() override { inner.reset(); }  // closes the device before the slot goes
  };
  Debug::Logf("audio: playing through %s at %d Hz", SDL_GetCurrentAudioDriver(), have.freq);
  out->Start();
  auto owned = std::make_unique<Owned>();
  owned->inner = std::move(out);
  owned->slot = std::move(holder);
  return owned;
}

}  // namespace engine
