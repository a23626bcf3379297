// The level scenes: the open-city level ("GamePlayBackUp", build index 2) that serves the
// career, survival, launcher and armed-car modes, and the shooter level ("TPSMode", 3).
#pragma once

#include "platform/core/mono_behaviour.h"

namespace engine {
class Scene;
}

namespace content {

// The cover shown over a form change: the controller only shows it, so it lifts itself
// once the change has had time to start.
class FadeCover : public engine::MonoBehaviour {
  FS_OBJECT(FadeCover, engine::MonoBehaviour)
  float holdSeconds = 1.0f;

  void OnEnable() override;
  void Hide();
};

void BuildGamePlayBackUp(engine::Scene& scene);
void BuildTPSMode(engine::Scene& scene);

}  // namespace content
