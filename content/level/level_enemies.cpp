// The level's opponents and the traffic they move among.
#include "content/level/level_parts.h"

namespace content::level {

// The spawners that the level controller switches per mode are part of the layout; what they
// spawn is registered as templates at start-up, so the level itself places nothing yet.
void BuildEnemies(LevelParts&) {}

}  // namespace content::level
