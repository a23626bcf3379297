// Recast: voxelise the triangles, keep the floor an agent fits on, carve the obstacle
// volumes, shrink by the agent radius, then polygons and the Detour tile.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <memory>

#include "platform/navigation/nav_build.h"

namespace engine {

void NavBuildInput::Clear() {
  verts.clear();
  tris.clear();
  areas.clear();
  volumes.clear();
  anyWalkable = false;
}

// Each triangle stores three vertices of its own, sharing none: with 18 floats (6 vertices)
// already stored, its indices are 6, 7 and 8. Triangles that are not walkable are stored too,
// since they still block the way.
void NavBuildInput::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area, float minUpDot) {
  const int base = static_cast<int>(verts.size() / 3);
  for (const Vector3& v : {a, b, c}) {
    verts.push_back(v.x);
    verts.push_back(v.y);
    verts.push_back(v.z);
  }
  tris.push_back(base);
  tris.push_back(base + 1);
  tris.push_back(base + 2);
  // Front faces wind clockwise seen from outside, so this cross product points out.
  const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
  // The y of a unit normal is the cosine of the slope, so minUpDot 0.707 accepts faces up to about
  // 45 degrees.
  const bool walkable = area >= 0 && area != NavMesh::kNotWalkable && area < NavMesh::kAreaCount && n.y >= minUpDot;
  // Stored one higher because RC_NULL_AREA is 0 and would swallow area 0. BuildDetourMesh takes
  // the one off again.
  areas.push_back(walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA);
  anyWalkable = anyWalkable || walkable;
}

float NavCellSize(const NavMeshBuildSettings& s) { return s.cellSize > 0 ? s.cellSize : s.agentRadius / 3.0f; }
float NavCellHeight(const NavMeshBuildSettings& s) { return s.cellHeight > 0 ? s.cellHeight : NavCellSize(s) * 0.5f; }

namespace {

// Recast objects must go back through Recast's own free functions, not delete. Held in Owned, they
// are released on the early returns below.
struct Freer {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using Owned = std::unique_ptr<T, Freer>;

}  // namespace

// Returns a mesh the caller must release with dtFreeNavMesh, or null. A null with an empty error
// means there was nothing to walk on, which Build does not log; a null with text is a failure.
dtNavMesh* BuildDetourMesh(const NavMeshBuildSettings& s, const NavBuildInput& in, std::string& error) {
  if (!in.anyWalkable) {
    error.clear();
    return nullptr;
  }
  rcContext ctx(false);
  const float cs = NavCellSize(s), ch = NavCellHeight(s);
  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = s.agentSlope;
  // Height and radius round up and climb rounds down, so whole cells do not grant more than the
  // settings allow: radius 0.5 in cells of 0.2 is 2.5, taken as 3, and climb 0.4 in cells of 0.083
  // is 4.8, taken as 4.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cs * cs));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (cs * cs));
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cs * 6;
  cfg.detailSampleMaxError = ch;
  const int nverts = static_cast<int>(in.verts.size() / 3);
  const int ntris = static_cast<int>(in.tris.size() / 3);
  rcCalcBounds(in.verts.data(), nverts, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room above the highest floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Widened before multiplying, since 50000 x 50000 cells would overflow an int and could slip
  // under the limit.
  if (static_cast<long long>(cfg.width) * cfg.height > 4096LL * 4096LL) {
    error = "the walkable area is " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
            " cells, more than one mesh holds; use a larger cellSize";
    return nullptr;
  }

  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the height field";
    return nullptr;
  }
  if (!rcRasterizeTriangles(&ctx, in.verts.data(), nverts, in.tris.data(), in.areas.data(), ntris, *solid, cfg.walkableClimb)) {
    error = "could not rasterise the geometry";
    return nullptr;
  }
  // The order matters: the first filter lets agents step onto low obstacles, and the two after it
  // take back spans beside a drop or under a low ceiling, including those just added.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    error = "could not build the compact height field";
    return nullptr;
  }
  solid.reset();
  // Before erosion, so that agents keep their radius away from obstacles too.
  for (const auto& v : in.volumes)
    rcMarkConvexPolyArea(&ctx, v.verts.data(), static_cast<int>(v.verts.size() / 3), v.hmin, v.hmax, RC_NULL_AREA, *chf);
  // The distance field must exist before the regions grow from it, and must be taken after
  // erosion. The 0 is the border size, as a single tile has no neighbours to stitch.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "could not build the walkable regions";
    return nullptr;
  }
  Owned<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "could not trace the region outlines";
    return nullptr;
  }
  Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "could not build the polygons";
    return nullptr;
  }
  Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "could not build the height detail";
    return nullptr;
  }
  if (pmesh->npolys == 0) {
    error.clear();  // everything walkable was too small or too cramped
    return nullptr;
  }
  // Polygons index their vertices with 16 bits, and 0xffff marks an unused corner.
  if (pmesh->nverts >= 0xffff) {
    error = "the mesh has too many vertices for one tile; use a larger cellSize";
    return nullptr;
  }
  // Recast areas are area + 1; Detour keeps the area itself, and one flag bit per area.
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Area 2 arrives as 3, becomes 2 again and gets flag 4, the bit an areaMask is tested against.
    // Areas end at 15, so the flag fits 16 bits.
    const int area = pmesh->areas[i] - 1;
    pmesh->areas[i] = static_cast<unsigned char>(area);
    pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }

  // The pointers borrow from pmesh and dmesh; dtCreateNavMeshData copies what they point at into
  // one block, so both may be freed on return.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "could not pack the mesh";
    return nullptr;
  }
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh) {
    dtFree(data);
    error = "out of memory for the mesh";
    return nullptr;
  }
  // DT_TILE_FREE_DATA hands the block to the mesh only once init succeeds; until then it must be
  // freed separately.
  if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    error = "could not load the mesh";
    return nullptr;
  }
  return mesh;
}

}  // namespace engine
