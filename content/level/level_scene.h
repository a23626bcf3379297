// The level scenes: the open-city level ("GamePlayBackUp", build index 2) that serves the
// career, survival, launcher and armed-car modes, and the shooter level ("TPSMode", 3).
#pragma once

#include <string>
#include <vector>

#include "platform/core/binding.h"
#include "platform/core/mono_behaviour.h"

namespace engine {
class Scene;
class Text;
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

// On each player form: the form's death (the kit's own, or its hit points running out)
// fails the level, once per form.
class FormDeath : public engine::MonoBehaviour {
  FS_OBJECT(FormDeath, engine::MonoBehaviour)
  bool reported = false;

  void OnDead();
};

// Raises `onHurt` on the frame a kit health has gone down, whatever hurt it (the kit's own
// damage, or hit points mirrored in from the game's damage): its own object's kit, or with
// `followPlayedForm` the kit of the form the player plays now, whichever that is.
class HurtSignal : public engine::MonoBehaviour {
  FS_OBJECT(HurtSignal, engine::MonoBehaviour)
  engine::Event onHurt;
  bool followPlayedForm = false;

  void Update() override;

 private:
  float last_ = -1;
  engine::Ref<engine::Object> watched_;  // the kit `last_` was read from
};

// In the objective window: what wins the level in the mode being played, under the
// objective sentence and its progress.
class ObjectiveHint : public engine::MonoBehaviour {
  FS_OBJECT(ObjectiveHint, engine::MonoBehaviour)
  engine::Ref<engine::Text> label;

  void Start() override;
  static const char* ForMode(int mode);
};

// On an end display (the podium, the burning wreck): what would stand in its shot, such
// as the practice post in the spawn square, goes when the display is shown.
class EndDisplay : public engine::MonoBehaviour {
  FS_OBJECT(EndDisplay, engine::MonoBehaviour)
  // Found by name as the display comes: some are built after the displays.
  std::vector<std::string> hideWhenShown;

  void OnEnable() override;
};

void BuildGamePlayBackUp(engine::Scene& scene);
void BuildTPSMode(engine::Scene& scene);

}  // namespace content
