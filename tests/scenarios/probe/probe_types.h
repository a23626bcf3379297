// Test-only types for script tests: overloads, records, enumerations, lists, references,
// a template field and process-wide values, and a scene ("Probe") that carries them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"

namespace probe {

enum class DamageType { Bullet = 0, Explosion = 1, Fall = 2 };
// Names and numbers are repeated by hand, so a change to the enumerators must be made here too.
FS_ENUM(DamageType, {"Bullet", 0}, {"Explosion", 1}, {"Fall", 2})

struct DamagePack {
  int amount = 0;
  engine::Ref<engine::GameObject> from;
  DamagePack() = default;
  DamagePack(int a, engine::GameObject* f) : amount(a), from(f) {}
};
FS_RECORD(DamagePack)

struct DamageInfo {
  DamageType type = DamageType::Bullet;
  int amount = 0;
  DamageInfo() = default;
  DamageInfo(DamageType t, int a) : type(t), amount(a) {}
};
FS_RECORD(DamageInfo)

class Robot : public engine::MonoBehaviour {
  FS_OBJECT(Robot, engine::MonoBehaviour)
  int hp = 100;
  float speed = 1.5f;
  std::vector<int> pointsToScore{10, 20, 30};
  DamageType lastDamage = DamageType::Bullet;
  int modeAsInt = 0;  // holds a DamageType value
  engine::Ref<engine::GameObject> follow;
  std::vector<engine::Ref<engine::GameObject>> waypoints;
  engine::TemplateRef prefab = nullptr;
  engine::Vector3 home;
  // Overwritten by every Hit, Take, Aim and Push, so it tells about the latest call only; Twice
  // and Sum leave it alone.
  std::string last;
  // Shared by all Robots and not reset by BuildProbe, so a changed value outlives the scene.
  static inline int LevelNum = 1;
  static inline int modeIndex = 0;

  void Hit(int d) { hp -= d; last = "int"; }
  // Doubled, then truncated: 1.6 takes 3. Hit(1) takes 1 but Hit(1.0f) takes 2, so hp also shows
  // which overload ran.
  void Hit(float d) { hp -= static_cast<int>(d * 2); last = "float"; }
  void Take(const DamagePack& p) { hp -= p.amount; last = p.from ? p.from->name : "none"; }
  void Take(const DamageInfo& i) { hp -= i.amount; lastDamage = i.type; last = "info"; }
  void Aim(engine::GameObject* g) { last = g ? g->name : "none"; }
  void Aim(Robot* r) { last = r ? r->name() : "none"; }
  // std::to_string gives a float six decimals: Push(1, 2.5f) leaves "1/2.500000", while Push(2.5f,
  // 1) leaves "2.500000/1".
  void Push(int a, float b) { last = std::to_string(a) + "/" + std::to_string(b); }
  void Push(float a, int b) { last = std::to_string(a) + "/" + std::to_string(b); }
  int Twice(int x) const { return 2 * x; }
  static int Sum(int a, int b) { return a + b; }
};

void RegisterProbeScene();

}  // namespace probe
