// The first scene: on the very first start it pauses and asks for consent; afterwards, and
// once accepted, it waits and loads the menu (scene number 1).
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"

class SplashScreen : public engine::MonoBehaviour {
  FS_OBJECT(SplashScreen, engine::MonoBehaviour)
  float TimeToWait = 5;
  engine::Ref<engine::GameObject> ConsentPannel;  // holds the accept button and the privacy link
  std::string privacyPolicyLink;                  // opened by the consent panel's link

  static constexpr int kMenuScene = 1;

  void Start() override;
  void AcceptFun();
  void OpenLink();
  void CallScene();
};
