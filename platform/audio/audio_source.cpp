/*
 * Connects a scene component to voices in the shared mixer. A source tags its voices with id_:
 * voice_ names the main one started by Play, while one-shots are reached only through that owner
 * id. OnEnable caches the audio system and OnDisable stops the voices and lets it go, so system_
 * is null while the source is disabled. Mixer calls are made under the system's mutex, because the
 * device thread mixes at the same time. pendingTime_ holds a start position until Play uses it.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"

namespace engine {

FS_REGISTER(AudioSource) {
  t.Field("volume", &AudioSource::volume);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("loop", &AudioSource::loop);
  t.Field("mute", &AudioSource::mute);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("panStereo", &AudioSource::panStereo);
  t.Field("spatialBlend", &AudioSource::spatialBlend);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Field("rolloffMode", &AudioSource::rolloffMode);
  t.Field("channel", &AudioSource::channel);
  t.Property<bool>("isPlaying", [](AudioSource& s) { return s.isPlaying(); }, nullptr);
  t.Property<float>("time", [](AudioSource& s) { return s.time(); }, [](AudioSource& s, float v) { s.SetTime(v); });
  t.Op("Play", &AudioSource::Play);
  t.Op("Stop", &AudioSource::Stop);
  t.Op("Pause", &AudioSource::Pause);
  t.Op("UnPause", &AudioSource::UnPause);
}

namespace {
std::uint32_t NextSourceId() {
  // Starts at 1 because 0 is the owner of an empty voice.
  static std::uint32_t next = 1;
  return next++;
}
}  // namespace

AudioSource::AudioSource() : id_(NextSourceId()) {}

// After OnDisable system_ is already null and nothing is left to do. Otherwise the voices are
// stopped here, and the inner scope releases the lock before Remove is called.
AudioSource::~AudioSource() {
  if (system_) {
    {
      std::lock_guard lock(system_->mutex());
      system_->mixer().StopOwner(id_);
    }
    system_->Remove(this);
  }
}

AudioSystem* AudioSource::System() const {
  if (system_) return system_;
  Engine* e = Engine::Current();
  return e ? &e->System<AudioSystem>() : nullptr;
}

void AudioSource::OnEnable() {
  // Must be set before Play: ComputeGains reads system_ directly and would skip distance and
  // direction without it.
  system_ = System();
  if (system_) system_->Add(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Stop has to run while system_ is still set, or the voices would play on. It ends one-shots as
  // well.
  Stop();
  if (system_) system_->Remove(this);
  system_ = nullptr;
}

// Multiplies volume by the channel setting, then by distance, and splits the result by pan. Volume
// has a floor of 0 but no ceiling here. The master volume is not included.
void AudioSource::ComputeGains(float& left, float& right) const {
  float gain = mute ? 0.0f : std::max(0.0f, volume);
  gain *= std::clamp(channel == AudioChannel::Music ? AudioListener::musicVolume : AudioListener::effectsVolume, 0.0f, 1.0f);
  float pan = std::clamp(panStereo, -1.0f, 1.0f);
  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  if (blend > 0 && system_) {
    if (AudioListener* l = system_->listener()) {
      const Vector3 to = transform()->position() - l->transform()->position();
      const float d = to.magnitude();
      const float minD = std::max(1e-3f, minDistance);
      // Keeping maxD at or above minD gives std::clamp ordered bounds, which it requires; the
      // floor on minD keeps the inverse rolloff from falling to 0 / 0.
      const float maxD = std::max(minD, maxDistance);
      float atten;
      if (rolloffMode == AudioRolloffMode::Linear) {
        // With distances 1 and 5, a sound 4 away gets 1 - 3/4 = 0.25.
        atten = std::clamp(1.0f - (d - minD) / std::max(1e-3f, maxD - minD), 0.0f, 1.0f);
      } else {
        atten = minD / std::clamp(d, minD, maxD);  // inverse distance, held beyond maxDistance
      }
      // The sine of the angle off the listener's forward-up plane: 1 fully right, -1 fully left.
      // At almost no distance there is no direction, so it counts as centred.
      const float side = d > 1e-4f ? Vector3::Dot(to / d, l->transform()->right()) : 0.0f;
      // Blend moves the factor between 1 and the attenuation: 0.25 at blend 0.5 gives 0.625.
      gain *= 1.0f + (atten - 1.0f) * blend;
      pan = pan + (side - pan) * blend;
    }
  }
  // Balance rather than constant power: a centred sound keeps its full volume on both sides.
  left = gain * std::min(1.0f, 1.0f - pan);
  // At pan 0.5 the right side keeps the full gain and the left gets half.
  right = gain * std::min(1.0f, 1.0f + pan);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::Logf("audio: %s: Play on a hidden or disabled AudioSource is ignored", gameObject()->name.c_str());
    return;
  }
  if (!clip) return;
  AudioSystem* s = System();
  if (!s) return;
  float l, r;
  ComputeGains(l, r);
  std::lock_guard lock(s->mutex());
  // Stopping the old main voice first marks it finished, so Start can reuse its slot even in a
  // full pool. One-shots keep playing.
  if (voice_) s->mixer().Stop(voice_);
  // Seconds become clip frames: 2 s at 44100 Hz is frame 88200. The clamp covers a clip swapped
  // for a shorter one since SetTime.
  const double start = static_cast<double>(std::clamp(pendingTime_, 0.0f, clip->length())) * clip->frequency();
  voice_ = s->mixer().Start(clip, id_, false, l, r, std::clamp(pitch, 0.0f, 3.0f), loop, start);
  pendingTime_ = 0;
  paused_ = false;
  // Also releases one-shots that an earlier Pause was holding.
  s->mixer().ForEach([&](AudioMixer::Voice& v) {
    if (v.owner == id_) v.paused = false;
  });
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  if (!isActiveAndEnabled()) {
    Debug::Logf("audio: %s: PlayOneShot on a hidden or disabled AudioSource is ignored", gameObject()->name.c_str());
    return;
  }
  AudioSystem* s = System();
  if (!s) return;
  float l, r;
  ComputeGains(l, r);
  std::lock_guard lock(s->mutex());
  // The returned id is not kept, so time() and SetTime do not see one-shots; Pause and Stop find
  // them by owner.
  if (!s->mixer().Start(std::move(oneShot), id_, true, l, r, std::clamp(pitch, 0.0f, 3.0f), false, 0,
                        std::max(0.0f, volumeScale)))
    Debug::Log("audio: every voice is busy; a one-shot was dropped");
}

void AudioSource::Stop() {
  pendingTime_ = 0;
  paused_ = false;
  if (!system_) {
    voice_ = 0;
    return;
  }
  std::lock_guard lock(system_->mutex());
  system_->mixer().StopOwner(id_);
  voice_ = 0;
}

void AudioSource::Pause() {
  paused_ = true;
  if (!system_) return;
  std::lock_guard lock(system_->mutex());
  system_->mixer().ForEach([&](AudioMixer::Voice& v) {
    if (v.owner == id_) v.paused = true;
  });
}

void AudioSource::UnPause() {
  paused_ = false;
  if (!system_) return;
  // While the listener is paused the voices stay held, and only this source's own pause is lifted.
  const bool held = AudioListener::pause && !ignoreListenerPause;
  std::lock_guard lock(system_->mutex());
  system_->mixer().ForEach([&](AudioMixer::Voice& v) {
    if (v.owner == id_) v.paused = held;
  });
}

// Counts one-shots too. Voices held by the listener's pause still count as playing, because only
// this source's own paused_ is tested.
bool AudioSource::isPlaying() const {
  if (paused_ || !system_) return false;
  std::lock_guard lock(system_->mutex());
  bool any = false;
  system_->mixer().ForEach([&](AudioMixer::Voice& v) {
    if (v.owner == id_ && !v.finished) any = true;
  });
  return any;
}

float AudioSource::time() const {
  if (system_ && voice_) {
    std::lock_guard lock(system_->mutex());
    // voice_ is not cleared when a clip runs out, so its id may belong to a finished or collected
    // voice; both read as 0.
    if (const AudioMixer::Voice* v = system_->mixer().Find(voice_); v && !v->finished)
      return static_cast<float>(v->position / v->clip->frequency());
    return 0;
  }
  return pendingTime_;
}

void AudioSource::SetTime(float seconds) {
  const float len = clip ? clip->length() : 0.0f;
  seconds = std::clamp(seconds, 0.0f, len);
  if (system_ && voice_) {
    std::lock_guard lock(system_->mutex());
    // A live voice is moved at once. With none, the time is kept for the next Play.
    if (AudioMixer::Voice* v = system_->mixer().Find(voice_); v && !v->finished) {
      v->position = static_cast<double>(seconds) * v->clip->frequency();
      return;
    }
  }
  pendingTime_ = seconds;
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> c, Vector3 position, float vol) {
  if (!c || !Engine::Current()) return;
  GameObject* go = GameObject::Create("One shot audio");
  // The position has to be set before the sound starts, because Play computes its gains from it.
  go->transform()->SetPosition(position);
  auto* s = go->AddComponent<AudioSource>();
  // Inside a construction scope the source wakes later and plays on waking; otherwise it
  // woke without a clip just now and is started here.
  s->playOnAwake = true;
  s->clip = c;
  s->volume = vol;
  s->spatialBlend = 1;
  if (s->isActiveAndEnabled()) s->Play();
  // Slightly past the end: the clip runs on unscaled time, the removal on scaled time.
  Destroy(go, c->length() + 0.1f);
}

}  // namespace engine
