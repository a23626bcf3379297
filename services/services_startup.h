// The run-wide services object: job queue, ad manager, consent step, analytics and the
// reward pop-ups, built once before the start scene and kept across every scene load.
#pragma once

namespace engine {
class GameObject;
}

engine::GameObject* BuildGameServices();
