// The player's vehicle form the droids aim at: the level controller's form object for its
// current state.
#pragma once

namespace engine {
class GameObject;
}

namespace Varnel::Brawlbots {

// The form object for MainManager::currentState. False when the state names no form the
// droids watch (the sea launcher) or there is no level controller: the caller keeps what it
// had. True with `out` possibly empty when the controller's slot is not filled.
bool CurrentPlayerForm(engine::GameObject*& out);

}  // namespace Varnel::Brawlbots
