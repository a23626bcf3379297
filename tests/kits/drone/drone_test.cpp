// Drone flight kit: each feed moves or turns the drone its way, only the drone the camera
// picked obeys, the propellers follow the feeds, the named axes can drive it, and the demo.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/drone/drone.h"
#include "kits/drone/drone_builder.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/scenes/scene.h"

using namespace engine;
using namespace kits::drone;

namespace {

// Shared set-up for the flight tests: a drone is made in the fixture's engine, a feed is set on
// its controller, and Run steps the frames that turn the feed into motion. Feeds stay set until
// they are changed or StopInputs clears them, so a test can run on without setting them again.
class DroneKit : public ::testing::Test {
 protected:
  DroneMovementController* MakeDrone(Vector3 at, const std::string& name = "Drone") {
    return CreateDrone(name, at)->GetComponent<DroneMovementController>();
  }
  void Run(float seconds) {
    // The frame count is rounded, because a float division such as 0.2f / 0.02f may land just
    // under 10 and a plain cast would drop a frame. Run(1) gives 50 frames.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) e.Frame(0.02);
  }
  // Heading in degrees from the forward vector: 0 facing +Z, 90 facing +X. It wraps at 180, so a
  // test that reads it has to turn the drone by less than half a circle.
  static float Yaw(const Transform* t) {
    const Vector3 f = t->forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  }
  Engine e;
};

struct FeedCase {
  const char* name;
  // A pointer to member lets one test body set whichever feed the case names.
  float DroneMovementController::*feed;
  Vector3 direction;  // where it should go (world, the drone facing +Z)
  float turn;         // +1 clockwise seen from above, -1 the other way, 0 none
};

class EachFeed : public DroneKit, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(EachFeed, MovesOrTurnsTheDroneItsWayAndNoOtherWay) {
  const FeedCase& c = GetParam();
  DroneMovementController* d = MakeDrone(Vector3(0, 20, 0));
  // The start position is taken after ten frames, so that any settling after creation is not
  // counted as movement.
  Run(0.2f);
  const Vector3 start = d->transform()->position();
  d->*(c.feed) = 1;
  Run(1);
  const Vector3 moved = d->transform()->position() - start;
  const float turned = Yaw(d->transform());
  if (c.turn == 0) {
    // At least 3 m along the feed's direction, little across it, no turning.
    EXPECT_GT(Vector3::Dot(moved, c.direction), 3.0f) << c.name;
    // Taking away the part along the direction leaves the sideways drift. For a forward feed, a
    // move of (0.1, 0, 4) has 4 along and 0.1 across.
    EXPECT_LT((moved - c.direction * Vector3::Dot(moved, c.direction)).magnitude(), 0.2f) << c.name;
    EXPECT_NEAR(turned, 0, 0.5f) << c.name;
  } else {
    // Multiplying by the expected sign lets one bound serve both ways: -90 turned with a turn of
    // -1 gives 90.
    EXPECT_GT(turned * c.turn, 60.0f) << c.name;  // 120 degrees a second, minus the spin-up
    EXPECT_LT(moved.magnitude(), 0.2f) << c.name;
  }
  // Released, it comes to a stop where it is and hovers.
  d->StopInputs();
  // The drone gets 1.5 seconds to brake. Comparing positions a second later then catches a slow
  // drift that a single speed reading could miss.
  Run(1.5f);
  EXPECT_LT(d->velocity().magnitude(), 0.05f) << c.name;
  const Vector3 rest = d->transform()->position();
  Run(1);
  EXPECT_LT(Vector3::Distance(rest, d->transform()->position()), 0.02f) << c.name;
}

// World directions serve here because the new drone faces +Z. The last argument names each case
// after its feed, so a failure shows which one broke; the names must be unique and purely
// alphanumeric for gtest.
INSTANTIATE_TEST_SUITE_P(
    Feeds, EachFeed,
    ::testing::Values(FeedCase{"Forward", &DroneMovementController::forwardInput, Vector3::forward, 0},
                      FeedCase{"Backward", &DroneMovementController::backwardInput, Vector3::back, 0},
                      FeedCase{"Leftward", &DroneMovementController::leftwardInput, Vector3::left, 0},
                      FeedCase{"Rightward", &DroneMovementController::rightwardInput, Vector3::right, 0},
                      FeedCase{"Upward", &DroneMovementController::upwardInput, Vector3::up, 0},
                      FeedCase{"Downward", &DroneMovementController::downwardInput, Vector3::down, 0},
                      FeedCase{"RotateLeft", &DroneMovementController::rotateLeftInput, Vector3::zero, -1},
                      FeedCase{"RotateRight", &DroneMovementController::rotateRightInput, Vector3::zero, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DroneKit, FeedsAreRelativeToTheHeadingAndScaleTheSpeed) {
  DroneMovementController* d = MakeDrone(Vector3(0, 20, 0));
  d->transform()->SetEulerAngles(Vector3(0, 90, 0));  // facing +X
  d->forwardInput = 0.5f;
  d->leftwardInput = 7;  // out of range: taken as 1
  // Three seconds let the speed level off, since the checks below compare it with the full set
  // speeds.
  Run(3);
  const Vector3 v = d->velocity();
  EXPECT_NEAR(v.x, 0.5f * d->forwardSpeed, 0.1f);
  EXPECT_NEAR(v.z, d->sidewaysSpeed, 0.1f);  // its left is +Z
  // Opposite feeds cancel.
  d->StopInputs();
  d->upwardInput = d->downwardInput = 1;
  Run(2);
  EXPECT_LT(d->velocity().magnitude(), 0.05f);
}

TEST_F(DroneKit, CameraFollowsTheDroneItPicksAndOnlyThatOneFlies) {
  DroneMovementController* a = MakeDrone(Vector3(0, 10, 0), "A");
  DroneMovementController* b = MakeDrone(Vector3(20, 10, 0), "B");
  DroneCamera* cam = CreateDroneCamera("Cam", a->gameObject());
  // The camera is created with A and then switched to B, so control has to be taken from A as well
  // as given to B.
  cam->FollowTarget(b->gameObject());
  EXPECT_FALSE(a->controlled);
  EXPECT_TRUE(b->controlled);

  // Both drones get the same feed; the only difference left between them is which one is
  // controlled.
  a->forwardInput = b->forwardInput = 1;
  Run(2);
  EXPECT_NEAR(a->transform()->position().z, 0, 0.01f);  // left hovering
  EXPECT_GT(b->transform()->position().z, 10.0f);
  // The camera sits behind and above the drone it follows, looking at it.
  const Vector3 bp = b->transform()->position(), cp = cam->transform()->position();
  // The drones face +Z, so behind means a smaller z.
  EXPECT_LT(cp.z, bp.z - 3);
  EXPECT_GT(cp.y, bp.y + 1);
  // Both vectors have length 1, so 0.95 allows the aim to be about 18 degrees off.
  EXPECT_GT(Vector3::Dot(cam->transform()->forward(), (bp - cp).normalized()), 0.95f);
}

TEST_F(DroneKit, PropellersSpinFasterTheHarderTheDroneIsDriven) {
  DroneMovementController* d = MakeDrone(Vector3(0, 10, 0));
  auto props = d->gameObject()->GetComponentsInChildren<DronePropeller>();
  ASSERT_EQ(props.size(), 4u);
  Run(0.1f);
  const Quaternion before = props[0]->transform()->localRotation();
  Run(0.1f);
  EXPECT_GT(Quaternion::Angle(before, props[0]->transform()->localRotation()), 1.0f);  // idling
  EXPECT_NEAR(props[0]->currentSpeed(), props[0]->idleSpeed, 1e-3f);
  d->rotateRightInput = 0.5f;
  Run(0.1f);
  // A feed of 0.5 gives the speed halfway between idle and maximum.
  EXPECT_NEAR(props[0]->currentSpeed(), (props[0]->idleSpeed + props[0]->maxSpeed) * 0.5f, 1e-2f);
  // The rotate feed is still 0.5 here, so falling back to idle speed comes from the lost control
  // alone.
  d->controlled = false;  // a drone nobody flies only idles
  Run(0.1f);
  EXPECT_NEAR(props[0]->currentSpeed(), props[0]->idleSpeed, 1e-3f);
}

TEST_F(DroneKit, ReadsTheNamedAxesWhenAskedTo) {
  DroneMovementController* d = MakeDrone(Vector3(0, 10, 0));
  d->readInput = true;
  // A signed axis is split over two feeds: -0.5 becomes 0.5 on backward and 0 on forward, so a
  // feed never goes negative here.
  Input::SetAxisSource("test", "Vertical", -0.5f);
  Input::SetAxisSource("test", "T", 1);
  Run(0.1f);
  EXPECT_EQ(d->backwardInput, 0.5f);
  EXPECT_EQ(d->forwardInput, 0.0f);
  EXPECT_EQ(d->upwardInput, 1.0f);
  // An axis that returns to 0 has to clear its feed too, or the drone would fly on after the stick
  // is let go.
  Input::SetAxisSource("test", "Vertical", 0);
  Input::SetAxisSource("test", "Mouse X", 0.8f);
  Run(0.1f);
  EXPECT_EQ(d->backwardInput, 0.0f);
  EXPECT_NEAR(d->rotateRightInput, 0.8f, 1e-6f);
}

}  // namespace

namespace {

TEST(DroneDemoScene, BuildsADroneThatTheNamedAxesFlyWithItsCamera) {
  Engine e;
  SceneRegistry::Register("kit-drone-test", -1, [](Scene& s) { BuildDemoScene(s); });
  ASSERT_TRUE(e.LoadSceneNow("kit-drone-test"));
  auto* drone = FindObjectOfType<DroneMovementController>();
  ASSERT_NE(drone, nullptr);
  auto* cam = FindObjectOfType<DroneCamera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->target.Get(), drone->transform());
  const Vector3 start = drone->transform()->position();
  // The test never sets readInput or controlled. The scene has to set the drone up so that the
  // axes alone fly it.
  Input::SetAxisSource("test", "Vertical", 1);
  // A hundred frames of 0.02 make two seconds of flight.
  for (int i = 0; i < 100; ++i) e.Frame(0.02);
  EXPECT_GT(drone->transform()->position().z, start.z + 10);
  // Flying forward must not cost height: the drone stays within 5 cm of its starting level.
  EXPECT_NEAR(drone->transform()->position().y, start.y, 0.05f);
}

}  // namespace
