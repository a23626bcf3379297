// Tank kit: the gun's loading time, the shell's explosion step, the camera's two views and
// the aim, driving.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/tank/tank.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

using namespace engine;
using namespace kits::tank;

namespace {

// Fires the tank's gun, follows its shells to their end, and checks the camera and the driving,
// with all input switched off so that tests set the values themselves. The gun loads as frames
// pass and Fire succeeds only on a full load, so most tests run a little over a second before
// shooting. A shell then flies until it hits something or its lifetime ends, and this component
// counts the damage an explosion deals. The camera and the gun point at each other: the view
// chooses how the gun aims, and the gun's limits come back to the view.
class HitPoints : public MonoBehaviour {
  FS_OBJECT(HitPoints, MonoBehaviour)
  int taken = 0, hits = 0;
  void ApplyDamage(int d) {
    taken += d;
    ++hits;
  }
};
// Registers ApplyDamage under its name. No test calls it directly, so what it counts comes from
// the explosion.
FS_REGISTER(HitPoints) { t.Op("ApplyDamage", &HitPoints::ApplyDamage); }

class TankKit : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* ground = GameObject::Create("Ground");
    const float h = 500;
    // Two triangles sharing a diagonal make a flat square at height 0, 1000 units on a side, large
    // enough to drive and shoot on without reaching an edge.
    ground->AddComponent<MeshCollider>()->SetMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 2, 0, 2, 3});
    tank = CreateTank("Tank", Vector3(0, 0.05f, 0));
    gun = tank->GetComponent<TankGun>();
    gun->useInput = false;
    tank->GetComponent<TankController>()->useInput = false;
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) e.Frame(0.02);
  }
  // The wall is 0.5 thick and centred on z, so a shell coming from the tank meets it at z - 0.25.
  GameObject* Wall(float z) {
    GameObject* w = GameObject::Create("Wall");
    w->transform()->SetPosition(Vector3(0, 2, z));
    w->AddComponent<BoxCollider>()->SetSize(Vector3(20, 4, 0.5f));
    return w;
  }
  Engine e;
  GameObject* tank = nullptr;
  TankGun* gun = nullptr;
};

// ---- the gun ---------------------------------------------------------------------------

TEST_F(TankKit, GunFiresOnlyOnceItsLoadingTimeIsFull) {
  gun->reloadTime = 2;
  std::vector<int> firedAtFrame;
  for (int i = 1; i <= 250; ++i) {
    e.Frame(0.02);
    // Fire is tried after every frame, and the refused tries must not disturb the loading; if they
    // did, the second shot would not come exactly 100 frames after the first.
    if (gun->Fire()) firedAtFrame.push_back(i);
  }
  // Loaded after 2 s (frame 100), then every 2 s again.
  EXPECT_EQ(firedAtFrame, (std::vector<int>{100, 200}));
  EXPECT_EQ(gun->shellsFired(), 2);
}

TEST_F(TankKit, LoadingHookSeesTheLoadingTimeAfterEachFrame) {
  gun->reloadTime = 1;
  std::vector<float> seen;
  gun->onLoading = [&](TankGun& g) { seen.push_back(g.loadingTime); };
  Run(0.5f);
  ASSERT_EQ(seen.size(), 25u);
  EXPECT_NEAR(seen.front(), 0.02f, 1e-4f);
  EXPECT_NEAR(seen.back(), 0.5f, 1e-3f);
  EXPECT_NEAR(gun->reloadFraction(), 0.5f, 1e-3f);
  // Brings the total to 1.5 s, past the reload time of 1, to show that extra waiting is not saved
  // up for a second shot.
  Run(1);
  EXPECT_FLOAT_EQ(gun->loadingTime, 1);  // capped at the reload time
  EXPECT_TRUE(gun->Fire());
  EXPECT_EQ(gun->loadingTime, 0);
  EXPECT_FALSE(gun->Fire());
}

TEST_F(TankKit, GunWithoutAShellTemplateSaysSo) {
  gun->shell = nullptr;
  // Lets the gun load first, so that the missing template is the only reason left for the refusal.
  Run(1.1f);
  LogCapture log;
  EXPECT_FALSE(gun->Fire());
  EXPECT_EQ(log.CountContaining("TankGun 'Tank': no shell template set"), 1u);
  EXPECT_TRUE(gun->loaded());  // a refused shot keeps the load
}

// ---- the shell ---------------------------------------------------------------------------

TEST_F(TankKit, ExplosionStepRunsOnceOnImpactThenTheShellIsGone) {
  GameObject* wall = Wall(40);
  int calls = 0;
  ShellImpact seen;
  TankShell::explosionStep = [&](TankShell& s, const ShellImpact& i) {
    ++calls;
    seen = i;
    EXPECT_TRUE(s.exploded());
    EXPECT_EQ(s.owner.Get(), tank);
  };
  Run(1.1f);
  ASSERT_TRUE(gun->Fire());
  Run(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen.collider, wall->GetComponent<Collider>());
  // The wall at 40 has its near face at 39.75, and the impact point must lie on that face, not at
  // the wall's centre.
  EXPECT_NEAR(seen.point.z, 39.75f, 0.05f);
  EXPECT_EQ(FindObjectOfType<TankShell>(), nullptr);
}

TEST_F(TankKit, DefaultExplosionHurtsAndPushesWhatIsInItsRadius) {
  GameObject* wall = Wall(30);
  wall->AddComponent<HitPoints>();
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->SetPosition(Vector3(2, 1, 28));
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>()->SetMass(50);
  auto* crateHp = crate->AddComponent<HitPoints>();
  GameObject* far = GameObject::Create("Far");
  // About 20 units from the impact on the wall and behind the place where the shell starts, so
  // neither the blast nor the flight should touch it.
  far->transform()->SetPosition(Vector3(0, 1, 10));
  far->AddComponent<BoxCollider>();
  auto* farHp = far->AddComponent<HitPoints>();
  const Template* boom = Templates::Register("kit-test-boom", [] { return GameObject::Create("Boom"); });
  Run(1.1f);
  // Fire the shell over the crate onto the wall.
  GameObject* s = Instantiate(gun->shell, Vector3(0, 2, 12), Quaternion::identity);
  // Set on this one shell, before it is launched; the gun's template keeps its own effect.
  s->GetComponent<TankShell>()->explosion = boom;
  s->GetComponent<TankShell>()->Launch(Vector3::forward, tank);
  Run(0.5f);
  // Exactly one helping of damage: the wall that was struck is also inside the radius, and must
  // not be hurt twice.
  EXPECT_EQ(wall->GetComponent<HitPoints>()->taken, DefaultTankSettings().explosionDamage);
  EXPECT_EQ(wall->GetComponent<HitPoints>()->hits, 1);
  EXPECT_EQ(crateHp->hits, 1);
  EXPECT_EQ(farHp->hits, 0);
  // The crate stands at z = 28, nearer the tank than the wall's face at 29.75, so a push away from
  // the impact gives it a negative z speed.
  EXPECT_LT(crate->GetComponent<Rigidbody>()->velocity().z, -0.5f);  // blown back from the wall
  // The effect is found under the name its template was registered with, not under the "Boom" it
  // was created as.
  EXPECT_NE(GameObject::Find("kit-test-boom"), nullptr);
  Run(3.5f);
  EXPECT_EQ(GameObject::Find("kit-test-boom"), nullptr);  // the effect is removed
}

TEST_F(TankKit, ShellThatHitsNothingIsRemovedAtTheEndOfItsLifetime) {
  int calls = 0;
  TankShell::explosionStep = [&](TankShell&, const ShellImpact&) { ++calls; };
  // Raises the barrel by 20 degrees, so the shell is still in the air at the first check, 0.1 s
  // after the shot.
  gun->SetAim(0, 20);
  Run(1.1f);
  ASSERT_TRUE(gun->Fire());
  Run(0.1f);
  ASSERT_NE(FindObjectOfType<TankShell>(), nullptr);
  Run(5.5f);
  EXPECT_EQ(FindObjectOfType<TankShell>(), nullptr);
}

// ---- camera and aim ----------------------------------------------------------------------

class TankCameraTest : public TankKit {
 protected:
  // The base SetUp has to run first, because the camera is tied to the tank and gun it creates.
  // The link is made in both directions: the view gets the gun, and the gun gets the view.
  void SetUp() override {
    TankKit::SetUp();
    GameObject* g = GameObject::Create("TankCamera");
    cam = g->AddComponent<Camera>();
    view = g->AddComponent<TankCamera>();
    view->target = tank->transform();
    view->gun = gun;
    view->useInput = false;
    gun->tankCamera = view;
  }
  Camera* cam = nullptr;
  TankCamera* view = nullptr;
};

TEST_F(TankCameraTest, ToggleSwitchesBetweenOrbitAndGunSight) {
  std::vector<TankView> changes;
  view->onViewChanged = [&](TankCamera&, TankView v) { changes.push_back(v); };
  Run(0.2f);
  ASSERT_EQ(view->view(), TankView::Orbit);
  Vector3 back = view->transform()->position() - tank->transform()->position();
  EXPECT_LT(back.z, -5);  // behind the tank
  EXPECT_GT(back.y, 1);
  EXPECT_FLOAT_EQ(cam->fieldOfView, view->orbitFieldOfView);
  EXPECT_EQ(gun->aimMode, GunAim::Orbit);

  view->ToggleView();
  Run(0.1f);
  EXPECT_TRUE(view->inGunSight());
  EXPECT_EQ(gun->aimMode, GunAim::Direct);
  // In the gun sight the camera sits at the muzzle and looks along it, so what is in the middle of
  // the picture is what the barrel points at.
  EXPECT_LT(Vector3::Distance(view->transform()->position(), gun->muzzle->position()), 0.01f);
  EXPECT_GT(Vector3::Dot(view->transform()->forward(), gun->muzzle->forward()), 0.999f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, view->sightFieldOfView);

  view->ToggleView();
  Run(0.1f);
  EXPECT_EQ(view->view(), TankView::Orbit);
  EXPECT_EQ(gun->aimMode, GunAim::Orbit);
  view->SetView(TankView::Orbit);  // no change, no call
  EXPECT_EQ(changes, (std::vector<TankView>{TankView::GunSight, TankView::Orbit}));
}

TEST_F(TankCameraTest, OrbitSlewsTheTurretWhileTheSightAimsDirectly) {
  Run(0.1f);
  view->aimHeading = 90;
  e.Frame(0.02);
  // Orbit: one frame at the turret's speed.
  EXPECT_NEAR(gun->turretHeading(), gun->turretTurnSpeed * 0.02f, 0.2f);
  Run(2);
  EXPECT_NEAR(gun->turretHeading(), 90, 0.5f);

  view->SetView(TankView::GunSight);
  view->aimHeading = 200;  // heading -160
  view->aimElevation = 50;  // above the gun's limit
  e.Frame(0.02);
  // 200 and -160 are the same heading, so the two are compared with DeltaAngle; a plain
  // subtraction could give 360. One frame is enough here, unlike in orbit.
  EXPECT_NEAR(Mathf::DeltaAngle(gun->turretHeading(), 200), 0, 0.5f);
  EXPECT_FLOAT_EQ(gun->barrelElevation(), gun->maxElevation);
  // The limit is also written back to the view. Otherwise the aim would stay at 50 and would have
  // to come down past the limit before the barrel moved again.
  EXPECT_FLOAT_EQ(view->aimElevation, gun->maxElevation);
}

TEST_F(TankKit, DrivesForwardsTurnsAndReverses) {
  auto* drive = tank->GetComponent<TankController>();
  Run(0.5f);
  drive->moveInput = 1;
  Run(4);
  EXPECT_NEAR(drive->forwardSpeed(), drive->moveSpeed, 0.5f);
  EXPECT_GT(tank->transform()->position().z, 15);
  drive->moveInput = 0;
  drive->turnInput = 1;
  Run(2);
  float heading = std::atan2(tank->transform()->forward().x, tank->transform()->forward().z) * 57.29578f;
  // The ground's friction scrubs a little off the commanded turn rate.
  EXPECT_GT(heading, 0.85f * 2 * drive->turnSpeed);
  // Two seconds at the turn speed is the most the tank can turn; the half degree allows for
  // rounding and what is left of the settling.
  EXPECT_LE(heading, 2 * drive->turnSpeed + 0.5f);
  drive->turnInput = 0;
  drive->moveInput = -1;
  Run(3);
  EXPECT_NEAR(drive->forwardSpeed(), -drive->reverseSpeed, 0.5f);
}

TEST(TankDemoScene, BuildsATankWithItsCamera) {
  Engine e;
  SceneRegistry::Register("kit-tank-test", -1, [](Scene& s) { BuildDemoScene(s); });
  ASSERT_TRUE(e.LoadSceneNow("kit-tank-test"));
  auto* gun = FindObjectOfType<TankGun>();
  auto* cam = FindObjectOfType<TankCamera>();
  ASSERT_NE(gun, nullptr);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(gun->tankCamera.Get(), cam);
  // 60 frames are 1.2 s, enough for the scene's gun to load before it is fired.
  for (int i = 0; i < 60; ++i) e.Frame(0.02);
  EXPECT_TRUE(gun->Fire());
}

}  // namespace
