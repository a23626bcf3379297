#include "app/demo/pilot.h"

#include "app/demo/threats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "enemies/droids/health.h"
#include "enemies/road/enemy_car.h"
#include "frontend/player_selection.h"
#include "kits/car/car_controller.h"
#include "kits/shooter/third_person_controller.h"
#include "kits/touch/touch_controls.h"
#include "level/main_manager.h"
#include "platform/core/binding.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "player/damage_manager.h"

namespace app::demo {

namespace {

using engine::GameObject;
using engine::Vector3;

// How far the pilot fires from, and how close it drives up to a target.
constexpr float kFireRange = 70;
constexpr float kWalkerStop = 12;
constexpr float kWalkerTooClose = 7;
constexpr float kCareerStop = 25;  // the cannons reach far: no need to drive into a laser
constexpr float kShooterStop = 8;
constexpr float kShooterTooClose = 4;
constexpr float kShooterRoom = 6;  // m between the shooter and the side of its target
// The firearms reach 100 m: a laser car is shot at from where it is seen, standing, rather
// than walked up to into its beam's range.
constexpr float kShooterLaserStop = 40;
// Within this the shooter watches whether its view of the target is clear; a block nearer the
// camera than kInsideView means the camera sits in it.
constexpr float kShooterClearRange = 45;
constexpr float kInsideView = 1;
constexpr float kShooterPointBlank = 2.5f;  // m from a car's side where its shots miss it
constexpr float kVehicleFireRange = 150;
constexpr float kVehicleTooClose = 12;
constexpr float kVehicleBackOff = 14;  // the armed car keeps out of a laser car's stopping distance
// A laser car starts its bursts within 20 m and its beam runs straight along its nose: a
// vehicle keeps out of that range, farther once the bar is down (it never refills); a
// walker, slower than the car, steps out of the beam's line.
constexpr float kLaserKeepOut = 24;
constexpr float kLaserKeepOutHurt = 32;
constexpr float kHurtBar = 70;
// A vehicle facing a laser car it fires at closes in no nearer than this: the two close
// fast, and the keep-out ring is reached soon enough.
constexpr float kLaserStandoff = 45;
constexpr float kLaserApproach = 80;
constexpr double kFleeGivesUp = 2.5;  // s of fleeing that must get it somewhere
constexpr float kApproachPedal = 0.5f;
// The game-over edges stand 190 m out; a vehicle this far out turns back in.
constexpr float kEdgeWatch = 160;
constexpr float kCoastWatch = 135;  // the land ends at 160 m north
constexpr float kBeamHalfWidth = 3.5f;  // m off the nose's line that still gets burnt
constexpr float kPickupDetour = 25;  // a pickup this close wins over an enemy farther away
constexpr double kShotEvery = 0.25;
constexpr double kShooterShotEvery = 0.1;
// Look axis per degree off the target: how fast the shooter's view swings on to it.
constexpr float kAimGain = 0.08f;
constexpr double kPowerEvery = 4;

Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z); }

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

bool Has(const std::string& s, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return s.find(w) != std::string::npos; });
}

}  // namespace

Use UseOfOp(const std::string& full) {
  const std::size_t dot = full.find('.');
  const std::string op = Lower(dot == std::string::npos ? full : full.substr(dot + 1));
  if (Has(op, {"transform"})) return Use::Form;
  // Weapon changes and reloads name a weapon too, but tapping them with FIRE leaves the hands
  // empty for the 1.5 s equip: they are used apart, when firing gets nowhere.
  if (Has(op, {"select", "video", "reward", "pause", "mission", "restart", "home", "next", "resume", "brake",
               "reverse", "nitro", "boost", "release", "nofire", "close", "hide", "previous", "reload"}))
    return Use::Other;
  if (Has(op, {"power", "bite", "roar", "kick"})) return Use::Power;
  if (Has(op, {"fire", "shoot", "weapon", "launch", "gun", "attack", "laser", "missile", "breath", "press"}))
    return Use::Fire;
  return Use::Other;
}

namespace {

// What a control is for, by the operations the scene bound to it (and a held control's
// input name).
Use UseOf(const engine::EventBase& e) {
  for (const auto& l : e.persistent())
    if (Use u = UseOfOp(l->operation); u != Use::Other) return u;
  return Use::Other;
}

bool BoundTo(const engine::Button& b, std::string_view op) {
  for (const auto& l : b.onClick.persistent())
    if (l->operation == op) return true;
  return false;
}

bool Alive(const GameObject* g) { return g && g->activeInHierarchy(); }

// What is left of a target: its hit points or its droid health; a large number when it has none.
int HitPointsOf(const GameObject* g) {
  if (!g) return 1 << 30;
  if (const DamageManager* d = g->GetComponent<DamageManager>()) return d->HP;
  if (const auto* h = g->GetComponent<Varnel::Brawlbots::Health>()) return static_cast<int>(h->health);
  return 1 << 30;
}

// Whether the form's fire controls are on the screen: the level's objective panel keeps
// them hidden for its first seconds.
bool FireShown() {
  for (auto* b : engine::FindObjectsOfType<kits::touch::TouchButton>())
    if (UseOf(b->onDown) == Use::Fire) return true;
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
    if (b->IsInteractable() && UseOf(b->onClick) == Use::Fire) return true;
  return false;
}

}  // namespace

GameObject* Pilot::PlayerForm(const MainManager& m, int mode) {
  const int r = PlayerSelection::material_Index;
  auto pick = [r](const MainManager::ObjList& list) -> GameObject* {
    return r >= 0 && r < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(r)].Get() : nullptr;
  };
  if (mode == static_cast<int>(GameMode::Shooter) && Alive(m.vBotShooter.Get())) return m.vBotShooter.Get();
  switch (m.currentState) {
    case playerstate::robot: return m.Robot.Get();
    case playerstate::car: return m.Car.Get();
    case playerstate::MissileLauncher: return pick(m.MissileLauncherObj);
    case playerstate::Jet: return m.SpaceJet.Get();
    case playerstate::SeaMode: return pick(m.SeaMissileLauncher);
  }
  return nullptr;
}

Pilot::Target Pilot::PickTarget(Vector3 from, bool pickups) const {
  if (mode_ == static_cast<int>(GameMode::Survival)) return PickNearest(from, pickups);
  // What wins the level is points: a kill is worth 500, a destroyed car 200. The cost of a
  // target is the way to it, more for what takes long to destroy or scores less; laser
  // cars come first, as they are also what ends a level soonest.
  Target best;
  float bestCost = 1e30f;
  for (const Threat& th : Threats(from)) {
    if (!th.scores || th.kind == Kind::Pedestrian) continue;
    // Guns on the ground fire level: what flies is out of their reach.
    if (th.flying || th.at.y > from.y + 6) continue;
    float cost = th.distance;
    if (!th.enemy) cost = cost * 2.5f + 30;
    if (th.hp > 600) cost += 400;  // a practice post: last of all
    if (th.kind == Kind::LaserCar) cost *= 0.5f;
    if (th.object == lockedOn_.Get()) cost *= 0.7f;  // no dithering between two
    // Right against the shooter robot a car is out of its firearms' reach (the shots start
    // inside it): one a few metres off is the better target.
    if (mode_ == static_cast<int>(GameMode::Shooter) && th.distance - RadiusOf(th.object) < kShooterPointBlank)
      cost += 60;
    if (cost < bestCost) {
      bestCost = cost;
      best = Target{th.object, th.at, th.distance, true};
    }
  }
  // An armed laser car within reach of the guns is dealt with before any pickup.
  const bool laserNear = best.object && best.object->GetComponent<EnemyCar>() && best.distance < kFireRange;
  if (pickups && !laserNear) {
    // The mini gun's pickup is worth a detour; coins and diamonds only when nothing is to fight.
    for (const char* tag : {"MiniGunParticle", "Coin", "Diamond"}) {
      const bool gun = std::string_view(tag) == "MiniGunParticle";
      for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
        if (Ignored(g) || !Alive(g)) continue;
        const float d = Vector3::Distance(Flat(g->transform()->position()), Flat(from));
        if (best.object && !(gun && d < kPickupDetour)) continue;
        const float cost = gun ? d * 0.6f : d + 1000;
        if (cost < bestCost) {
          bestCost = cost;
          best = Target{g, g->transform()->position(), d, false};
        }
      }
    }
  }
  return best;
}

Pilot::Target Pilot::PickNearest(Vector3 from, bool pickups) const {
  Target best;
  float bestScore = 1e30f;
  auto consider = [&](GameObject* g, bool enemy, float weight) {
    if (!Alive(g)) return;
    const Vector3 at = g->transform()->position();
    const float d = Vector3::Distance(Flat(at), Flat(from));
    const float score = d * weight;
    if (score < bestScore) {
      bestScore = score;
      best = Target{g, at, d, enemy};
    }
  };
  // Enemies first; traffic only when it is much nearer (it scores too).
  for (DamageManager* h : engine::FindObjectsOfType<DamageManager>()) {
    if (h->isPlayer || h->isDead || (!h->isEnemy && !h->isTrafficCar)) continue;
    consider(h->gameObject(), true, h->isEnemy ? 1.0f : 2.5f);
  }
  for (auto* h : engine::FindObjectsOfType<Varnel::Brawlbots::Health>()) {
    if (h->Dead()) continue;
    if (const DamageManager* d = h->GetComponent<DamageManager>(); d && (d->isEnemy || d->isPlayer)) continue;
    consider(h->gameObject(), true, 1.0f);
  }
  for (const char* tag : {"Coin", "Diamond", "MiniGunParticle"}) {
    if (!pickups) break;
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
      if (Ignored(g)) continue;
      const float d = Vector3::Distance(Flat(g->transform()->position()), Flat(from));
      if (d > kPickupDetour && best.object) continue;
      consider(g, false, 0.6f);
    }
  }
  return best;
}

bool Pilot::Ignored(const GameObject* g) const {
  return std::any_of(ignored_.begin(), ignored_.end(), [g](const engine::Ref<GameObject>& r) { return r.Get() == g; });
}

bool Pilot::TapOp(std::string_view op, const char* why) {
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
    if (!BoundTo(*b, op) || !b->IsInteractable()) continue;
    std::string no;
    if (hand_.Tap(b->gameObject(), no)) {
      aim_ = why;
      return true;
    }
  }
  return false;
}

void Pilot::Step(double t, double dt) {
  (void)dt;
  MainManager* m = MainManager::Instance.Get();
  GameObject* form = m ? PlayerForm(*m, mode_) : nullptr;
  if (!Alive(form)) {
    // Between forms (the change animation) or gone: let the stick rest.
    hand_.Axis("Horizontal", 0);
    hand_.Axis("Vertical", 0);
    hand_.Axis("Mouse X", 0);
    return;
  }
  const engine::Vector3 here = form->transform()->position();
  if (lastFormObj_.Get() == form) {
    const float step = Vector3::Distance(here, lastFormPos_);
    if (step < 5) travelled_ += step;  // a larger step is a form change putting it elsewhere
  }
  if (lastFormObj_.Get() != form || Vector3::Distance(here, movedFrom_) > 2) {
    movedFrom_ = here;
    movedAt_ = t;
  }
  lastFormObj_ = form;
  lastFormPos_ = here;
  const int state = static_cast<int>(m->currentState);
  if (state != lastForm_) {
    lastForm_ = state;
    formSince_ = t;
  }
  // A vehicle stuck where it is goes for enemies only: no pickup comes to it.
  const bool pickups = form->GetComponent<kits::shooter::ThirdPersonController>() || !Stuck(t);
  Target target = PickTarget(form->transform()->position(), pickups);
  if (target.enemy) lockedOn_ = target.object;
  // A pickup this form drives through without taking it is left alone from then on.
  if (target.object && !target.enemy && target.distance < 1.5f) {
    if (reachedPickup_.Get() != target.object) {
      reachedPickup_ = target.object;
      reachedAt_ = t;
    } else if (t - reachedAt_ > 2) {
      ignored_.emplace_back(target.object);
      target = PickTarget(form->transform()->position(), pickups);
    }
  }
  if (target.object) {
    aim_ = std::string(target.enemy ? "enemy " : "pickup ") + target.object->name + " at " +
           std::to_string(static_cast<int>(target.distance)) + " m";
    if (target.enemy) aim_ += ", " + std::to_string(HitPointsOf(target.object)) + " hit points left";
  } else {
    aim_ = "nothing in sight";
  }
  drive_.clear();
  Steer(form, target, t);
  if (!drive_.empty()) aim_ += "; " + drive_;
  if (blocked_) aim_ += "; line of fire blocked";
  if (dodging_) {
    aim_ += "; out of a laser car's way";
    ++dodges_;
  }
  Fire(target, form, t);
  ChangeForm(t);
}

Pilot::Laser Pilot::NearestLaser(Vector3 from, float within) {
  Laser best;
  for (const Threat& th : Threats(from)) {
    if (th.kind != Kind::LaserCar || !th.armed || th.distance >= within) continue;
    if (best.object && th.distance >= best.distance) continue;
    const Vector3 nose = Flat(th.object->transform()->forward()).normalized();
    const Vector3 to = Flat(from - th.at);
    best.object = th.object;
    best.at = th.at;
    best.distance = th.distance;
    best.nose = nose;
    best.ahead = Vector3::Dot(nose, to) > 0;
    best.firing = th.firing;
    // Standing, it does not turn after what moves out of its line.
    const auto* agent = th.object->GetComponent<engine::NavMeshAgent>();
    best.held = agent && agent->velocity().magnitude() < 0.5f;
    // Which side of the beam's line `from` is on, and how far off it.
    const float side = Vector3::Cross(nose, to).y;
    best.offLine = std::fabs(side);
    best.side = side >= 0 ? 1.0f : -1.0f;
  }
  return best;
}

Vector3 Pilot::StepOutOf(const Laser& laser) {
  // Right on the line the side it is on flips from frame to frame: keep the way it went.
  float side = laser.side;
  if (laser.object == stepFrom_.Get() && laser.offLine < 1) side = stepSide_;
  stepFrom_ = laser.object;
  stepSide_ = side;
  return Vector3::Cross(Vector3::up, laser.nose) * side;
}

bool Pilot::Hurt() {
  const MainManager* m = MainManager::Instance.Get();
  return m && m->carHealth < kHurtBar;
}

void Pilot::Steer(GameObject* form, const Target& target, double t) {
  const Vector3 pos = form->transform()->position();
  Vector3 goal;
  if (target.object) {
    goal = target.at;
  } else {
    // Nothing seen: the sea trigger where the level shows one, else a round of the streets.
    MainManager* m = MainManager::Instance.Get();
    GameObject* sea = m ? m->SeaViewTrigger.Get() : nullptr;
    if (Alive(sea)) {
      goal = sea->transform()->position();
    } else {
      if (t >= wanderUntil_) {
        ++wander_;
        wanderUntil_ = t + 12;
      }
      static const Vector3 kRound[] = {Vector3(60, 0, 60), Vector3(-60, 0, 60), Vector3(-60, 0, -60),
                                       Vector3(60, 0, -60)};
      goal = kRound[wander_ % 4];
    }
  }
  Vector3 want = Flat(goal - pos);
  const float d = want.magnitude();
  if (want.sqrMagnitude() > 1e-4f) want = want.normalized();
  if (form->GetComponent<kits::shooter::ThirdPersonController>()) {
    // On foot the guns want some room: close in to a few metres, edge up to face it, and
    // step back when right on top of it.
    float pace = 1;
    Vector3 move = want;
    // The shooter's camera looks down a little: its aim reaches the ground not far ahead.
    const bool shooter = mode_ == static_cast<int>(GameMode::Shooter);
    const bool career = mode_ == static_cast<int>(GameMode::Career);
    const bool laserTarget = target.object && target.enemy && target.object->GetComponent<EnemyCar>();
    const float stop = shooter ? (laserTarget ? kShooterLaserStop : kShooterStop) : career ? kCareerStop : kWalkerStop;
    const float tooClose = shooter ? kShooterTooClose : kWalkerTooClose;
    // A car is measured from its side, not its middle: right against it the shots start
    // inside it and hit nothing.
    const float clear = target.object && target.enemy ? d - RadiusOf(target.object) : d;
    if (shooter && target.object && target.enemy && clear < kShooterRoom) {
      // The firearms aim with the view, not the body: walk back from it, the view on it.
      move = (Vector3::Cross(Vector3::up, want) * 0.5f - want).normalized();
      pace = 1;
    } else if (target.object && target.enemy) {
      if (d < tooClose) {
        // Back off sideways: straight back would often push into what stands behind.
        move = (Vector3::Cross(Vector3::up, want) - want).normalized();
        pace = 0.6f;
      } else if (d < stop) {
        // The robot's guns point where it faces: edge up to turn it. The shooter's firearms
        // aim with the camera, which stays behind the body and loses its aim on the move:
        // turn towards it, then stand.
        pace = 0.15f;
        if (shooter) {
          const float off = std::fabs(Vector3::SignedAngle(Flat(form->transform()->forward()), want, Vector3::up));
          pace = off > 6 ? 0.25f : 0.0f;
        }
      }
    }
    // Something between the view and the target (a wall the camera backed into, a car in
    // the way) takes the shots: step sideways, forwards too when the view starts inside it,
    // and try the other side when that does not clear it.
    blocked_ = false;
    if (shooter && target.object && target.enemy && d < kShooterClearRange && aimOff_ < 10) {
      const float at = ViewBlockedAt(form, target.object);
      if (at >= 0) {
        blocked_ = true;
        if (t - lastBlocked_ > 1) {
          blockedSince_ = t;  // a fresh block
        } else if (t - blockedSince_ > 2.5) {
          blockSide_ = -blockSide_;
          blockedSince_ = t;
        }
        lastBlocked_ = t;
        move = Vector3::Cross(Vector3::up, want) * blockSide_;
        if (at < kInsideView) move = (move + want).normalized();
        pace = 1;
      }
    }
    // In the line of a laser car's beam while it burns or while the car stands: a side step
    // out of it, eyes on the target. (A car that drives on turns its nose after the walker:
    // out of a burst a step is all that helps, and close up the room to shoot comes first.)
    // The career robot's cannons fire where its body faces, and a side step turns the body
    // away: with a laser car to shoot at it stands and fights (two hits and it is gone);
    // until the cannons are shown it waits where it is rather than walk into the beam.
    const bool fights = career && laserTarget;
    if (fights) {
      const bool armed = FireShown();
      if (!armed || d < kCareerStop) {
        const float off = std::fabs(Vector3::SignedAngle(Flat(form->transform()->forward()), want, Vector3::up));
        move = want;
        pace = off > 6 ? 0.15f : 0.0f;
      }
    }
    const Laser laser = NearestLaser(pos, kLaserKeepOut);
    if (!fights && laser.object && (laser.firing || laser.held) && laser.ahead && laser.offLine < kBeamHalfWidth && laser.distance > kShooterRoom + 2) {
      move = StepOutOf(laser);
      pace = 1;
      dodging_ = true;
    } else {
      dodging_ = false;
    }
    SteerWalker(form, want, move, pace);
    if (shooter && target.object && target.enemy) AimCamera(form, AimPointOf(target.object));
    else hand_.Axis("Mouse Y", 0);

  } else {
    // Enemy cars burn what sits in front of them with their lasers, and nothing is gained by
    // ramming: a vehicle that gets close breaks away at an angle, then turns back for another pass.
    // Facing it, the car backs off instead, faster than a laser car follows, its guns on it.
    const Vector3 nose = Flat(form->transform()->forward()).normalized();
    const float off = Vector3::SignedAngle(nose, want, Vector3::up);
    const bool armedCar = mode_ == static_cast<int>(GameMode::ArmedCar) || mode_ == static_cast<int>(GameMode::RocketLauncher);
    if (armedCar && target.object && target.enemy && d < kVehicleBackOff && std::fabs(off) < 45 && !Stuck(t)) {
      backOffUntil_ = t + 1.2;
      backOffFrom_ = target.at;
    }
    // A laser car inside the keep-out ring: facing it, back off with the guns on it; else
    // drive away from it, out of its nose's line.
    const Laser laser = NearestLaser(pos, Hurt() ? kLaserKeepOutHurt : kLaserKeepOut);
    dodging_ = false;
    // Fleeing that gets nowhere (boxed in, a wall ahead) only keeps the tail in the beam:
    // it turns round and fights instead, reversing on full lock until the nose is on it.
    if (!laser.object || fleeFrom_.Get() != form) fleeingSince_ = -1;
    if (laser.object && t < fightUntil_) {
      const float offLaser = Vector3::SignedAngle(nose, Flat(laser.at - pos), Vector3::up);
      if (std::fabs(offLaser) > 50) {
        drive_ = "turning to fight";
        hand_.Axis("Vertical", -1);
        hand_.Axis("Horizontal", offLaser > 0 ? -1.0f : 1.0f);
        return;
      }
      backOffUntil_ = std::max(backOffUntil_, t + 0.3);
      backOffFrom_ = laser.at;
    } else if (laser.object && !Stuck(t)) {
      const Vector3 away = Flat(pos - laser.at).normalized();
      const float offAway = Vector3::SignedAngle(nose, away, Vector3::up);
      if (std::fabs(offAway) > 120) {
        backOffUntil_ = std::max(backOffUntil_, t + 0.3);
        backOffFrom_ = laser.at;
        fleeingSince_ = -1;
      } else {
        if (fleeingSince_ < 0) {
          fleeFrom_ = form;
          fleeingSince_ = t;
          fleeStart_ = pos;
        } else if (t - fleeingSince_ > kFleeGivesUp && Vector3::Distance(pos, fleeStart_) < 6) {
          fightUntil_ = t + 6;
          fleeingSince_ = -1;
        } else if (t - fleeingSince_ > kFleeGivesUp) {
          fleeingSince_ = t;
          fleeStart_ = pos;
        }
        dodging_ = true;
        Vector3 flee = away;
        if (laser.ahead && laser.offLine < kBeamHalfWidth) flee = flee + StepOutOf(laser);
        drive_ = "fleeing";
        SteerVehicle(form, flee.normalized(), t);
        return;
      }
    }
    // Facing a laser car within the stand-off distance: back away from it with the guns on
    // it. A car at rest cannot turn, and fixed guns miss a car a few degrees off at 40 m:
    // reversing keeps the wheel turning the nose on to it while the gap holds.
    const bool laserTarget = target.object && target.enemy && target.object->GetComponent<EnemyCar>();
    if (armedCar && laserTarget && d < kLaserStandoff && std::fabs(off) < 60 && t >= noBackUntil_) {
      backOffUntil_ = std::max(backOffUntil_, t + 0.3);
      backOffFrom_ = target.at;
    }
    if (t < backOffUntil_ && t >= noBackUntil_) {
      // Backing, the wheel turns the nose the other way. Not out over the city's edges, and
      // not on against a wall behind: then it drives forward a while.
      const Vector3 back = nose * -1.0f;
      const Vector3 in = InwardsAt(pos);
      const bool outwards = in.sqrMagnitude() > 0 && Vector3::Dot(back, in.normalized()) < 0;
      if (backFrom_.Get() != form || t - backCheckAt_ > 1) {
        const bool stuck = backFrom_.Get() == form && t - backCheckAt_ < 1.5 && Vector3::Distance(pos, backCheckPos_) < 0.6f;
        backFrom_ = form;
        backCheckAt_ = t;
        backCheckPos_ = pos;
        if (stuck) noBackUntil_ = t + 2;
      }
      if (outwards) noBackUntil_ = t + 2;
      if (t >= noBackUntil_) {
        const float offFrom = Vector3::SignedAngle(nose, Flat(backOffFrom_ - pos), Vector3::up);
        drive_ = "backing off";
        hand_.Axis("Vertical", -1);
        hand_.Axis("Horizontal", engine::Mathf::Clamp(-offFrom / 30.0f, -1.0f, 1.0f));
        return;
      }
    }
    if (t >= backOffUntil_) backFrom_ = nullptr;
    if (target.object && target.enemy && d < kVehicleTooClose && t >= breakAwayUntil_ + 1) breakAwayUntil_ = t + 2.5;
    if (t < breakAwayUntil_) want = (Vector3::Cross(Vector3::up, want) - want).normalized();
    const bool standOff = target.object && target.enemy && target.object->GetComponent<EnemyCar>() &&
                          d < kLaserStandoff && std::fabs(off) < 35 && t >= noBackUntil_;
    // Coming at a laser car at full speed, the car is still rolling on into its beam when it
    // starts to back off: it closes in at half pedal.
    const bool closing = armedCar && laserTarget && d < kLaserApproach && std::fabs(off) < 60;
    drive_ = standOff ? "standing off" : t < breakAwayUntil_ ? "breaking away" : closing ? "closing in" : "driving";
    SteerVehicle(form, want, t, standOff ? 0.0f : closing ? kApproachPedal : 1.0f);
  }
}

engine::Transform* Pilot::CameraOf(GameObject* form) {
  if (auto* ctl = form->GetComponent<kits::shooter::ThirdPersonController>())
    if (engine::Transform* c = ctl->cameraTransform.Get()) return c;
  engine::Camera* c = engine::Camera::main();
  return c ? c->transform() : nullptr;
}

float Pilot::ViewBlockedAt(GameObject* form, const GameObject* target) {
  engine::Transform* cam = CameraOf(form);
  if (!cam || !target) return -1;
  const Vector3 from = cam->position();
  const Vector3 to = AimPointOf(target) - from;
  const float reach = to.magnitude();
  if (reach < 0.1f) return -1;
  const auto hits = engine::Physics::RaycastAll(from, to / reach, reach, engine::Physics::DefaultRaycastLayers,
                                                engine::QueryTriggerInteraction::Ignore);
  for (const engine::RaycastHit& h : hits) {
    const engine::Transform* ht = h.collider ? h.collider->transform() : nullptr;
    if (!ht || ht->IsChildOf(form->transform()) || ht->IsChildOf(target->transform())) continue;
    return h.distance;
  }
  return -1;
}

void Pilot::SteerWalker(GameObject* form, Vector3 face, Vector3 want, float pace) {
  // Movement is relative to the camera's heading: turn the camera towards the goal (the
  // look axis) and push the stick in the goal's direction as seen from the camera.
  engine::Transform* cam = CameraOf(form);
  Vector3 camFwd = Flat(cam ? cam->forward() : form->transform()->forward());
  if (camFwd.sqrMagnitude() < 1e-6f) camFwd = Vector3::forward;
  camFwd = camFwd.normalized();
  const Vector3 camRight = Vector3::Cross(Vector3::up, camFwd);
  const float angle = Vector3::SignedAngle(camFwd, face, Vector3::up);
  hand_.Axis("Mouse X", engine::Mathf::Clamp(angle * 0.05f, -1.0f, 1.0f));
  hand_.Axis("Horizontal", engine::Mathf::Clamp(Vector3::Dot(want, camRight) * pace, -1.0f, 1.0f));
  hand_.Axis("Vertical", engine::Mathf::Clamp(Vector3::Dot(want, camFwd) * pace, -1.0f, 1.0f));
}

void Pilot::AimCamera(GameObject* form, Vector3 point) {
  // The firearms shoot at what the camera's centre looks at: turn and tilt the view until
  // its centre ray passes through the target.
  engine::Transform* cam = CameraOf(form);
  if (!cam) return;
  const Vector3 to = point - cam->position();
  const Vector3 fwd = cam->forward();
  const float yaw = Vector3::SignedAngle(Flat(fwd), Flat(to), Vector3::up);
  const float pitchNow = std::asin(engine::Mathf::Clamp(fwd.y, -1.0f, 1.0f)) * 57.29578f;
  const float pitchWant = std::atan2(to.y, Flat(to).magnitude()) * 57.29578f;
  hand_.Axis("Mouse X", engine::Mathf::Clamp(yaw * kAimGain, -1.0f, 1.0f));
  // The look axis up raises the view.
  hand_.Axis("Mouse Y", engine::Mathf::Clamp((pitchWant - pitchNow) * kAimGain, -1.0f, 1.0f));
  aimOff_ = Vector3::Angle(fwd, to);
}

Vector3 Pilot::InwardsAt(Vector3 pos) const {
  const bool toSea = mode_ == static_cast<int>(GameMode::RocketLauncher);
  return Vector3(pos.x > kEdgeWatch ? -1.0f : pos.x < -kEdgeWatch ? 1.0f : 0.0f, 0,
                 pos.z < -kEdgeWatch ? 1.0f : !toSea && pos.z > kCoastWatch ? -1.0f : 0.0f);
}

void Pilot::SteerVehicle(GameObject* form, Vector3 want, double t, float throttle) {
  const Vector3 pos = form->transform()->position();
  // East, west and south the city ends in a drop that fails the level, north in the sea:
  // near them, whatever the vehicle is after, it turns back in. (The rocket launcher's
  // level is the one with a way out to sea.)
  const Vector3 in = InwardsAt(pos);
  if (in.sqrMagnitude() > 0 && Vector3::Dot(want, in.normalized()) < 0.5f) want = (want + in.normalized() * 2).normalized();
  const Vector3 fwd = Flat(form->transform()->forward()).normalized();
  const float angle = Vector3::SignedAngle(fwd, want, Vector3::up);
  // Stuck against something for a second: back off with the wheel the other way.
  // (Only while the pedal is down: a car held at rest is not stuck.)
  if (throttle <= 0) lastPosAt_ = t, lastPos_ = pos;
  if (t - lastPosAt_ >= 1) {
    if (Vector3::Distance(pos, lastPos_) < 0.8f && t > reverseUntil_ + 1) reverseUntil_ = t + 1.2;
    lastPos_ = pos;
    lastPosAt_ = t;
  }
  if (t < reverseUntil_) {
    drive_ += ", reversing out";
    hand_.Axis("Vertical", -1);
    hand_.Axis("Horizontal", angle > 0 ? -1.0f : 1.0f);
    return;
  }
  hand_.Axis("Horizontal", engine::Mathf::Clamp(angle / 30.0f, -1.0f, 1.0f));
  // Slow down for sharp turns; a flying form also turns on the look axis.
  hand_.Axis("Vertical", std::min(throttle, std::fabs(angle) > 100 ? 0.4f : 1.0f));
  hand_.Axis("Mouse X", engine::Mathf::Clamp(angle / 45.0f, -1.0f, 1.0f));
}

void Pilot::Fire(const Target& target, GameObject* form, double t) {
  const bool walker = form->GetComponent<kits::shooter::ThirdPersonController>() != nullptr;
  const bool inRange = target.object && target.enemy && target.distance < (walker ? kFireRange : kVehicleFireRange);
  float off = 180;
  if (target.object) {
    const Vector3 to = Flat(target.at - form->transform()->position());
    off = std::fabs(Vector3::SignedAngle(Flat(form->transform()->forward()), to, Vector3::up));
  }
  // A vehicle that cannot get moving fires where it points anyway, as a player would.
  // The robot's cannons and the car's guns fire straight ahead: they wait until it points at
  // the target. The shooter's firearms aim with the camera.
  const bool shooter = mode_ == static_cast<int>(GameMode::Shooter);
  const float cone = mode_ == static_cast<int>(GameMode::Career) ? 12.0f : 35.0f;
  if (shooter && walker) off = aimOff_ * 5;  // the camera's ray must pass through it: 7 degrees
  const bool ahead = inRange && (off < cone || (walker && target.distance < 8) || (!walker && Stuck(t)));
  if (inRange) {
    char note[96];
    std::snprintf(note, sizeof note, "; %d deg off%s, %.1f m above", static_cast<int>(off), ahead ? ", firing" : "",
                  target.at.y - form->transform()->position().y);
    aim_ += note;
  }
  // Held fire controls of the touch kit: down while a target is ahead.
  for (auto* b : engine::FindObjectsOfType<kits::touch::TouchButton>()) {
    const std::string name = Lower(b->buttonName);
    const bool fires = UseOf(b->onDown) == Use::Fire || (b->onDown.persistentCount() == 0 && Has(name, {"fire", "shoot"}));
    if (!fires) continue;
    if (ahead) {
      std::string no;
      hand_.Hold(b->gameObject(), no);
    } else {
      hand_.Let(b->gameObject());
    }
  }
  if (!ahead) return;
  // Firing with nothing to show for it: reload, or try the next weapon, as a player would.
  const int hp = HitPointsOf(target.object);
  if (target.object != progressTarget_.Get() || hp < progressHp_) {
    progressTarget_ = target.object;
    progressHp_ = hp;
    progressAt_ = t;
  } else if (t - progressAt_ > 5) {
    progressAt_ = t;
    const bool reload = (switches_++ % 2) == 0;
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
      if (!b->IsInteractable()) continue;
      bool match = false;
      for (const auto& l : b->onClick.persistent()) {
        const std::string op = Lower(l->operation);
        match = match || (reload ? Has(op, {"reload"}) : Has(op, {"nextweapon", "next_weapon", "nextgun"}));
      }
      std::string no;
      if (match && hand_.Tap(b->gameObject(), no)) {
        aim_ = reload ? "reload" : "next weapon";
        return;
      }
    }
  }
  std::vector<engine::Button*> fire, power;
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
    if (!b->IsInteractable()) continue;
    if (b->GetComponent<kits::touch::TouchButton>()) continue;  // held, above
    const Use u = UseOf(b->onClick);
    if (u == Use::Fire) fire.push_back(b);
    if (u == Use::Power) power.push_back(b);
  }
  std::string no;
  if (!power.empty() && t >= nextPower_) {
    engine::Button* b = power[static_cast<std::size_t>(powerTurn_++) % power.size()];
    if (hand_.Tap(b->gameObject(), no)) {
      ++powers_;
      nextPower_ = t + kPowerEvery;
      return;  // one finger a frame is plenty
    }
  }
  if (!fire.empty() && t >= nextShot_) {
    engine::Button* b = fire[static_cast<std::size_t>(fireTaps_) % fire.size()];
    if (hand_.Tap(b->gameObject(), no)) ++fireTaps_;
    // A firearm takes a tap a shot: tapped as fast as fingers go.
    nextShot_ = t + (shooter ? kShooterShotEvery : kShotEvery);
  }
}

bool Pilot::Stuck(double t) const { return t - movedAt_ > 6; }

void Pilot::ChangeForm(double t) {
  // Only where the player may change form; rocket-launcher, shooter and armed-car levels
  // keep theirs (their form buttons are hidden anyway).
  // The career level is won on foot: the robot's arm cannons destroy a laser car in two
  // hits, sooner than any other form can.
  if (mode_ != static_cast<int>(GameMode::Survival)) return;
  if (t < nextFormTry_) return;
  MainManager* m = MainManager::Instance.Get();
  if (!m) return;
  const double in = t - formSince_;
  bool tapped = false;
  switch (m->currentState) {
    case playerstate::robot:
      // Robot → launcher → robot → car → robot → launcher ...
      if (in >= 6) {
        tapped = formPlan_ % 2 == 0 ? TapOp("MainManager.TransformToMissileLauncher", "to the launcher")
                                    : TapOp("MainManager.TransformFunction", "to the car");
        if (tapped) ++formPlan_;
      }
      break;
    case playerstate::MissileLauncher:
      if (in >= 40 || (in >= 8 && Stuck(t))) tapped = TapOp("MainManager.TransformToRobot", "back to the robot");
      break;
    case playerstate::car:
      if (in >= 15 || (in >= 8 && Stuck(t))) tapped = TapOp("MainManager.TransformFunction", "back to the robot");
      break;
    case playerstate::Jet:
      if (in >= 15) tapped = TapOp("MainManager.TransformToRobot", "back to the robot");
      break;
    case playerstate::SeaMode: break;
  }
  if (tapped) {
    ++formChanges_;
    nextFormTry_ = t + 3;  // the change takes its time
  } else {
    nextFormTry_ = t + 0.5;
  }
}

}  // namespace app::demo
