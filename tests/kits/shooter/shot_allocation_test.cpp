// Shots of the kit's AI in steady state allocate nothing: not the ray's hit list, not the
// dispatch to the shot's and the victim's listeners.
#include "kits/shooter/shooter_ai.h"
#include "shooter_test_support.h"
#include "tests/support/alloc_count.h"

FS_COUNT_ALLOCATIONS()

using namespace engine;

namespace kits::shooter::testing {
namespace {

class ShotAllocations : public ShooterScene {};

TEST_F(ShotAllocations, AShotAndItsListenersAllocateNothingOnceWarm) {
  AIShooter* ai = CreateAIShooter("AIShooter", Vector3(0, 0, 0))->GetComponent<AIShooter>();
  ai->moveSpeed = 0;  // stand and shoot: the frames then do nothing but aim and fire
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 8));
  robot->SetMaxHealth(1e6f);
  int shots = 0, hits = 0, damaged = 0;
  ai->onShot.AddListener([&](Vector3, Vector3) { ++shots; });
  ai->onShotHit.AddListener([&](GameObject*, float) { ++hits; });
  robot->onReceiveDamage.AddListener([&](KitDamage) { ++damaged; });
  ai->SetCurrentTarget(robot->transform(), true);
  Run(3);  // warm: lists at their size, first shots fired
  ASSERT_GT(ai->shotsFired(), 2);

  // Frames in which a shot is fired allocate no more than the frames in which none is.
  long long inShotFrames = 0, inOtherFrames = 0;
  int shotFrames = 0, otherFrames = 0;
  for (int i = 0; i < 200; ++i) {
    const int before = ai->shotsFired();
    const long long a = fstest::Allocations();
    e.Frame(0.02);
    const long long used = fstest::Allocations() - a;
    if (ai->shotsFired() > before) {
      inShotFrames += used;
      ++shotFrames;
    } else {
      inOtherFrames += used;
      ++otherFrames;
    }
  }
  ASSERT_GT(shotFrames, 5);
  EXPECT_EQ(inShotFrames, 0) << shotFrames << " frames with a shot";
  EXPECT_EQ(inOtherFrames, 0) << otherFrames << " frames without";
  EXPECT_EQ(shots, ai->shotsFired());
  EXPECT_EQ(hits, shots);
  EXPECT_EQ(damaged, shots);
}

}  // namespace
}  // namespace kits::shooter::testing
