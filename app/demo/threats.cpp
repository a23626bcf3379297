/*
 * Builds the pilot's list of targets and dangers from the components found on scene objects.
 * Threats gathers the living in two passes, over DamageManager and then over droid Health, and has
 * Threat::Of sort each object into a kind; it then fills in the distance, which Of leaves at 0.
 * The list comes in the order of the search, so callers sort or scan it themselves. AimPointOf and
 * RadiusOf measure a chosen object by its solid colliders.
 */
#include "app/demo/threats.h"

#include <algorithm>

#include "content/enemies/enemy_behaviours.h"
#include "enemies/droids/ai.h"
#include "enemies/droids/health.h"
#include "enemies/population/way_point_enemies.h"
#include "enemies/road/dragon_spawner.h"
#include "enemies/road/enemy_car.h"
#include "enemies/road/robot_enemy_ai.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/traffic/traffic_car.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "player/damage_manager.h"

namespace app::demo {

namespace {
using engine::GameObject;
using engine::Vector3;

// Ignores height: (0, 30, 0) and (3, 0, 4) are 5 m apart.
float Flat(Vector3 a, Vector3 b) { return Vector3::Distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z)); }
}  // namespace

const char* KindName(Kind k) {
  switch (k) {
    case Kind::LaserCar: return "laser car";
    case Kind::ShootingCar: return "shooting car";
    case Kind::Police: return "police car";
    case Kind::Soldier: return "soldier";
    case Kind::Brawler: return "brawler";
    case Kind::WalkingRobot: return "walking robot";
    case Kind::Drone: return "drone";
    case Kind::Helicopter: return "helicopter";
    case Kind::Ship: return "ship";
    case Kind::Dragon: return "dragon";
    case Kind::Droid: return "droid";
    case Kind::Turret: return "turret";
    case Kind::Traffic: return "traffic car";
    case Kind::Pedestrian: return "pedestrian";
    case Kind::Other: return "enemy";
  }
  // Reached by a value outside the enumerators. The switch has no default, so a compiler can warn
  // when a new Kind is left out.
  return "enemy";
}

std::string Threat::Label() const {
  // The object is a plain pointer that is not cleared when the object is destroyed, so use a
  // Threat in the frame it was made.
  return std::string(KindName(kind)) + " " + (object ? object->name : std::string("(gone)"));
}

Threat Threat::Of(GameObject* g) {
  Threat t;
  t.object = g;
  if (!g) return t;
  t.at = g->transform()->position();
  const DamageManager* dm = g->GetComponent<DamageManager>();
  const auto* droid = g->GetComponent<Varnel::Brawlbots::Health>();
  // DamageManager wins where an object has both; droid health is cut to a whole number.
  t.hp = dm ? dm->HP : droid ? static_cast<int>(droid->health) : 0;
  t.enemy = dm ? dm->isEnemy : droid != nullptr;
  t.scores = dm ? (dm->isEnemy || dm->isTrafficCar) : droid != nullptr;
  const auto* traffic = g->GetComponent<kits::traffic::TrafficCar>();
  // The first match decides the kind, so the order matters: a laser car that also carries
  // TrafficCar stays a laser car, and a police car that shoots is a shooting car. Plain traffic
  // comes last, after the special cars have been picked out.
  if (const EnemyCar* car = g->GetComponent<EnemyCar>()) {
    t.kind = Kind::LaserCar;
    t.armed = !car->isDead;
    t.firing = car->canFire;
    // HP 120 with currentHealth 45.8 gives 45.
    t.reach = EnemyCar::kRange;
    // The beam and the hit points: whichever runs out first ends it.
    if (dm) t.hp = std::min(dm->HP, static_cast<int>(car->currentHealth));
  } else if (traffic && traffic->isShootingCar) {
    t.kind = Kind::ShootingCar;
    t.armed = true;
    t.reach = 45;
  } else if ((traffic && traffic->isPolice) || (dm && dm->isPolice)) {
    t.kind = Kind::Police;
  } else if (const auto* ai = g->GetComponent<kits::shooter::AIShooter>()) {
    t.kind = Kind::Soldier;
    t.armed = ai->isActiveAndEnabled() && !ai->isDead();
    t.reach = ai->attackRange;
  } else if (const auto* ai = g->GetComponent<kits::shooter::AIMelee>()) {
    t.kind = Kind::Brawler;
    t.armed = !ai->isDead();
    t.reach = ai->attackRange;
  } else if (g->GetComponent<RobotEnemyAI>()) {
    t.kind = Kind::WalkingRobot;
    t.armed = true;
    t.reach = RobotEnemyAI::kRange;
  } else if (g->GetComponent<DeadDragon>()) {
    t.kind = Kind::Dragon;
    t.flying = true;
  } else if (const auto* w = g->GetComponent<WayPointEnemies>()) {
    t.kind = w->IsShip ? Kind::Ship : Kind::Helicopter;
    t.flying = !w->IsShip;
  } else if (droid) {
    t.kind = g->GetComponent<content::RoofMount>() ? Kind::Turret : Kind::Droid;
    t.armed = !droid->dead;
    t.reach = 40;
  } else if (g->GetComponent<content::Pedestrian>()) {
    t.kind = Kind::Pedestrian;
  } else if (traffic) {
    t.kind = Kind::Traffic;
  }
  // Runs after the kind is settled, because a gun can sit on several kinds. A helicopter with one
  // stays a helicopter but becomes armed, with the gun's range; an object no test above recognised
  // becomes a flying drone.
  if (const content::EnemyGunner* gun = g->GetComponent<content::EnemyGunner>()) {
    if (t.kind == Kind::Other) {
      t.kind = Kind::Drone;
      t.flying = true;
    }
    t.armed = true;
    t.reach = gun->range;
  }
  return t;
}

namespace {
// Joins the boxes of the solid colliders on g and its children. Returns false and leaves `all`
// untouched when there are none, so callers must test the result before using the box.
bool SolidBounds(const GameObject* g, engine::Bounds& all) {
  bool any = false;
  for (engine::Collider* c : g->GetComponentsInChildren<engine::Collider>()) {
    // A trigger volume would swell the box and shift the aim point away from the body.
    if (c->isTrigger() || !c->isActiveAndEnabled()) continue;
    // The first box replaces what the caller passed in; joining it to a default box could stretch
    // the result.
    if (!any) all = c->bounds();
    else all.Encapsulate(c->bounds());
    any = true;
  }
  return any;
}
}  // namespace

float RadiusOf(const GameObject* g) {
  engine::Bounds b;
  if (!g || !SolidBounds(g, b)) return 0.5f;
  // Extents are half sizes: a box 2 m by 5 m over the ground gives 2.5.
  return std::max(b.extents.x, b.extents.z);
}

Vector3 AimPointOf(const GameObject* g) {
  if (!g) return Vector3::zero;
  engine::Bounds all;
  return SolidBounds(g, all) ? all.center : g->transform()->position() + Vector3::up;
}

std::vector<Threat> Threats(Vector3 from) {
  std::vector<Threat> out;
  for (DamageManager* h : engine::FindObjectsOfType<DamageManager>()) {
    // HP is tested beside isDead, so something at 0 that is not yet marked dead is left out too.
    if (h->isPlayer || h->isDead || h->HP <= 0) continue;
    // A police officer still in his car is part of it.
    if (!h->gameObject()->activeInHierarchy()) continue;
    Threat t = Threat::Of(h->gameObject());
    if (t.kind == Kind::Soldier && !t.armed && h->transform()->parent()) continue;
    t.distance = Flat(t.at, from);
    out.push_back(t);
  }
  for (auto* h : engine::FindObjectsOfType<Varnel::Brawlbots::Health>()) {
    if (h->Dead()) continue;
    // Without this an object carrying both components would be listed twice.
    if (h->GetComponent<DamageManager>()) continue;  // listed above
    Threat t = Threat::Of(h->gameObject());
    t.distance = Flat(t.at, from);
    out.push_back(t);
  }
  return out;
}

}  // namespace app::demo
