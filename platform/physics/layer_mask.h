// Layers: 32 named slots an object's GameObject::layer points into. Collision filtering
// (Physics::IgnoreLayerCollision) and query masks are built from them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  static constexpr int kLayerCount = 32;
  // Layers with a fixed name: Default 0, TransparentFX 1, Ignore Raycast 2, Water 4, UI 5.
  static constexpr int kDefault = 0;
  static constexpr int kTransparentFX = 1;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUI = 5;

  int value = 0;

  constexpr LayerMask(int mask = 0) : value(mask) {}
  constexpr operator int() const { return value; }

  // The layer with that name, or -1.
  static int NameToLayer(std::string_view name);
  // The name of a layer, or "" when it has none (or the index is out of range).
  static std::string LayerToName(int layer);
  // The mask of the named layers; an unknown name is logged and left out.
  static int GetMask(std::initializer_list<std::string_view> names);
  // Names a user layer (3, 6..31); an empty name clears it. Fixed layers, indexes out of
  // range and names already taken are refused with a log line. Names outlive engines:
  // they are the game's configuration.
  static bool SetName(int layer, std::string_view name);
};

}  // namespace engine
