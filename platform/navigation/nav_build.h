// Internal to navigation: the triangle soup gathered from colliders and the Recast build
// that turns it into a Detour mesh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/navigation/nav_mesh.h"

class dtNavMesh;

namespace engine {

class Collider;

struct NavBuildInput {
  std::vector<float> verts;           // x y z per vertex
  std::vector<int> tris;              // three indices per triangle
  std::vector<unsigned char> areas;   // per triangle: 0 not walkable, else area + 1
  // Volumes marked not walkable: a convex footprint (x y z per corner, y unused) between
  // two heights.
  struct Volume {
    std::vector<float> verts;
    float hmin = 0, hmax = 0;
  };
  std::vector<Volume> volumes;
  bool anyWalkable = false;

  void Clear();
  // Adds a triangle: walkable with `area` when area >= 0 and its slope allows, else blocking.
  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area, float minUpDot);
};

// What a build read, to tell later whether the scene changed under it.
struct NavInputRecord {
  Ref<Collider> collider;
  std::uint32_t version = 0;
};

// Cell sizes after defaults.
float NavCellSize(const NavMeshBuildSettings& s);
float NavCellHeight(const NavMeshBuildSettings& s);

// Collects the colliders of the running engine's scenes (see nav_mesh.h for which).
void GatherNavInput(const NavMeshBuildSettings& s, NavBuildInput& out, std::vector<NavInputRecord>& record);
// The colliders a build would read, without reading their geometry.
void CollectNavColliders(std::vector<Collider*>& out, std::vector<Collider*>* scratch = nullptr);
// Whether a build reads this collider: enabled and shown, solid, with no rigid body.
bool IsNavCollider(const Collider* c);

// Builds a single-tile Detour mesh, or returns null with `error` set.
dtNavMesh* BuildDetourMesh(const NavMeshBuildSettings& s, const NavBuildInput& in, std::string& error);

}  // namespace engine
