// On the completion panel: its items come in one after another each time it is shown.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"

class CompletePanel : public engine::MonoBehaviour {
  FS_OBJECT(CompletePanel, engine::MonoBehaviour)
  float time = 0.5f;                                  // seconds between two items
  std::vector<engine::Ref<engine::GameObject>> objects;  // in order of appearance
  std::vector<engine::Ref<engine::Transform>> _pos;      // where each item ends: position and scale

  void OnEnable() override;

 private:
  engine::Sequence ShowItems();
};
