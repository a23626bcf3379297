// Enemies and traffic drawn as models where frames are drawn: the renderer the population
// watches draws a model about the size of the enemy's collider, keeping its own paint in
// slot 0; the plain parts stop drawing; colliders and bodies stay as the template made them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "content/art/effects.h"
#include "content/art/people_art.h"
#include "content/enemies/enemy_templates.h"
#include "content/register_all.h"
#include "enemies/population/despawner.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/physics/collider.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/screen.h"

namespace {

using content::art::Effects;
using content::art::LimbSwing;
using content::art::Spinner;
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
  // Every renderer of `plain`'s tree with its match in `dressed` (the same child indices:
  // the looks only add children after the template's own).
  static void Pairs(GameObject* plain, GameObject* dressed, const std::string& path,
                    const std::function<void(const std::string&, engine::MeshRenderer*, engine::MeshRenderer*)>& fn) {
    fn(path, plain->GetComponent<engine::MeshRenderer>(), dressed->GetComponent<engine::MeshRenderer>());
    ASSERT_LE(plain->transform()->childCount(), dressed->transform()->childCount()) << path;
    for (int i = 0; i < plain->transform()->childCount(); ++i) {
      GameObject* a = plain->transform()->GetChild(i)->gameObject();
      GameObject* b = dressed->transform()->GetChild(i)->gameObject();
      ASSERT_EQ(a->name, b->name) << path;
      Pairs(a, b, path + "/" + a->name, fn);
    }
  }
  static std::size_t Vertices(engine::MeshRenderer* r) {
    auto* f = r ? r->GetComponent<engine::MeshFilter>() : nullptr;
    return f && f->mesh ? f->mesh->vertices.size() : 0;
  }
  // Held still for a test that moves it by hand: no walking, fighting or agent.
  static void Still(GameObject* g) {
    for (auto* b : g->GetComponentsInChildren<engine::MonoBehaviour>(true))
      if (!dynamic_cast<LimbSwing*>(b) && !dynamic_cast<Spinner*>(b)) b->SetEnabled(false);
    for (auto* a : g->GetComponentsInChildren<engine::NavMeshAgent>(true)) a->SetEnabled(false);
  }
  // A camera at `at` looking along +Z.
  static engine::Transform* Eye(Vector3 at) {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    GameObject* cam = GameObject::Create("Eye");
    cam->transform()->SetPosition(at);
    cam->AddComponent<engine::Camera>();
    return cam->transform();
  }
  engine::Engine e;
};

TEST_F(EnemyLooks, EachEnemyDrawsAModelTheSizeOfItsBodyAndKeepsItsPhysics) {
  const struct {
    const char* name;
    const char* body;  // the object whose renderer draws the model
    const char* keep = "";  // a working part that keeps its own look (in its path)
    float thinnest = 0.6f;  // of the collider, on any axis
  } cases[] = {{content::kTrafficSedan, "Body"},  {content::kTrafficVan, "Body"},
               {content::kTrafficCaller, "Body"}, {content::kPoliceCar, "Body", "DriverDoor"},
               {content::kShootingCar, "Body", "Turret"}, {content::kWalkingRobot, "Torso", "Gun/Barrel"},
               {content::kHelicopter, "Hull"},    {content::kEnemyShip, "Hull"},
               {content::kDragon, "DragonLook"},  {content::kLaserCar, "Hull"},
               // A person is flatter than the round capsule round him.
               {content::kPedestrian, "Body", "", 0.45f}, {content::kPedestrianRunner, "Body", "", 0.45f},
               {content::kFootSoldier, "Body"},   {content::kFootBrawler, "Body"},
               {content::kHeavySoldier, "Body"},  {content::kFlyingDrone, "Body"}};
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
    // Headless (plain) spawns carry no looks and nothing that moves them.
    EXPECT_EQ(plain->GetComponentsInChildren<LimbSwing>(true).size(), 0u);
    EXPECT_EQ(plain->GetComponentsInChildren<Spinner>(true).size(), 0u);
    // As big as the collider, give or take wings, wheels and masts; the model is the body's
    // renderer and the moving parts under it.
    engine::Bounds hull;
    bool first = true;
    for (auto* col : dressed->GetComponents<engine::Collider>())
      if (!col->isTrigger()) {
        if (first) hull = col->bounds(), first = false;
        else hull.Encapsulate(col->bounds());
      }
    ASSERT_FALSE(first);
    engine::Bounds model = r->bounds();
    for (auto* part : t->gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
      if (part->enabled()) model.Encapsulate(part->bounds());
    const Vector3 drawn = model.size(), solid = hull.size();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GT(drawn[axis], solid[axis] * c.thinnest) << "axis " << axis;
      EXPECT_LT(drawn[axis], solid[axis] * 6.0f) << "axis " << axis;
    }
    // Where the population watches a body, it still watches a drawn one.
    if (auto* d = dressed->GetComponent<Despawner>()) {
      ASSERT_NE(d->myBody.Get(), nullptr);
      EXPECT_TRUE(d->myBody->enabled());
    }
    // Nothing of the template's own draws its plain shape any more: each part either stops
    // drawing or draws a model of its own (the laser car's loose panels, the officer).
    Pairs(plain, dressed, c.name, [&](const std::string& path, engine::MeshRenderer* was, engine::MeshRenderer* now) {
      if (!was || now == r || !now->enabled() || !now->gameObject()->activeInHierarchy()) return;
      if (*c.keep && path.find(c.keep) != std::string::npos) return;
      if (Vertices(now) == Vertices(was)) ADD_FAILURE() << path << " still draws its plain shape";
    });
  }
}

// People walk with their legs and arms as they move: the further and faster they go the
// wider the swing, one side against the other, and they stand straight once they stop.
TEST_F(EnemyLooks, PeopleSwingTheirLimbsWithTheirSpeedAndStandWhenTheyStop) {
  const struct {
    const char* name;
    bool arms;  // soldiers hold their guns
  } cases[] = {{content::kPedestrian, true}, {content::kFootBrawler, true}, {content::kFootSoldier, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = Spawn(c.name, true);
    ASSERT_NE(g, nullptr);
    Still(g);
    auto* swing = g->GetComponent<LimbSwing>();
    ASSERT_NE(swing, nullptr);
    engine::Transform* eye = Eye(Vector3(0, 1, -8));
    const auto pitch = [](const engine::Ref<engine::Transform>& limb) {
      float a = 0;
      Vector3 axis;
      limb->localRotation().ToAngleAxis(a, axis);
      if (a > 180) a -= 360;
      return a * (axis.x >= 0 ? 1 : -1);
    };
    ASSERT_NE(swing->leftLeg.Get(), nullptr);
    EXPECT_EQ(swing->leftArm.Get() != nullptr, c.arms);
    // Walking at 1.5 m/s, then running at 5: the widest swing seen in each.
    const auto walk = [&](float speed, int frames) {
      float widest = 0;
      for (int i = 0; i < frames; ++i) {
        g->transform()->SetPosition(g->transform()->position() + Vector3(speed / 60, 0, 0));
        e.Frame(1.0 / 60);
        const float l = pitch(swing->leftLeg), rl = pitch(swing->rightLeg);
        EXPECT_NEAR(l, -rl, 0.5f) << "the legs go opposite ways";
        if (c.arms) {
          EXPECT_NEAR(pitch(swing->leftArm), -l * swing->armSwing / swing->legSwing, 0.5f);
        }
        widest = std::max(widest, std::abs(l));
      }
      return widest;
    };
    g->transform()->SetPosition(Vector3(-3, 0, 0));
    const float walking = walk(1.5f, 90);
    const float running = walk(5, 90);
    EXPECT_GT(walking, 5) << "walking, the legs swing";
    EXPECT_GT(running, walking * 1.4f) << "running, they swing wider";
    EXPECT_NEAR(swing->speed, 5, 0.3f);
    walk(0, 60);
    EXPECT_EQ(swing->speed, 0);
    EXPECT_NEAR(pitch(swing->leftLeg), 0, 0.01f) << "stopped, it stands";
    if (c.arms) {
      EXPECT_NEAR(pitch(swing->rightArm), 0, 0.01f);
    }
    engine::Destroy(g);
    engine::Destroy(eye->gameObject());
    e.Frame(1.0 / 60);
  }
}

// Off screen nobody sees the limbs or rotors, so they are not moved; a placed figure (a
// jump of metres in a frame) does not count as running.
TEST_F(EnemyLooks, MovingPartsRestWhileOffScreen) {
  GameObject* person = Spawn(content::kPedestrian, true);
  GameObject* heli = Spawn(content::kHelicopter, true);
  GameObject* drone = Spawn(content::kFlyingDrone, true);
  for (GameObject* g : {person, heli, drone}) Still(g);
  heli->transform()->SetPosition(Vector3(0, 0, 40));
  drone->transform()->SetPosition(Vector3(4, 2, 15));
  engine::Transform* eye = Eye(Vector3(0, 1, -10));
  auto* swing = person->GetComponent<LimbSwing>();
  const auto spinners = [&] {
    std::vector<Spinner*> all;
    for (GameObject* g : {heli, drone})
      for (auto* s : g->GetComponentsInChildren<Spinner>()) all.push_back(s);
    return all;
  };
  ASSERT_EQ(spinners().size(), 4u) << "two rotors each";
  e.Frame(1.0 / 60);
  // In view the rotors turn, each frame.
  std::vector<engine::Quaternion> before;
  for (Spinner* s : spinners()) before.push_back(s->transform()->localRotation());
  for (int i = 0; i < 3; ++i) e.Frame(1.0 / 60);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_LT(engine::Quaternion::Dot(before[i], spinners()[i]->transform()->localRotation()), 0.999f)
        << spinners()[i]->gameObject()->name << " does not spin";
  // Put 30 m away in one frame: placed, not run.
  person->transform()->SetPosition(Vector3(30, 0, 0));
  e.Frame(1.0 / 60);
  EXPECT_EQ(swing->speed, 0);
  // Looking away: nothing turns, though the person walks and the speed is still known.
  eye->SetEulerAngles(Vector3(0, 180, 0));
  e.Frame(1.0 / 60);
  std::vector<engine::Quaternion> away;
  for (Spinner* s : spinners()) away.push_back(s->transform()->localRotation());
  const engine::Quaternion leg = swing->leftLeg->localRotation();
  for (int i = 0; i < 30; ++i) {
    person->transform()->SetPosition(person->transform()->position() + Vector3(0.03f, 0, 0));
    e.Frame(1.0 / 60);
  }
  EXPECT_GT(swing->speed, 1.5f);
  EXPECT_EQ(swing->leftLeg->localRotation(), leg);
  for (std::size_t i = 0; i < away.size(); ++i) EXPECT_EQ(spinners()[i]->transform()->localRotation(), away[i]);
}

// The officer rides in his police car sitting, inside it; stepped out, he stands.
TEST_F(EnemyLooks, TheOfficerSitsInHisCarAndStandsOutOfIt) {
  GameObject* car = Spawn(content::kPoliceCar, true);
  engine::Transform* officer = car->transform()->Find("Officer");
  ASSERT_NE(officer, nullptr);
  engine::Transform* body = officer->Find("Body");
  auto* seat = body->gameObject()->GetComponent<content::art::SeatedPose>();
  ASSERT_NE(seat, nullptr);
  const float standing = body->localPosition().y;
  e.Frame(1.0 / 60);
  EXPECT_TRUE(seat->seated);
  auto* model = body->gameObject()->GetComponent<engine::MeshRenderer>();
  e.Frame(1.0 / 60);
  float top = model->bounds().max().y;
  for (auto* r : body->gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
    if (r->enabled()) top = std::max(top, r->bounds().max().y);
  EXPECT_LT(top, 1.35f) << "his head shows through the roof";
  officer->SetParent(nullptr);
  e.Frame(1.0 / 60);
  EXPECT_FALSE(seat->seated);
  EXPECT_FLOAT_EQ(body->localPosition().y, standing);
  auto* swing = officer->gameObject()->GetComponent<LimbSwing>();
  EXPECT_EQ(swing->leftLeg->localRotation(), engine::Quaternion::identity);
}

// Each pedestrian wears clothes of the palette picked by its seed: a crowd is mixed, and
// the same seed dresses the same.
TEST_F(EnemyLooks, PedestriansAreDressedFromAPaletteBySeed) {
  const auto body = [](GameObject* g) { return g->transform()->Find("Body")->gameObject()->GetComponent<engine::MeshFilter>()->mesh; };
  std::set<const engine::Mesh*> looks;
  for (int i = 0; i < 12; ++i) looks.insert(body(Spawn(content::kPedestrian, true)).get());
  EXPECT_GE(looks.size(), 5u) << "twelve people, hardly any difference";
  // The same seed gives the same meshes (shared, so they draw as one batch).
  GameObject* a = Spawn(content::kPedestrian, false);
  GameObject* b = Spawn(content::kPedestrian, false);
  for (GameObject* g : {a, b}) {
    Effects::buildHeadless = true;
    auto* body = g->transform()->Find("Body")->gameObject()->GetComponent<engine::MeshRenderer>();
    content::art::DressPerson(g, body, 1.75f, content::art::Person::Pedestrian, 7);
    Effects::buildHeadless = false;
  }
  EXPECT_EQ(body(a), body(b));
  EXPECT_EQ(a->transform()->Find("Body/LeftLeg")->gameObject()->GetComponent<engine::MeshFilter>()->mesh,
            b->transform()->Find("Body/LeftLeg")->gameObject()->GetComponent<engine::MeshFilter>()->mesh);
}

}  // namespace
