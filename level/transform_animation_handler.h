// On each transformation animation object: its clip's end event completes the change on
// the level controller.
#pragma once

#include "platform/core/mono_behaviour.h"

class TransformAnimationHandler : public engine::MonoBehaviour {
  FS_OBJECT(TransformAnimationHandler, engine::MonoBehaviour)
  void CompleteRobotToCar();
  void CompleteCarToRobot();
  void CompleteRobotToMissileLauncher();
  void CompleteMissileLauncherToRobot();
  void CompleteRobotToSpaceShip();
  void CompleteSpaceShipToRobot();
};
