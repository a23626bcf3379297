// Draws the particles of the ParticleSystem on the same object as camera-facing quads
// (soft round sprites, each particle's size and colour). A particle system without one is
// drawn too, additively in white; add one to choose the material (Alpha or Additive blend,
// its colour tints every particle) or to hide the particles by disabling it.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace engine {

class ParticleSystemRenderer final : public Behaviour {
  FS_OBJECT(ParticleSystemRenderer, Behaviour)
  std::shared_ptr<Material> material;
  float sizeScale = 1;
};

}  // namespace engine
