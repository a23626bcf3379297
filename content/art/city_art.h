// The city's looks: buildings, sidewalks and street furniture per block, road markings,
// the land, beach and sea, and the sky and fog that go with them. Only meshes and
// colours: the colliders that gameplay uses are made by the level's world builder.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/mono_behaviour.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/render/mesh.h"

namespace content::art {

// The street grid the art is laid out on (the same numbers the world builder uses).
struct CityGrid {
  float pitch = 50;       // block centre to block centre
  float blockSize = 24;   // a building's footprint
  int blocksOut = 2;      // blocks from the centre to the edge, each way
  float coastZ = 160;     // the land ends here; sea beyond
  float sidewalk = 3;     // paving around each footprint
  float streetHalfWidth() const { return (pitch - blockSize) * 0.5f - sidewalk; }
  // The outermost street's centre line, each way.
  float outerStreet() const { return (static_cast<float>(blocksOut) + 0.5f) * pitch; }
};

struct BuildingStyle {
  engine::Color wall;
  engine::Color trim;
  engine::Color glass;
  int kind = 0;           // 0 window bands, 1 window columns, 2 glass tower
  std::uint32_t seed = 1; // rooftop details
};

// A palette pick for the block at grid cell (gx, gz): neighbours differ.
BuildingStyle StyleFor(int gx, int gz);

// A building of `size` (centred on the origin, as its box collider is) with its block's
// sidewalk, lamps and trees at its foot.
std::shared_ptr<engine::Mesh> BuildingMesh(engine::Vector3 size, const BuildingStyle& style, const CityGrid& grid);
// The open square at the grid's centre: paving, a fountain and benches (origin on the ground).
std::shared_ptr<engine::Mesh> PlazaMesh(const CityGrid& grid);
// Lane lines, dashed centre lines and crossings on every street (origin on the ground).
std::shared_ptr<engine::Mesh> StreetMarkingsMesh(const CityGrid& grid);
// Asphalt under the streets, grass around the city and the beach up to the coast, as
// one flat mesh at y = 0 spanning `size` (the ground collider's square) around the origin.
std::shared_ptr<engine::Mesh> LandMesh(const CityGrid& grid, float size);
// The country beyond the ground collider, a little below it, out to the fog.
std::shared_ptr<engine::Mesh> FarLandMesh(const CityGrid& grid, float innerSize, float outerSize);
// The sea from the coast out to the horizon, with surf along the shore.
std::shared_ptr<engine::Mesh> SeaMesh(const CityGrid& grid, float extent);
// A ramp of `size` rising towards +Z, with kerbs and stripes (centred as its collider).
std::shared_ptr<engine::Mesh> RampMesh(engine::Vector3 size);

// Sets the scene's sky, fog and ambient light while it exists and puts back the defaults
// when its scene goes, so the menu after a level gets no fog.
class Atmosphere : public engine::MonoBehaviour {
  FS_OBJECT(Atmosphere, engine::MonoBehaviour)
 public:
  engine::Color skyColor{0.32f, 0.56f, 0.86f, 1};
  engine::Color horizonColor{0.76f, 0.85f, 0.93f, 1};
  engine::Color ambient{0.48f, 0.50f, 0.56f, 1};
  float fogStart = 90;
  float fogEnd = 430;

  void OnEnable() override { Apply(); }
  void OnDestroy() override;
  void Apply();
};

}  // namespace content::art
