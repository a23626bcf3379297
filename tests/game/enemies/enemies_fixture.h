// Small scenes for the road enemies and the population: a bare level controller (woken,
// then switched off so that its start-up sequences do not run), a ground slab, and
// helpers to build objects and step frames.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"

namespace enemytest {

using engine::GameObject;
using engine::Vector3;

inline constexpr double kFrame = 1.0 / 60;

class EnemyScene : public ::testing::Test {
 protected:
  EnemyScene() {
    engine::PrefsStore::SetActive(&store);
    MainMenuManager::modeIndex = 0;
    MainMenuManager::categoryIndex = 0;
    PlayerSelection::material_Index = 0;
    GameObject* level = GameObject::Create("Level");
    mm = level->AddComponent<MainManager>();
    mm->SetEnabled(false);
  }
  ~EnemyScene() override { engine::PrefsStore::SetActive(nullptr); }

  void Run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }

  static GameObject* Make(const std::string& name, Vector3 at = Vector3::zero, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
    g->transform()->SetPosition(at);
    return g;
  }
  static engine::BoxCollider* Box(GameObject* g, Vector3 size) {
    auto* b = g->AddComponent<engine::BoxCollider>();
    b->SetSize(size);
    return b;
  }
  // A static slab whose top is at y = 0.
  static GameObject* Ground(float extent) {
    GameObject* g = Make("Ground", {0, -0.5f, 0});
    Box(g, {extent, 1, extent});
    return g;
  }

  // The player's robot at the origin: a tagged, kinematic 1x2x1 box the level counts as its form.
  GameObject* PlayerRobot() {
    GameObject* r = Make("Robot", {0, 0, 0});
    r->tag = "Player";
    Box(r, {1, 2, 1})->SetCenter({0, 1, 0});
    auto* rb = r->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    mm->Robot = r;
    mm->currentState = playerstate::robot;
    return r;
  }

  engine::Engine e;
  engine::PrefsStore store;
  MainManager* mm = nullptr;
};

}  // namespace enemytest
