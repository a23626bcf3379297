// The brain and the eye: which form is watched and when it changes, the view cone with its
// corner rule and range limits, the line-of-sight ray, hearing, the brain's switches, and
// the proximity activator's hysteresis.
#include "enemies/droids/ai_activator.h"
#include "tests/game/droids/droid_test_support.h"

namespace droidtest {
namespace {

class DroidBrainAndSight : public DroidTest {
 protected:
  void SetUp() override {
    DroidTest::SetUp();
    level.Build();
  }
  // An eye on a droid at the origin looking along +Z, with an attack and a return behaviour.
  Droid Eye() {
    DroidSpec droidSpec;
    droidSpec.brainParts = [](GameObject* brain) {
      brain->AddComponent<WheelerAttackMoveController>()->SetEnabled(false);
      brain->AddComponent<ReturnMoveController>()->SetEnabled(false);
    };
    Droid d = MakeDroid(droidSpec);
    d.ai->behaviourOnSpotted = d.Brain<WheelerAttackMoveController>();
    d.ai->behaviourOnLostTrack = d.Brain<ReturnMoveController>();
    return d;
  }
  Level level;
};

TEST_F(DroidBrainAndSight, WatchedFormFollowsTheStateInTheFrameAfterTheOldFormHides) {
  level.Show(playerstate::car);
  Droid d = Eye();
  Frames(1);
  ASSERT_EQ(d.sight->player.Get(), level.car->transform());
  EXPECT_EQ(d.sight->playerCollider.Get(), level.car->GetComponent<Collider>());

  // The state says robot but the car is still shown: the eye keeps the car.
  level.mm->currentState = playerstate::robot;
  Frames(1);
  EXPECT_EQ(d.sight->player.Get(), level.car->transform());

  level.car->SetActive(false);
  level.robot->SetActive(true);
  Frames(1);
  EXPECT_EQ(d.sight->player.Get(), level.robot->transform());
  EXPECT_EQ(d.sight->playerRigidbody.Get(), level.robot->GetComponent<Rigidbody>());
}

TEST_F(DroidBrainAndSight, EachStateNamesItsFormAndSeaModeKeepsThePreviousOne) {
  Droid d = Eye();
  Frames(1);
  PlayerSelection::material_Index = 2;
  const struct {
    playerstate state;
    GameObject* expected;
  } cases[] = {
      {playerstate::car, level.car},
      {playerstate::MissileLauncher, level.launchers[2]},
      {playerstate::Jet, level.jet},
      {playerstate::robot, level.robot},
      {playerstate::SeaMode, level.robot},  // no form for the sea launcher: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    level.Show(c.state);
    Frames(1);
    EXPECT_EQ(d.sight->player.Get(), c.expected->transform());
  }
}

// ---- the view cone ----------------------------------------------------------------------

TEST_F(DroidBrainAndSight, ViewConeTakesTheCentreOrAnExtremeCornerWithinRangeOfTheCentre) {
  GameObject* eye = GameObject::Create("Eye");  // at the origin, forward +Z
  const float s60 = std::sin(60 * Mathf::Deg2Rad) * 10, c60 = std::cos(60 * Mathf::Deg2Rad) * 10;
  const struct {
    const char* what;
    Bounds box;
    bool visible;
  } cases[] = {
      {"ahead", {{0, 0, 10}, {0.5f, 0.5f, 0.5f}}, true},
      {"centre 60 deg off, small", {{s60, 0, c60}, {0.5f, 0.5f, 0.5f}}, false},
      {"centre 60 deg off, maximum corner at 47 deg", {{s60, 0, c60}, {0, 0, 3}}, true},
      {"centre 60 deg off, minimum corner at 28 deg", {{s60, 0, c60}, {6, 0, 0}}, true},
      {"centre 60 deg off, corner at 56 deg", {{s60, 0, c60}, {0, 0, 0.85f}}, false},
      {"behind", {{0, 0, -10}, {0.5f, 0.5f, 0.5f}}, false},
      {"centre beyond far, corner inside", {{0, 0, 20.5f}, {0, 0, 3}}, false},
      {"centre just inside far", {{0, 0, 19.9f}, {0.1f, 0.1f, 0.1f}}, true},
      {"centre nearer than near", {{0, 0, 0.9f}, {0, 0, 3}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sight::IsVisible(c.box, eye->transform(), 110, 1, 20), c.visible);
  }
}

TEST_F(DroidBrainAndSight, TheConeFollowsTheEyesTurn) {
  GameObject* eye = GameObject::Create("Eye");
  const Bounds right{{10, 0, 0}, {0.5f, 0.5f, 0.5f}};
  EXPECT_FALSE(Sight::IsVisible(right, eye->transform(), 110, 0, 100));
  eye->transform()->SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Sight::IsVisible(right, eye->transform(), 110, 0, 100));
}

// ---- line of sight ----------------------------------------------------------------------

TEST_F(DroidBrainAndSight, RayToTheFormObjectDecidesVisibility) {
  Droid d = Eye();
  level.robot->transform()->SetPosition({0, 1, 10});
  Frames(1);
  EXPECT_TRUE(d.sight->playerVisible());
  EXPECT_TRUE(d.ai->CanSeePlayer());
  EXPECT_EQ(d.sight->hit.collider.Get(), level.robot->GetComponent<Collider>());

  GameObject* wall = Wall({0, 1, 5}, {4, 4, 0.2f});
  Frames(1);
  EXPECT_FALSE(d.sight->playerVisible());
  EXPECT_EQ(d.sight->hit.collider.Get(), wall->GetComponent<Collider>());
  Destroy(wall);
  Frames(1);
  EXPECT_TRUE(d.sight->playerVisible());

  // A shield on a child of the form object is hit first: that is not the form itself.
  GameObject* shield = GameObject::Create("Shield", level.robot->transform());
  shield->transform()->SetLocalPosition({0, 0, -2.5f});
  shield->AddComponent<BoxCollider>()->SetSize({2, 2, 0.2f});
  Frames(1);
  EXPECT_FALSE(d.sight->playerVisible());

  // Outside the cone the ray is never cast: the last hit stays as it was.
  d.sight->hit.collider = nullptr;
  level.robot->transform()->SetPosition({0, 1, -10});
  Frames(1);
  EXPECT_FALSE(d.sight->playerVisible());
  EXPECT_EQ(d.sight->hit.collider.Get(), nullptr);
}

TEST_F(DroidBrainAndSight, HearingUsesTheFormPositionAndExcludesTheRange) {
  Droid d = Eye();
  // The form's box sits 10 m beyond its position: hearing ignores the box.
  level.robot->GetComponent<BoxCollider>()->SetCenter({0, 0, 10});
  Frames(1);
  const struct {
    float distance;
    bool hears;
  } cases[] = {{29.9f, true}, {30, false}, {31, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    level.robot->transform()->SetPosition(d.brainObject->transform()->position() + Vector3(0, 0, -c.distance));
    EXPECT_EQ(d.sight->CanHearPlayer(), c.hears);
  }
}

TEST_F(DroidBrainAndSight, NearestDirectionStopsShortOnTheHorizontal) {
  Droid d = Eye();
  level.robot->transform()->SetPosition({3, 5, 4});  // 5 m away on the horizontal
  Frames(1);
  const Vector3 n = d.sight->GetPlayerNearestDirection(1);
  EXPECT_NEAR(n.x, 3 - 0.6f, 1e-4f);
  EXPECT_NEAR(n.z, 4 - 0.8f, 1e-4f);
  EXPECT_NEAR(n.y, 4, 1e-4f);  // the height difference is kept
  // Straight above: no horizontal direction to shorten, and nothing undefined.
  level.robot->transform()->SetPosition({0, 8, 0});
  Frames(1);
  EXPECT_TRUE(Finite(d.sight->GetPlayerNearestDirection(1)));
}

// ---- the brain --------------------------------------------------------------------------

TEST_F(DroidBrainAndSight, BrainFillsItsPartsFromTheHierarchy) {
  Droid d = MakeDroid({.rootParts = [](GameObject* r) {
    r->AddComponent<FreeMovementMotor>();
    r->AddComponent<WeaponAI>();
  }});
  EXPECT_EQ(d.ai->character.Get(), d.root->transform());
  EXPECT_EQ(d.ai->spawnPos, d.brainObject->transform()->position());
  EXPECT_EQ(d.ai->animator.Get(), d.animator);
  EXPECT_EQ(d.ai->sight.Get(), d.sight);
  EXPECT_EQ(d.ai->motor.Get(), static_cast<IMovementMotor*>(d.Root<FreeMovementMotor>()));
  EXPECT_EQ(d.ai->weapon.Get(), static_cast<IWeapon*>(d.Root<WeaponAI>()));
  EXPECT_FALSE(d.ai->SupportsNavMesh());
}

TEST_F(DroidBrainAndSight, SpottedAndLostTrackSwitchBehavioursOnlyWhenNeeded) {
  Droid d = Eye();
  AIBehaviour* attack = d.ai->behaviourOnSpotted.Get();
  AIBehaviour* ret = d.ai->behaviourOnLostTrack.Get();
  ASSERT_FALSE(d.ai->IsActive());
  EXPECT_TRUE(d.ai->IsOffline());

  d.ai->OnSpotted();
  EXPECT_TRUE(d.ai->IsActive());
  EXPECT_TRUE(d.ai->IsAttacking());
  EXPECT_FALSE(d.ai->IsReturning());

  // Already attacking: OnSpotted stops at once and leaves the return behaviour alone.
  ret->SetEnabled(true);
  d.ai->OnSpotted();
  EXPECT_TRUE(ret->enabled());

  ret->SetEnabled(false);
  d.ai->OnLostTrack();
  EXPECT_TRUE(d.ai->IsReturning());
  EXPECT_FALSE(d.ai->IsAttacking());
  attack->SetEnabled(true);
  d.ai->OnLostTrack();  // already returning: nothing changes
  EXPECT_TRUE(attack->enabled());

  // Hiding the brain's object ends the return; the attack keeps its state.
  d.brainObject->SetActive(false);
  EXPECT_FALSE(ret->enabled());
  EXPECT_TRUE(attack->enabled());
}

TEST_F(DroidBrainAndSight, WakesThroughTheAnimatorAndIsReadyOnlyInTheActiveState) {
  Droid d = Eye();
  d.ai->Activate(true);
  Frames(1);
  EXPECT_TRUE(d.ai->IsActive());
  EXPECT_FALSE(d.ai->IsReady());  // the wake-up fade is still playing
  Run(0.6);
  EXPECT_TRUE(d.ai->IsReady());
  d.ai->Activate(false);
  Run(0.6);
  EXPECT_FALSE(d.ai->IsReady());
  EXPECT_TRUE(d.ai->IsOffline());
}

TEST_F(DroidBrainAndSight, TheWatchedFormEnteringTheSpottingVolumeStartsTheAttack) {
  Droid d = Eye();
  level.robot->transform()->SetPosition({0, 1, 30});
  Frames(2);
  GameObject* crate = Level::Form("Crate", {0, 1, 2});  // tagged, but not the watched form
  Frames(2);
  EXPECT_FALSE(d.ai->IsAttacking());
  level.robot->transform()->SetPosition({0, 1, 3});
  Frames(2);
  EXPECT_TRUE(d.ai->IsAttacking());
  EXPECT_TRUE(d.ai->IsActive());
  Destroy(crate);
}

// ---- the proximity activator ------------------------------------------------------------

class DroidActivation : public DroidBrainAndSight {
 protected:
  void SetUp() override {
    DroidBrainAndSight::SetUp();
    d = Eye();
    GameObject* a = GameObject::Create("Activator", d.root->transform());
    a->layer = LayerMask::kIgnoreRaycast;
    a->AddComponent<SphereCollider>()->SetRadius(10);
    a->GetComponent<SphereCollider>()->SetIsTrigger(true);
    activator = a->AddComponent<AIActivator>();
    Frames(1);
  }
  void PlayerAt(float z) {
    level.robot->transform()->SetPosition({0, 1, z});
    Frames(2);
  }
  bool On() const { return d.root->activeInHierarchy(); }
  Droid d;
  AIActivator* activator = nullptr;
};

TEST_F(DroidActivation, FindsItsDroidAndRadiusWhenFirstShown) {
  EXPECT_EQ(activator->targetCharacter.Get(), d.root);
  EXPECT_FLOAT_EQ(activator->activeRadius, 10);
  EXPECT_TRUE(On());  // the droid starts shown
}

TEST_F(DroidActivation, SwitchesOnInsideTheRadiusAndOffOnlyBeyondTenPercentMore) {
  activator->Deactivate();
  ASSERT_FALSE(On());
  EXPECT_EQ(d.root->transform()->parent(), activator->transform());
  // The box's near face counts: the form's 4 m long box reaches 2 m towards the droid.
  PlayerAt(13);  // near face at 11 m
  EXPECT_FALSE(On());
  PlayerAt(11.5f);  // near face at 9.5 m: inside
  ASSERT_TRUE(On());
  EXPECT_EQ(activator->transform()->parent(), d.root->transform());
  EXPECT_FLOAT_EQ(activator->sphereCollider->radius(), 11);
  PlayerAt(12.5f);  // near face at 1.05 x radius: stays on
  EXPECT_TRUE(On());
  PlayerAt(13.2f);  // near face beyond 1.1 x radius
  EXPECT_FALSE(On());
  EXPECT_FLOAT_EQ(activator->sphereCollider->radius(), 10);
  PlayerAt(11.5f);
  EXPECT_TRUE(On());
}

TEST_F(DroidActivation, AFormHiddenByATransformationHasNotDrivenAway) {
  activator->Deactivate();
  PlayerAt(11.5f);
  ASSERT_TRUE(On());
  level.car->transform()->SetPosition({0, 1, 11.5f});
  level.Show(playerstate::car);  // the robot is hidden inside the sphere
  Frames(2);
  EXPECT_TRUE(On());
}

}  // namespace
}  // namespace droidtest
