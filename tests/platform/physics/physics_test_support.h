// Scenes for the physics tests: a fresh engine, shapes made in one line, and a behaviour
// that records the contact callbacks it receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace physics_test {

using namespace engine;

// Records every contact callback as "Enter:<other object>" and so on.
class ContactLog : public MonoBehaviour {
  FS_OBJECT(ContactLog, MonoBehaviour)
 public:
  std::vector<std::string> events;
  // Trigger callbacks add to events alone, so the two lists line up by index just as long as no
  // trigger event was logged.
  std::vector<Collision> collisions;  // copies of what OnCollision* received
  void OnTriggerEnter(Collider* other) override { events.push_back("TriggerEnter:" + other->gameObject()->name); }
  void OnTriggerExit(Collider* other) override { events.push_back("TriggerExit:" + other->gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override { Record("Enter", c); }
  void OnCollisionStay(const Collision& c) override { Record("Stay", c); }
  void OnCollisionExit(const Collision& c) override { Record("Exit", c); }

  // Matches the whole string, so "Enter:ground" does not count "TriggerEnter:ground". Each
  // comparison adds 0 or 1.
  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
  void Clear() {
    events.clear();
    collisions.clear();
  }

 private:
  void Record(const char* what, const Collision& c) {
    // Names the object that carries the other collider, not the one with the body: a leg under a
    // cart is logged as "leg".
    events.push_back(std::string(what) + ":" + c.collider->gameObject()->name);
    collisions.push_back(c);
  }
};

// GoogleTest constructs a new fixture for each test, so each starts with its own engine and an
// empty scene. The helpers create objects in that engine and return plain pointers, which the
// tests do not delete.
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 0.02;

  // One frame of exactly one fixed step.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) e.Frame(kStep);
  }

  GameObject* Box(const std::string& name, Vector3 pos, Vector3 size = Vector3::one, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    // The position is in world space even when a parent is given. It is set before the collider is
    // added, so a query can find the shape there without a step or SyncTransforms.
    g->transform()->SetPosition(pos);
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }
  GameObject* Sphere(const std::string& name, Vector3 pos, float radius = 0.5f, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform()->SetPosition(pos);
    // This is the radius before scaling; a scaled parent enlarges the sphere.
    g->AddComponent<SphereCollider>()->SetRadius(radius);
    return g;
  }
  GameObject* Trigger(const std::string& name, Vector3 pos, Vector3 size = Vector3::one) {
    GameObject* g = Box(name, pos, size);
    g->GetComponent<BoxCollider>()->SetIsTrigger(true);
    return g;
  }
  // Colliders may be added to the object or its children before or after this call; the tests do
  // both.
  static Rigidbody* Body(GameObject* g, bool kinematic = false, bool gravity = true) {
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetIsKinematic(kinematic);
    rb->SetUseGravity(gravity);
    return rb;
  }
  static ContactLog* Log(GameObject* g) { return g->AddComponent<ContactLog>(); }

  // Constructed before SetUp and the test body run, so the helpers can rely on it.
  Engine e;
};

}  // namespace physics_test
