// The laser car, the police pursuit, the walking robot, the dragon spawner and the small
// scene utilities of the road enemies.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/enemies/enemy_behaviours.h"
#include "content/enemies/enemy_templates.h"
#include "enemies/road/dragon_spawner.h"
#include "enemies/road/enemy_car.h"
#include "enemies/road/follow_player_by_police_car.h"
#include "enemies/road/player_target.h"
#include "enemies/road/robot_enemy_ai.h"
#include "enemies/road/scene_utilities.h"
#include "game/enemies/enemies_fixture.h"
#include "kits/launcher/launcher.h"
#include "kits/spline/spline_path.h"
#include "kits/traffic/traffic_car.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/template.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"

// Stands in for the player's laser weapon, the component the enemy beam looks for.
class FakePlayerLaser : public engine::MonoBehaviour {
  FS_OBJECT(FakePlayerLaser, engine::MonoBehaviour)
};
FS_REGISTER(FakePlayerLaser) {}

// A behaviour of the police officer, off while he sits in the car.
class OfficerBrain : public engine::MonoBehaviour {
  FS_OBJECT(OfficerBrain, engine::MonoBehaviour)
};
FS_REGISTER(OfficerBrain) {}

namespace enemytest {
namespace {

// ---- enemy car ----------------------------------------------------------------------

class EnemyCarTest : public EnemyScene {
 protected:
  // The car stands at the origin and the player 19 m along z, one metre inside the 20 m range that
  // these tests probe. The laser child starts hidden, so a test that finds it active knows that a
  // burst switched it on.
  EnemyCarTest() {
    // This setting is static, so it holds for every EnemyCar and outlives the test; the destructor
    // has to put the usual name back.
    EnemyCar::playerLaserType = "FakePlayerLaser";
    carObj = Make("EnemyCar", {0, 0.5f, 0});
    laser = Make("Laser", Vector3::zero, carObj);
    laser->SetActive(false);
    car = carObj->AddComponent<EnemyCar>();
    car->laser = laser;
    player = Make("PlayerCar", {0, 0.5f, 19});
    player->tag = "Player";
  }
  ~EnemyCarTest() override {
    EnemyCar::playerLaserType = "LaserScript";
    EnemyCar::debugLog = false;
  }

  // Car and player share x = 0 and y = 0.5, so with the car at the origin z is the distance
  // between them in metres.
  void PlayerAt(float z) { player->transform()->SetPosition({0, 0.5f, z}); }

  GameObject* carObj = nullptr;
  GameObject* laser = nullptr;
  GameObject* player = nullptr;
  EnemyCar* car = nullptr;
};

// Delayed calls run from the frame after they are made on: "at once" is the next frame,
// not after the first 4 s period.
TEST_F(EnemyCarTest, InsideRangeTheFirstBurstStartsAtOnce) {
  // The first frame sees the player in range and makes the delayed call; the second runs it.
  Step(2);
  EXPECT_TRUE(car->called);
  EXPECT_TRUE(car->canFire);
  EXPECT_TRUE(laser->activeSelf());
  // Still pending although the first burst has begun: StartFire repeats, and this is the call that
  // brings the next burst.
  EXPECT_TRUE(car->IsInvoking("StartFire"));
}

TEST_F(EnemyCarTest, OutsideRangeNothingIsScheduled) {
  PlayerAt(21);
  // Five seconds is longer than the 4 s period, so a cycle scheduled by mistake would have had
  // time to show.
  Run(5);
  EXPECT_FALSE(car->called);
  EXPECT_FALSE(car->canFire);
  EXPECT_FALSE(car->IsInvoking());
  EXPECT_FALSE(laser->activeSelf());
}

// Each state is sampled about 0.1 s to either side of its switching point (2 s and 4 s into the
// cycle), so the rounding of whole frames cannot decide the result.
TEST_F(EnemyCarTest, TheCycleIsTwoSecondsOnTwoOff) {
  Step(2);
  Run(1.9);
  EXPECT_TRUE(car->canFire);
  Run(0.2);  // 2.1 s
  EXPECT_FALSE(car->canFire);
  EXPECT_FALSE(laser->activeSelf());
  Run(1.8);  // 3.9 s
  EXPECT_FALSE(car->canFire);
  Run(0.2);  // 4.1 s: the second burst
  EXPECT_TRUE(car->canFire);
  EXPECT_TRUE(laser->activeSelf());
}

// The repeating StartFire and the end of a burst are separate matters: leaving range stops the
// first, while the second still comes at its own time.
TEST_F(EnemyCarTest, LeavingRangeCancelsTheCycleButTheBurstOnFinishes) {
  Step(2);
  Run(0.5);
  PlayerAt(21);
  Step();
  EXPECT_FALSE(car->called);
  // No name is given, so this asks about delayed calls of any kind. None is pending while the
  // burst is still on, so the burst's end does not hang on one.
  EXPECT_FALSE(car->IsInvoking());
  EXPECT_TRUE(car->canFire);  // the burst under way goes on
  Run(1.3);                   // about 1.8 s into the burst
  EXPECT_TRUE(car->canFire);
  // Brings the burst to about 2.1 s, just past its length of 2 s.
  Run(0.3);
  EXPECT_FALSE(car->canFire);
  Run(4);  // no further burst
  EXPECT_FALSE(car->canFire);
}

// Both range checks are strict: nearer than 20 m schedules, farther than 20 m cancels. At exactly
// 20 m neither applies and the car keeps whatever state it had.
TEST_F(EnemyCarTest, AtExactlyTwentyMetresNothingChanges) {
  // Starting at 20 m schedules nothing...
  PlayerAt(20);
  Run(1);
  EXPECT_FALSE(car->called);
  EXPECT_FALSE(car->IsInvoking());
  // ...and a cycle scheduled at 19 m is not cancelled at 20 m.
  PlayerAt(19);
  Step();
  PlayerAt(20);
  // Five seconds after scheduling falls inside the second burst, which lasts from 4 s to 6 s.
  // Finding the car firing therefore shows that the cycle went on at 20 m.
  Run(5);
  EXPECT_TRUE(car->called);
  EXPECT_TRUE(car->IsInvoking("StartFire"));
  EXPECT_TRUE(car->canFire);  // the burst of the 4 s mark is on
}

// After 2.5 s the first burst is over and the old cycle would not fire again before 4 s. A car
// firing just after the re-entry must therefore be on a new cycle.
TEST_F(EnemyCarTest, EachReEntryStartsANewCycleAtOnce) {
  Step();
  Run(2.5);  // the first burst is over
  ASSERT_FALSE(car->canFire);
  PlayerAt(20.1f);
  // A single frame beyond the range is enough to cancel the old cycle.
  Step();
  PlayerAt(19.9f);
  // One frame to schedule the new cycle and one to run its first call.
  Step(2);
  EXPECT_TRUE(car->canFire);
  EXPECT_TRUE(car->called);
}

TEST_F(EnemyCarTest, TheBeamDrainsHalfAPointEveryFrameItTouchesThePlayer) {
  Box(player, {2, 2, 2});
  // The tag makes this object the target, but it is this component that lets the beam drain the
  // level's health.
  player->AddComponent<FakePlayerLaser>();
  Step(2);  // the burst is on from the second frame
  ASSERT_TRUE(car->canFire);
  // Set after the burst has begun, so that only the frames stepped below are counted.
  mm->carHealth = 100;
  // 60 frames at half a point each take 30 from 100 and leave 70. That is one second, well within
  // the 2 s burst.
  Step(60);
  EXPECT_FLOAT_EQ(mm->carHealth, 70);
}

// A normal run's log stays quiet however many cars fire; asked for, the firing start is
// written, and what the beam hits is named when that changes, not in every frame of the burst.
TEST_F(EnemyCarTest, TheFiringIsLoggedOnlyWhenAskedFor) {
  Box(player, {2, 2, 2});  // no laser of its own: the beam meets it without draining the level
  {
    engine::LogCapture log;
    Run(5);  // two bursts
    EXPECT_EQ(log.CountContaining("calling"), 0u);
    EXPECT_EQ(log.CountContaining("PlayerCar"), 0u);
  }
  PlayerAt(25);
  // The cycle was left in its second burst, which has at most 2 s to run; being out of range
  // prevents a third.
  Run(4.5);  // out of range, the bursts over
  ASSERT_FALSE(car->canFire);
  EnemyCar::debugLog = true;
  engine::LogCapture log;
  PlayerAt(19);
  // One frame schedules, the next starts the burst and the rest keep the beam on the player. That
  // is about a second of hits for a single line with the player's name.
  Step(62);
  EXPECT_EQ(log.CountContaining("calling"), 1u);
  EXPECT_EQ(log.CountContaining("PlayerCar"), 1u);
  // 62 frames and 3.5 s make about 4.5 s, inside the second burst. A new burst forgets what the
  // last one hit, so the same name is written a second time.
  Run(3.5);  // the next burst, 4 s after the first, names it again
  EXPECT_EQ(log.CountContaining("PlayerCar"), 2u);
}

// The beam leaves along the bottom face of the car's own body, as the level's laser car is
// built: the body must not stop it.
TEST_F(EnemyCarTest, TheCarsOwnBodyDoesNotStopTheBeam) {
  Box(carObj, {1.9f, 1, 4});
  Box(player, {2, 2, 2});
  player->AddComponent<FakePlayerLaser>();
  Step(2);
  ASSERT_TRUE(car->canFire);
  mm->carHealth = 100;
  // Ten frames at half a point: 100 falls to 95 only if the beam gets out of the car's own box in
  // each of them.
  Step(10);
  EXPECT_FLOAT_EQ(mm->carHealth, 95);
}

// The car looks the player up again when its target goes or the form changes, and keeps it
// in the frames between.
TEST_F(EnemyCarTest, TheTargetFollowsTheFirstShownPlayerObject) {
  Step();
  EXPECT_EQ(car->player.Get(), player);
  // The jet is nearer than the player, 10 m against 19 m, and tagged the same. The car still keeps
  // the target it has, since a lookup needs a reason and distance is not one.
  GameObject* jet = Make("Jet", {0, 0.5f, 10});
  jet->tag = "Player";
  Step();
  EXPECT_EQ(car->player.Get(), player);
  // Hiding counts as losing the target, just as destroying does further down.
  player->SetActive(false);
  Step();
  EXPECT_EQ(car->player.Get(), jet);
  player->SetActive(true);
  // Showing the player again would not by itself take the car off the jet; the change of state is
  // what makes it look again.
  mm->currentState = playerstate::car;
  Step();
  EXPECT_EQ(car->player.Get(), player) << "a form change looks again: the first one shown";
  engine::DestroyImmediate(player);
  Step();
  EXPECT_EQ(car->player.Get(), jet);
  engine::DestroyImmediate(jet);
  Step();
  // With no tagged object left the target is null, and the car has to get through its frame
  // without one.
  EXPECT_EQ(car->player.Get(), nullptr);
}

// With the level naming its forms the car goes after the current one, not whatever tagged
// object a scene search would meet first; it still searches once the form is untagged, and
// with nothing to find it looks again a moment later rather than every frame.
TEST_F(EnemyCarTest, TheLevelsCurrentFormIsTheTargetBeforeAnySearch) {
  // `player` is the first root tagged "Player": the one a search finds.
  GameObject* robot = Make("RobotForm", {0, 0.5f, 5});
  robot->tag = "Player";
  GameObject* carForm = Make("CarForm", {0, 0.5f, 8});
  carForm->tag = "Player";
  // The level names an object for each form, and currentState picks which of them the car goes
  // after.
  mm->Robot = robot;
  mm->Car = carForm;
  mm->currentState = playerstate::car;
  Step();
  EXPECT_EQ(car->player.Get(), carForm);
  mm->currentState = playerstate::robot;
  Step();
  EXPECT_EQ(car->player.Get(), robot);
  // The level still names this robot as the current form, but a form without the tag is passed
  // over and the car falls back to the scene search.
  robot->tag = "Untagged";
  Step();
  EXPECT_EQ(car->player.Get(), player) << "an untagged form: the first shown object tagged \"Player\"";
  // The robot is still shown but untagged, so with these two hidden the search finds nothing and
  // its pause begins.
  for (GameObject* g : {player, carForm}) g->SetActive(false);
  Step();
  EXPECT_EQ(car->player.Get(), nullptr);
  // carForm is shown and tagged again, yet the state is still robot, so only a search can find it,
  // and the search is waiting out its pause.
  carForm->SetActive(true);
  Step();
  EXPECT_EQ(car->player.Get(), nullptr) << "a search that found nothing is not repeated at once";
  // The extra 0.05 s, about three frames, carries the test past the end of the pause.
  Run(EnemyCar::kSearchPause + 0.05);
  EXPECT_EQ(car->player.Get(), carForm);
}

// The player has a collider and the tag but no FakePlayerLaser. About a full second of beam on it
// leaves the level's health at 100.
TEST_F(EnemyCarTest, TheBeamSparesWhatIsNotThePlayersLaser) {
  Box(player, {2, 2, 2});
  Step(61);
  EXPECT_FLOAT_EQ(mm->carHealth, 100);
}

// The car starts with 100 health. Three hits of 30 leave 10, a bar filled to 0.1; the hit of 15
// takes it to -5 and kills it, for 500 points. Two more hits of 15 bring it to -35 without scoring
// again.
TEST_F(EnemyCarTest, DamageFillsTheBarAndTheKillIsReportedOnce) {
  auto* bar = Make("Bar")->AddComponent<engine::Image>();
  car->health = bar;
  // The door starts as a fixed part of the car, its body kinematic and its collider off. The kill
  // has to reverse both so that it can fall away.
  GameObject* part = Make("Door", {1, 0.5f, 0}, carObj);
  auto* partBody = part->AddComponent<engine::Rigidbody>();
  partBody->SetIsKinematic(true);
  auto* partCollider = part->AddComponent<engine::MeshCollider>();
  partCollider->SetEnabled(false);
  carObj->AddComponent<engine::AudioSource>();
  // Far out of range, so that no firing mixes with the damage.
  PlayerAt(100);

  for (int i = 0; i < 3; ++i) car->EnemyCarHealthHandler(30);
  EXPECT_NEAR(bar->fillAmount(), 0.1f, 1e-5f);
  EXPECT_EQ(mm->pointsScored, 0);
  car->EnemyCarHealthHandler(15);
  EXPECT_EQ(mm->pointsScored, 500);
  EXPECT_TRUE(car->isDead);
  EXPECT_TRUE(car->isCalled);
  EXPECT_FALSE(partBody->isKinematic());
  EXPECT_TRUE(partCollider->enabled());
  car->EnemyCarHealthHandler(15);
  car->EnemyCarHealthHandler(15);
  EXPECT_EQ(mm->pointsScored, 500);
  // Hits on a dead car still lower its health, with no floor at zero; it is the reward that is
  // held to one.
  EXPECT_FLOAT_EQ(car->currentHealth, -35);

  // The raw pointer would dangle once the car is destroyed. The Ref turns false instead, which is
  // how the removal about 5 s after the kill can be tested.
  engine::Ref<GameObject> wreck(carObj);
  Run(4.9);
  EXPECT_TRUE(wreck);
  Run(0.2);
  EXPECT_FALSE(wreck);
}

TEST_F(EnemyCarTest, ADeadCarFiresNoMore) {
  Step(2);
  ASSERT_TRUE(car->canFire);
  // One blow beyond the full 100, struck in the middle of a burst: death has to cut the burst
  // short, unlike leaving range, which lets it finish.
  car->EnemyCarHealthHandler(200);
  Step();
  EXPECT_FALSE(car->canFire);
  EXPECT_FALSE(laser->activeSelf());
  // Long enough to pass the 4 s mark where the next burst would start, yet short of the 5 s after
  // which the dead car is removed, so the pointers read below are still valid.
  Run(4.5);  // the 4 s mark of the cycle passes
  EXPECT_FALSE(car->canFire);
  EXPECT_FALSE(laser->activeSelf());
}

// ---- laser cars holding off -----------------------------------------------------------

// Laser cars of the level's own template on open ground, hunting a player who stands or drives
// away from them, slower than they go.
struct HoldOffCase {
  // Also used as the suffix of the test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  // Starting points, one laser car for each.
  std::vector<Vector3> cars;
  Vector3 playerVelocity;  // m/s
};
// GoogleTest finds this overload through the type's namespace and prints the case by name instead
// of dumping its bytes.
void PrintTo(const HoldOffCase& c, std::ostream* os) { *os << c.name; }

class LaserCarHoldOff : public EnemyScene, public ::testing::WithParamInterface<HoldOffCase> {
 protected:
  // The templates must be registered before the test looks up the laser car, and the mesh baked
  // before the cars are created on it. The player is kinematic, so cars that run into it cannot
  // push it; it moves only when the test sets its position.
  LaserCarHoldOff() {
    EnemyCar::playerLaserType = "FakePlayerLaser";
    content::RegisterEnemyTemplates();
    Ground(400)->AddComponent<engine::NavMeshSurface>();
    engine::NavMeshBuildSettings s = engine::NavMesh::settings();
    s.agentRadius = 0.6f;
    s.cellSize = 1;
    engine::NavMesh::Build(s);
    player = Make("PlayerCar", {0, 0.5f, 0});
    player->tag = "Player";
    Box(player, {2.2f, 1.6f, 3.6f});
    player->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    player->AddComponent<FakePlayerLaser>();
  }
  ~LaserCarHoldOff() override { EnemyCar::playerLaserType = "LaserScript"; }

  GameObject* player = nullptr;
};

// The nearest approach is watched over the whole run, because a car may overshoot and back off
// again. The distance to the player and the firing cycle are judged at the end, once the cars have
// had time to catch up.
TEST_P(LaserCarHoldOff, TheyStopAtTheStoppingDistanceAndBurnThePlayer) {
  const HoldOffCase& c = GetParam();
  ASSERT_TRUE(engine::NavMesh::HasMesh());
  std::vector<EnemyCar*> cars;
  for (const Vector3& at : c.cars)
    cars.push_back(engine::Instantiate(engine::Templates::Find(content::kLaserCar), at, engine::Quaternion::identity)
                       ->GetComponent<EnemyCar>());
  Step();
  ASSERT_TRUE(cars.front()->agent);
  // Taken from the car's own agent, so the test follows the template if its stopping distance
  // changes.
  const float stop = cars.front()->agent->stoppingDistance;
  ASSERT_GT(stop, 5);
  float nearest = 1e9f;
  int burning = 0;
  mm->carHealth = 100;
  // 25 seconds at 60 frames a second. In the driving case the player covers 5 m/s × 25 s = 125 m
  // in that time.
  for (int frame = 0; frame < 25 * 60; ++frame) {
    player->transform()->SetPosition(player->transform()->position() + c.playerVelocity * static_cast<float>(kFrame));
    Step();
    for (EnemyCar* car : cars)
      nearest = std::min(nearest, Vector3::Distance(car->transform()->position(), player->transform()->position()));
    // Health is refilled after each frame with a loss, so a frame counts once however many beams
    // hit, and the level's health never runs down during the hunt.
    if (mm->carHealth < 100) ++burning, mm->carHealth = 100;
  }
  // Half a metre of slack for braking and for cars that push one another.
  EXPECT_GE(nearest, stop - 0.5f) << "a car came nearer than its stopping distance";
  for (EnemyCar* car : cars) {
    const float d = Vector3::Distance(car->transform()->position(), player->transform()->position());
    EXPECT_LT(d, EnemyCar::kRange) << "every car keeps up with the player, within its laser's range";
    EXPECT_TRUE(car->called) << "its firing cycle runs";
  }
  // More than a second's worth of frames with at least one beam on the player.
  EXPECT_GT(burning, 60) << "the beams of the cars that hold off reach the player";
}

// In each case the cars start more than 30 m from the player, outside the 20 m laser range, so
// they have to drive in before they can fire. The lambda at the end names each test after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Hunts, LaserCarHoldOff,
    ::testing::Values(HoldOffCase{"StandingPlayer", {{40, 1, 0}, {0, 1, 40}, {-40, 1, 0}, {0, 1, -40}}, Vector3::zero},
                      // Four abreast from behind: they jostle on the way and all want the same spot.
                      HoldOffCase{"PackBehindAStandingPlayer", {{-6, 1, -40}, {-2, 1, -43}, {2, 1, -40}, {6, 1, -43}}, Vector3::zero},
                      HoldOffCase{"PlayerDrivingAway", {{-6, 1, -40}, {30, 1, -10}, {-30, 1, -10}, {6, 1, -45}}, {0, 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- police car ---------------------------------------------------------------------

class PoliceCarTest : public EnemyScene {
 protected:
  // The pursuit sits on a child trigger and acts on the car through the references wired here. The
  // agent is not among them, so the pursuit has to find it by itself.
  PoliceCarTest() {
    e.BeginConstruction();
    robot = Make("Robot", {0, 0, 50});
    mm->Robot = robot;
    carObj = Make("PoliceCar");
    wreck = Make("Wreck", Vector3::zero, carObj);
    // Hidden from the start, so that its appearance shows DestroyObj at work.
    wreck->SetActive(false);
    carObj->AddComponent<engine::NavMeshAgent>();
    door = Make("Door", {1, 0, 0}, carObj);
    officer = Make("Officer", {0, 0.5f, 0}, carObj);
    brain = officer->AddComponent<OfficerBrain>();
    // The officer rides inert: behaviour off, collider off, body kinematic. His release has to
    // undo all three.
    brain->SetEnabled(false);
    officerCollider = Box(officer, {0.5f, 2, 0.5f});
    officerCollider->SetEnabled(false);
    officerBody = officer->AddComponent<engine::Rigidbody>();
    officerBody->SetIsKinematic(true);
    // The place where the released officer is put. It differs from his seat, so the move can be
    // measured.
    handle = Make("Handle", {2, 0, 1}, carObj);
    GameObject* sirenObj = Make("Siren", Vector3::zero, carObj);
    siren = sirenObj->AddComponent<engine::AudioSource>();
    GameObject* triggerObj = Make("PursuitTrigger", Vector3::zero, carObj);
    sphere = triggerObj->AddComponent<engine::SphereCollider>();
    sphere->SetIsTrigger(true);
    pursuit = triggerObj->AddComponent<FollowPlayerByPoliceCar>();
    pursuit->PoliceCar = carObj;
    pursuit->siren = siren;
    pursuit->door = door->transform();
    pursuit->newDriver = officer->transform();
    pursuit->handleTriggerPos = handle->transform();
    pursuit->driverComponents = {engine::Ref<engine::Behaviour>(brain)};
    e.EndConstruction();
    // The tag on the collider's object is what tells the player from other traffic in
    // OnTriggerEnter.
    playerCollider = Box(Make("PlayerBody"), {1, 1, 1});
    playerCollider->gameObject()->tag = "Player";
  }

  GameObject* robot = nullptr;
  GameObject* carObj = nullptr;
  GameObject* wreck = nullptr;
  GameObject* door = nullptr;
  GameObject* officer = nullptr;
  GameObject* handle = nullptr;
  OfficerBrain* brain = nullptr;
  engine::BoxCollider* officerCollider = nullptr;
  engine::Rigidbody* officerBody = nullptr;
  engine::AudioSource* siren = nullptr;
  engine::SphereCollider* sphere = nullptr;
  FollowPlayerByPoliceCar* pursuit = nullptr;
  engine::BoxCollider* playerCollider = nullptr;
};

TEST_F(PoliceCarTest, FollowsTheCurrentForm) {
  Step();
  ASSERT_TRUE(pursuit->player);
  EXPECT_EQ(pursuit->player.Get(), robot->transform());
  EXPECT_EQ(pursuit->agent.Get(), carObj->GetComponent<engine::NavMeshAgent>());
  GameObject* carForm = Make("CarForm");
  mm->Car = carForm;
  mm->currentState = playerstate::car;
  // The old form is hidden along with the change of state, as only one form is shown at a time.
  robot->SetActive(false);
  Step();
  EXPECT_EQ(pursuit->player.Get(), carForm->transform());
}

TEST_F(PoliceCarTest, ReachingThePlayerReleasesTheOfficerOnce) {
  Step();
  // Called directly, so the result does not depend on the physics step bringing the two colliders
  // together.
  pursuit->OnTriggerEnter(playerCollider);
  EXPECT_FALSE(pursuit->enabled());
  EXPECT_FALSE(sphere->enabled());
  EXPECT_FALSE(carObj->GetComponent<engine::NavMeshAgent>()->enabled());
  EXPECT_TRUE(siren->mute);
  EXPECT_NEAR(door->transform()->localEulerAngles().y, 45, 1e-3f);
  EXPECT_TRUE(pursuit->isPoliceActive);
  // He is detached from the car, so that moving or destroying it no longer takes him along.
  EXPECT_EQ(officer->transform()->parent(), nullptr);
  EXPECT_NEAR(Vector3::Distance(officer->transform()->position(), {2, 0, 1}), 0, 1e-4f);
  EXPECT_TRUE(brain->enabled());
  EXPECT_TRUE(officerCollider->enabled());
  EXPECT_FALSE(officerBody->isKinematic());

  // A second contact, or a second release, leaves the officer where he is.
  handle->transform()->SetPosition({9, 0, 9});
  // The pursuit is already disabled, but a direct call still reaches it, so the guard has to be
  // its own. A second release would carry the officer to the handle's new place at (9, 0, 9).
  pursuit->OnTriggerEnter(playerCollider);
  pursuit->stopPoliceCar();
  EXPECT_NEAR(Vector3::Distance(officer->transform()->position(), {2, 0, 1}), 0, 1e-4f);
}

TEST_F(PoliceCarTest, OtherCollidersDoNotStopTheCar) {
  Step();
  engine::BoxCollider* other = Box(Make("Traffic"), {1, 1, 1});
  pursuit->OnTriggerEnter(other);
  EXPECT_TRUE(pursuit->enabled());
  EXPECT_FALSE(pursuit->isPoliceActive);
  EXPECT_FALSE(siren->mute);
}

// The isDestroyed flag works as a lock here: while it is true, DestroyObj leaves the car as it is.
TEST_F(PoliceCarTest, DestroyObjShowsTheWreckUnlessBlocked) {
  GameObject* bodyObj = Make("Body", Vector3::zero, carObj);
  bodyObj->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box();
  auto* body = bodyObj->AddComponent<engine::MeshRenderer>();
  body->SetSharedMaterial(engine::Material::Create("paint"));
  pursuit->meshRenders = {engine::Ref<engine::MeshRenderer>(body)};

  pursuit->isDestroyed = true;
  pursuit->DestroyObj();
  EXPECT_FALSE(wreck->activeSelf());
  EXPECT_NE(body->sharedMaterial(), nullptr);

  pursuit->isDestroyed = false;
  engine::LogCapture log;
  pursuit->DestroyObj();
  EXPECT_TRUE(log.Contains("Car destroyed"));
  EXPECT_TRUE(wreck->activeSelf());
  // The renderer keeps its one material slot; only the material in it is taken away.
  ASSERT_EQ(body->materialCount(), 1);
  EXPECT_EQ(body->sharedMaterial(), nullptr);
}

// ---- walking robot ------------------------------------------------------------------

class RobotEnemyTest : public EnemyScene {
 protected:
  // The two guns are added left then right, to handGuns and launchers alike, so index 0 is the
  // left gun in both. The animator has the two parameters the robot sets but a single state, so
  // the tests read the parameters and not a pose.
  RobotEnemyTest() {
    bullet = engine::Templates::Register("TestBullet", [] { return GameObject::Create("TestBullet"); });
    player = Make("Robot", {0, 0, 25});
    mm->Robot = player;
    e.BeginConstruction();
    robotObj = Make("EnemyRobot");
    agent = robotObj->AddComponent<engine::NavMeshAgent>();
    body = robotObj->AddComponent<engine::Rigidbody>();
    // There is no ground in this scene, and the body is not kinematic while the robot runs; with
    // gravity on it would fall.
    body->SetUseGravity(false);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddParameter("run", engine::AnimatorParameterType::Bool);
    controller->AddParameter("shoot", engine::AnimatorParameterType::Bool);
    controller->baseLayer().AddState("Idle");
    animator = robotObj->AddComponent<engine::Animator>();
    animator->SetController(controller);
    ai = robotObj->AddComponent<RobotEnemyAI>();
    for (const char* name : {"LeftGun", "RightGun"}) {
      GameObject* gun = Make(name, Vector3::zero, robotObj);
      auto* l = gun->AddComponent<kits::launcher::Launcher>();
      l->projectile = bullet;
      l->usePool = false;
      launchers.push_back(l);
      ai->handGuns.push_back(gun);
    }
    e.EndConstruction();
  }

  const engine::Template* bullet = nullptr;
  GameObject* player = nullptr;
  GameObject* robotObj = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Animator* animator = nullptr;
  RobotEnemyAI* ai = nullptr;
  std::vector<kits::launcher::Launcher*> launchers;
};

// At 25 m the robot runs. At (10, 0, 15), about 18 m from its starting point, it stands and
// shoots. It weighs the distance once a second, so a change may take up to a full period to show.
TEST_F(RobotEnemyTest, RunsWhileFarAndStandsToShootWithinASecond) {
  Step();
  EXPECT_EQ(ai->player.Get(), player);
  EXPECT_TRUE(animator->GetBool("run"));
  EXPECT_FALSE(animator->GetBool("shoot"));
  EXPECT_FALSE(agent->isStopped);
  EXPECT_FALSE(body->isKinematic());

  // Moves the player partway through a check period, so the reaction has to wait for the next
  // check.
  Run(0.3);
  player->transform()->SetPosition({10, 0, 15});
  int frames = 0;
  // The limit of 120 frames ends the loop if the robot never shoots; the count then fails the
  // check below.
  while (!animator->GetBool("shoot") && frames < 120) {
    Step();
    ++frames;
  }
  EXPECT_LE(frames, 61);  // at most one check period
  EXPECT_FALSE(animator->GetBool("run"));
  EXPECT_TRUE(agent->isStopped);
  EXPECT_TRUE(body->isKinematic());
  const Vector3 facing = robotObj->transform()->forward();
  const Vector3 toPlayer = (Vector3{10, 0, 15} - robotObj->transform()->position()).normalized();
  // Within about 2.6 degrees of the player. The player was moved off the z axis, so a robot still
  // looking straight ahead would reach only about 0.83.
  EXPECT_GT(Vector3::Dot(facing, toPlayer), 0.999f);

  player->transform()->SetPosition({0, 0, 40});
  // Just over one check period, so one check is sure to fall within it.
  Run(1.05);
  EXPECT_TRUE(animator->GetBool("run"));
  EXPECT_FALSE(agent->isStopped);
  EXPECT_FALSE(body->isKinematic());
}

TEST_F(RobotEnemyTest, SwitchesToTheNewFormWhenTheRobotIsHidden) {
  Step();
  GameObject* jet = Make("Jet", {0, 0, 5});
  mm->SpaceJet = jet;
  mm->currentState = playerstate::Jet;
  player->SetActive(false);
  // The new target is taken up in the next frame, while the choice between running and shooting
  // waits for the next check, hence the longer run below.
  Step();
  EXPECT_EQ(ai->player.Get(), jet);
  Run(1.05);
  EXPECT_TRUE(animator->GetBool("shoot"));
}

TEST_F(RobotEnemyTest, EachAnimationEventFiresItsOwnGun) {
  Step();
  ai->ShootHandGunLeft();
  EXPECT_EQ(launchers[0]->shotsFired(), 1);
  EXPECT_EQ(launchers[1]->shotsFired(), 0);
  ai->ShootHandGunRight();
  EXPECT_EQ(launchers[1]->shotsFired(), 1);
  // Bound by name, as the animation calls them.
  robotObj->SendMessage("ShootHandGunLeft");
  Run(0.5);
  robotObj->SendMessage("ShootHandGunLeft");
  // The left gun was asked for three shots and counts two. The second request came straight after
  // the first and was refused; half a second later the gun fires again.
  EXPECT_EQ(launchers[0]->shotsFired(), 2);
}

// The shooter mode plays the robot state with a character of its own, the robot form hidden.
TEST_F(EnemyScene, AHiddenFormIsStoodInForByThePlayersBodyUntilItShowsAgain) {
  GameObject* robot = Make("Robot");
  mm->Robot = robot;
  mm->currentState = playerstate::robot;
  GameObject* shooter = Make("ShooterRobot");
  // FollowForm takes the traffic system's reference as the player's body when the form the level
  // names is hidden.
  kits::traffic::TrafficSystem::SetReference(shooter->transform());
  robot->SetActive(false);
  engine::Ref<GameObject> watched = robot;
  EXPECT_EQ(road::FollowForm(watched), shooter);
  // Asked again with nothing changed, the answer must hold and not swing back to the hidden robot.
  EXPECT_EQ(road::FollowForm(watched), shooter);
  robot->SetActive(true);
  EXPECT_EQ(road::FollowForm(watched), robot);
  // A shown form is kept even when the body the level names is another.
  EXPECT_EQ(road::FollowForm(watched), robot);
  // The reference is shared by the whole program; left set, it would still point at this scene's
  // shooter in later tests.
  kits::traffic::TrafficSystem::SetReference(nullptr);
}

// ---- before the navigation mesh ----------------------------------------------------

// A laser car, a police car and a walking robot that exist before the level's mesh is baked.
class BeforeTheMeshTest : public EnemyScene {
 protected:
  // The three hunters are built with their agents while no mesh exists. The player stands 40 m
  // ahead along z, so progress towards it can be read from z alone.
  BeforeTheMeshTest() {
    Ground(120);  // walkable once a bake marks it
    player = Make("Robot", {0, 0.5f, 40});
    player->tag = "Player";
    mm->Robot = player;
    e.BeginConstruction();
    GameObject* laserCar = Make("LaserCar", {0, 0, 0});
    agents.push_back(laserCar->AddComponent<engine::NavMeshAgent>());
    laserCar->AddComponent<EnemyCar>();
    GameObject* police = Make("PoliceCar", {10, 0, 0});
    agents.push_back(police->AddComponent<engine::NavMeshAgent>());
    GameObject* pursuitTrigger = Make("PursuitTrigger", Vector3::zero, police);
    pursuitTrigger->AddComponent<FollowPlayerByPoliceCar>()->PoliceCar = police;
    GameObject* walker = Make("EnemyRobot", {-10, 0, 0});
    agents.push_back(walker->AddComponent<engine::NavMeshAgent>());
    walker->AddComponent<RobotEnemyAI>();
    e.EndConstruction();
    for (auto* a : agents) a->speed = 8;
  }
  // Counts lines by a phrase and not by the exact warning, so other complaints about the mesh
  // would be caught too.
  std::size_t MeshWarnings() const {
    return log.CountContaining("navigation mesh");
  }

  // A member is constructed before the constructor's body runs, so warnings raised while the scene
  // is being built are captured as well.
  engine::LogCapture log;
  GameObject* player = nullptr;
  std::vector<engine::NavMeshAgent*> agents;
};

// The level bakes its mesh a moment after it opens.
TEST_F(BeforeTheMeshTest, TheyWaitQuietlyForTheMeshThenHuntThePlayer) {
  auto* bake = Make("Enemies")->AddComponent<content::NavMeshBake>();
  // Stops a tenth of a second before the bake is due.
  Run(bake->delay - 0.1);
  EXPECT_FALSE(engine::NavMesh::HasMesh());
  EXPECT_EQ(MeshWarnings(), 0u);
  for (auto* a : agents) EXPECT_FALSE(a->hasPath());
  // The bake comes about 0.1 s in and leaves about 1.9 s to drive. At 8 m/s that is up to 15 m,
  // ample for the 5 m asked for below.
  Run(2);
  ASSERT_TRUE(engine::NavMesh::HasMesh());
  // The streamed text is evaluated only when the check fails, and then the log holds at least one
  // line, so front() is never called on an empty list.
  EXPECT_EQ(MeshWarnings(), 0u) << log.lines().front();
  for (auto* a : agents) {
    SCOPED_TRACE(a->gameObject()->name);
    // The metre of tolerance covers the player standing at a height of 0.5 while the destination
    // may lie on the ground.
    EXPECT_LT(Vector3::Distance(a->destination(), player->transform()->position()), 1.0f);
    EXPECT_GT(a->transform()->position().z, 5) << "on its way to the player";
  }
}

// Three hunters wait for the same mesh, yet one warning is written between them, and 20 s later
// there is still just the one.
TEST_F(BeforeTheMeshTest, AMeshThatNeverComesIsReportedOnce) {
  Run(road::kMeshGrace - 0.1);
  EXPECT_EQ(MeshWarnings(), 0u);
  Run(0.2);
  EXPECT_TRUE(log.Contains(road::kNoMeshWarning));
  Run(20);
  EXPECT_EQ(MeshWarnings(), 1u);
  for (auto* a : agents) EXPECT_FALSE(a->hasPath());
}

// ---- dragon and scene utilities -----------------------------------------------------

TEST_F(EnemyScene, SpawnDragonPlacesItAtThePathStart) {
  const engine::Template* dragon = engine::Templates::Register("TestDragon", [] {
    GameObject* g = GameObject::Create("TestDragon");
    g->AddComponent<DeadDragon>();
    return g;
  });
  GameObject* pathObj = Make("DragonPath");
  auto* path = pathObj->AddComponent<kits::spline::SplinePath>();
  // The points are given directly on the next line and not gathered from child objects.
  path->useChildren = false;
  path->SetPoints({{5, 20, 5}, {50, 20, 5}});
  auto* spawner = pathObj->AddComponent<DragonSpawner>();
  spawner->dragon = dragon;
  // Gives the spawner a frame to find the path beside it on the same object; the test never sets
  // waypointManager itself.
  Step();
  EXPECT_EQ(spawner->waypointManager.Get(), path);
  // Called by name, so renaming the method would break this call without a compile error.
  pathObj->SendMessage("SpawnDragon");
  GameObject* d = GameObject::Find("TestDragon");
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(Vector3::Distance(d->transform()->position(), {5, 20, 5}), 0, 1e-4f);
  EXPECT_EQ(d->GetComponent<DeadDragon>()->dragonSpawner.Get(), spawner);
}

// The piece both leaves the car and removes itself after 1.5 s, checked at 1.4 s and 1.6 s. The
// keeper only leaves, and stays in the scene.
TEST_F(EnemyScene, WreckPiecesLeaveTheCarAndGoAfterASecondAndAHalf) {
  GameObject* car = Make("Car");
  GameObject* piece = Make("Piece", {1, 0, 0}, car);
  GameObject* keeper = Make("Keeper", {2, 0, 0}, car);
  // Both are hidden while their components are added, so the scripts start only when the objects
  // are shown. The parents are already gone on the next lines with no frame between, so the
  // detaching happens within SetActive.
  piece->SetActive(false);
  keeper->SetActive(false);
  piece->AddComponent<CarDestructionScript>();
  keeper->AddComponent<DestroyParent>();
  piece->SetActive(true);
  keeper->SetActive(true);
  EXPECT_EQ(piece->transform()->parent(), nullptr);
  EXPECT_EQ(keeper->transform()->parent(), nullptr);
  engine::Ref<GameObject> p(piece), k(keeper);
  // Destroying a parent takes its children with it, so the two survive this only because they have
  // already left.
  engine::Destroy(car);
  Run(1.4);
  EXPECT_TRUE(p);
  Run(0.2);
  EXPECT_FALSE(p);
  EXPECT_TRUE(k);
}

TEST_F(EnemyScene, UtilitiesHideMarkersAndOnlyNoteParticleHits) {
  GameObject* marker = Make("Marker");
  marker->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box();
  auto* r = marker->AddComponent<engine::MeshRenderer>();
  marker->AddComponent<Waypoint>();
  auto* animated = Make("Animated");
  auto* anim = animated->AddComponent<engine::Animator>();
  auto* wreck = animated->AddComponent<CarDestructionScript>();
  // The marker's renderer is switched off by the time the first frame has run.
  Step();
  EXPECT_FALSE(r->enabled());
  animated->SendMessage("DisableAnimator");
  EXPECT_FALSE(anim->enabled());
  (void)wreck;

  auto* particles = Make("Flames")->AddComponent<particleCollisionScript>();
  GameObject* p = Make("PlayerForm");
  p->tag = "Player";
  engine::LogCapture log;
  particles->OnParticleCollision(Make("Rock"));
  EXPECT_EQ(log.CountContaining("the player is hitting by particles"), 0u);
  mm->carHealth = 100;
  // The hit on the tagged object is logged, but the level's health stays at 100: the particles
  // themselves do no damage.
  particles->OnParticleCollision(p);
  EXPECT_TRUE(log.Contains("the player is hitting by particles"));
  EXPECT_FLOAT_EQ(mm->carHealth, 100);
}

}  // namespace
}  // namespace enemytest
