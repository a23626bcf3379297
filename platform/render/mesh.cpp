/*
 * Builds, merges and checks triangle meshes held as parallel vertex streams. The primitive
 * builders share one path: a Builder appends vertices with normals and texture coordinates, Tri
 * settles the winding from an outward direction, and Finish adds white colours and the bounds.
 * Revolve and Disc make the round shapes from rings of vertices. Writing to the public streams
 * does not raise the version; assignment, the Recalculate methods and MarkChanged do.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace engine {

namespace {
// Ids start at 1, and the id of a destroyed mesh is not handed out again until the 32-bit counter
// wraps.
std::uint32_t NextMeshId() {
  static std::uint32_t next = 1;
  return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}
Mesh::Mesh(std::string n) : name(std::move(n)), id_(NextMeshId()) {}

// The GPU data stays behind: its unique_ptr cannot be copied, so the copy starts with none and
// gpuVersion 0. The fresh id keeps the two meshes apart wherever ids are compared.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), colors(o.colors), uv(o.uv), indices(o.indices),
      subMeshes(o.subMeshes), bounds_(o.bounds_), version_(o.version_), id_(NextMeshId()) {}

// Keeps its own id and counts its own version on. Taking the source's version could hide the
// change: if both meshes stood at 3 and this one was uploaded at 3, the number would still match,
// while counting on gives 4.
Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  vertices = o.vertices;
  normals = o.normals;
  colors = o.colors;
  uv = o.uv;
  indices = o.indices;
  subMeshes = o.subMeshes;
  bounds_ = o.bounds_;
  ++version_;  // the GPU copy (not copied) must be rebuilt
  return *this;
}

// Without sub-meshes the whole index list is the single range, in line with subMeshCount()
// returning 1. Otherwise a bad index is clamped: of three ranges, 7 gives the last and -1 the
// first.
SubMesh Mesh::GetSubMesh(int i) const {
  if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  i = std::clamp(i, 0, static_cast<int>(subMeshes.size()) - 1);
  return subMeshes[static_cast<std::size_t>(i)];
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
  } else {
    // Starting from a real vertex and not from zero keeps the origin out of the box of a mesh that
    // lies away from it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
  }
  ++version_;
}

// Sums the face normals into each vertex, then normalises. Triangles that share an index are
// smoothed together, while vertices split at the same position keep separate normals and so a hard
// edge.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero);
  // Testing i + 2 leaves out an incomplete last triangle and also holds for an empty list, where
  // size() - 2 would wrap round.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle with an index past the vertices is skipped whole, before any position is read.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Cross of a clockwise triangle points outward with these axes; its length is twice
    // the area, which weights big faces more.
    const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) n = n.normalized();
  ++version_;
}

// Reports only the first problem found, so a mesh may need several rounds before the result is
// empty.
std::string Mesh::Validate() const {
  const std::size_t n = vertices.size();
  if (!normals.empty() && normals.size() != n) return "normals count differs from vertex count";
  if (!colors.empty() && colors.size() != n) return "colors count differs from vertex count";
  if (!uv.empty() && uv.size() != n) return "uv count differs from vertex count";
  if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
  for (std::uint32_t i : indices)
    if (i >= n) return "index " + std::to_string(i) + " is past the " + std::to_string(n) + " vertices";
  for (const SubMesh& s : subMeshes)
    if (static_cast<std::size_t>(s.indexStart) + s.indexCount > indices.size()) return "sub-mesh range past the indices";
  return {};
}

// Counts first, so that the streams are reserved once, then appends part by part. Streams a part
// lacks are filled in (zero normals, white, zero uv), which keeps every output stream as long as
// the positions.
std::shared_ptr<Mesh> Mesh::Merge(std::span<const Part> parts, bool keepSubMeshes, std::string name) {
  auto out = std::make_shared<Mesh>(std::move(name));
  std::size_t nv = 0, ni = 0;
  for (const Part& p : parts)
    if (p.mesh) {
      nv += p.mesh->vertices.size();
      ni += p.mesh->indices.size();
    }
  out->vertices.reserve(nv);
  out->normals.reserve(nv);
  out->colors.reserve(nv);
  out->uv.reserve(nv);
  out->indices.reserve(ni);
  for (const Part& p : parts) {
    if (!p.mesh) continue;
    const Mesh& m = *p.mesh;
    // Taken before this part's vertices are added: after a first part of 24 vertices, index 0 of
    // the next becomes 24.
    const auto base = static_cast<std::uint32_t>(out->vertices.size());
    // Normals go through the inverse transpose so that non-uniform scale keeps them
    // perpendicular to the surface.
    const Matrix4x4 normalMatrix = p.matrix.inverse().transpose();
    // Mirroring one axis gives a negative determinant. Mirroring two is a rotation with a positive
    // one, and needs no swap.
    const bool mirrored = p.matrix.determinant() < 0;
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
      out->vertices.push_back(p.matrix.MultiplyPoint3x4(m.vertices[i]));
      out->normals.push_back(i < m.normals.size() ? normalMatrix.MultiplyVector(m.normals[i]).normalized() : Vector3::zero);
      out->colors.push_back((i < m.colors.size() ? m.colors[i] : Color::white) * p.tint);
      out->uv.push_back(i < m.uv.size() ? m.uv[i] : Vector2{});
    }
    const auto start = static_cast<std::uint32_t>(out->indices.size());
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      // A mirroring matrix turns clockwise triangles anticlockwise: swap to keep them facing out.
      out->indices.push_back(base + m.indices[i]);
      out->indices.push_back(base + m.indices[mirrored ? i + 2 : i + 1]);
      out->indices.push_back(base + m.indices[mirrored ? i + 1 : i + 2]);
    }
    // A null part adds no entry, so later slots move down: for A, null, B, part B is sub-mesh 1.
    // Without keepSubMeshes the list stays empty, which means one range of everything.
    if (keepSubMeshes) out->subMeshes.push_back({start, static_cast<std::uint32_t>(out->indices.size()) - start});
  }
  out->RecalculateBounds();
  return out;
}

// ---- builders ------------------------------------------------------------------------

namespace {

// Appends to a mesh owned by the caller. Vertex grows positions, normals and uv together, so the
// index it returns is valid in all three.
struct Builder {
  Mesh& m;
  std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
  }
  // Emits the triangle wound clockwise as seen from the side `outward` points to.
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
    // Only the sign against `outward` counts, so a rough direction of any length will do. A
    // triangle without area gives 0 and keeps its order.
    const Vector3 n = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // A flat quad from corners in order around its edge.
  void Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal) {
    // The four vertices belong to this quad alone, so neighbouring faces do not smooth into it.
    // The corners must follow the edge, because both triangles share the diagonal p0 to p2.
    const std::uint32_t a = Vertex(p0, normal, {0, 0}), b = Vertex(p1, normal, {0, 1}),
                        c = Vertex(p2, normal, {1, 1}), d = Vertex(p3, normal, {1, 0});
    Tri(a, b, c, normal);
    Tri(a, c, d, normal);
  }
  void Triangle(Vector3 p0, Vector3 p1, Vector3 p2) {
    // Takes the winding as given, unlike Tri: reversing the corners flips both the face and its
    // normal.
    Vector3 normal = Vector3::Cross(p1 - p0, p2 - p0).normalized();
    const std::uint32_t a = Vertex(p0, normal, {0, 0}), b = Vertex(p1, normal, {0, 1}), c = Vertex(p2, normal, {1, 0});
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // Call it after the last vertex, since the colour count and the bounds come from the positions
  // present now.
  void Finish() {
    m.colors.assign(m.vertices.size(), Color::white);
    m.RecalculateBounds();
  }
};

// Vertex rings of a surface of revolution around +Y: profile points (radius, y) with
// their profile normals (radial, y). Consecutive rings are joined with smooth quads.
void Revolve(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>& profileNormals, int segments) {
  // One vertex more than segments: the first and last lie at the same place but carry u = 0 and u
  // = 1, so the texture does not run backwards across the seam. The profile needs at least two
  // points, as v divides by its size minus one, and a normal for each.
  const auto ringSize = static_cast<std::uint32_t>(segments + 1);
  const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
  for (std::size_t r = 0; r < profile.size(); ++r) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      const float cs = std::cos(a), sn = std::sin(a);
      const Vector3 p{profile[r].x * cs, profile[r].y, profile[r].x * sn};
      const Vector3 n = Vector3{profileNormals[r].x * cs, profileNormals[r].y, profileNormals[r].x * sn}.normalized();
      b.Vertex(p, n, {static_cast<float>(s) / static_cast<float>(segments),
                      static_cast<float>(r) / static_cast<float>(profile.size() - 1)});
    }
  }
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // i0 and i1 lie on ring r, i2 and i3 above them on the next. With 24 segments (rings of 25)
      // and first = 0, r = 1 and s = 2 give 27, 28, 52 and 53.
      const std::uint32_t i0 = first + r * ringSize + s, i1 = i0 + 1, i2 = i0 + ringSize, i3 = i2 + 1;
      const Vector3 out = b.m.normals[i0] + b.m.normals[i1] + b.m.normals[i2] + b.m.normals[i3];
      // Degenerate triangles at the poles (zero-radius rings) are skipped.
      if (profile[r].x > 1e-6f) b.Tri(i0, i1, i2, out);
      // This triangle has its edge on ring r + 1 and the one before it on ring r, so a pole drops
      // only the collapsed half and each quad there keeps one triangle.
      if (profile[r + 1].x > 1e-6f) b.Tri(i1, i3, i2, out);
    }
  }
}

// A flat disc at height y facing `up` (+1 or -1).
void Disc(Builder& b, float radius, float y, float up, int segments) {
  const Vector3 n{0, up, 0};
  // The disc has its own vertices even where it meets a side wall, so the rim stays a sharp edge.
  const std::uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
  const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) b.Tri(centre, first + s, first + s + 1, n);
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
  auto m = std::make_shared<Mesh>("Box");
  Builder b{*m};
  const Vector3 h = size * 0.5f;
  // Corners 0 to 3 go round the -Z face and 4 to 7 repeat them at +Z, so c[k + 4] lies straight
  // behind c[k].
  const Vector3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                        {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  b.Quad(c[0], c[1], c[2], c[3], Vector3::back);
  b.Quad(c[5], c[4], c[7], c[6], Vector3::forward);
  b.Quad(c[4], c[0], c[3], c[7], Vector3::left);
  b.Quad(c[1], c[5], c[6], c[2], Vector3::right);
  b.Quad(c[3], c[2], c[6], c[7], Vector3::up);
  b.Quad(c[4], c[5], c[1], c[0], Vector3::down);
  b.Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int longitude, int latitude) {
  auto m = std::make_shared<Mesh>("Sphere");
  Builder b{*m};
  longitude = std::max(3, longitude);
  // Two bands are the least that leave a ring between the poles; with one, both rings would have
  // zero radius and no triangle would remain.
  latitude = std::max(2, latitude);
  std::vector<Vector2> profile, normals;
  for (int i = 0; i <= latitude; ++i) {
    const float t = Mathf::PI * static_cast<float>(i) / static_cast<float>(latitude);  // from the south pole
    const Vector2 n{std::sin(t), -std::cos(t)};
    profile.push_back(n * radius);
    normals.push_back(n);
  }
  // The sine of PI is not exactly 0 in floats. Pinning both ends to the axis closes the poles and
  // gives Revolve the zero radius it tests for.
  profile.front().x = profile.back().x = 0;
  Revolve(b, profile, normals, longitude);
  b.Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>("Cylinder");
  Builder b{*m};
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  Revolve(b, {{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
  Disc(b, radius, h, 1, segments);
  Disc(b, radius, -h, -1, segments);
  b.Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
  auto m = std::make_shared<Mesh>("Capsule");
  Builder b{*m};
  segments = std::max(3, segments);
  capRings = std::max(1, capRings);
  // The defaults, height 2 and radius 0.5, give 0.5. A height below twice the radius gives 0, and
  // the result is a sphere of that radius, taller than asked.
  const float half = std::max(0.0f, height * 0.5f - radius);  // half the straight part
  std::vector<Vector2> profile, normals;
  for (int i = 0; i <= capRings; ++i) {  // bottom cap, pole first
    const float t = 0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(capRings);
    const Vector2 n{std::sin(t), -std::cos(t)};
    profile.push_back({n.x * radius, n.y * radius - half});
    normals.push_back(n);
  }
  // The equator is in the profile twice, at -half and +half, with the same outward normal; the
  // band Revolve puts between the two is the straight side.
  for (int i = 0; i <= capRings; ++i) {  // top cap, equator first
    const float t = 0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(capRings);
    const Vector2 n{std::cos(t), std::sin(t)};
    profile.push_back({n.x * radius, n.y * radius + half});
    normals.push_back(n);
  }
  profile.front().x = profile.back().x = 0;
  Revolve(b, profile, normals, segments);
  b.Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>("Cone");
  Builder b{*m};
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  // The side's normal leans up by the slope; the apex ring has zero radius.
  const Vector2 n = Vector2{height, radius}.normalized();
  Revolve(b, {{radius, -h}, {0, h}}, {n, n}, segments);
  Disc(b, radius, -h, -1, segments);
  b.Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane(Vector2 size, int subdivisions) {
  auto m = std::make_shared<Mesh>("Plane");
  Builder b{*m};
  // At least 1, because the coordinates are divided by it. A value of 2 makes 9 vertices and 8
  // triangles.
  const int n = std::max(1, subdivisions);
  const auto row = static_cast<std::uint32_t>(n + 1);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(n), v = static_cast<float>(z) / static_cast<float>(n);
      b.Vertex({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, Vector3::up, {u, v});
    }
  for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(n); ++z)
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(n); ++x) {
      const std::uint32_t i0 = z * row + x, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
      b.Tri(i0, i1, i3, Vector3::up);
      b.Tri(i0, i3, i2, Vector3::up);
    }
  b.Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::Wedge(Vector3 size) {
  auto m = std::make_shared<Mesh>("Wedge");
  Builder b{*m};
  const Vector3 h = size * 0.5f;
  // Bottom rectangle, back wall at +Z, and the slope from the front bottom edge up to it.
  const Vector3 fl{-h.x, -h.y, -h.z}, fr{h.x, -h.y, -h.z}, bl{-h.x, -h.y, h.z}, br{h.x, -h.y, h.z};
  const Vector3 tl{-h.x, h.y, h.z}, tr{h.x, h.y, h.z};
  b.Quad(bl, br, fr, fl, Vector3::down);
  b.Quad(br, bl, tl, tr, Vector3::forward);
  // The sign of the cross product depends on the corner order, so the next line turns it upwards:
  // a unit wedge gives (0, -0.71, 0.71), flipped to (0, 0.71, -0.71).
  const Vector3 slope = Vector3::Cross(tr - fr, fl - fr).normalized();
  b.Quad(fl, tl, tr, fr, Vector3::Dot(slope, Vector3::up) > 0 ? slope : slope * -1.0f);
  b.Triangle(fl, bl, tl);
  b.Triangle(fr, tr, br);
  // Side triangles: make them face out along x.
  for (std::size_t i = m->indices.size() - 6; i < m->indices.size(); i += 3) {
    const Vector3 a = m->vertices[m->indices[i]], bb = m->vertices[m->indices[i + 1]], c = m->vertices[m->indices[i + 2]];
    const Vector3 n = Vector3::Cross(bb - a, c - a);
    // All three corners of a side share one x, so the first tells which side it is.
    const float side = a.x < 0 ? -1.0f : 1.0f;
    if (n.x * side < 0) std::swap(m->indices[i + 1], m->indices[i + 2]);
    const Vector3 fn{side, 0, 0};
    for (int k = 0; k < 3; ++k) m->normals[m->indices[i + static_cast<std::size_t>(k)]] = fn;
  }
  b.Finish();
  return m;
}

}  // namespace engine
