// Marks the static colliders of its object (and, with includeChildren, of the objects
// below it) as walkable navigation geometry. See nav_mesh.h for what gets built.
#pragma once

#include "platform/core/component.h"

namespace engine {

class NavMeshSurface : public Behaviour {
  FS_OBJECT(NavMeshSurface, Behaviour)
  int area = 0;  // NavMesh::kWalkable, or another area 2..15 (1 is never walkable)
  bool includeChildren = true;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
