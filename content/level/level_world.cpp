// The level's world: a grid of city blocks around an open spawn square, streets with their
// markings, a park ring with ramps, the beach and the sea to the north, sun, sky and fog.
// The colliders (ground, one box per building, ramps) are plain shapes; the looks are the
// merged low-poly meshes of content/art.
#include <string>

#include "content/art/city_art.h"
#include "content/art/mesh_builder.h"
#include "content/level/level_parts.h"
#include "kits/car/car_builder.h"
#include "platform/core/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace content::level {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr float kGroundSize = 400;  // the ground collider's square
constexpr float kFarSize = 1600;    // the land and sea drawn beyond it, out into the fog

art::CityGrid Grid() {
  art::CityGrid g;
  g.pitch = kBlockPitch;
  g.blockSize = kBlockSize;
  g.blocksOut = kBlocksOut;
  g.coastZ = kCoastZ;
  return g;
}

GameObject* Scenery(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                    const std::shared_ptr<engine::Material>& material, Vector3 pos = Vector3::zero) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(pos);
  g->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  return g;
}

void Building(const std::string& name, Vector3 pos, Vector3 size, const art::BuildingStyle& style,
              const std::shared_ptr<engine::Material>& material) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(pos + Vector3(0, size.y * 0.5f, 0));
  g->AddComponent<engine::BoxCollider>()->SetSize(size);
  g->AddComponent<engine::MeshFilter>()->mesh = art::BuildingMesh(size, style, Grid());
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

// A ramp whose collider is its own wedge, so cars drive up what they see.
void Ramp(const std::string& name, Vector3 pos, float yaw, Vector3 size,
          const std::shared_ptr<engine::Material>& material) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPositionAndRotation(pos + Vector3(0, size.y * 0.5f, 0), engine::Quaternion::Euler(0, yaw, 0));
  const auto wedge = engine::Mesh::Wedge(size);
  std::vector<int> tris(wedge->indices.begin(), wedge->indices.end());
  g->AddComponent<engine::MeshCollider>()->SetMesh(wedge->vertices, std::move(tris));
  g->AddComponent<engine::MeshFilter>()->mesh = art::RampMesh(size);
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace

void BuildWorld(LevelParts& parts) {
  const art::CityGrid grid = Grid();
  const auto city = art::VertexColoured("City");

  // The ground keeps the car kit's flat collider; only its looks change.
  GameObject* ground = kits::car::CreateFlatGround("Ground", Vector3(0, 0, 0), kGroundSize);
  ground->GetComponent<engine::MeshFilter>()->mesh = art::LandMesh(grid, kGroundSize);
  ground->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(city);
  // Past the coast the ground collider runs on under the water, so the launcher can drive out
  // to the sea trigger; a box just beneath it keeps the navigation mesh, and so every walker
  // and road enemy, on land.
  const float shoreDepth = kGroundSize * 0.5f - kCoastZ;
  GameObject* shore = GameObject::Create("ShoreWater");
  shore->transform()->SetPosition(Vector3(0, -0.3f, kCoastZ + shoreDepth * 0.5f));
  shore->AddComponent<engine::BoxCollider>()->SetSize(Vector3(kGroundSize, 0.5f, shoreDepth));
  Scenery("FarLand", art::FarLandMesh(grid, kGroundSize, kFarSize), city);
  Scenery("Sea", art::SeaMesh(grid, kFarSize * 0.5f), city);
  Scenery("StreetMarkings", art::StreetMarkingsMesh(grid), city);
  Scenery("Plaza", art::PlazaMesh(grid), city);

  int n = 0;
  // Blocks of buildings along a grid of streets, leaving the spawn area open.
  for (int gx = -kBlocksOut; gx <= kBlocksOut; ++gx)
    for (int gz = -kBlocksOut; gz <= kBlocksOut; ++gz) {
      if (gx == 0 && gz == 0) continue;
      const float h =
          parts.shooterLevel ? 6.0f + 2.0f * ((gx + gz + 4) % 3) : 12.0f + 8.0f * ((gx * 3 + gz + 10) % 4);
      Building("Building" + std::to_string(n), Vector3(gx * kBlockPitch, 0, gz * kBlockPitch),
               Vector3(kBlockSize, h, kBlockSize), art::StyleFor(gx, gz), city);
      ++n;
    }

  // Ramps in the park ring round the city, off the streets the traffic drives.
  const float park = grid.outerStreet() + grid.streetHalfWidth() + grid.sidewalk + 22;
  const Vector3 rampSize(8, 2.2f, 14);
  Ramp("Ramp0", Vector3(-40, 0, -park), 0, rampSize, city);
  Ramp("Ramp1", Vector3(40, 0, -park), 180, rampSize, city);
  Ramp("Ramp2", Vector3(-park, 0, 0), 90, rampSize, city);
  Ramp("Ramp3", Vector3(park, 0, -40), -90, rampSize, city);

  // Sun, sky and fog.
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(engine::Quaternion::Euler(52, -35, 0));
  auto* light = sun->AddComponent<engine::Light>();
  light->color = Color(1.0f, 0.95f, 0.86f, 1);
  light->intensity = 0.72f;
  auto* air = sun->AddComponent<art::Atmosphere>();
  if (parts.shooterLevel) {
    // The shooter's low town under a warmer, hazier sky.
    air->skyColor = Color(0.42f, 0.58f, 0.80f, 1);
    air->horizonColor = Color(0.86f, 0.84f, 0.80f, 1);
    air->fogStart = 60;
    air->fogEnd = 320;
  }
  air->Apply();
}

}  // namespace content::level
