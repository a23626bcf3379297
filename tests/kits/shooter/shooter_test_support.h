// The small scene the shooter kit's tests play in: a flat ground with a navigation mesh,
// walls placed by the test, and helpers to run time and to steer a character.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "kits/shooter/shooter_builder.h"
#include "kits/shooter/third_person_controller.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/collider.h"

namespace kits::shooter::testing {

class ShooterScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* ground = Wall("Ground", engine::Vector3(0, -0.5f, 0), engine::Vector3(80, 1, 80));
    ground->AddComponent<engine::NavMeshSurface>();
  }
  static engine::GameObject* Wall(const std::string& name, engine::Vector3 center, engine::Vector3 size) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->transform()->SetPosition(center);
    g->AddComponent<engine::BoxCollider>()->SetSize(size);
    return g;
  }
  // A character that code drives (no input read).
  ThirdPersonController* Robot(engine::Vector3 at, const std::string& name = "Robot") {
    auto* c = CreateShooterCharacter(name, at)->GetComponent<ThirdPersonController>();
    c->readInput = false;
    return c;
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) e.Frame(0.02);
  }
  // Frames until `done` holds (true) or `seconds` pass (false).
  bool RunUntil(float seconds, const std::function<bool()>& done) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) {
      e.Frame(0.02);
      if (done()) return true;
    }
    return false;
  }
  static float Yaw(const engine::Transform* t) {
    const engine::Vector3 f = t->forward();
    return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
  }

  engine::Engine e;
};

}  // namespace kits::shooter::testing
