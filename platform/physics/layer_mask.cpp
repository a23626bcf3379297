/*
 * Keeps one process-wide table of layer names and converts between names, indexes and bit masks.
 * GetMask passes each name through NameToLayer, a linear scan, and SetName uses the same scan to
 * keep non-empty names unique. Masks hold bit positions rather than names, so renaming a layer
 * leaves masks already built unchanged.
 */
#include "platform/physics/layer_mask.h"

#include <array>

#include "platform/core/log.h"

namespace engine {

namespace {

// Built on the first call, so static initialisers elsewhere can use it; unnamed slots hold empty
// strings.
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[LayerMask::kDefault] = "Default";
    n[LayerMask::kTransparentFX] = "TransparentFX";
    n[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
    n[LayerMask::kWater] = "Water";
    n[LayerMask::kUI] = "UI";
    return n;
  }();
  return names;
}

bool IsFixed(int layer) {
  return layer == LayerMask::kDefault || layer == LayerMask::kTransparentFX || layer == LayerMask::kIgnoreRaycast ||
         layer == LayerMask::kWater || layer == LayerMask::kUI;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed slot.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    if (layer < 0) {
      Debug::LogError("LayerMask::GetMask: no layer is named '" + std::string(n) + "'");
      continue;
    }
    // "Default" and "Water" give 1 | 16 = 17; the unsigned shift keeps layer 31 within range.
    mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

bool LayerMask::SetName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount) {
    Debug::LogError("LayerMask::SetName: layer " + std::to_string(layer) + " is out of range 0..31");
    return false;
  }
  if (IsFixed(layer)) {
    Debug::LogError("LayerMask::SetName: layer " + std::to_string(layer) + " is '" + LayerToName(layer) +
                    "', a fixed layer that cannot be renamed");
    return false;
  }
  if (!name.empty()) {
    const int taken = NameToLayer(name);
    // Giving a layer the name it already has is accepted.
    if (taken >= 0 && taken != layer) {
      Debug::LogError("LayerMask::SetName: the name '" + std::string(name) + "' is already layer " +
                      std::to_string(taken));
      return false;
    }
  }
  Names()[static_cast<std::size_t>(layer)] = std::string(name);
  return true;
}

}  // namespace engine
