// The player's forms in a level wear the robot's models where frames are drawn: the robot,
// the car on wheels that turn with the car's own wheels, the space ship, and each robot's
// own launcher (dino, horse, mech, tank, laser, boat) in its paint; the stand-ins stop
// drawing, and no collider, body, wheel or pivot of the gameplay changes. Headless runs
// build none of it. Walking forms swing their limbs with their ground speed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/art/effects.h"
#include "content/art/form_art.h"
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
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scenes/scene.h"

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
  // Where every gameplay object of a form sits: all but the models' own.
  static std::string Pivots(GameObject* form) {
    std::ostringstream out;
    std::vector<engine::Transform*> todo{form->transform()};
    while (!todo.empty()) {
      engine::Transform* t = todo.back();
      todo.pop_back();
      if (t->gameObject()->name == "Model") continue;
      const Vector3 p = t->localPosition(), r = t->localEulerAngles(), k = t->localScale();
      out << t->gameObject()->name << ' ' << p.x << ',' << p.y << ',' << p.z << ' ' << r.x << ',' << r.y << ',' << r.z
          << ' ' << k.x << ',' << k.y << ',' << k.z << '\n';
      for (int i = 0; i < t->childCount(); ++i) todo.push_back(t->GetChild(i));
    }
    return out.str();
  }
  // Every renderer under `g` outside the models, and whether any of them draws.
  static std::vector<engine::Renderer*> Boxes(GameObject* g) {
    std::vector<engine::Renderer*> out;
    for (auto* r : g->GetComponentsInChildren<engine::Renderer>(true)) {
      bool inModel = false;
      for (engine::Transform* t = r->transform(); t && t != g->transform(); t = t->parent())
        if (t->gameObject()->name == "Model") inModel = true;
      if (!inModel) out.push_back(r);
    }
    return out;
  }
  static engine::Bounds WorldBounds(const std::vector<engine::Renderer*>& rs) {
    engine::Bounds b{};
    bool first = true;
    for (auto* r : rs) {
      r->RefreshBounds();
      if (first) b = r->bounds(), first = false;
      else b.Encapsulate(r->bounds());
    }
    return b;
  }
  // A limb's swing about its joint, in degrees either way of straight.
  static float Swing(GameObject* limb) {
    const float x = limb->transform()->localEulerAngles().x;
    return x > 180 ? x - 360 : x;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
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
  for (const auto* list : {&mm.MissileLauncherObj, &mm.SeaMissileLauncher})
    for (const auto& l : *list) {
      SCOPED_TRACE(l->name);
      for (auto* t : l->GetComponentsInChildren<engine::Transform>(true)) EXPECT_NE(t->gameObject()->name, "Model");
      for (auto* b : Boxes(Child(l.Get(), "Body"))) EXPECT_TRUE(b->enabled()) << b->gameObject()->name;
      EXPECT_TRUE(l->GetComponentsInChildren<content::art::WalkCycle>(true).empty());
    }
}

TEST_F(FormLooks, LooksLeaveEveryColliderBodyAndWheelAsTheyWere) {
  const auto forms = [](MainManager& mm) {
    std::vector<GameObject*> out{mm.Robot.Get(), mm.Car.Get(), mm.SpaceJet.Get()};
    for (const auto& l : mm.MissileLauncherObj) out.push_back(l.Get());
    for (const auto& l : mm.SeaMissileLauncher) out.push_back(l.Get());
    return out;
  };
  std::vector<std::string> plain, plainPivots;
  {
    MainManager& mm = Load(false);
    for (GameObject* f : forms(mm)) plain.push_back(Physics(f)), plainPivots.push_back(Pivots(f));
  }
  MainManager& mm = Load(true);
  const std::vector<GameObject*> dressed = forms(mm);
  ASSERT_EQ(dressed.size(), 15u);
  for (std::size_t i = 0; i < dressed.size(); ++i) {
    SCOPED_TRACE(dressed[i]->name);
    EXPECT_FALSE(plain[i].empty());
    EXPECT_EQ(Physics(dressed[i]), plain[i]);
    // The launchers' parts the gameplay uses (rack, guns, turret, head, cameras) stay put.
    // (The rocket truck's lamps and stacks are only built where frames are drawn.)
    if (i > 3) {
      EXPECT_EQ(Pivots(dressed[i]), plainPivots[i]);
    }
  }
}

// Each robot's own launcher and every sea launcher: a model over the boxes in the robot's
// paint, about the size of those boxes and over the body's collider; the boxes stay but no
// longer draw. The rocket truck keeps its detailed parts.
TEST_F(FormLooks, LaunchersAreModelsInTheirRobotsPaintOverTheirBoxes) {
  MainManager& mm = Load(true);
  struct Case {
    GameObject* launcher;
    int robot;
    int legs;
  };
  std::vector<Case> cases{{mm.MissileLauncherObj[1].Get(), 1, 2}, {mm.MissileLauncherObj[2].Get(), 2, 4},
                          {mm.MissileLauncherObj[3].Get(), 3, 2}, {mm.MissileLauncherObj[4].Get(), 4, 0},
                          {mm.MissileLauncherObj[5].Get(), 5, 0}};
  for (int r = 0; r < 6; ++r) cases.push_back({mm.SeaMissileLauncher[r].Get(), r, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher->name);
    GameObject* body = Child(c.launcher, "Body");
    ASSERT_NE(body, nullptr);
    GameObject* model = Child(body, "Model");
    ASSERT_NE(model, nullptr);
    auto* r = model->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->enabled());
    ASSERT_EQ(r->drawMesh()->subMeshCount(), 2) << "paint and glow";
    EXPECT_TRUE(r->drawMesh()->Validate().empty()) << r->drawMesh()->Validate();
    EXPECT_EQ(r->sharedMaterial(), content::art::LauncherPaintMaterial().get());
    const engine::Color paint = content::robots::Design(c.robot).paint;
    const auto& colours = r->drawMesh()->colors;
    EXPECT_NE(std::find(colours.begin(), colours.end(), paint), colours.end()) << "not in the robot's paint";
    // The boxes no longer draw; the model and its legs do.
    const std::vector<engine::Renderer*> boxes = Boxes(body);
    EXPECT_GT(boxes.size(), 3u);
    for (auto* b : boxes) EXPECT_FALSE(b->enabled()) << b->gameObject()->name;
    const auto modelRenderers = model->GetComponentsInChildren<engine::Renderer>(true);
    EXPECT_EQ(static_cast<int>(modelRenderers.size()), 1 + c.legs);
    EXPECT_EQ(Drawing(body), 1 + c.legs);
    // As big as the boxes were, within a third each way.
    const engine::Bounds boxSize = WorldBounds(boxes), modelSize = WorldBounds(modelRenderers);
    for (int axis = 0; axis < 3; ++axis) {
      const float want = boxSize.size()[axis], got = modelSize.size()[axis];
      EXPECT_GT(got, want * 0.75f) << "axis " << axis;
      EXPECT_LT(got, want * 1.33f) << "axis " << axis;
    }
    // Over the body's collider, and not much smaller than it (the horse is narrower, the
    // mech shorter, as their boxes were).
    if (auto* col = c.launcher->GetComponent<engine::BoxCollider>()) {
      const Vector3 centre = c.launcher->transform()->TransformPoint(col->center());
      EXPECT_TRUE(modelSize.Contains(centre));
      for (int axis = 0; axis < 3; ++axis) EXPECT_GT(modelSize.size()[axis], col->size()[axis] * 0.5f) << "axis " << axis;
    }
  }
  // The rocket truck is unchanged: its parts draw, no model over them.
  GameObject* truck = Child(mm.MissileLauncherObj[0].Get(), "Body");
  EXPECT_EQ(Child(truck, "Model"), nullptr);
  EXPECT_TRUE(Child(truck, "Cab")->GetComponent<engine::MeshRenderer>()->enabled());
}

// The tank's turret and barrel models ride on the pivots the tank gun turns and raises.
TEST_F(FormLooks, TheTanksTurretAndBarrelModelsFollowItsPivots) {
  MainManager& mm = Load(true);
  GameObject* tank = mm.MissileLauncherObj[4].Get();
  GameObject* turret = Child(tank, "Turret");
  GameObject* barrel = Child(tank, "Turret/Barrel");
  ASSERT_NE(turret, nullptr);
  ASSERT_NE(barrel, nullptr);
  for (GameObject* pivot : {turret, barrel}) {
    SCOPED_TRACE(pivot->name);
    GameObject* model = Child(pivot, "Model");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->GetComponent<engine::MeshRenderer>()->enabled());
  }
  EXPECT_FALSE(Child(turret, "Dome")->GetComponent<engine::MeshRenderer>()->enabled());
  EXPECT_FALSE(Child(barrel, "Tube")->GetComponent<engine::MeshRenderer>()->enabled());
  turret->transform()->SetLocalEulerAngles(Vector3(0, 50, 0));
  barrel->transform()->SetLocalEulerAngles(Vector3(-8, 0, 0));
  engine::Transform* barrelModel = Child(barrel, "Model")->transform();
  EXPECT_LT(engine::Quaternion::Angle(barrelModel->rotation(), barrel->transform()->rotation()), 0.01f);
  EXPECT_LT(Vector3::Distance(barrelModel->position(), barrel->transform()->position()), 1e-4f);
  // Its muzzle end is where the gun fires from.
  engine::Transform* muzzle = Child(barrel, "Muzzle")->transform();
  auto* r = barrelModel->GetComponent<engine::MeshRenderer>();
  r->RefreshBounds();
  engine::Bounds grown = r->bounds();
  grown.extents = grown.extents + Vector3(0.2f, 0.2f, 0.2f);
  EXPECT_TRUE(grown.Contains(muzzle->position()));
}

// The menu's showroom draws the same launcher models as the level.
TEST_F(FormLooks, TheShowroomShowsTheLevelsLauncherModels) {
  MainManager& mm = Load(true);
  std::vector<const engine::Mesh*> level;
  for (int r = 1; r < 6; ++r) level.push_back(Child(mm.MissileLauncherObj[r].Get(), "Body/Model")
                                                  ->GetComponent<engine::MeshRenderer>()->drawMesh());
  ASSERT_TRUE(e.LoadSceneNow("MAINMENU"));
  e.Frame(kFrame);
  auto selections = engine::FindObjectsOfType<PlayerSelection>(true);
  ASSERT_FALSE(selections.empty());
  const auto& shownLaunchers = selections.front()->MissileLauncherObjs;
  ASSERT_EQ(shownLaunchers.size(), 6u);
  for (int r = 1; r < 6; ++r) {
    SCOPED_TRACE(r);
    GameObject* shown = shownLaunchers[static_cast<std::size_t>(r)].Get();
    ASSERT_NE(shown, nullptr);
    GameObject* model = Child(shown, "Model");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetComponent<engine::MeshRenderer>()->drawMesh(), level[static_cast<std::size_t>(r - 1)]);
    for (auto* b : Boxes(shown)) EXPECT_FALSE(b->enabled()) << b->gameObject()->name;
  }
  EXPECT_NE(Child(shownLaunchers[4].Get(), "Turret/Barrel/Model"), nullptr);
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

// ---- walking -------------------------------------------------------------------------------

TEST_F(FormLooks, TheRobotSwingsItsLegsAndArmsAsItWalksAndStraightensWhenItStops) {
  MainManager& mm = Load(true);
  mm.DisableObjectivePanel();
  GameObject* robot = mm.Robot.Get();
  GameObject* legL = Child(robot, "LegsLook/LegLeft");
  GameObject* legR = Child(robot, "LegsLook/LegRight");
  GameObject* armL = Child(robot, "RobotPart0/UpperLook/ArmLeft");
  GameObject* armR = Child(robot, "RobotPart0/UpperLook/ArmRight");
  for (GameObject* g : {legL, legR, armL, armR}) {
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->GetComponent<engine::SkinnedMeshRenderer>()->enabled());
  }
  auto* walk = Child(robot, "LegsLook")->GetComponent<content::art::WalkCycle>();
  ASSERT_NE(walk, nullptr);
  // The limbs take the robot's paint with the rest of it.
  EXPECT_EQ(legL->GetComponent<engine::SkinnedMeshRenderer>()->sharedMaterial()->color,
            content::robots::Skin(PlayerSelection::material_Index));
  Run(60);
  for (GameObject* g : {legL, legR, armL, armR}) EXPECT_NEAR(Swing(g), 0, 0.5f) << g->name << " standing";

  engine::Input::SetAxisSource("test", "Vertical", 1);
  float widest = 0;
  for (int i = 0; i < 90; ++i) {
    e.Frame(kFrame);
    // Left against right, each arm against its own side's leg.
    EXPECT_LE(Swing(legL) * Swing(legR), 0.01f) << "frame " << i;
    EXPECT_LE(Swing(legL) * Swing(armL), 0.01f) << "frame " << i;
    EXPECT_LE(Swing(armL) * Swing(armR), 0.01f) << "frame " << i;
    widest = std::max(widest, std::abs(Swing(legL)));
  }
  EXPECT_GT(walk->speed, 1.5f);
  EXPECT_GT(widest, 12.0f);
  EXPECT_LT(widest, 31.0f);

  engine::Input::SetAxisSource("test", "Vertical", 0);
  Run(90);
  EXPECT_EQ(walk->speed, 0);
  for (GameObject* g : {legL, legR, armL, armR}) EXPECT_NEAR(Swing(g), 0, 1) << g->name << " stopped";
}

// The launchers with legs (dino, horse, mech) walk them the same way, as built for the
// showroom and the level alike; while no camera sees them their limbs are left alone.
TEST_F(FormLooks, LaunchersWithLegsWalkThemOnlyWhileSeen) {
  Effects::buildHeadless = true;
  GameObject* eye = GameObject::Create("Eye");
  auto* camera = eye->AddComponent<engine::Camera>();
  const struct {
    int robot;
    int legs;
  } cases[] = {{1, 2}, {2, 4}, {3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.robot);
    GameObject* g = GameObject::Create("Walker");
    content::robots::BuildBodyLook(g, c.robot);
    auto* walk = Child(g, "Model")->GetComponent<content::art::WalkCycle>();
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(static_cast<int>(walk->limbs.size()), c.legs);
    std::vector<GameObject*> legs;
    for (const auto& l : walk->limbs) legs.push_back(l->gameObject());
    camera->SetEnabled(true);
    const auto walkFor = [&](int frames, float metresPerSecond, float* widest) {
      for (int i = 0; i < frames; ++i) {
        Vector3 at = g->transform()->position() + Vector3(0, 0, metresPerSecond * static_cast<float>(kFrame));
        g->transform()->SetPosition(at);
        eye->transform()->SetPosition(at + Vector3(8, 4, -14));
        eye->transform()->LookAt(at + Vector3(0, 1.5f, 0));
        e.Frame(kFrame);
        if (widest) widest[0] = std::max(widest[0], std::abs(Swing(legs[0])));
        // Two legs step in turn; four in a trot, the diagonal pairs together.
        EXPECT_LE(Swing(legs[0]) * Swing(legs[1]), 0.01f);
        if (c.legs == 4) {
          EXPECT_NEAR(Swing(legs[0]), Swing(legs[3]), 0.01f);
        }
      }
    };
    float widest = 0;
    walkFor(90, 5, &widest);
    EXPECT_GT(walk->speed, 4.0f);
    EXPECT_GT(widest, 10.0f);
    walkFor(90, 0, nullptr);
    for (GameObject* l : legs) EXPECT_NEAR(Swing(l), 0, 1) << "stopped";
    // Unseen (from the next drawn frame on): the speed is still measured, but no limb moves.
    camera->SetEnabled(false);
    e.Frame(kFrame);
    walkFor(60, 5, nullptr);
    EXPECT_GT(walk->speed, 4.0f);
    for (GameObject* l : legs) EXPECT_NEAR(Swing(l), 0, 1) << "unseen";
    engine::Destroy(g);
    e.Frame(kFrame);
  }
}

}  // namespace
