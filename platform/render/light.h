// The scene's lighting: directional lights plus the ambient light and distance fog of
// RenderSettings. RenderSettings return to their defaults with every new engine.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace engine {

class RenderSystem;

enum class LightType : std::uint8_t { Directional };

// Shines along its transform's forward.
class Light final : public Behaviour {
  FS_OBJECT(Light, Behaviour)
  ~Light() override;

  LightType type = LightType::Directional;
  Color color = Color::white;
  float intensity = 1;

  Vector3 direction() const;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  RenderSystem* system_ = nullptr;
};

enum class FogMode : std::uint8_t { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  static inline Color ambientLight{0.35f, 0.35f, 0.40f, 1};
  static inline bool fog = false;
  static inline FogMode fogMode = FogMode::Linear;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline float fogDensity = 0.01f;        // exponential modes
  static inline float fogStartDistance = 0;      // linear mode
  static inline float fogEndDistance = 300;
  // A scene-wide sky: when set, cameras that clear with Skybox draw this gradient (zenith
  // to horizon) instead of their own background colour, so every camera of a scene shares
  // one sky that can meet the fog at the horizon.
  static inline bool sky = false;
  static inline Color skyColor{0.30f, 0.52f, 0.82f, 1};
  static inline Color skyHorizonColor{0.72f, 0.82f, 0.92f, 1};

  static void Reset();
  // How much of a surface's colour remains at `distance` from the camera (1 = no fog).
  static float FogFactor(float distance);
};

}  // namespace engine
