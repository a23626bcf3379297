/*
 * Makes the probe types reachable by name and builds the scene that holds them. The registrations
 * describe how records are made and printed and which fields and methods a Robot offers.
 * BuildProbe then creates two Robots, points one at its neighbours, and gives its buttons a
 * listener named by the string "Robot.Hit", which has to match the name registered here.
 * RegisterProbeScene only hands BuildProbe to the scene registry, so it must run before the scene
 * is asked for.
 */
#include "tests/scenarios/probe/probe_types.h"

#include "platform/core/template.h"
#include "platform/scenes/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace probe {

using engine::GameObject;

FS_RECORD_DEFINE(DamagePack) {
  r.Ctor<int, GameObject*>();
  // A null `from` is tested before Path() is called through it: an amount of 5 without one prints
  // "DamagePack(5 none)".
  r.Print([](const DamagePack& p) {
    return "DamagePack(" + std::to_string(p.amount) + " " + (p.from ? p.from->Path() : std::string("none")) + ")";
  });
}
FS_RECORD_DEFINE(DamageInfo) {
  r.Ctor<DamageType, int>();
  r.Print([](const DamageInfo& i) {
    // The null pointer is never read; its type alone picks the DamageType table. Fall with 3
    // prints "DamageInfo(Fall 3)".
    return std::string("DamageInfo(") + FsEnumInfo(static_cast<DamageType*>(nullptr)).NameOf(static_cast<int>(i.type)) +
           " " + std::to_string(i.amount) + ")";
  });
}

FS_REGISTER(Robot) {
  t.Namespace("Probe.Arena");
  t.Field("hp", &Robot::hp);
  t.Field("speed", &Robot::speed);
  t.Field("pointsToScore", &Robot::pointsToScore);
  t.Field("lastDamage", &Robot::lastDamage);
  t.FieldAsEnum("modeAsInt", &Robot::modeAsInt, static_cast<DamageType*>(nullptr));
  t.Field("follow", &Robot::follow);
  t.Field("waypoints", &Robot::waypoints);
  t.Field("prefab", &Robot::prefab);
  t.Field("home", &Robot::home);
  t.Field("last", &Robot::last);
  t.Static("LevelNum", &Robot::LevelNum);
  t.Static("modeIndex", &Robot::modeIndex);
  // The cast picks one overload, since &Robot::Hit alone is ambiguous. Both go under one name,
  // leaving the arguments to tell them apart.
  t.Op("Hit", static_cast<void (Robot::*)(int)>(&Robot::Hit));
  t.Op("Hit", static_cast<void (Robot::*)(float)>(&Robot::Hit));
  t.Op("Take", static_cast<void (Robot::*)(const DamagePack&)>(&Robot::Take));
  t.Op("Take", static_cast<void (Robot::*)(const DamageInfo&)>(&Robot::Take));
  t.Op("Aim", static_cast<void (Robot::*)(GameObject*)>(&Robot::Aim));
  t.Op("Aim", static_cast<void (Robot::*)(Robot*)>(&Robot::Aim));
  t.Op("Push", static_cast<void (Robot::*)(int, float)>(&Robot::Push));
  t.Op("Push", static_cast<void (Robot::*)(float, int)>(&Robot::Push));
  t.Op("Twice", &Robot::Twice);
  t.StaticOp("Sum", &Robot::Sum);
}

namespace {

// Anchors and pivot at zero make `pos` the lower left corner, so "Open" spans 100 to 200 across
// and 100 to 150 up.
GameObject* Rect(const std::string& name, GameObject* parent, engine::Vector2 pos, engine::Vector2 size) {
  GameObject* g = GameObject::Create(name, parent->transform());
  auto* rt = engine::RectTransform::Of(g);
  rt->SetAnchors({0, 0}, {0, 0});
  rt->pivot = {0, 0};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return g;
}

void BuildProbe(engine::Scene&) {
  // Static, so building the scene again reuses the first registration.
  static const engine::Template* shell = engine::Templates::Register("Shell", [] { return GameObject::Create("Shell"); });
  GameObject* arena = GameObject::Create("Arena");
  GameObject* wall = GameObject::Create("Wall", arena->transform());
  auto* robot = GameObject::Create("Robot", arena->transform())->AddComponent<Robot>();
  GameObject* dummyGo = GameObject::Create("Dummy", arena->transform());
  dummyGo->AddComponent<Robot>();
  dummyGo->SetActive(false);
  robot->follow = dummyGo;
  robot->waypoints = {wall, dummyGo};
  robot->prefab = shell;

  // A UI: a button, a hidden one, and one under an overlay that catches the pointer.
  GameObject* canvas = GameObject::Create("Canvas");
  engine::RectTransform::Of(canvas);
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::GraphicRaycaster>();
  auto addButton = [&](const std::string& n, engine::Vector2 pos) {
    GameObject* b = Rect(n, canvas, pos, {100, 50});
    b->AddComponent<engine::Image>();
    b->AddComponent<engine::Button>()->onClick.AddPersistentListener(robot, "Robot.Hit", {engine::Value::Int(1)});
    return b;
  };
  addButton("Open", {100, 100});
  addButton("Hidden", {300, 100})->SetActive(false);
  addButton("Covered", {500, 100});
  // Spans 450 to 650 by 50 to 250, enclosing "Covered" (500 to 600 by 100 to 150) and clear of the
  // other two.
  Rect("Overlay", canvas, {450, 50}, {200, 200})->AddComponent<engine::Image>();
}

}  // namespace

void RegisterProbeScene() { engine::SceneRegistry::Register("Probe", -1, BuildProbe); }

}  // namespace probe
