// Every sound the game plays, synthesized at start-up and registered by name with the
// audio layer (engine::AudioClips), so scene builders ask for "boom" or "siren" and get a
// real clip. Levels are set here, per kind of sound, so the mix holds together: music
// sits under the effects, explosions are the loudest thing, UI clicks are short and light.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace content::audio {

inline constexpr int kSampleRate = 22050;

enum class Kind { Music, Loop, Effect, Ui };

struct ClipInfo {
  const char* name;
  Kind kind;
  float peak;  // the loudest sample, after synthesis
  const char* what;
};

// The catalogue, in the order the sounds are made.
const std::vector<ClipInfo>& Catalogue();

// Starts synthesizing every catalogue clip on a background thread (start-up calls it, so
// the first scene is not held up by it); later calls do nothing.
void StartSounds();
// Registers every catalogue clip, waiting for the synthesis (started here if need be).
// Once per process; later calls do nothing. Call it from the main thread.
void RegisterSounds();

// The registered clip of that name (registering the sounds first if that has not happened,
// so the first scene to play a sound waits for the synthesis to finish);
// null, with a log line naming it, when there is none.
std::shared_ptr<engine::AudioClip> Clip(std::string_view name);

// The same without the log line, for callers that have a fallback; also finds "Roar" as
// "roar" (scene objects are often named in capitals after their sound).
std::shared_ptr<engine::AudioClip> Find(std::string_view name);

// Makes one catalogue clip afresh (tests and tools); null for a name not in the catalogue.
std::shared_ptr<engine::AudioClip> Synthesize(std::string_view name);

}  // namespace content::audio
