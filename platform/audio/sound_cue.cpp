/*
 * Plays short sounds by clip name through sources made on demand. Both play functions look the
 * name up first and do nothing without an engine or a clip. PlayCue then goes through a marked 3D
 * source on the object, PlayUiCue through a 2D source kept between calls.
 */
#include "platform/audio/sound_cue.h"

#include <set>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {
namespace {

std::shared_ptr<AudioClip> Named(std::string_view name) {
  if (auto c = AudioClips::Find(name)) return c;
  // With no sounds made at all (tools, bare tests) silence is expected.
  if (name.empty() || AudioClips::Empty()) return nullptr;
  static std::set<std::string, std::less<>> reported;
  if (reported.find(name) == reported.end()) {
    reported.emplace(name);
    Debug::LogError("audio: no clip named \"" + std::string(name) + "\"; that sound stays silent");
  }
  return nullptr;
}

}  // namespace

AudioSource* CueSource(GameObject* on) {
  if (!on) return nullptr;
  // The cueSource mark tells this source from others on the same object, whose settings must stay
  // as they are.
  for (Component* c : on->components())
    if (auto* s = dynamic_cast<AudioSource*>(c); s && s->cueSource) return s;
  auto* s = on->AddComponent<AudioSource>();
  s->cueSource = true;
  s->playOnAwake = false;
  s->spatialBlend = 1;
  s->minDistance = 4;
  s->maxDistance = 150;
  return s;
}

void PlayCue(GameObject* from, std::string_view clip, float volume) {
  if (!from || !Engine::Current()) return;
  auto c = Named(clip);
  if (!c) return;
  if (!from->activeInHierarchy()) {
    AudioSource::PlayClipAtPoint(std::move(c), from->transform()->position(), volume);
    return;
  }
  if (AudioSource* s = CueSource(from); s && s->isActiveAndEnabled()) s->PlayOneShot(std::move(c), volume);
}

void PlayUiCue(std::string_view clip, float volume) {
  Engine* e = Engine::Current();
  if (!e) return;
  auto c = Named(clip);
  if (!c) return;
  // One 2D source per engine, made again when a scene change took it away.
  static Engine* owner = nullptr;
  static Ref<AudioSource> ui;
  // The kept source counts only under the engine it was made for.
  AudioSource* s = owner == e ? ui.Get() : nullptr;
  if (!s || !s->isActiveAndEnabled()) {
    auto* g = GameObject::Create("Interface sounds");
    s = g->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = 0;
    owner = e;
    ui = s;
  }
  // Checked again because a source added inside a construction scope is not enabled until the
  // scope closes; that cue is dropped.
  if (s->isActiveAndEnabled()) s->PlayOneShot(std::move(c), volume);
}

}  // namespace engine
