// Small components of a level scene that feed events into the level controller or tidy
// the screen: the sea-view trigger, the mission markers and their detector, the game-over
// collider, a self-hiding notice and an opening switch.
#pragma once

#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"

// The zone where the missile launcher reaches the sea; the first arrival ever plays the
// cut-scene of the ship.
class SeaModeStartTrigger : public engine::MonoBehaviour {
  FS_OBJECT(SeaModeStartTrigger, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> Ship;  // moved along its path during the cut-scene
  std::vector<engine::Ref<engine::GameObject>> ActiveObjects;
  std::vector<engine::Ref<engine::GameObject>> MissileLauncher;  // one per robot

  static constexpr float kCutsceneSeconds = 10;

  void OnTriggerEnter(engine::Collider* other) override;
};

// Data of a mission marker (its object is tagged "Mission").
class MissionAssign : public engine::MonoBehaviour {
  FS_OBJECT(MissionAssign, engine::MonoBehaviour)
  bool isCar = false;
  bool isBus = false;   // the missile launcher
  bool isRobot = false;
  int score = 0;        // the mission's target
  std::string missionStatement;
};

// On the player: entering a mission marker offers its mission, leaving it withdraws it.
class GetMissionScript : public engine::MonoBehaviour {
  FS_OBJECT(GetMissionScript, engine::MonoBehaviour)
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

// Touching it with any part of the player fails the level.
class gameOverScript : public engine::MonoBehaviour {
  FS_OBJECT(gameOverScript, engine::MonoBehaviour)
  void OnCollisionEnter(const engine::Collision& c) override;
};

// Hides its object `time` real seconds after each time it is shown.
class HideObject : public engine::MonoBehaviour {
  FS_OBJECT(HideObject, engine::MonoBehaviour)
  float time = 0;

  void OnEnable() override;

 private:
  engine::Sequence HideLater();
};

// Shows `Game` when created.
class StartGame : public engine::MonoBehaviour {
  FS_OBJECT(StartGame, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> Game;

  void Awake() override;
};
