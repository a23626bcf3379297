// Small presentation components: show an object on creation, a pointer that hides itself,
// and a coin label.
#pragma once

#include "platform/core/mono_behaviour.h"

namespace engine {
class Text;
}

class EnableMe : public engine::MonoBehaviour {
  FS_OBJECT(EnableMe, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> game;

  void Awake() override;
};

// A tutorial pointer that disappears by itself.
class DisablePointer : public engine::MonoBehaviour {
  FS_OBJECT(DisablePointer, engine::MonoBehaviour)
  static constexpr float kSeconds = 10;

  void Start() override;
  void DisbalePointer();
};

class topBAr : public engine::MonoBehaviour {
  FS_OBJECT(topBAr, engine::MonoBehaviour)
  engine::Ref<engine::Text> totalCash;

  void Update() override;
};
