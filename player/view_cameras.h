// Views that take the screen from the level's own cameras: the tank's gun sight (a camera
// at the barrel, a narrower view and a sight drawn on the HUD) and the follow camera of a
// walking launcher body. While one is on, every other camera that was drawing is switched
// off, and each is switched back on when it goes, so only one view renders at a time.
#pragma once

#include <vector>

#include "platform/core/mono_behaviour.h"

namespace engine {
class Camera;
}
namespace kits::tank {
class TankCamera;
}

// Takes the screen for one camera and gives it back.
class CameraTakeover {
 public:
  void Take(engine::Camera* mine);
  void Release();
  bool taken() const { return taken_; }

 private:
  std::vector<engine::Ref<engine::Camera>> paused_;
  engine::Ref<engine::Camera> mine_;
  bool taken_ = false;
};

// On the tank: follows its camera between the orbit view and the gun sight.
class TankGunSight : public engine::MonoBehaviour {
  FS_OBJECT(TankGunSight, engine::MonoBehaviour)
  engine::Ref<kits::tank::TankCamera> tankCamera;
  engine::Ref<engine::Camera> sightCamera;        // on the tank camera's object, off in the orbit view
  engine::Ref<engine::GameObject> sightOverlay;   // reticle and range marks on the HUD
  bool inSight = false;
  bool buttonWasShown = true;  // the transform button the sight hides, as it was before

  // Called on every view change of the tank camera.
  void ShowSight(bool on);
  void Awake() override;
  // Outside the sight nothing else turns the aim: the turret faces where the tank goes, as
  // the level's own camera does.
  void Update() override;
  // A tank leaving the screen (a form change) leaves the sight as well.
  void OnDisable() override;

 private:
  CameraTakeover takeover_;
  bool lookWasRead_ = false;
};

// On a follow camera's object: it is the view while shown.
class FormViewCamera : public engine::MonoBehaviour {
  FS_OBJECT(FormViewCamera, engine::MonoBehaviour)
  engine::Ref<engine::Camera> view;  // empty: the first camera on or under this object

  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraTakeover takeover_;
};
