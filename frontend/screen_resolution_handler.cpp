/*
 * Picks one width-or-height match from the screen's aspect ratio and writes it to the canvas
 * scalers it finds. Awake publishes the instance and does this once; setCanvasScalers is also
 * registered as an operation.
 */
#include "frontend/screen_resolution_handler.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

FS_REGISTER(ScreenResolutionHandler) {
  t.Static("Instance", &ScreenResolutionHandler::Instance);
  t.Field("referenceAspectRatio", &ScreenResolutionHandler::referenceAspectRatio);
  t.Op("setCanvasScalers", &ScreenResolutionHandler::setCanvasScalers);
}

namespace {
[[maybe_unused]] const bool resetRegistered =
    (engine::RegisterStaticReset([] { ScreenResolutionHandler::Instance = nullptr; }), true);
}

void ScreenResolutionHandler::Awake() {
  Instance = this;
  setCanvasScalers();
}

float ScreenResolutionHandler::MatchFor(float aspect, float reference) {
  // The negated test also catches a NaN ratio. With a reference of 1.5, 1440 by 1080 (1.33) gives
  // -1, 1920 by 1200 (1.6) gives 0, 1920 by 1080 (1.78) gives 0.8 and 2400 by 1080 (2.22) gives 1.
  if (!(aspect > reference)) return -1;
  if (aspect >= 2.0f) return 1.0f;
  if (aspect > 1.7f) return 0.8f;
  return 0.0f;
}

void ScreenResolutionHandler::setCanvasScalers() {
  if (engine::Screen::width <= 0 || engine::Screen::height <= 0) {
    engine::Debug::LogWarning("ScreenResolutionHandler: the screen has no size; the scalers keep their values");
    return;
  }
  const float aspect = static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
  const float m = MatchFor(aspect, referenceAspectRatio);
  if (m < 0) return;
  for (engine::CanvasScaler* s : engine::FindObjectsOfType<engine::CanvasScaler>(true)) s->SetMatchWidthOrHeight(m);
}
