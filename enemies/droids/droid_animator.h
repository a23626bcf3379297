// The animator controller every droid needs: the "active" switch and the two states the
// brain reads, with a wake-up and a fall-asleep fade between them, and the parameters the
// motors, weapons and hit points write.
#pragma once

#include <memory>

namespace engine {
class AnimatorController;
}

namespace Varnel::Brawlbots {

std::shared_ptr<const engine::AnimatorController> MakeDroidAnimatorController(float wakeSeconds = 0.5f,
                                                                              float sleepSeconds = 0.5f);

}  // namespace Varnel::Brawlbots
