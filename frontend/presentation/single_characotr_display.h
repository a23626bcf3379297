// A typewriter: the label's text appears one character at a time.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"

namespace engine {
class Text;
}

class SingleCharacotrDisplay : public engine::MonoBehaviour {
  FS_OBJECT(SingleCharacotrDisplay, engine::MonoBehaviour)
  std::string text;  // taken from the label at start
  engine::Ref<engine::Text> textComponent;
  float timeLapse = 0.05f;  // seconds (scaled) between characters

  void Start() override;
  engine::Sequence BuildText();
  void StartBuildText() { StartSequence(BuildText()); }  // registered as BuildText
};
