// Shooter kit AI: it turns to and shoots or hits its target, sees it only in range, in
// front and in the open unless told to take it as seen, walks to it on the navigation
// mesh, turns on whoever hurts it, and stops when dead.
#include "kits/shooter/shooter_ai.h"
#include "shooter_test_support.h"

using namespace engine;

namespace kits::shooter::testing {
namespace {

// The tests stand an AI and a robot in the shared shooter scene, name the robot as target, run
// simulated time and read the outcome from health, counters and event listeners. The second
// argument of SetCurrentTarget decides how sight works: true takes the target as seen, false makes
// the AI find it with its own eyes.
class AI : public ShooterScene {
 protected:
  AIShooter* Shooter(Vector3 at) { return CreateAIShooter("AIShooter", at)->GetComponent<AIShooter>(); }
  AIMelee* Melee(Vector3 at) { return CreateAIMelee("AIMelee", at)->GetComponent<AIMelee>(); }
};

TEST_F(AI, ShooterTurnsToItsTargetAndDamagesIt) {
  AIShooter* ai = Shooter(Vector3(0, 0, 0));
  ThirdPersonController* robot = Robot(Vector3(8, 0.05f, 0));  // to its right
  int hits = 0;
  robot->onReceiveDamage.AddListener([&](KitDamage d) {
    EXPECT_EQ(d.sender, ai->gameObject());
    EXPECT_EQ(d.value, ai->shotDamage);
    ++hits;
  });
  // Taken as seen, because a target to the side is outside its view (the Beside case below) and it
  // would have no reason to turn.
  ai->SetCurrentTarget(robot->transform(), true);
  Run(2);
  // A dot product above 0.99 means facing within about 8 degrees of the target.
  EXPECT_GT(Vector3::Dot(ai->transform()->forward(), Vector3::right), 0.99f);
  // Two seconds at two shots a second give about four; the range leaves room for the time spent
  // turning and for a shot right at the start.
  EXPECT_GE(hits, 2);
  EXPECT_LE(hits, 5);  // two shots a second
  EXPECT_EQ(robot->currentHealth(), robot->maxHealth() - hits * ai->shotDamage);
  // Every shot fired also hit, so none went off before it had turned far enough.
  EXPECT_EQ(ai->shotsFired(), hits);
}

struct SightCase {
  const char* name;
  Vector3 target;
  bool wall;  // a wall halfway between
  bool seen;
};

class Sight : public AI, public ::testing::WithParamInterface<SightCase> {};

TEST_P(Sight, SeesOnlyInRangeInFrontAndInTheOpen) {
  const SightCase& c = GetParam();
  AIShooter* ai = Shooter(Vector3(0, 0, 0));
  // Walking would change the distance each case sets up, and could bring a target from beyond
  // sight into range.
  ai->moveSpeed = 0;  // look, do not walk
  ThirdPersonController* robot = Robot(c.target);
  if (c.wall) Wall("Wall", c.target * 0.5f + Vector3(0, 1.5f, 0), Vector3(6, 3, 0.5f));
  ai->SetCurrentTarget(robot->transform(), false);
  Run(1);
  EXPECT_EQ(ai->canSeeTarget(), c.seen);
  // The AI stands at the origin, so the target's magnitude is its distance. Seeing is not enough
  // for harm: at 25 the robot is seen but lies beyond attackRange, and keeps full health.
  EXPECT_EQ(robot->currentHealth() < robot->maxHealth(), c.seen && (c.target.magnitude() <= ai->attackRange));
}

// The last argument names each test after its case; GoogleTest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sight,
    ::testing::Values(SightCase{"InFront", {0, 0.05f, 10}, false, true},
                      SightCase{"InFrontBeyondShootingRange", {0, 0.05f, 25}, false, true},
                      SightCase{"BeyondSight", {0, 0.05f, 35}, false, false},
                      SightCase{"Beside", {10, 0.05f, 0}, false, false},
                      SightCase{"Behind", {0, 0.05f, -10}, false, false},
                      SightCase{"BehindAWall", {0, 0.05f, 10}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AI, TakingTheTargetAsSeenDoesNotShootThroughWalls) {
  AIShooter* ai = Shooter(Vector3(0, 0, 0));
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 10));
  GameObject* wall = Wall("Wall", Vector3(0, 1.5f, 5), Vector3(6, 3, 0.5f));
  GameObject* hitObject = nullptr;
  ai->onShotHit.AddListener([&](GameObject* g, float) { hitObject = g; });
  ai->SetCurrentTarget(robot->transform(), true);
  Run(1.5f);
  // Sight is granted even with the wall between, but the shot itself still stops at the first
  // thing in its way.
  EXPECT_TRUE(ai->canSeeTarget());
  EXPECT_GT(ai->shotsFired(), 0);
  EXPECT_EQ(hitObject, wall);
  EXPECT_EQ(robot->currentHealth(), robot->maxHealth());
}

TEST_F(AI, WalksToAFarTargetOnTheNavigationMeshThenShoots) {
  AIShooter* ai = Shooter(Vector3(0, 0, -25));
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 25));
  // The wall spans x from -10 to 10 across the straight line to the robot, so a path that ignored
  // it would end there and the wait would time out.
  Wall("Wall", Vector3(0, 1.5f, -5), Vector3(20, 3, 1));  // in the way: it must go round
  ai->SetCurrentTarget(robot->transform(), true);
  const bool shooting = RunUntil(20, [&] { return ai->shotsFired() > 0; });
  ASSERT_TRUE(shooting) << "stuck at " << ai->transform()->position().x << ", " << ai->transform()->position().z;
  const float d = Vector3::Distance(ai->transform()->position(), robot->transform()->position());
  // It closes in before firing: the first shot comes only once the robot is within attackRange,
  // from 50 units away at the start.
  EXPECT_LE(d, ai->attackRange + 0.1f);
  EXPECT_LT(robot->currentHealth(), robot->maxHealth());
}

TEST_F(AI, LosingSightItSearchesWhereItLastSawTheTarget) {
  AIShooter* ai = Shooter(Vector3(0, 0, 0));
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 25));
  ai->SetCurrentTarget(robot->transform(), false);
  Run(0.5f);
  ASSERT_TRUE(ai->canSeeTarget());
  // This spot is behind an AI looking along +Z, and far off.
  robot->GetComponent<Rigidbody>()->SetPosition(Vector3(30, 0.05f, -30));  // out of sight at once
  Run(10);
  EXPECT_FALSE(ai->canSeeTarget());
  // Near 25, where the robot was last seen; staying put would leave it near 0, and knowing the new
  // place would draw it towards -30.
  EXPECT_NEAR(ai->transform()->position().z, 25, 1.5f);  // went to look
}

TEST_F(AI, MeleeWalksUpAndHitsAtItsPace) {
  AIMelee* ai = Melee(Vector3(0, 0, 0));
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 8));
  int blows = 0;
  ai->onAttack.AddListener([&](GameObject* g) {
    EXPECT_EQ(g, robot->gameObject());
    ++blows;
  });
  ai->SetCurrentTarget(robot->transform(), false);
  ASSERT_TRUE(RunUntil(6, [&] { return blows > 0; }));
  EXPECT_LE(Vector3::Distance(ai->transform()->position(), robot->transform()->position()), ai->attackRange + 0.1f);
  // The wait above ended at the first blow. At one a second, two more fall within 2.3 seconds and
  // the next would come at 3.
  Run(2.3f);
  EXPECT_EQ(blows, 3);  // one a second
  EXPECT_EQ(robot->currentHealth(), robot->maxHealth() - 3 * ai->meleeDamage);
}

TEST_F(AI, DamageMakesTheSenderItsTargetAndDeathStopsIt) {
  AIShooter* ai = Shooter(Vector3(0, 0, 0));
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, -10));  // behind it, unseen
  int deaths = 0;
  ai->onDead.AddListener([&](GameObject*) { ++deaths; });
  ai->TakeDamage(KitDamage(10, Vector3::zero, true, 0, robot->gameObject()));
  // Checked before any time runs: the switch to the sender happens inside TakeDamage, with no call
  // to SetCurrentTarget.
  EXPECT_EQ(ai->currentTarget.Get(), robot->transform());
  Run(2);  // goes for it, and shoots once it has turned to see it
  EXPECT_GT(ai->shotsFired(), 0);

  ai->TakeDamage(KitDamage(1000));
  EXPECT_EQ(deaths, 1);
  // Counted after death, so a single later shot would show.
  const int shots = ai->shotsFired();
  Run(2);
  EXPECT_EQ(ai->shotsFired(), shots);
}

TEST_F(AI, AHiddenTargetCountsAsNone) {
  AIShooter* ai = Shooter(Vector3(0, 0, 0));
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 10));
  ai->SetCurrentTarget(robot->transform(), true);
  Run(0.5f);
  // It must be shooting first, or the unchanged count below would prove nothing.
  ASSERT_GT(ai->shotsFired(), 0);
  robot->gameObject()->SetActive(false);
  const int shots = ai->shotsFired();
  Run(2);
  EXPECT_EQ(ai->shotsFired(), shots);
  // Being hidden overrides the target having been taken as seen.
  EXPECT_FALSE(ai->canSeeTarget());
}

}  // namespace
}  // namespace kits::shooter::testing
