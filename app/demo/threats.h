// What the pilot sees of the level's other side: every living thing with hit points that is
// not the player, sorted into kinds by the components it carries, with how far its weapon
// reaches and what its death is worth. Read only.
#pragma once

#include <string>
#include <vector>

#include "platform/math/vector3.h"

namespace engine {
class GameObject;
}

namespace app::demo {

enum class Kind {
  LaserCar,
  ShootingCar,
  Police,
  Soldier,  // an AI shooter on foot (the police officer too)
  Brawler,
  WalkingRobot,
  Drone,
  Helicopter,
  Ship,
  Dragon,
  Droid,
  Turret,
  Traffic,
  Pedestrian,
  Other,
};

struct Threat {
  engine::GameObject* object = nullptr;
  Kind kind = Kind::Other;
  engine::Vector3 at;
  float distance = 0;  // flat, from where the list was made
  int hp = 0;          // what is left of it
  bool armed = false;  // it can hurt the player
  bool firing = false; // its weapon is on now (a laser car's beam)
  float reach = 0;     // m its weapon reaches
  bool enemy = false;  // its death counts as a kill (500 points); else a destroyed car (200)
  bool scores = false; // its death scores at all
  bool flying = false;

  std::string Label() const;  // "laser car AIVehicle"
  static Threat Of(engine::GameObject* g);
};

// Everything alive with hit points but the player's forms, measured from `from`.
std::vector<Threat> Threats(engine::Vector3 from);

const char* KindName(Kind k);

// Where a shot at `g` lands best: the middle of its solid colliders (its position and a
// metre up when it has none).
engine::Vector3 AimPointOf(const engine::GameObject* g);
// Half its width or length over the ground, whichever is more (0.5 m when it has no collider).
float RadiusOf(const engine::GameObject* g);

}  // namespace app::demo
