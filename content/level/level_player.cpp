// The player's abilities on top of the level layout's forms.
#include "content/level/level_parts.h"

namespace content::level {

// The layout already gives every form its body and health; weapons and powers beyond the
// launcher's rocket button come with the abilities that use them.
void BuildPlayerAbilities(LevelParts&) {}

}  // namespace content::level
