/*
 * Holds a process-wide map from clip name to shared clip behind one mutex, taken by each
 * operation. Find hands out a shared pointer, so a clip replaced or cleared later lives on while a
 * caller keeps it.
 */
#include "platform/audio/clip_library.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct Library {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
};
Library& Lib() {
  // Built on first use, so clips can be registered from other static initialisers.
  static Library lib;
  return lib;
}

}  // namespace

void AudioClips::Register(std::shared_ptr<AudioClip> clip) {
  if (!clip) return;
  Library& l = Lib();
  std::lock_guard lock(l.mutex);
  // std::move only casts; the pointer is emptied inside the assignment, after name() has given the
  // key.
  l.clips[clip->name()] = std::move(clip);
}

std::shared_ptr<AudioClip> AudioClips::Find(std::string_view name) {
  Library& l = Lib();
  std::lock_guard lock(l.mutex);
  const auto it = l.clips.find(name);
  return it == l.clips.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClips::Names() {
  Library& l = Lib();
  std::lock_guard lock(l.mutex);
  std::vector<std::string> out;
  out.reserve(l.clips.size());
  for (const auto& [name, clip] : l.clips) out.push_back(name);
  return out;
}

bool AudioClips::Empty() {
  Library& l = Lib();
  std::lock_guard lock(l.mutex);
  return l.clips.empty();
}

void AudioClips::Clear() {
  Library& l = Lib();
  std::lock_guard lock(l.mutex);
  l.clips.clear();
}

}  // namespace engine
