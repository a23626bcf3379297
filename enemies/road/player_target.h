// How the police car and the walking robot keep their target: the player's current form
// object, re-read from the level controller once the watched form has been hidden.
#pragma once

#include "platform/core/object.h"

namespace engine {
class GameObject;
}

namespace road {

// The level controller's form object for its current state; null when the state names
// none (the sea launcher), there is no level controller, or the slot is empty.
engine::GameObject* CurrentFormObject();

// Replaces `watched` with the current form when it is gone or hidden and the controller
// names one. Returns the object to follow (possibly null).
engine::GameObject* FollowForm(engine::Ref<engine::GameObject>& watched);

}  // namespace road
