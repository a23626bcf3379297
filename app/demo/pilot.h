// The demo's pilot in a level: finds the player's current form, picks the nearest enemy
// (or a pickup on the way), steers there with the stick, fires with whatever weapon and
// power buttons the form's canvas shows, and changes form now and then where the level
// allows it. Everything goes through the Hand: it never calls a game operation itself.
#pragma once

#include <string>
#include <vector>

#include "app/demo/hand.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

class MainManager;

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace app::demo {

// What a control is for, by an operation the scene bound to it ("ShooterManager.Shoot").
enum class Use { Other, Fire, Power, Form };
Use UseOfOp(const std::string& operation);

class Pilot {
 public:
  Pilot(Hand& hand, int mode) : hand_(hand), mode_(mode) {}

  // Decides the input of the coming frame; `t` is the game time since the level started.
  void Step(double t, double dt);
  // What it went for last, for the log ("enemy Droid3 at 12 m").
  const std::string& aim() const { return aim_; }
  // Taps on push fire controls (what they fired is the weapons' own count) and on powers.
  int fireTaps() const { return fireTaps_; }
  int powers() const { return powers_; }
  int formChanges() const { return formChanges_; }
  float travelled() const { return travelled_; }  // metres the player's forms moved
  int dodges() const { return dodges_; }  // frames spent out of a laser car's way

  // The object of the player's current form, or null.
  static engine::GameObject* PlayerForm(const MainManager& m, int mode);

 private:
  struct Target {
    engine::GameObject* object = nullptr;
    engine::Vector3 at;
    float distance = 0;
    bool enemy = false;
  };
  // The nearest armed laser car within `within` m, and where `from` stands to its beam.
  struct Laser {
    engine::GameObject* object = nullptr;
    engine::Vector3 at, nose;
    float distance = 0;
    bool ahead = false;  // in front of its nose
    bool firing = false; // its beam is on
    bool held = false;   // it stands (its nose does not follow)
    float offLine = 0;   // m off the line its nose points along
    float side = 1;      // which side of that line
  };
  static Laser NearestLaser(engine::Vector3 from, float within);
  // Square off the beam's line, away from it.
  engine::Vector3 StepOutOf(const Laser& laser);
  // The health bar (what lasers drain, never refilled in a level) is down.
  static bool Hurt();
  Target PickTarget(engine::Vector3 from, bool pickups) const;
  // The plain rule of the launcher and survival levels: the nearest enemy, a pickup near it.
  Target PickNearest(engine::Vector3 from, bool pickups) const;
  bool Ignored(const engine::GameObject* g) const;
  void Steer(engine::GameObject* form, const Target& target, double t);
  // The camera turns to `face`; the stick pushes towards `want` at `pace` (0..1).
  void SteerWalker(engine::GameObject* form, engine::Vector3 face, engine::Vector3 want, float pace);
  static engine::Transform* CameraOf(engine::GameObject* form);
  // How far from the camera the first thing between it and `target` is; -1 when the view is clear.
  static float ViewBlockedAt(engine::GameObject* form, const engine::GameObject* target);
  void AimCamera(engine::GameObject* form, engine::Vector3 point);
  // Which way is back in from the city's edges (and the coast) at `pos`; zero well inside.
  engine::Vector3 InwardsAt(engine::Vector3 pos) const;
  // `throttle` caps the pedal (0: coast).
  void SteerVehicle(engine::GameObject* form, engine::Vector3 want, double t, float throttle = 1);
  void Fire(const Target& target, engine::GameObject* form, double t);
  void ChangeForm(double t);
  bool TapOp(std::string_view op, const char* why);
  // The form has not got 2 m away from where it was for some seconds.
  bool Stuck(double t) const;

  Hand& hand_;
  int mode_;
  std::string aim_;
  std::string drive_;  // what the vehicle's pedals are doing this frame, for the trace
  int fireTaps_ = 0;
  int powers_ = 0;
  int formChanges_ = 0;
  float travelled_ = 0;
  engine::Ref<engine::GameObject> lastFormObj_;
  engine::Vector3 lastFormPos_;
  double nextShot_ = 0;
  double nextPower_ = 0;
  int powerTurn_ = 0;
  double formSince_ = 0;
  int lastForm_ = -1;
  int formPlan_ = 0;
  double nextFormTry_ = 0;
  // Getting unstuck: where the form was a moment ago, and a reverse until this time.
  engine::Vector3 lastPos_;
  double lastPosAt_ = 0;
  double reverseUntil_ = -1;
  double breakAwayUntil_ = -10;  // a vehicle too close to an enemy drives off until then
  double backOffUntil_ = -10;  // the vehicle reverses from what is ahead until then
  engine::Vector3 backOffFrom_;
  // Whether backing off gets anywhere: the form and where it was at the last check.
  engine::Ref<engine::GameObject> backFrom_;
  engine::Vector3 backCheckPos_;
  double backCheckAt_ = -10;
  // Fleeing a laser car: since when and from where; when it got nowhere, it fights until then.
  engine::Ref<engine::GameObject> fleeFrom_;
  double fleeingSince_ = -1;
  engine::Vector3 fleeStart_;
  double fightUntil_ = -10;
  double noBackUntil_ = -10;  // backing got nowhere (or would leave the city): forward until then
  engine::Ref<engine::GameObject> stepFrom_;  // the laser car it stepped out of the way of last
  float stepSide_ = 1;
  bool blocked_ = false;  // something stands between the view and the target this frame
  double blockedSince_ = -10;  // on this side
  double lastBlocked_ = -10;
  float blockSide_ = 1;
  bool dodging_ = false;  // out of a laser car's way this frame
  int dodges_ = 0;
  engine::Vector3 movedFrom_;
  double movedAt_ = 0;
  // Whether firing hurts: the target and its hit points when they last dropped.
  engine::Ref<engine::GameObject> progressTarget_;
  int progressHp_ = 0;
  double progressAt_ = 0;
  int switches_ = 0;
  engine::Ref<engine::GameObject> reachedPickup_;
  double reachedAt_ = 0;
  std::vector<engine::Ref<engine::GameObject>> ignored_;
  engine::Ref<engine::GameObject> lockedOn_;  // the enemy it went for last
  float aimOff_ = 180;  // degrees between the shooter's view and its target

  int wander_ = 0;
  double wanderUntil_ = 0;
};

}  // namespace app::demo
