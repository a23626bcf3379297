// Marks a flying spawn point for the spawner's flying step.
#pragma once

#include "platform/core/mono_behaviour.h"

class FlyingNode : public engine::MonoBehaviour {
  FS_OBJECT(FlyingNode, engine::MonoBehaviour)
};
