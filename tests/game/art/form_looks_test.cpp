// The player's forms in a level wear the robot's models where frames are drawn: the robot,
// the car on wheels that turn with the car's own wheels, and the space ship, each in the
// selected robot's paint; the stand-ins stop drawing, and no collider, body or wheel of
// the physics changes. Headless runs build none of it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/art/effects.h"
#include "content/art/mesh_builder.h"
#include "content/level/level_scene.h"
#include "content/register_all.h"
#include "content/robots/robot_kit.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "kits/car/car_controller.h"
#include "level/main_manager.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"

namespace {

using content::art::Effects;
using engine::GameObject;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

class FormLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    content::RegisterAll();
    engine::PrefsStore::SetActive(&store);
    engine::LogConfig::SetStderr(false);
    MainMenuManager::modeIndex = 0;
    MainMenuManager::LevelNum = 0;
    PlayerSelection::material_Index = 0;
  }
  void TearDown() override {
    Effects::buildHeadless = false;
    engine::LogConfig::SetStderr(true);
    engine::PrefsStore::SetActive(nullptr);
  }
  MainManager& Load(bool looks, int robot = 0) {
    Effects::buildHeadless = looks;
    PlayerSelection::material_Index = robot;
    EXPECT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
    e.Frame(kFrame);
    MainManager* mm = MainManager::Instance.Get();
    EXPECT_NE(mm, nullptr);
    return *mm;
  }
  // Every collider, body and wheel of a form, written out.
  static std::string Physics(GameObject* form) {
    std::ostringstream out;
    auto v = [&](Vector3 p) { out << p.x << ',' << p.y << ',' << p.z << ' '; };
    for (auto* c : form->GetComponentsInChildren<engine::Collider>(true)) {
      out << c->gameObject()->name << ' ' << c->isTrigger() << ' ';
      if (auto* b = dynamic_cast<engine::BoxCollider*>(c)) v(b->size()), v(b->center());
      if (auto* s = dynamic_cast<engine::SphereCollider*>(c)) out << s->radius() << ' ', v(s->center());
      if (auto* k = dynamic_cast<engine::CapsuleCollider*>(c)) out << k->radius() << ' ' << k->height() << ' ', v(k->center());
      out << '\n';
    }
    for (auto* rb : form->GetComponentsInChildren<engine::Rigidbody>(true))
      out << "body " << rb->gameObject()->name << ' ' << rb->mass() << ' ' << rb->isKinematic() << '\n';
    if (auto* car = form->GetComponent<kits::car::CarController>())
      for (const auto& w : car->wheels()) out << "wheel ", v(w.mount), out << w.front << w.driven << '\n';
    return out.str();
  }
  static GameObject* Child(GameObject* g, const std::string& path) {
    engine::Transform* t = g ? g->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static int Drawing(GameObject* g) {
    int n = 0;
    for (auto* r : g->GetComponentsInChildren<engine::Renderer>(true))
      if (r->enabled()) ++n;
    return n;
  }
  engine::PrefsStore store;
  engine::Engine e;
};

TEST_F(FormLooks, HeadlessRunsBuildNoLooks) {
  MainManager& mm = Load(false);
  EXPECT_EQ(Child(mm.Robot.Get(), "LegsLook"), nullptr);
  EXPECT_EQ(Child(mm.Car.Get(), "CarLook"), nullptr);
  EXPECT_EQ(mm.JetMeshRenderer->gameObject()->name, "JetBody");
}

TEST_F(FormLooks, LooksLeaveEveryColliderBodyAndWheelAsTheyWere) {
  std::string plain[3], dressed[3];
  {
    MainManager& mm = Load(false);
    GameObject* forms[] = {mm.Robot.Get(), mm.Car.Get(), mm.SpaceJet.Get()};
    for (int i = 0; i < 3; ++i) plain[i] = Physics(forms[i]);
  }
  MainManager& mm = Load(true);
  GameObject* forms[] = {mm.Robot.Get(), mm.Car.Get(), mm.SpaceJet.Get()};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(forms[i]->name);
    dressed[i] = Physics(forms[i]);
    EXPECT_FALSE(plain[i].empty());
    EXPECT_EQ(dressed[i], plain[i]);
  }
}

TEST_F(FormLooks, TheModelsDrawInTheSelectedRobotsPaintAndTheStandInsDoNot) {
  const int robot = 3;
  MainManager& mm = Load(true, robot);
  const engine::Color skin = content::robots::Skin(robot);
  GameObject* legs = Child(mm.Robot.Get(), "LegsLook");
  GameObject* upper = Child(mm.Robot.Get(), "RobotPart0/UpperLook");
  ASSERT_NE(legs, nullptr);
  ASSERT_NE(upper, nullptr) << "the upper body leans with the power moves' part";
  for (GameObject* g : {legs, upper}) {
    auto* r = g->GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sharedMaterial()->color, skin) << g->name;
    EXPECT_EQ(r->sharedMesh->subMeshCount(), 3) << "paint, trim and glass";
  }
  // The capsule, the layout's boxes and their limbs no longer draw.
  for (const char* standIn : {"Body", "RobotPart0", "RobotPart1", "ArmLeft", "LegRight", "Shoulders"}) {
    GameObject* g = Child(mm.Robot.Get(), standIn);
    ASSERT_NE(g, nullptr) << standIn;
    for (auto* r : g->GetComponents<engine::Renderer>()) EXPECT_FALSE(r->enabled()) << standIn;
  }
  // The shooter robot walks in the same model and paint.
  GameObject* shooter = mm.vBotShooter.Get();
  ASSERT_NE(shooter, nullptr);
  GameObject* shooterLegs = Child(shooter, "LegsLook");
  ASSERT_NE(shooterLegs, nullptr);
  EXPECT_EQ(shooterLegs->GetComponent<engine::SkinnedMeshRenderer>()->sharedMaterial()->color, skin);
  EXPECT_NE(Child(shooter, "UpperLook"), nullptr);
  EXPECT_FALSE(Child(shooter, "Body")->GetComponent<engine::MeshRenderer>()->enabled());
  EXPECT_EQ(mm.CarMeshRendere->gameObject()->name, "CarLook");
  EXPECT_EQ(mm.CarMeshRendere->sharedMaterial()->color, content::art::Shade(skin, 0.95f));
  EXPECT_EQ(mm.JetMeshRenderer->gameObject()->name, "ShipLook");
  EXPECT_EQ(mm.JetMeshRenderer->sharedMaterial()->color, content::art::Shade(skin, 1.05f));
  EXPECT_FALSE(Child(mm.Car.Get(), "CarShell")->GetComponent<engine::MeshRenderer>()->enabled());
  EXPECT_FALSE(Child(mm.SpaceJet.Get(), "JetBody")->GetComponent<engine::MeshRenderer>()->enabled());
  // Another robot, another paint.
  EXPECT_NE(content::robots::Skin(0), skin);
  EXPECT_NE(mm.materials[0].RobotMaterial->color, mm.materials[robot].RobotMaterial->color);
}

TEST_F(FormLooks, TheCarsWheelsTurnWithItsWheels) {
  MainManager& mm = Load(true);
  GameObject* car = mm.Car.Get();
  auto* ctl = car->GetComponent<kits::car::CarController>();
  ASSERT_NE(ctl, nullptr);
  ASSERT_EQ(ctl->wheels().size(), 4u);
  for (const auto& w : ctl->wheels()) {
    engine::Transform* pivot = w.visual.Get();
    ASSERT_NE(pivot, nullptr);
    GameObject* look = Child(pivot->gameObject(), "WheelLook");
    ASSERT_NE(look, nullptr) << "a wheel model on each wheel the car kit turns";
    EXPECT_EQ(Drawing(pivot->gameObject()), 1) << "the kit's plain tyre is hidden";
    EXPECT_LT(Vector3::Distance(look->transform()->position(), pivot->position()), 1e-4f);
    EXPECT_NEAR(look->transform()->lossyScale().y, ctl->wheelRadius, 1e-4f);
  }
  // Driven, the wheels roll and the models roll with them.
  car->SetActive(true);
  mm.Robot->SetActive(false);
  engine::Transform* wheel = ctl->wheels()[2].visual.Get();
  const engine::Quaternion before = Child(wheel->gameObject(), "WheelLook")->transform()->rotation();
  ctl->throttleInput = 1;
  for (int i = 0; i < 60; ++i) {
    ctl->throttleInput = 1;
    e.Frame(kFrame);
  }
  const engine::Quaternion after = Child(wheel->gameObject(), "WheelLook")->transform()->rotation();
  EXPECT_GT(engine::Quaternion::Angle(before, after), 5.0f);
}

}  // namespace
