// Aeroplane flight kit: the top speed follows the motor power, the wings hold level flight
// above the stall speed, the controls turn it the right way, the camera chases it, and the
// demo scene flies.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/aeroplane/aeroplane.h"
#include "kits/aeroplane/aeroplane_builder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/scenes/scene.h"

using namespace engine;
using namespace kits::aeroplane;

namespace {

class AeroplaneKit : public ::testing::Test {
 protected:
  // High over nothing, flying level along +Z.
  AeroplaneController* MakePlane(float speed = 60) {
    // The 3000 m of height leaves room for a test to lose altitude without meeting anything.
    AeroplaneController* p =
        CreateAeroplane("Plane", Vector3(0, 3000, 0), Quaternion::identity, speed)->GetComponent<AeroplaneController>();
    // Keeps the input axes from driving the plane, so the inputs that tests write to its fields
    // stand. A test of the axes has to switch this back on.
    p->readInput = false;
    return p;
  }
  void Run(float seconds) {
    // Rounding matters because 0.02 has no exact binary form: a quotient just under 25 would be
    // cut to 24 frames by a plain cast.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) e.Frame(0.02);
  }
  static float Yaw(const Transform* t) {
    const Vector3 f = t->forward();
    // Heading in degrees from +Z, positive to the right: forward along +Z gives 0 and along +X
    // gives 90.
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  }
  Engine e;
};

TEST_F(AeroplaneKit, TopSpeedRisesWithTheMaximumMotorPower) {
  AeroplaneController* p = MakePlane();
  p->maxMotorPower = 5000;
  Run(40);
  const float normal = p->speed();
  // Thrust balances the square-law drag at sqrt(power / drag).
  EXPECT_NEAR(normal, std::sqrt(5000 / p->dragCoefficient), 2.0f);

  p->maxMotorPower = 15000;  // boosting
  Run(30);
  const float boosted = p->speed();
  EXPECT_NEAR(boosted, std::sqrt(15000 / p->dragCoefficient), 3.0f);
  // Three times the power gives sqrt(3), about 1.73 times the speed, so a factor of 1.6 leaves
  // some room while ruling out an unchanged top speed.
  EXPECT_GT(boosted, normal * 1.6f);

  p->maxMotorPower = 5000;
  // Back at the first power the speed has to fall to the first value again, so nothing of the
  // boost may linger.
  Run(40);
  EXPECT_NEAR(p->speed(), normal, 2.0f);
}

TEST_F(AeroplaneKit, HoldsItsHeightAboveTheStallSpeedAndSinksBelowIt) {
  AeroplaneController* fast = MakePlane(64);
  Run(20);
  EXPECT_NEAR(fast->transform()->position().y, 3000, 15.0f);
  // A forward z above 0.99 keeps the nose within about 8 degrees of the starting direction.
  EXPECT_GT(fast->transform()->forward().z, 0.99f);

  AeroplaneController* slow = MakePlane(20);
  // Without throttle the slow plane cannot gain the speed it lacks, and has to lose more than 50 m
  // in 5 s.
  slow->throttle = 0;
  Run(5);
  EXPECT_LT(slow->transform()->position().y, 2950.0f);
}

// One row holds the inputs and the signs of the expected response. A climbs of 0 leaves the height
// unchecked, whereas a turns of 0 demands that the heading stays within 2 degrees.
struct ControlCase {
  const char* name;
  float roll, pitch, yaw;
  int climbs;   // +1 climbs, -1 dives, 0 neither
  int turns;    // +1 turns right, -1 left
};

class Controls : public AeroplaneKit, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(Controls, TurnTheAeroplaneTheirWay) {
  const ControlCase& c = GetParam();
  AeroplaneController* p = MakePlane(64);
  // The plane flies half a second hands-off before its starting height is taken.
  Run(0.5f);
  const Vector3 start = p->transform()->position();
  p->rollInput = c.roll;
  p->pitchInput = c.pitch;
  p->yawInput = c.yaw;
  Run(0.5f);
  // The inputs are held for 25 frames and then released. The result is measured after 2 s more, so
  // it includes the flight that follows from the new attitude.
  p->rollInput = p->pitchInput = p->yawInput = 0;
  Run(2);
  const float dy = p->transform()->position().y - start.y;
  // No starting yaw is subtracted, because MakePlane heads the plane along +Z, where yaw is 0.
  const float yaw = Yaw(p->transform());
  if (c.climbs > 0) {
    EXPECT_GT(dy, 10.0f) << c.name;
  } else if (c.climbs < 0) {
    EXPECT_LT(dy, -10.0f) << c.name;
  }
  if (c.turns != 0) {
    // The sign folds both directions into one check: a left turn to -15 degrees gives -15 * -1 =
    // 15, which passes.
    EXPECT_GT(yaw * c.turns, 10.0f) << c.name;
  } else {
    EXPECT_NEAR(yaw, 0, 2.0f) << c.name;
  }
}

// A negative pitch is stick back. The name of each row becomes part of the test name, so it must
// be unique and hold only characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Controls,
    ::testing::Values(ControlCase{"StickBackClimbs", 0, -1, 0, 1, 0}, ControlCase{"StickForwardDives", 0, 1, 0, -1, 0},
                      ControlCase{"RollRightTurnsRight", 1, 0, 0, 0, 1},
                      ControlCase{"RollLeftTurnsLeft", -1, 0, 0, 0, -1},
                      ControlCase{"YawRight", 0, 0, 1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AeroplaneKit, WingsLevelThemselvesAndInputComesFromTheNamedAxes) {
  AeroplaneController* p = MakePlane(64);
  p->readInput = true;
  Input::SetAxisSource("test", "Horizontal", 1);
  Run(0.5f);
  EXPECT_GT(p->bank(), 20.0f);  // right wing down
  // An axis source keeps its value until it is set again, so the stick has to be centred
  // explicitly before the wings can level.
  Input::SetAxisSource("test", "Horizontal", 0);
  Run(4);
  EXPECT_NEAR(p->bank(), 0, 2.0f);

  // The throttle buttons move the throttle while held.
  Input::SetButtonSource("test", "Space", true);
  Run(1);
  EXPECT_NEAR(p->throttle, 0.5f, 0.03f);
  Input::SetButtonSource("test", "Space", false);
}

TEST_F(AeroplaneKit, CameraChasesFromBehindAndAbove) {
  AeroplaneController* p = MakePlane(64);
  AeroplaneCamera* cam = CreateAeroplaneCamera("Cam", p->gameObject());
  Run(3);
  const Vector3 pp = p->transform()->position(), cp = cam->transform()->position();
  // The plane flies along +Z, so a smaller z is behind it.
  EXPECT_LT(cp.z, pp.z - 5);
  EXPECT_GT(cp.y, pp.y);
  EXPECT_GT(Vector3::Dot(cam->transform()->forward(), Vector3::forward), 0.9f);
}

TEST_F(AeroplaneKit, ANegativeMotorPowerIsReportedAndGivesNoThrust) {
  // The log is captured before the planes exist, so a report from any stage is counted.
  LogCapture log;
  AeroplaneController* bad = MakePlane(60);
  // A reference plane with zero power; it is moved 500 m aside so that the two do not start in the
  // same place.
  AeroplaneController* idle = MakePlane(60);
  idle->transform()->SetPosition(Vector3(500, 3000, 0));
  bad->maxMotorPower = -100;
  idle->maxMotorPower = 0;
  Run(3);
  // Exactly one report over 150 frames: the message must not be repeated every frame.
  EXPECT_EQ(log.CountContaining("AeroplaneController on 'Plane': maxMotorPower must be 0 or more, got -100"), 1u);
  EXPECT_NEAR(bad->speed(), idle->speed(), 1e-3f);  // taken as no thrust, not as thrust backwards
  EXPECT_LT(idle->speed(), 60.0f);
}

}  // namespace

namespace {

TEST(AeroplaneDemoScene, BuildsAnAeroplaneInFlightWithItsChaseCamera) {
  Engine e;
  SceneRegistry::Register("kit-plane-test", -1, [](Scene& s) { BuildDemoScene(s); });
  ASSERT_TRUE(e.LoadSceneNow("kit-plane-test"));
  auto* plane = FindObjectOfType<AeroplaneController>();
  ASSERT_NE(plane, nullptr);
  auto* cam = FindObjectOfType<AeroplaneCamera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->target.Get(), plane->transform());
  const Vector3 start = plane->transform()->position();
  // 250 frames make 5 s, so covering more than 250 m means averaging over 50 m/s, with less than
  // 20 m of height lost.
  for (int i = 0; i < 250; ++i) e.Frame(0.02);
  EXPECT_GT(plane->transform()->position().z, start.z + 250);
  EXPECT_GT(plane->transform()->position().y, start.y - 20);
}

}  // namespace
