// Small droid scenes: a level controller with the player's forms, a ground, and droids put
// together the way the brain expects (root with body, motor, weapon and hit points; a brain
// child with the eye and the spotting volume; behaviours beside the brain).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "enemies/droids/ai.h"
#include "enemies/droids/controllers.h"
#include "enemies/droids/droid_animator.h"
#include "enemies/droids/health.h"
#include "enemies/droids/motors.h"
#include "enemies/droids/sight.h"
#include "enemies/droids/weapons.h"
#include "frontend/player_selection.h"
#include "level/main_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace droidtest {

using namespace engine;
using namespace Varnel::Brawlbots;

// One physics step per frame keeps motors and behaviours in lock-step.
inline constexpr double kFrame = 0.02;

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The level controller's form objects: each tagged "Player" with a 2 x 2 x 4 box and a
// kinematic body. Only the current form is shown.
struct Level {
  MainManager* mm = nullptr;
  GameObject* robot = nullptr;
  GameObject* car = nullptr;
  GameObject* jet = nullptr;
  std::vector<GameObject*> launchers;

  void Build(Vector3 at = {0, 1, 20}) {
    GameObject* holder = GameObject::Create("Level");
    holder->SetActive(false);  // its own start-up is not what these scenes test
    mm = holder->AddComponent<MainManager>();
    MainManager::Instance = mm;
    robot = Form("Robot", at);
    car = Form("Car", at);
    jet = Form("SpaceJet", at);
    mm->Robot = robot;
    mm->Car = car;
    mm->SpaceJet = jet;
    for (int i = 0; i < 3; ++i) {
      launchers.push_back(Form("MissileLauncher" + std::to_string(i), at));
      mm->MissileLauncherObj.emplace_back(launchers.back());
    }
    Show(playerstate::robot);
  }
  static GameObject* Form(const std::string& name, Vector3 at) {
    GameObject* g = GameObject::Create(name);
    g->tag = "Player";
    g->transform()->SetPosition(at);
    g->AddComponent<BoxCollider>()->SetSize({2, 2, 4});
    Rigidbody* rb = g->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    return g;
  }
  GameObject* FormFor(playerstate s) const {
    switch (s) {
      case playerstate::robot: return robot;
      case playerstate::car: return car;
      case playerstate::Jet: return jet;
      case playerstate::MissileLauncher: return launchers[static_cast<std::size_t>(PlayerSelection::material_Index)];
      default: return nullptr;
    }
  }
  // The form change as the level does it: the state and the shown object together.
  void Show(playerstate s) {
    mm->currentState = s;
    GameObject* shown = FormFor(s);
    for (GameObject* g : {robot, car, jet}) g->SetActive(g == shown);
    for (GameObject* g : launchers) g->SetActive(g == shown);
  }
  GameObject* current() const { return FormFor(mm->currentState); }
};

inline GameObject* Ground() {
  GameObject* g = GameObject::Create("Ground");
  g->transform()->SetPosition({0, -0.5f, 0});
  g->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
  return g;
}

inline GameObject* Wall(Vector3 at, Vector3 size) {
  GameObject* g = GameObject::Create("Wall");
  g->transform()->SetPosition(at);
  g->AddComponent<BoxCollider>()->SetSize(size);
  return g;
}

// The parts of one droid.
struct Droid {
  GameObject* root = nullptr;
  GameObject* brainObject = nullptr;
  Rigidbody* body = nullptr;
  Animator* animator = nullptr;
  AI* ai = nullptr;
  AISight* sight = nullptr;
  SphereCollider* spotting = nullptr;

  template <class T> T* Root() const { return root->GetComponent<T>(); }
  template <class T> T* Brain() const { return brainObject->GetComponent<T>(); }

  // Straight to "Base Layer.Active", as if the wake-up had played.
  void WakeNow() const {
    animator->SetBool("active", true);
    animator->Play("Base Layer.Active");
  }
};

// What goes on the root between the body and the brain, and what goes beside the brain.
// Both run inside the construction scope, so fields set there are seen when things wake.
struct DroidSpec {
  Vector3 position = {0, 1, 0};
  bool kinematic = true;  // stays where it is put unless a test wants the motor to move it
  bool gravity = false;
  float spottingRadius = 5;
  std::function<void(GameObject* root)> rootParts = nullptr;
  std::function<void(GameObject* brain)> brainParts = nullptr;
};

inline Droid MakeDroid(const DroidSpec& droidSpec) {
  Engine* e = Engine::Current();
  e->BeginConstruction();
  Droid d;
  d.root = GameObject::Create("Droid");
  d.root->transform()->SetPosition(droidSpec.position);
  d.animator = d.root->AddComponent<Animator>();
  d.animator->SetController(MakeDroidAnimatorController(0.5f, 0.5f));
  d.root->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
  d.body = d.root->AddComponent<Rigidbody>();
  d.body->SetIsKinematic(droidSpec.kinematic);
  d.body->SetUseGravity(droidSpec.gravity);
  d.body->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  if (droidSpec.rootParts) droidSpec.rootParts(d.root);
  d.brainObject = GameObject::Create("Brain", d.root->transform());
  d.brainObject->layer = LayerMask::kIgnoreRaycast;
  d.sight = d.brainObject->AddComponent<AISight>();
  d.ai = d.brainObject->AddComponent<AI>();
  d.spotting = d.brainObject->AddComponent<SphereCollider>();
  d.spotting->SetIsTrigger(true);
  d.spotting->SetRadius(droidSpec.spottingRadius);
  if (droidSpec.brainParts) droidSpec.brainParts(d.brainObject);
  e->EndConstruction();
  return d;
}

class DroidTest : public ::testing::Test {
 protected:
  void SetUp() override { LogConfig::SetStderr(false); }
  void TearDown() override { LogConfig::SetStderr(true); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(kFrame);
  }
  void Run(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

  LogCapture log;
  Engine e;
};

}  // namespace droidtest
