// The level's world: a grid of city blocks around an open spawn square.
#include <string>

#include "content/level/level_parts.h"
#include "kits/car/car_builder.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace content::level {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

void Building(const std::string& name, Vector3 pos, Vector3 size, Color c) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(pos + Vector3(0, size.y * 0.5f, 0));
  g->AddComponent<engine::BoxCollider>()->SetSize(size);
  g->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box(size);
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create(name, c));
}

}  // namespace

void BuildWorld(LevelParts& parts) {
  kits::car::CreateFlatGround("Ground", Vector3(0, 0, 0), 400);
  const Color tones[] = {{0.55f, 0.55f, 0.6f, 1}, {0.7f, 0.62f, 0.5f, 1}, {0.4f, 0.45f, 0.55f, 1}};
  int n = 0;
  // Blocks of buildings along a grid of streets, leaving the spawn area open.
  for (int gx = -kBlocksOut; gx <= kBlocksOut; ++gx)
    for (int gz = -kBlocksOut; gz <= kBlocksOut; ++gz) {
      if (gx == 0 && gz == 0) continue;
      const float h =
          parts.shooterLevel ? 6.0f + 2.0f * ((gx + gz + 4) % 3) : 12.0f + 8.0f * ((gx * 3 + gz + 10) % 4);
      Building("Building" + std::to_string(n), Vector3(gx * kBlockPitch, 0, gz * kBlockPitch),
               Vector3(kBlockSize, h, kBlockSize), tones[n % 3]);
      ++n;
    }
}

}  // namespace content::level
