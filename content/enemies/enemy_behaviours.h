// Scene components of the level's spawned and road enemies: how each template finds the
// player, fights or flees, and how the level's spawners follow the player around.
#pragma once

#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/math/color.h"

namespace engine {
class NavMeshAgent;
}
namespace kits::launcher {
class Launcher;
}
namespace kits::shooter {
class AIShooter;
}
class DamageManager;
class EnemyCar;
class MainManager;

namespace content {

// The object enemies aim at: the level controller's current form, else (the sea launcher)
// the traffic reference the controller keeps on the form it shows.
engine::GameObject* PlayerTargetObject();

// A shooter-kit AI (foot enemy, police officer) takes the player's current form as its target
// when it first runs and whenever it is switched on; the level controller's ChangeAiTarget
// keeps it on the form after every change.
class AimAtPlayer : public engine::MonoBehaviour {
  FS_OBJECT(AimAtPlayer, engine::MonoBehaviour)
  void Start() override;
  void OnEnable() override;
  void Aim();
};

// The streak colours of the kinds that fire ray-cast shots.
inline constexpr engine::Color kPoliceShotColour{1, 0.9f, 0.45f, 1};
inline constexpr engine::Color kSoldierShotColour{1, 0.2f, 0.12f, 1};
inline constexpr engine::Color kHeavyShotColour{1, 0.45f, 0.1f, 1};

// Draws the ray-cast shots of a shooter-kit AI (police officer, foot soldiers): a thin
// bright streak from his eyes to where the shot ended, for a moment. The kit's shots have
// no look of their own, and without it the player cannot tell who is firing at him. The
// streak is built once and re-placed for each shot, found by polling the shooter's count,
// so a shot costs no allocation.
class ShotTracer : public engine::MonoBehaviour {
  FS_OBJECT(ShotTracer, engine::MonoBehaviour)
  float showFor = 0.08f;  // s
  float width = 0.06f;    // m
  engine::Color colour = kPoliceShotColour;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Show(const engine::Vector3& from, const engine::Vector3& to);
  bool showing() const;
  int shotsTraced() const { return traced_; }

 private:
  engine::Ref<kits::shooter::AIShooter> shooter_;
  engine::Ref<engine::GameObject> streak_;
  int seen_ = 0;  // the shooter's count when last looked at
  int traced_ = 0;
  float until_ = 0;
};

// A harmless pedestrian: strolls between points of the navigation mesh near where it
// appeared and runs away from the player when he comes close.
class Pedestrian : public engine::MonoBehaviour {
  FS_OBJECT(Pedestrian, engine::MonoBehaviour)
  float strollRadius = 20;  // m around the spawn point
  float fleeDistance = 15;  // m: nearer than this, it runs
  float walkSpeed = 1.5f;
  float runSpeed = 5;
  bool fleeing = false;

  void Start() override;
  void Update() override;

 private:
  engine::Vector3 home_;
  float nextStroll_ = 0;
};

// A gunner that fires weapon-launcher projectiles at the player: the turret of a ship,
// helicopter, shooting car or dragon, or the whole of a flying drone. It turns its launcher
// to the player within range and fires. A free gunner (`chase`) also flies after the player,
// keeping `keepDistance` and `altitude`.
class EnemyGunner : public engine::MonoBehaviour {
  FS_OBJECT(EnemyGunner, engine::MonoBehaviour)
  engine::Ref<kits::launcher::Launcher> launcher;  // empty: the first under this object
  engine::Ref<engine::Transform> aim;              // turned at the player; empty: the launcher
  float range = 70;       // m
  bool chase = false;
  float speed = 8;        // m/s while chasing
  float keepDistance = 25;
  float altitude = 12;    // m above the player while chasing

  void Awake() override;
  void Update() override;
};

// A laser car's hit points for the player's projectiles. The car keeps its own health for
// the lasers; whichever runs out first kills the car, and the kill is counted once.
class LaserCarHitPoints : public engine::MonoBehaviour {
  FS_OBJECT(LaserCarHitPoints, engine::MonoBehaviour)
  void Update() override;
  void OnDead();  // the hit points' death message
};

// Keeps its object on the player's current form (the level's enemy spawner and the
// population's reference point ride on it).
class FollowPlayerForm : public engine::MonoBehaviour {
  FS_OBJECT(FollowPlayerForm, engine::MonoBehaviour)
  void LateUpdate() override;
};

// The enemy spawner's flying step serves the rocket-launcher mode's ships; the form changes
// switch the traffic spawner's flyers in the other modes.
class SeaEnemySwitch : public engine::MonoBehaviour {
  FS_OBJECT(SeaEnemySwitch, engine::MonoBehaviour)
  void Start() override;
};

// Sends a dragon along the flight path `firstDelay` seconds into the level, and another
// `respawnDelay` seconds after the last one has gone.
class DragonSchedule : public engine::MonoBehaviour {
  FS_OBJECT(DragonSchedule, engine::MonoBehaviour)
  float firstDelay = 45;
  float respawnDelay = 60;
  engine::Ref<engine::GameObject> current;

  void Start() override;
  void Update() override;

 private:
  float due_ = 0;
};

// Builds the level's navigation mesh over the ground, with cells sized for streets rather
// than rooms, `delay` seconds into the level: while the opening objective is up, so the
// level opens at once; what walks the mesh waits for it (a foot spawn without a mesh is
// skipped).
class NavMeshBake : public engine::MonoBehaviour {
  FS_OBJECT(NavMeshBake, engine::MonoBehaviour)
  std::string ground = "Ground";
  float agentRadius = 0.6f;
  float cellSize = 1.0f;
  float delay = 1.5f;
  void Start() override;
  void Bake();
};

// The level controller's form objects: robot, car, space ship, the launchers and sea launchers.
std::vector<engine::GameObject*> PlayerForms(MainManager& m);

// When the level starts, gives each player form that still has none a collider and a
// kinematic body, so enemies can see, aim at and hit it.
class PlayerFormBodies : public engine::MonoBehaviour {
  FS_OBJECT(PlayerFormBodies, engine::MonoBehaviour)
  void Start() override;
};

// Puts its object on the roof of the building it stands over, once the city is built.
class RoofMount : public engine::MonoBehaviour {
  FS_OBJECT(RoofMount, engine::MonoBehaviour)
  float lift = 0.5f;  // m above the roof
  void Start() override;
};

}  // namespace content
