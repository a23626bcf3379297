// Enemies and traffic drawn as models where frames are drawn: the renderer the population
// watches draws a model about the size of the enemy's collider, keeping its own paint in
// slot 0; the plain parts stop drawing; colliders and bodies stay as the template made them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/art/effects.h"
#include "content/enemies/enemy_templates.h"
#include "content/register_all.h"
#include "enemies/population/despawner.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace {

using content::art::Effects;
using engine::GameObject;
using engine::Vector3;

class EnemyLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogConfig::SetStderr(false);
    content::RegisterAll();
  }
  void TearDown() override {
    Effects::buildHeadless = false;
    engine::LogConfig::SetStderr(true);
  }
  static GameObject* Spawn(const char* name, bool looks) {
    Effects::buildHeadless = looks;
    GameObject* g = engine::Instantiate(engine::Templates::Find(name), Vector3(0, 0, 0), engine::Quaternion::identity);
    Effects::buildHeadless = false;
    return g;
  }
  static std::string Physics(GameObject* g) {
    std::ostringstream out;
    for (auto* c : g->GetComponentsInChildren<engine::Collider>(true)) {
      const engine::Bounds b = c->bounds();
      out << c->gameObject()->name << ' ' << c->isTrigger() << ' ' << b.size().x << ',' << b.size().y << ','
          << b.size().z << '\n';
    }
    for (auto* rb : g->GetComponentsInChildren<engine::Rigidbody>(true))
      out << rb->gameObject()->name << ' ' << rb->mass() << ' ' << rb->isKinematic() << '\n';
    return out.str();
  }
  engine::Engine e;
};

TEST_F(EnemyLooks, EachEnemyDrawsAModelTheSizeOfItsBodyAndKeepsItsPhysics) {
  const struct {
    const char* name;
    const char* body;  // the object whose renderer draws the model
    const char* keep = "";  // a working part that keeps its own look
  } cases[] = {{content::kTrafficSedan, "Body"},  {content::kTrafficVan, "Body"},
               {content::kTrafficCaller, "Body"}, {content::kPoliceCar, "Body"},
               {content::kShootingCar, "Body", "Turret"}, {content::kWalkingRobot, "Torso"},
               {content::kHelicopter, "Hull"},    {content::kEnemyShip, "Hull"},
               {content::kDragon, "DragonLook"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* plain = Spawn(c.name, false);
    GameObject* dressed = Spawn(c.name, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(dressed, nullptr);
    e.Frame(1.0 / 60);  // world bounds are taken as a frame ends
    EXPECT_EQ(Physics(dressed), Physics(plain));
    engine::Transform* t = dressed->transform()->Find(c.body);
    ASSERT_NE(t, nullptr);
    auto* r = t->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->enabled());
    const engine::Mesh* mesh = t->gameObject()->GetComponent<engine::MeshFilter>()->mesh.get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->vertices.size(), 100u) << "a model, not a box";
    // As big as the collider, give or take wings, wheels and masts.
    engine::Bounds hull;
    bool first = true;
    for (auto* col : dressed->GetComponents<engine::Collider>())
      if (!col->isTrigger()) {
        if (first) hull = col->bounds(), first = false;
        else hull.Encapsulate(col->bounds());
      }
    ASSERT_FALSE(first);
    const Vector3 drawn = r->bounds().size(), solid = hull.size();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GT(drawn[axis], solid[axis] * 0.6f) << "axis " << axis;
      EXPECT_LT(drawn[axis], solid[axis] * 6.0f) << "axis " << axis;
    }
    // Where the population watches a body, it still watches a drawn one.
    if (auto* d = dressed->GetComponent<Despawner>()) {
      ASSERT_NE(d->myBody.Get(), nullptr);
      EXPECT_TRUE(d->myBody->enabled());
    }
    // Nothing else directly on the root draws its plain box any more.
    for (int i = 0; i < dressed->transform()->childCount(); ++i) {
      GameObject* part = dressed->transform()->GetChild(i)->gameObject();
      auto* pr = part->GetComponent<engine::MeshRenderer>();
      if (pr && pr != r && pr->enabled() && part->activeSelf() && part->name != c.keep)
        ADD_FAILURE() << part->name << " still draws its plain box";
    }
  }
}

}  // namespace
