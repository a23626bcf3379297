#include "content/register_all.h"

#include "content/placeholder/placeholder_scenes.h"

namespace content {

void RegisterAll() {
  RegisterPlaceholderScenes();
}

}  // namespace content
