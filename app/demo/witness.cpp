#include "app/demo/witness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/demo/pilot.h"
#include "app/demo/threats.h"
#include "enemies/road/enemy_car.h"
#include "kits/shooter/shooter_character.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "player/damage_manager.h"
#include "player/health_manager.h"

namespace app::demo {

namespace {

using engine::GameObject;
using engine::Vector3;

// The game-over walls stand at this distance from the centre on every side.
constexpr float kEdge = 190;
// The streets are at 0; the coast's beach and the sea floor not this deep.
constexpr float kBelowGround = -10;

std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.0f", v);
  return b;
}

const char* FormName(playerstate s) {
  switch (s) {
    case playerstate::robot: return "robot";
    case playerstate::car: return "car";
    case playerstate::MissileLauncher: return "launcher";
    case playerstate::Jet: return "space ship";
    case playerstate::SeaMode: return "sea launcher";
  }
  return "?";
}

}  // namespace

void Witness::Hurt(const std::string& by, float amount, double t) {
  Drops& d = by_[by];
  d.total += amount;
  d.last = t;
  lastBy_ = by;
  lastAt_ = t;
}

std::string Witness::NearestShooter(Vector3 at) const {
  const Threat* best = nullptr;
  const std::vector<Threat> all = Threats(at);
  for (const Threat& th : all)
    if (th.armed && (!best || th.distance < best->distance)) best = &th;
  return best ? best->Label() : std::string("someone unseen");
}

void Witness::Watch(double t) {
  MainManager* m = MainManager::Instance.Get();
  GameObject* form = m ? Pilot::PlayerForm(*m, mode_) : nullptr;
  if (!m || !form) return;
  // The end of a level hides the forms in the frame of the fatal blow: the pools are read
  // all the same, the place only while the form is shown.
  if (form->activeInHierarchy()) {
    form_ = mode_ == static_cast<int>(GameMode::Shooter) ? "shooter robot" : FormName(m->currentState);
    at_ = form->transform()->position();
    tilt_ = Vector3::Angle(form->transform()->up(), Vector3::up);
  }

  const kits::shooter::ShooterCharacter* kit = HealthManager::KitHealthOf(form);
  const DamageManager* dm = form->GetComponent<DamageManager>();
  const float k = kit ? kit->currentHealth() : 200;
  const float h = dm ? static_cast<float>(dm->HP) : k;
  const float b = m->carHealth;
  // A form change shows another body's pools: no blow in that.
  const bool sameForm = form == form_obj_;
  form_obj_ = form;
  if (seen_) {
    // The two pools mirror each other within the frame: one blow shows in both, once.
    const float drop = sameForm ? std::max(kit_ - k, hp_ - h) : 0.0f;
    if (drop > 0.01f) {
      GameObject* kitBy = kit ? kit->lastDamageSender.Get() : nullptr;
      GameObject* hpBy = dm ? dm->LatestHit.Get() : nullptr;
      GameObject* by = kitBy != kitSender_ ? kitBy : hpBy != hpSender_ ? hpBy : nullptr;
      std::string who;
      if (by) who = Threat::Of(by).Label();
      else if (!lastBy_.empty() && t - lastAt_ < 3) who = lastBy_;
      else who = NearestShooter(at_);
      Hurt(who, drop, t);
    }
    if (bar_ - b > 0.01f) {
      // The beam: the nearest laser car with its laser on.
      const EnemyCar* best = nullptr;
      float bestD = 1e9f;
      for (const EnemyCar* c : engine::FindObjectsOfType<EnemyCar>()) {
        if (!c->canFire) continue;
        const float d = Vector3::Distance(c->transform()->position(), at_);
        if (d < bestD) {
          bestD = d;
          best = c;
        }
      }
      // A beam seen from no car this frame is the one that burnt last.
      if (best) lastLaser_ = "the laser of " + Threat::Of(best->gameObject()).Label();
      Hurt(lastLaser_.empty() ? std::string("a laser") : lastLaser_, bar_ - b, t);
    }
  }
  kitSender_ = kit ? kit->lastDamageSender.Get() : nullptr;
  hpSender_ = dm ? dm->LatestHit.Get() : nullptr;
  seen_ = true;
  kit_ = k;
  hp_ = h;
  bar_ = b;
  health_ = std::min(k, h);
}

std::string Witness::LossCause() const {
  std::string cause;
  const bool dead = health_ <= 0 || bar_ <= 0;
  // The form's middle stops short of the wall by half its length.
  if (std::fabs(at_.x) > kEdge - 5 || std::fabs(at_.z) > kEdge - 5) {
    cause = "the " + form_ + " went over the map's edge at (" + Num(at_.x) + ", " + Num(at_.z) + ")";
  } else if (at_.y < kBelowGround) {
    cause = "the " + form_ + " was pressed through the ground at (" + Num(at_.x) + ", " + Num(at_.z) +
            ") and fell to the floor under the map";
  } else if (bar_ <= 0) {
    cause = "the health bar ran out";
  } else if (dead) {
    cause = "health 0";
  } else {
    return {};
  }
  // Who did it: the last blow, then the largest shares.
  const std::string& last = bar_ <= 0 && !lastLaser_.empty() ? lastLaser_ : lastBy_;
  if (dead && !last.empty()) cause += " after " + last;
  std::vector<std::pair<std::string, float>> shares;
  for (const auto& [who, d] : by_)
    if (d.total >= 1) shares.emplace_back(who, d.total);
  std::sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (!shares.empty()) {
    cause += " (damage taken:";
    for (std::size_t i = 0; i < shares.size() && i < 3; ++i)
      cause += (i ? ", " : " ") + Num(shares[i].second) + " from " + shares[i].first;
    cause += ")";
  }
  return cause;
}

std::string Witness::Status(double t) const {
  char b[160];
  std::snprintf(b, sizeof b, "t=%.1f %s at (%.0f, %.1f, %.0f) tilt %.0f health %.0f bar %.0f", t, form_.c_str(), at_.x,
                at_.y, at_.z, tilt_, health_, bar_);
  std::string s = b;
  std::vector<Threat> near = Threats(at_);
  std::sort(near.begin(), near.end(), [](const Threat& a, const Threat& c) { return a.distance < c.distance; });
  int n = 0;
  for (const Threat& th : near) {
    if (th.distance > 80 || n >= 5) break;
    s += n++ ? ", " : "; near: ";
    s += th.Label() + " " + Num(th.distance) + " m";
    if (th.firing) s += " firing";
  }
  return s;
}

}  // namespace app::demo
