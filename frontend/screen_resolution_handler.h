// Adapts the UI scaling of every loaded canvas to wide screens, once, when created.
#pragma once

#include "platform/core/mono_behaviour.h"

class ScreenResolutionHandler : public engine::MonoBehaviour {
  FS_OBJECT(ScreenResolutionHandler, engine::MonoBehaviour)
  static inline engine::Ref<ScreenResolutionHandler> Instance;

  float referenceAspectRatio = 1.5f;

  void Awake() override;
  void setCanvasScalers();

  // The width-or-height match for a screen aspect ratio, or a negative value when the
  // scalers keep their scene values.
  static float MatchFor(float aspect, float referenceAspectRatio);
};
