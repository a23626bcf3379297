// The process-wide clips by name: sounds made at start-up are registered here so scene
// builders and scripts find them by the names the game uses ("boom", "laser"...).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

class AudioClips {
 public:
  // Keeps `clip` under its own name, replacing a clip of that name. Null is ignored.
  static void Register(std::shared_ptr<AudioClip> clip);
  // Null when no clip has that name.
  static std::shared_ptr<AudioClip> Find(std::string_view name);
  static bool Contains(std::string_view name) { return Find(name) != nullptr; }
  static std::vector<std::string> Names();  // sorted
  static bool Empty();
  static void Clear();
};

}  // namespace engine
