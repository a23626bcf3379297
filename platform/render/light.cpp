/*
 * Keeps each directional light on the current engine's render system while it is enabled, and
 * holds the scene-wide ambient, fog and sky settings, whose reset is registered during static
 * initialisation.
 */
#include "platform/render/light.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/render/render_system.h"

namespace engine {

FS_REGISTER(Light) {
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
}

namespace {
[[maybe_unused]] const bool kResetRegistered = [] {
  RegisterStaticReset(&RenderSettings::Reset);
  return true;
}();
}  // namespace

// Repeats the initialisers in the header, so a default changed in one place must change in the
// other.
void RenderSettings::Reset() {
  ambientLight = {0.35f, 0.35f, 0.40f, 1};
  fog = false;
  fogMode = FogMode::Linear;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogDensity = 0.01f;
  fogStartDistance = 0;
  fogEndDistance = 300;
  sky = false;
  skyColor = {0.30f, 0.52f, 0.82f, 1};
  skyHorizonColor = {0.72f, 0.82f, 0.92f, 1};
}

float RenderSettings::FogFactor(float distance) {
  if (!fog) return 1;
  float f;
  switch (fogMode) {
    case FogMode::Linear: {
      const float span = fogEndDistance - fogStartDistance;
      // With the default range 0 to 300, distance 75 leaves 225 / 300 = 0.75. A zero or negative
      // span becomes a hard step at the end distance instead of a division by zero.
      f = span > 0 ? (fogEndDistance - distance) / span : (distance < fogEndDistance ? 1.0f : 0.0f);
      break;
    }
    case FogMode::Exponential: f = std::exp(-fogDensity * distance); break;
    case FogMode::ExponentialSquared: f = std::exp(-(fogDensity * distance) * (fogDensity * distance)); break;
    default: f = 1;
  }
  // Linear fog goes above 1 before the start distance and below 0 past the end.
  return Mathf::Clamp01(f);
}

Light::~Light() {
  if (system_) system_->Remove(this);
}

Vector3 Light::direction() const { return transform()->forward(); }

void Light::OnEnable() { Engine::Current()->System<RenderSystem>().Add(this); }

void Light::OnDisable() {
  if (system_) system_->Remove(this);
}

}  // namespace engine
