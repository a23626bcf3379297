// The run as game code and scripts see it: the frame count, the clocks, the time scale
// and the seed, kept on an object that lives for the whole run
// (`expect field @AppServices AppServices.frameCount 300`).
#pragma once

#include <cstdint>

#include "platform/core/mono_behaviour.h"

namespace engine {
class GameObject;
}

namespace app {

class AppServices : public engine::MonoBehaviour {
  FS_OBJECT(AppServices, engine::MonoBehaviour)
  // The --seed of the run, -1 when none was given.
  static inline std::int64_t seed = -1;
  // The frame time of headless runs.
  static inline double frameTime = 1.0 / 60;
};

engine::GameObject* BuildAppServices();

}  // namespace app
