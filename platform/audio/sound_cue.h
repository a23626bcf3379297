// Short sounds by clip name, for the moments a component plays a sound of its own (a
// step, a shot, a pick-up, a button press) rather than one a scene hands it. The clip is
// the one registered under that name (AudioClips); a name with none logs once and plays
// nothing.
#pragma once

#include <string_view>

namespace engine {

class AudioSource;
class GameObject;

// Plays the clip once from `from`, as a 3D sound, through a source of its own on that
// object (added on first use). A hidden object plays it at its position instead.
void PlayCue(GameObject* from, std::string_view clip, float volume = 1);

// Plays the clip once as a 2D sound (the interface, pick-ups the player hears in full).
void PlayUiCue(std::string_view clip, float volume = 1);

// The 3D source PlayCue uses on `on`, made if it has none: loops (an engine) and
// level changes (pitch) go through it too.
AudioSource* CueSource(GameObject* on);

}  // namespace engine
