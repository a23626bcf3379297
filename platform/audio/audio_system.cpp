/*
 * Keeps the mixer's voices in step with the sources that own them. BeginFrame moves sounds on when
 * no device does so, and AfterLateUpdate pushes each source's gains, pitch and pause state, so
 * changes made in that frame's Update or LateUpdate are heard. Device and game threads meet in the
 * mixer, so work on voices is done under the one mutex.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/time/time.h"

namespace engine {

namespace {
// Registered before main and run whenever an engine starts or ends, so volumes and pause set under
// one engine do not carry over to the next.
[[maybe_unused]] const bool kResetRegistered = [] {
  RegisterStaticReset([] {
    AudioListener::volume = 1;
    AudioListener::masterVolume = AudioListener::musicVolume = AudioListener::effectsVolume = 1;
    AudioListener::pause = false;
    AudioListener::SetFocusMuted(false);
  });
  return true;
}();
}  // namespace

AudioSystem::AudioSystem() {
  if (useDevice) {
    output_ = OpenSdlAudioOutput(*this);
    if (output_) {
      // The device may have opened at a rate other than the one asked for, and its callback may
      // already be running, hence the lock.
      std::lock_guard lock(mutex_);
      mixer_.SetSampleRate(output_->sampleRate());
    }
  }
}

AudioSystem::~AudioSystem() {
  output_.reset();  // the device thread stops before the mixer goes
  for (AudioSource* s : sources_) s->system_ = nullptr;
}

int AudioSystem::sampleRate() const { return mixer_.sampleRate(); }

const char* AudioSystem::outputName() const { return output_ ? output_->name() : "null"; }

void AudioSystem::BeginFrame() {
  std::lock_guard lock(mutex_);
  if (!output_) mixer_.Advance(Time::unscaledDeltaTime);
  mixer_.Collect();
}

void AudioSystem::AfterLateUpdate() { SyncVoices(); }

void AudioSystem::SyncVoices() {
  std::lock_guard lock(mutex_);
  for (AudioSource* s : sources_) {
    float l, r;
    s->ComputeGains(l, r);
    const bool held = s->paused_ || (AudioListener::pause && !s->ignoreListenerPause);
    const float pitch = std::clamp(s->pitch, 0.0f, 3.0f);
    const std::uint32_t owner = s->id_;
    const std::uint32_t main = s->voice_;
    const bool loop = s->loop;
    mixer_.ForEach([&](AudioMixer::Voice& v) {
      // One-shots carry the source's id too, so they follow its gains: a left gain of 0.8 with a
      // voice scale of 0.5 gives 0.4. Only the clip's own voice takes the loop flag.
      if (v.owner != owner) return;
      v.gainL = l * v.scale;
      v.gainR = r * v.scale;
      v.pitch = pitch;
      v.paused = held;
      if (v.id == main) v.loop = loop;
    });
  }
  mixer_.SetMasterGain(AudioListener::effectiveVolume());
}

void AudioSystem::Mix(float* out, int frames) {
  // Comes before the lock: SyncVoices takes the same mutex, which is not recursive.
  SyncVoices();
  std::lock_guard lock(mutex_);
  mixer_.Mix(out, frames);
}

void AudioSystem::Add(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Remove(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::AddListener(AudioListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) { std::erase(listeners_, l); }

// ---- listener ------------------------------------------------------------------------

FS_REGISTER(AudioListener) {
  t.Static("volume", &AudioListener::volume);
  t.Static("pause", &AudioListener::pause);
  t.Static("masterVolume", &AudioListener::masterVolume).set = nullptr;
  t.Static("musicVolume", &AudioListener::musicVolume).set = nullptr;
  t.Static("effectsVolume", &AudioListener::effectsVolume).set = nullptr;
}

void AudioListener::OnEnable() { Engine::Current()->System<AudioSystem>().AddListener(this); }

void AudioListener::OnDisable() {
  if (Engine* e = Engine::Current())
    if (AudioSystem* s = e->FindSystem<AudioSystem>()) s->RemoveListener(this);
}

}  // namespace engine
