/*
 * Turns an object's movement into sound through two components driven by OnEnable and Update.
 * EngineSound takes a speed from the rigid body or from the change in position, then blends pitch
 * and volume on a looping audio source. Footsteps adds up horizontal distance and plays a cue when
 * a stride is full. Both keep the last position and drop it in OnEnable, so a move made while
 * disabled counts neither as speed nor as steps.
 */
#include "content/audio/motion_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/sound_cue.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace content::audio {

FS_REGISTER(EngineSound) {
  t.Field("clip", &EngineSound::clip);
  t.Field("topSpeed", &EngineSound::topSpeed);
  t.Field("idlePitch", &EngineSound::idlePitch);
  t.Field("topPitch", &EngineSound::topPitch);
  t.Field("idleVolume", &EngineSound::idleVolume);
  t.Field("topVolume", &EngineSound::topVolume);
  t.Property<float>("speed", [](EngineSound& s) { return s.speed(); }, nullptr);
}

FS_REGISTER(Footsteps) {
  t.Field("clip", &Footsteps::clip);
  t.Field("stride", &Footsteps::stride);
  t.Field("volume", &Footsteps::volume);
  t.Field("steps", &Footsteps::steps);
}

engine::AudioSource* EngineSound::source() const {
  for (engine::Component* c : gameObject()->components())
    if (auto* s = dynamic_cast<engine::AudioSource*>(c); s && s->cueSource) return s;
  return nullptr;
}

engine::AudioSource* EngineSound::Source() {
  engine::AudioSource* s = engine::CueSource(gameObject());
  // Settings are written just while the source has no clip, so changing the clip name has no
  // effect once one is loaded.
  if (s && !s->clip) {
    s->clip = engine::AudioClips::Find(clip);
    s->loop = true;
    s->pitch = idlePitch;
    s->volume = idleVolume;
  }
  return s;
}

void EngineSound::OnEnable() {
  haveLast_ = false;
  speed_ = 0;
  engine::AudioSource* s = Source();
  if (s && s->clip && s->isActiveAndEnabled() && !s->isPlaying()) s->Play();
}

void EngineSound::Update() {
  const float dt = engine::Time::deltaTime;
  const engine::Vector3 at = transform()->position();
  // A kinematic body is measured by its change of position, like an object without a body.
  if (auto* body = GetComponent<engine::Rigidbody>(); body && !body->isKinematic()) {
    speed_ = body->velocity().magnitude();
  } else if (haveLast_ && dt > 0) {
    speed_ = (at - last_).magnitude() / dt;
  }
  last_ = at;
  haveLast_ = true;
  engine::AudioSource* s = Source();
  if (!s || !s->clip) return;
  if (!s->isPlaying() && s->isActiveAndEnabled()) s->Play();
  // With the defaults, 20 m/s of 40 gives t = 0.5: pitch 0.8 + 1.4 * 0.5 = 1.5 and volume 0.625. A
  // topSpeed of zero stays at idle.
  const float t = topSpeed > 0 ? std::clamp(speed_ / topSpeed, 0.0f, 1.0f) : 0.0f;
  s->pitch = idlePitch + (topPitch - idlePitch) * t;
  s->volume = idleVolume + (topVolume - idleVolume) * t;
}

void Footsteps::OnEnable() {
  haveLast_ = false;
  travelled_ = 0;
}

void Footsteps::Update() {
  const engine::Vector3 at = transform()->position();
  if (!haveLast_) {
    last_ = at;
    haveLast_ = true;
    return;
  }
  const engine::Vector3 d = at - last_;
  last_ = at;
  const float dt = engine::Time::deltaTime;
  const float across = std::sqrt(d.x * d.x + d.z * d.z);
  // Rising or falling faster than walking down a slope, or jumping across the map (a
  // respawn): no step.
  if (dt <= 0 || std::abs(d.y) / dt > 3 || across > 5) {
    travelled_ = 0;
    return;
  }
  // Standing still a body shivers a little on the ground: that is not walking.
  if (across / dt < 0.5f) return;
  travelled_ += across;
  if (stride > 0 && travelled_ >= stride) {
    // Keeps the remainder: 1.7 m with a 1.6 m stride carries 0.1 m on. A frame that covers several
    // strides still plays one step.
    travelled_ = std::fmod(travelled_, stride);
    ++steps;
    engine::PlayCue(gameObject(), clip, volume);
  }
}

}  // namespace content::audio
