// The process-wide selection values that carry the player's choices from the front end into
// a level. They live in memory only, survive scene loads and start from zero.
#pragma once

namespace selection {
// Puts every selection value back to its start value (a fresh run, or a test).
void ResetAll();
}  // namespace selection
