/*
 * Registers the flying spawn marker, which exposes no fields or operations.
 */
#include "enemies/population/flying_node.h"

#include "platform/core/register.h"

FS_REGISTER(FlyingNode) {}
