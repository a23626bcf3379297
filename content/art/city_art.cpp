/*
 * Builds the city's scenery as meshes from coloured boxes, cylinders, cones, wedges and flat
 * quads, and sets the sky, ambient light and fog. Each mesh function fills its own MeshBuilder and
 * returns the built result, with sizes taken from its arguments and often from the CityGrid.
 * Variation comes from hashes and fixed seeds rather than from a shared random state, so repeating
 * a call with the same input repeats the layout. Flat layers are separated by small height steps,
 * which decide what is seen on top. The atmosphere part writes global render settings and
 * remembers which object did so last.
 */
#include "content/art/city_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/art/mesh_builder.h"
#include "platform/core/register.h"
#include "platform/render/light.h"

namespace content::art {

using engine::Color;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

// A small palette keeps the city coherent: warm and cool walls, one glass colour family.
constexpr std::array<Color, 8> kWalls = {{{0.82f, 0.74f, 0.62f, 1},
                                          {0.62f, 0.66f, 0.72f, 1},
                                          {0.78f, 0.55f, 0.45f, 1},
                                          {0.88f, 0.86f, 0.80f, 1},
                                          {0.52f, 0.60f, 0.55f, 1},
                                          {0.70f, 0.68f, 0.78f, 1},
                                          {0.86f, 0.70f, 0.48f, 1},
                                          {0.58f, 0.52f, 0.50f, 1}}};
constexpr std::array<Color, 3> kGlass = {{{0.20f, 0.30f, 0.42f, 1}, {0.26f, 0.38f, 0.48f, 1}, {0.18f, 0.24f, 0.30f, 1}}};
constexpr Color kPaving{0.70f, 0.69f, 0.66f, 1};
constexpr Color kKerb{0.52f, 0.52f, 0.52f, 1};
constexpr Color kAsphalt{0.22f, 0.23f, 0.25f, 1};
constexpr Color kGrass{0.36f, 0.56f, 0.30f, 1};
constexpr Color kFarGrass{0.40f, 0.58f, 0.34f, 1};
constexpr Color kSand{0.86f, 0.79f, 0.60f, 1};
constexpr Color kSea{0.10f, 0.36f, 0.56f, 1};
constexpr Color kSurf{0.78f, 0.88f, 0.92f, 1};
constexpr Color kLine{0.92f, 0.92f, 0.88f, 1};
constexpr Color kCentreLine{0.95f, 0.78f, 0.20f, 1};
constexpr Color kTrunk{0.40f, 0.28f, 0.18f, 1};
constexpr Color kLeaves{0.25f, 0.50f, 0.24f, 1};
constexpr Color kLampPost{0.25f, 0.26f, 0.28f, 1};
constexpr Color kLampHead{1.0f, 0.93f, 0.70f, 1};

// Mixes the bits so that nearby inputs give unrelated outputs. Every step is reversible, so two
// different inputs never share a result, but 0 maps to 0.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// Advances the caller's seed and returns a value from 0 up to but not including 1. The constant
// added first keeps a seed of 0 from staying at 0. Only 24 bits are used because a float holds
// that many exactly, so the largest result stays below 1.
float Rand01(std::uint32_t& s) {
  s = Hash(s + 0x9e3779b9U);
  return static_cast<float>(s & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Shapes are placed by their centres, so each height is half the part's length above its lower
// end. At scale 1 the trunk spans 0 to 1.6 m, the lower cone 1.3 to 3.9 and the upper one 2.6 to
// 4.6, and the overlaps leave no gaps.
void Tree(MeshBuilder& b, Vector3 foot, float scale) {
  b.Cylinder(foot + Vector3(0, 0.8f * scale, 0), 0.18f * scale, 1.6f * scale, kTrunk);
  b.Cone(foot + Vector3(0, 2.6f * scale, 0), 1.3f * scale, 2.6f * scale, kLeaves);
  b.Cone(foot + Vector3(0, 3.6f * scale, 0), 0.9f * scale, 2.0f * scale, Shade(kLeaves, 1.15f));
}

// The direction should have length 1, since it is multiplied by 0.6 to set how far the head hangs
// out from the post.
void Lamp(MeshBuilder& b, Vector3 foot, Vector3 towardsStreet) {
  b.Cylinder(foot + Vector3(0, 2.75f, 0), 0.1f, 5.5f, kLampPost);
  b.Box(foot + towardsStreet * 0.6f + Vector3(0, 5.5f, 0), Vector3(0.5f, 0.25f, 0.5f), kLampHead);
}

// The paving around a footprint of `inner` on the ground at y, with its kerb.
void Sidewalk(MeshBuilder& b, float y, float inner, float width) {
  // `inner` is a full side length, so the width is added once for each side.
  const float outer = inner + 2 * width;
  b.Box(Vector3(0, y + 0.07f, 0), Vector3(outer, 0.14f, outer), kKerb);
  // The paving lies 5 mm above the kerb box's top at 0.14, so the two do not flicker. Being 0.5 m
  // smaller, it leaves a 0.25 m rim of kerb showing all round.
  b.Quad(Vector3(0, y + 0.145f, 0), Vector2(outer - 0.5f, outer - 0.5f), kPaving);
}

// Lamps at the corners and trees along each side of a block's sidewalk.
void StreetFurniture(MeshBuilder& b, float y, float inner, float width) {
  const float edge = inner * 0.5f + width - 0.7f;
  const float top = y + 0.15f;
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sz = -1; sz <= 1; sz += 2)
      Lamp(b, Vector3(sx * edge, top, sz * edge), Vector3(static_cast<float>(sx), 0, static_cast<float>(sz)).normalized());
  // Two trees a side, a quarter of the inner length either way from the middle, which keeps them
  // clear of the corner lamps.
  const float along = inner * 0.25f;
  for (int side = 0; side < 4; ++side)
    for (int k = -1; k <= 1; k += 2) {
      const float a = static_cast<float>(k) * along;
      // Sides 0 and 1 face +z and -z, sides 2 and 3 face +x and -x.
      const Vector3 p = side == 0 ? Vector3(a, top, edge) : side == 1 ? Vector3(a, top, -edge)
                      : side == 2 ? Vector3(edge, top, a) : Vector3(-edge, top, a);
      // Scales cycle through 0.9, 1.0 and 1.1. Adding 2 keeps the left side of the remainder
      // positive: side 0 with k = -1 gives 1, so 1.0.
      Tree(b, p, 0.9f + 0.1f * static_cast<float>((side + k + 2) % 3));
    }
}

}  // namespace

// The style depends on the grid position alone, so a block looks the same each time it is built.
BuildingStyle StyleFor(int gx, int gz) {
  // The offset of 64 keeps both terms from going negative for coordinates down to -64.
  const std::uint32_t h = Hash(static_cast<std::uint32_t>((gx + 64) * 131 + (gz + 64) * 7919));
  BuildingStyle s;
  // Walk the palette in a pattern that gives neighbours different colours.
  const int i = ((gx * 3 + gz * 5) % 8 + 8) % 8;
  // The double remainder keeps the index in 0 to 7 for negative coordinates: gx = -1, gz = 0 gives
  // -3, then 5. One step in x moves the index by 3 and one in z by 5, so blocks side by side
  // always differ, while a step of +1 in both moves it by 8 and repeats the colour.
  s.wall = kWalls[static_cast<std::size_t>(i)];
  s.trim = Shade(s.wall, 0.72f);
  s.glass = kGlass[h % kGlass.size()];
  // The shift makes the kind depend on other bits than the plain remainder, so it does not simply
  // repeat the glass index.
  s.kind = static_cast<int>((h >> 8) % 3);
  s.seed = h;
  return s;
}

// The origin is the middle of the building's body, not its foot, so street level is at -size.y /
// 2. The other parts are laid over one solid box, each slightly wider than what it must cover.
std::shared_ptr<Mesh> BuildingMesh(Vector3 size, const BuildingStyle& style, const CityGrid& grid) {
  MeshBuilder b;
  const float h = size.y, bottom = -h * 0.5f, top = h * 0.5f;
  const float wx = size.x, wz = size.z;
  // The sidewalk is square, so the longer side of the footprint sets its size.
  Sidewalk(b, bottom, std::max(wx, wz), grid.sidewalk);
  StreetFurniture(b, bottom, std::max(wx, wz), grid.sidewalk);

  // A tower reverses the scheme: the body is glass and the wall colour is added on top as ribs and
  // piers.
  const bool tower = style.kind == 2;
  b.Box(Vector3::zero, size, tower ? style.glass : style.wall);
  // The shop floor: dark glass with an awning, the same on every style.
  b.Box(Vector3(0, bottom + 1.9f, 0), Vector3(wx + 0.1f, 2.8f, wz + 0.1f), Shade(style.glass, 0.8f));
  // The awning reaches 0.45 m out from each wall, above the shop glass that ends at 3.3 m.
  b.Box(Vector3(0, bottom + 3.6f, 0), Vector3(wx + 0.9f, 0.25f, wz + 0.9f), style.trim);
  constexpr float kFloor = 3.5f;
  // Upper windows start 5.2 m above the street and stop 2 m below the roof. With a height of 20
  // that is -4.8 to 8. Below 7.2 m the range is empty and the loops add nothing.
  const float firstUpper = bottom + 5.2f, lastUpper = top - 2.0f;
  switch (style.kind) {
    case 0:  // window bands, floor by floor
      // y is a band's lower edge, and the test admits only whole bands. With a height of 20 they
      // start at -4.8, -1.3, 2.2 and 5.7. Each band is one box through the whole building,
      // standing 6 cm out on all four faces.
      for (float y = firstUpper; y + 1.5f <= lastUpper; y += kFloor)
        b.Box(Vector3(0, y + 0.75f, 0), Vector3(wx + 0.12f, 1.5f, wz + 0.12f), style.glass);
      break;
    // The slabs are 0.16 m wider than the body and the columns 0.12, so the slabs show in front of
    // the glass.
    case 1: {  // window columns on every face
      const float span = lastUpper - firstUpper;
      // Too little height for columns. This leaves only the switch, so the roof is still built.
      if (span <= 1) break;
      const float cy = (firstUpper + lastUpper) * 0.5f;
      constexpr int kColumns = 6;
      for (int c = 0; c < kColumns; ++c) {
        // Column centres as a fraction of the width, from -0.417 to 0.417 in even steps. Each box
        // runs right through the building and so makes a column on two opposite faces.
        const float t = (static_cast<float>(c) + 0.5f) / kColumns - 0.5f;
        b.Box(Vector3(t * wx, cy, 0), Vector3(1.5f, span, wz + 0.12f), style.glass);
        b.Box(Vector3(0, cy, t * wz), Vector3(wx + 0.12f, span, 1.5f), style.glass);
      }
      // Floor slabs across the columns.
      for (float y = firstUpper + kFloor; y < lastUpper; y += kFloor)
        b.Box(Vector3(0, y, 0), Vector3(wx + 0.16f, 0.35f, wz + 0.16f), style.wall);
      break;
    }
    default:  // glass tower: light ribs and corner piers over the glass
      for (float y = firstUpper; y < lastUpper; y += kFloor)
        b.Box(Vector3(0, y, 0), Vector3(wx + 0.14f, 0.3f, wz + 0.14f), Shade(style.wall, 1.2f));
      // A pier's centre is 0.4 m inside the corner and its half width is 0.5, so it stands 0.1 m
      // out and covers the ribs, which stand out 0.07.
      for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
          b.Box(Vector3(sx * (wx * 0.5f - 0.4f), 0, sz * (wz * 0.5f - 0.4f)), Vector3(1.0f, h, 1.0f), style.wall);
      break;
  }
  // Roof: a parapet, a darker deck and a few plant rooms and tanks.
  const Color roof = Shade(style.trim, 0.8f);
  // The deck ends 0.3 m inside the walls while the parapet is 0.4 m thick, so its edge is hidden
  // under the parapet.
  b.Quad(Vector3(0, top + 0.01f, 0), Vector2(wx - 0.6f, wz - 0.6f), roof);
  for (int s = 0; s < 4; ++s) {
    const bool alongX = s < 2;
    // The outer face of each parapet piece is flush with the wall: its centre is 0.2 m in, half
    // its thickness.
    const float off = (s % 2 ? -1.0f : 1.0f) * ((alongX ? wz : wx) * 0.5f - 0.2f);
    b.Box(alongX ? Vector3(0, top + 0.4f, off) : Vector3(off, top + 0.4f, 0),
          alongX ? Vector3(wx, 0.8f, 0.4f) : Vector3(0.4f, 0.8f, wz), style.trim);
  }
  // A local copy, advanced by each Rand01 call. Adding or removing a call changes everything drawn
  // after it.
  std::uint32_t seed = style.seed;
  const int units = 1 + static_cast<int>(seed % 3);
  for (int u = 0; u < units; ++u) {
    // Units are at most 5 m wide, so taking 7 off the range keeps them at least 1 m inside the
    // walls. They may overlap one another.
    const float ux = (Rand01(seed) - 0.5f) * (wx - 7), uz = (Rand01(seed) - 0.5f) * (wz - 7);
    const float uh = 1.4f + Rand01(seed) * 1.6f;
    b.Box(Vector3(ux, top + uh * 0.5f, uz), Vector3(3 + Rand01(seed) * 2, uh, 3 + Rand01(seed) * 2), Color(0.62f, 0.63f, 0.65f, 1));
  }
  // The seed has moved on by now, so this is a fresh choice that gives about half the buildings a
  // tank. The cone starts where the cylinder ends, 2.7 m above the roof.
  if (seed % 2) {
    const float tx = (Rand01(seed) - 0.5f) * (wx - 6), tz = (Rand01(seed) - 0.5f) * (wz - 6);
    b.Cylinder(Vector3(tx, top + 1.6f, tz), 1.2f, 2.2f, Color(0.55f, 0.42f, 0.32f, 1));
    b.Cone(Vector3(tx, top + 3.1f, tz), 1.35f, 0.8f, Color(0.40f, 0.30f, 0.24f, 1));
  }
  return b.Build("Building");
}

// Here the origin is at ground level, unlike in BuildingMesh.
std::shared_ptr<Mesh> PlazaMesh(const CityGrid& grid) {
  MeshBuilder b;
  const float inner = grid.blockSize;
  Sidewalk(b, 0, inner, grid.sidewalk);
  // A checker of lighter and darker slabs.
  constexpr int kTiles = 6;
  // Only every other slab is drawn, at 0.152, just above the paving at 0.145. The plain paving
  // shows through as the lighter ones.
  const float tile = inner / kTiles;
  for (int i = 0; i < kTiles; ++i)
    for (int j = 0; j < kTiles; ++j)
      if ((i + j) % 2)
        b.Quad(Vector3((static_cast<float>(i) + 0.5f) * tile - inner * 0.5f, 0.152f,
                       (static_cast<float>(j) + 0.5f) * tile - inner * 0.5f),
               Vector2(tile, tile), Shade(kPaving, 0.88f));
  // Planters with trees in the corners, clear of the middle where players start.
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sz = -1; sz <= 1; sz += 2) {
      // The planter's centre is 1.5 m in from the corner and its half width is 1.3, which leaves
      // 0.2 m to the edge of the block.
      const Vector3 c(sx * (inner * 0.5f - 1.5f), 0, sz * (inner * 0.5f - 1.5f));
      b.Box(c + Vector3(0, 0.45f, 0), Vector3(2.6f, 0.6f, 2.6f), kKerb);
      // The soil lies 1 cm above the planter's top at 0.75.
      b.Quad(c + Vector3(0, 0.76f, 0), Vector2(2.2f, 2.2f), Color(0.35f, 0.26f, 0.18f, 1));
      Tree(b, c + Vector3(0, 0.75f, 0), 1.1f);
    }
  StreetFurniture(b, 0, inner, grid.sidewalk);
  return b.Build("Plaza");
}

std::shared_ptr<Mesh> StreetMarkingsMesh(const CityGrid& grid) {
  MeshBuilder b;
  const float hw = grid.streetHalfWidth();
  const float outer = grid.outerStreet();
  // Just above the asphalt, which LandMesh puts at y = 0.
  constexpr float kY = 0.03f;
  const int n = grid.blocksOut;
  // Street centre lines, in grid order.
  std::vector<float> streets;
  // Streets run halfway between blocks, so n blocks out from the centre need 2n + 2 of them. For n
  // = 1 they lie at -1.5, -0.5, 0.5 and 1.5 times the pitch.
  for (int k = -n - 1; k <= n; ++k) streets.push_back((static_cast<float>(k) + 0.5f) * grid.pitch);
  // `along` runs the street's length, `across` its width; `alongX` picks the axis.
  auto put = [&](bool alongX, float street, float along, float across, Vector2 size, Color c) {
    // size.x is always the length along the street, so it is swapped with size.y for streets that
    // run along z.
    if (alongX)
      b.Quad(Vector3(along, kY, street + across), Vector2(size.x, size.y), c);
    else
      b.Quad(Vector3(street + across, kY, along), Vector2(size.y, size.x), c);
  };
  for (int dir = 0; dir < 2; ++dir) {
    const bool alongX = dir == 0;
    for (float street : streets) {
      // Segments between crossings.
      for (std::size_t j = 0; j + 1 < streets.size(); ++j) {
        // A segment starts and ends at the edges of the cross streets, which keeps the crossings
        // themselves free of markings.
        const float from = streets[j] + hw, to = streets[j + 1] - hw;
        // Zebra crossings at both ends, stripes along the street.
        for (float end : {from + 1.6f, to - 1.6f})
          for (float x = -hw + 1.0f; x <= hw - 1.0f; x += 1.4f) put(alongX, street, end, x, {3.0f, 0.7f}, kLine);
        // The zebra stripes cover 0.1 to 3.1 m from the segment's end, so the lines begin 0.9 m
        // beyond them.
        const float lineFrom = from + 4, lineTo = to - 4;
        // Solid edge lines and a dashed yellow centre line.
        for (float side : {-1.0f, 1.0f})
          put(alongX, street, (lineFrom + lineTo) * 0.5f, side * (hw - 0.6f), {lineTo - lineFrom, 0.18f}, kLine);
        // `a` is a dash's centre: 3 m of paint, then a 3 m gap. The test drops a dash that would
        // pass the end, so a 20 m line gets three, centred at 1.5, 7.5 and 13.5.
        for (float a = lineFrom + 1.5f; a + 1.5f <= lineTo; a += 6.0f)
          put(alongX, street, a, 0, {3.0f, 0.25f}, kCentreLine);
      }
      // Stubs past the outermost crossings, to the city's edge.
      (void)outer;
    }
  }
  return b.Build("StreetMarkings");
}

// All the rectangles lie at y = 0, so they must meet without overlapping or the colours would
// flicker. Changing one edge means changing its neighbour too.
std::shared_ptr<Mesh> LandMesh(const CityGrid& grid, float size) {
  MeshBuilder b;
  const float half = size * 0.5f;
  const float road = grid.outerStreet() + grid.streetHalfWidth();  // the outer streets' far edge
  const float pave = road + grid.sidewalk;
  auto rect = [&](float x0, float z0, float x1, float z1, Color c) {
    // An empty or inverted rectangle is dropped, as happens to the outer areas when `size` is too
    // small to reach past the paving.
    if (x1 <= x0 || z1 <= z0) return;
    b.Quad(Vector3((x0 + x1) * 0.5f, 0, (z0 + z1) * 0.5f), Vector2(x1 - x0, z1 - z0), c);
  };
  rect(-road, -road, road, road, kAsphalt);
  // A paved edge round the city, the promenade on the coast side.
  rect(-pave, -pave, pave, -road, kPaving);
  // The side strips stop at `road`, because the promenade on the +z side spans the full width of
  // the land, corners included.
  rect(-pave, -road, -road, road, kPaving);
  rect(road, -road, pave, road, kPaving);
  rect(-half, road, half, pave, kPaving);
  // Grass on three sides, the beach to the north.
  rect(-half, -half, half, -pave, kGrass);
  // The side lawns end at the promenade's near edge for the same reason.
  rect(-half, -pave, -pave, road, kGrass);
  rect(pave, -pave, half, road, kGrass);
  rect(-half, pave, half, half, kSand);
  return b.Build("Land");
}

// Surrounds a square hole of innerSize on three sides and ends at the coast line. It lies 5 cm
// lower than LandMesh, so the near land wins where the two meet.
std::shared_ptr<Mesh> FarLandMesh(const CityGrid& grid, float innerSize, float outerSize) {
  MeshBuilder b;
  const float in = innerSize * 0.5f, out = outerSize * 0.5f, coast = grid.coastZ;
  constexpr float kY = -0.05f;
  auto rect = [&](float x0, float z0, float x1, float z1, Color c) {
    if (x1 <= x0 || z1 <= z0) return;
    b.Quad(Vector3((x0 + x1) * 0.5f, kY, (z0 + z1) * 0.5f), Vector2(x1 - x0, z1 - z0), c);
  };
  rect(-out, -out, out, -in, kFarGrass);
  rect(-out, -in, -in, coast, kFarGrass);
  rect(in, -in, out, coast, kFarGrass);
  // Low hills on the horizon so the land does not end in a hard line.
  std::uint32_t seed = 77;
  for (int i = 0; i < 28; ++i) {
    // Angles from pi to just short of two pi have a sine of zero or less, so the hills stay on the
    // -z side. At i = 14 the hill is straight south.
    const float a = static_cast<float>(i) / 28.0f * 3.14159265f + 3.14159265f;  // the southern half-turn
    const float r = out * (0.6f + 0.3f * Rand01(seed));
    const Vector3 c(std::cos(a) * r, kY, std::sin(a) * r * 0.8f);
    // Hills closer than 20 m to the coast line are left out. The skip comes before the size and
    // shade are drawn, so moving the coast can also change the hills that follow.
    if (c.z > coast - 20) continue;
    const float hr = 30 + 40 * Rand01(seed);
    // The height factor of 0.7 against 2.4 and 2.0 flattens the sphere into a wide mound.
    b.Add(&UnitSphere(), c, engine::Quaternion::identity, Vector3(hr * 2.4f, hr * 0.7f, hr * 2.0f),
          Shade(kFarGrass, 0.85f + 0.2f * Rand01(seed)));
  }
  return b.Build("FarLand");
}

// Runs from the coast line to `extent`, which must therefore be the larger. At 0.06 the water lies
// over any land at y = 0 beneath it.
std::shared_ptr<Mesh> SeaMesh(const CityGrid& grid, float extent) {
  MeshBuilder b;
  const float coast = grid.coastZ;
  b.Quad(Vector3(0, 0.06f, (coast + extent) * 0.5f), Vector2(extent * 2, extent - coast), kSea);
  // Surf on the sand, then lighter streaks of swell offshore.
  b.Quad(Vector3(0, 0.065f, coast - 0.8f), Vector2(extent * 2, 2.4f), kSurf);
  // Surf and swell sit at 0.065 and 0.07 so that each shows over the water. The surf covers 2 m of
  // sand and 0.4 m of sea, and this paler strip follows 0.5 m further out.
  b.Quad(Vector3(0, 0.07f, coast + 1.5f), Vector2(extent * 2, 1.2f), Mix(kSea, kSurf, 0.5f));
  std::uint32_t seed = 991;
  for (int i = 0; i < 60; ++i) {
    // The streaks lie within 250 m to either side and 10 to 230 m offshore, whatever the extent.
    // They share one height and colour, so overlaps do not show.
    const float x = (Rand01(seed) - 0.5f) * 500, z = coast + 10 + Rand01(seed) * 220;
    b.Quad(Vector3(x, 0.07f, z), Vector2(6 + 14 * Rand01(seed), 0.5f), Mix(kSea, kSurf, 0.3f));
  }
  return b.Build("Sea");
}

std::shared_ptr<Mesh> RampMesh(Vector3 size) {
  MeshBuilder b;
  b.Wedge(Vector3::zero, size, Color(0.58f, 0.58f, 0.60f, 1));
  // The side rails sit flush against the ramp. Raised by 0.05 and 0.1 taller, they keep the same
  // underside and stand 0.1 m higher.
  for (float side : {-1.0f, 1.0f})
    b.Wedge(Vector3(side * (size.x * 0.5f + 0.15f), 0.05f, 0), Vector3(0.3f, size.y + 0.1f, size.z),
            Color(0.95f, 0.55f, 0.12f, 1));
  // A striped lip where the ramp meets the ground.
  for (int i = 0; i < 6; ++i)
    b.Quad(Vector3((static_cast<float>(i) - 2.5f) * size.x / 6, -size.y * 0.5f + 0.02f, -size.z * 0.5f - 0.6f),
           Vector2(size.x / 12, 1.0f), i % 2 ? Color(0.1f, 0.1f, 0.1f, 1) : Color(0.95f, 0.8f, 0.1f, 1));
  return b.Build("Ramp");
}

// ---- atmosphere -------------------------------------------------------------------------

namespace {
// Not an owner: it is only compared with `this`, and OnDestroy clears it before the object goes.
const Atmosphere* gApplied = nullptr;  // the one whose settings are in force
}

FS_REGISTER(Atmosphere) {
  t.Field("skyColor", &Atmosphere::skyColor);
  t.Field("horizonColor", &Atmosphere::horizonColor);
  t.Field("ambient", &Atmosphere::ambient);
  t.Field("fogStart", &Atmosphere::fogStart);
  t.Field("fogEnd", &Atmosphere::fogEnd);
  t.Op("Apply", &Atmosphere::Apply);
}

// Copies the fields into global settings, so a later change to a field has no effect until Apply
// runs again.
void Atmosphere::Apply() {
  using engine::RenderSettings;
  RenderSettings::sky = true;
  RenderSettings::skyColor = skyColor;
  RenderSettings::skyHorizonColor = horizonColor;
  RenderSettings::ambientLight = ambient;
  RenderSettings::fog = true;
  RenderSettings::fogMode = engine::FogMode::Linear;
  RenderSettings::fogColor = horizonColor;  // distant things fade into the horizon
  RenderSettings::fogStartDistance = fogStart;
  RenderSettings::fogEndDistance = fogEnd;
  // The last caller takes over, and the object before it loses its right to reset the settings.
  gApplied = this;
}

void Atmosphere::OnDestroy() {
  // A reloaded scene may already have applied its own before this one goes.
  if (gApplied != this) return;
  // Reached only by the object applied last. If A applied, then B, destroying A returns above and
  // leaves B's look alone, while destroying B resets it.
  gApplied = nullptr;
  engine::RenderSettings::Reset();
}

}  // namespace content::art
