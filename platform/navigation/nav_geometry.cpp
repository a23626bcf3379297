// Reads the scene's static colliders into the triangles and blocked volumes a build takes.
#include <algorithm>
#include <array>

#include "platform/core/engine.h"
#include "platform/navigation/nav_build.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/collider.h"

namespace engine {

namespace {

// The enabled surface that claims this collider, if any: on its object, or above it with
// includeChildren.
const NavMeshSurface* SurfaceOf(const Collider* c) {
  // Walks from the collider's object to the root and returns the first match, so the nearest
  // surface wins. Surfaces that are disabled, or sit on an ancestor without includeChildren, are
  // passed over and the search goes on upwards.
  const Transform* self = c->transform();
  for (const Transform* t = self; t; t = t->parent()) {
    for (Component* comp : t->gameObject()->components()) {
      auto* s = dynamic_cast<NavMeshSurface*>(comp);
      if (s && s->isActiveAndEnabled() && (t == self || s->includeChildren)) return s;
    }
  }
  return nullptr;
}

// Footprint of points on the ground plane: their convex hull in x/z (monotone chain).
std::vector<float> HullXZ(std::array<Vector3, 8> p) {
  std::sort(p.begin(), p.end(), [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  auto cross = [](const Vector3& o, const Vector3& a, const Vector3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  // At most 8 points are pushed by the first pass and 7 by the second, so 16 slots suffice.
  std::vector<Vector3> h(16);
  int k = 0;
  // First half of the hull, in order of rising x. A point that does not make a strict left turn is
  // popped, which also drops collinear and coinciding corners: an upright box has its eight
  // corners in four x/z pairs and yields four points.
  for (int i = 0; i < 8; ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // Second half, back towards the smallest x. It starts at 6 because p[7] already ends the first
  // half, and lower stops the popping from eating into that half.
  for (int i = 6, lower = k + 1; i >= 0; --i) {
    while (k >= lower && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  std::vector<float> out;
  // The last point repeats the first, so it is left out.
  for (int i = 0; i < k - 1; ++i) {
    out.push_back(h[i].x);
    out.push_back(0);
    out.push_back(h[i].z);
  }
  return out;
}

// A box in the collider's local space: its faces, and the volume it blocks. Walkable boxes
// standing upright block their inside below the top face; other boxes block all of it.
void AddBox(NavBuildInput& in, const Transform* t, const Vector3& center, const Vector3& size, int area, float minUpDot,
            float ch) {
  std::array<Vector3, 8> w;
  // The bits of i choose the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
  // therefore +x, -y, +z. The index table kFaces depends on this numbering.
  for (int i = 0; i < 8; ++i) {
    const Vector3 local{center.x + size.x * ((i & 1) ? 0.5f : -0.5f), center.y + size.y * ((i & 2) ? 0.5f : -0.5f),
                        center.z + size.z * ((i & 4) ? 0.5f : -0.5f)};
    w[i] = t->TransformPoint(local);
  }
  const Vector3 mid = t->TransformPoint(center);
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    const Vector3 fc = (w[f[0]] + w[f[1]] + w[f[2]] + w[f[3]]) * 0.25f;
    for (int tri = 0; tri < 2; ++tri) {
      const Vector3 a = w[f[0]];
      Vector3 b = w[f[tri + 1]], c = w[f[tri + 2]];
      // The table lists corners around each face but not with one winding: {0, 2, 6} on the -x
      // face has a cross product along +x, into the box. Swapping makes each normal point away
      // from the centre, so the top face faces up for the slope test.
      if (Vector3::Dot(Vector3::Cross(b - a, c - a), fc - mid) < 0) std::swap(b, c);
      in.AddTriangle(a, b, c, area, minUpDot);
    }
  }
  float lo = w[0].y, hi = w[0].y;
  for (const Vector3& v : w) {
    lo = std::min(lo, v.y);
    hi = std::max(hi, v.y);
  }
  const bool walkable = area >= 0 && area != NavMesh::kNotWalkable;
  // A volume is a vertical prism with level ends, so it cannot follow a sloping top without
  // cutting into it. The limit of 0.999 allows about 2.5 degrees of tilt.
  if (walkable && t->up().y < 0.999f) return;  // a tilted walkable box (a ramp) keeps its top
  NavBuildInput::Volume v;
  v.verts = HullXZ(w);
  v.hmin = lo - 2 * ch;
  // The two-cell margin keeps a walkable top clear of its own volume and makes a blocking one
  // reach past its top. With ch = 0.2 and a box from 0 to 1, the walkable range is -0.4 to 0.6 and
  // the blocking one -0.4 to 1.4.
  v.hmax = walkable ? hi - 2 * ch : hi + 2 * ch;
  if (v.hmax > v.hmin) in.volumes.push_back(std::move(v));
}

}  // namespace

bool IsNavCollider(const Collider* c) {
  return c->isActiveAndEnabled() && !c->isTrigger() && c->attachedRigidbody() == nullptr;
}

void CollectNavColliders(std::vector<Collider*>& out, std::vector<Collider*>* scratch) {
  // Both vectors are overwritten. scratch lets a caller reuse a buffer, but it must not be the
  // same vector as out, which grows while the other is being iterated.
  out.clear();
  std::vector<Collider*> own;
  std::vector<Collider*>& all = scratch ? *scratch : own;
  all.clear();
  FindObjectsOfType(all);
  for (Collider* c : all)
    if (IsNavCollider(c)) out.push_back(c);
}

void GatherNavInput(const NavMeshBuildSettings& s, NavBuildInput& in, std::vector<NavInputRecord>& record) {
  in.Clear();
  record.clear();
  std::vector<Collider*> colliders;
  CollectNavColliders(colliders);
  // A slope's unit normal has an upward part equal to the cosine of its angle, so 45 degrees needs
  // at least 0.707. Clamping below 90 keeps the threshold above zero.
  const float minUpDot = std::cos(Mathf::Clamp(s.agentSlope, 0.0f, 89.9f) * Mathf::Deg2Rad);
  const float ch = NavCellHeight(s);
  for (Collider* c : colliders) {
    const NavMeshSurface* surface = SurfaceOf(c);
    const int area = surface ? surface->area : -1;
    const Transform* t = c->transform();
    // Recorded before the type is examined, so a collider that matches no branch below is still
    // tracked.
    record.push_back({Ref<Collider>(c), t->version()});
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      AddBox(in, t, box->center(), box->size(), area, minUpDot, ch);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      const auto& v = mesh->vertices();
      const auto& tri = mesh->triangles();
      const int n = static_cast<int>(v.size());
      // Leftover indices that do not fill a triangle are ignored, and a triangle with an index
      // outside the vertex array is skipped without dropping the rest.
      for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (tri[i] < 0 || tri[i + 1] < 0 || tri[i + 2] < 0 || tri[i] >= n || tri[i + 1] >= n || tri[i + 2] >= n) continue;
        in.AddTriangle(t->TransformPoint(v[tri[i]]), t->TransformPoint(v[tri[i + 1]]), t->TransformPoint(v[tri[i + 2]]),
                       area, minUpDot);
      }
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      // Spheres and capsules go in as their enclosing boxes in local space, so their rounded parts
      // count as solid corners.
      const float d = sphere->radius() * 2;
      AddBox(in, t, sphere->center(), {d, d, d}, area, minUpDot, ch);
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
      const float d = capsule->radius() * 2;
      Vector3 size{d, d, d};
      // direction is used as an axis index and must be 0 to 2. A height below the diameter is
      // raised to it; radius 0.5, height 2 along axis 1 gives (1, 2, 1).
      size[capsule->direction()] = std::max(d, capsule->height());
      AddBox(in, t, capsule->center(), size, area, minUpDot, ch);
    }
  }
}

}  // namespace engine
