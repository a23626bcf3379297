// How the police car and the walking robot keep their target: the player's current form
// object, re-read from the level controller once the watched form has been hidden.
#pragma once

#include "platform/core/object.h"

namespace engine {
class GameObject;
class NavMeshAgent;
struct Vector3;
}

namespace road {

// The level controller's form object for its current state; null when the state names
// none (the sea launcher), there is no level controller, or the slot is empty.
engine::GameObject* CurrentFormObject();

// Replaces `watched` with the current form when it is gone or hidden and the controller
// names one. When that form is hidden too (a level playing the state with a stand-in, as
// the shooter mode does), the player's body the level names for the traffic is taken until
// the form shows again. Returns the object to follow (possibly null).
engine::GameObject* FollowForm(engine::Ref<engine::GameObject>& watched);

// Sends `agent` to `target` once the level's navigation mesh exists: it is baked a moment
// into the level, and enemies spawned before it wait for it instead of asking in vain.
// When road enemies have waited kMeshGrace s of game time and there is still no mesh, one
// warning says so (once, until a mesh has been seen again). False while the agent waits.
bool SetDestinationOnMesh(engine::NavMeshAgent* agent, const engine::Vector3& target);
inline constexpr float kMeshGrace = 5;
inline constexpr const char* kNoMeshWarning =
    "There is no navigation mesh: enemy cars, police cars and walking robots cannot reach the player";

}  // namespace road
