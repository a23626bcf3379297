/*
 * Passes the end of a form change on to the running level. Six operations are registered by name,
 * and each one calls the MainManager method that shows the form just reached. The handler keeps no
 * state of its own; the level does the actual switch.
 */
#include "level/transform_animation_handler.h"

#include "level/main_manager.h"
#include "platform/core/register.h"

FS_REGISTER(TransformAnimationHandler) {
  using H = TransformAnimationHandler;
  // The strings are the names the operations are looked up by, so renaming a method must leave
  // them as they are.
  t.Op("CompleteRobotToCar", &H::CompleteRobotToCar);
  t.Op("CompleteCarToRobot", &H::CompleteCarToRobot);
  t.Op("CompleteRobotToMissileLauncher", &H::CompleteRobotToMissileLauncher);
  t.Op("CompleteMissileLauncherToRobot", &H::CompleteMissileLauncherToRobot);
  t.Op("CompleteRobotToSpaceShip", &H::CompleteRobotToSpaceShip);
  t.Op("CompleteSpaceShipToRobot", &H::CompleteSpaceShipToRobot);
}

namespace {
template <class F>
void OnLevel(F f) {
  // The level is looked up on each call; with none present the call does nothing.
  if (MainManager* m = MainManager::Instance.Get()) f(*m);
}
}  // namespace

void TransformAnimationHandler::CompleteRobotToCar() { OnLevel([](MainManager& m) { m.ShowCarFromRobot(); }); }
void TransformAnimationHandler::CompleteCarToRobot() { OnLevel([](MainManager& m) { m.showRobotFromCar(); }); }
void TransformAnimationHandler::CompleteRobotToMissileLauncher() {
  OnLevel([](MainManager& m) { m.ShowMissileLauncherFromRobot(); });
}
void TransformAnimationHandler::CompleteMissileLauncherToRobot() {
  OnLevel([](MainManager& m) { m.ShowRobotFromMissleLauncher(); });
}
void TransformAnimationHandler::CompleteRobotToSpaceShip() {
  OnLevel([](MainManager& m) { m.ShowSpaceShipFromRobot(); });
}
void TransformAnimationHandler::CompleteSpaceShipToRobot() {
  OnLevel([](MainManager& m) { m.showRobotFromSpaceShip(); });
}
