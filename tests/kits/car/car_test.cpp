// Car physics kit: driving on flat ground, presets, the player's vehicle, the on-screen
// controls and the chase camera.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/car/car_builder.h"
#include "kits/car/car_camera.h"
#include "kits/car/car_controller.h"
#include "kits/car/car_input.h"
#include "kits/car/car_settings.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

using namespace engine;
using namespace kits::car;

namespace {

// Cars are made facing +Z, so x shows sideways drift and z the distance driven. Each test sets a
// car's input fields directly or feeds the player's vehicle through Input and the on-screen
// controls, then advances time with Run().
class CarKit : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateFlatGround("Ground", Vector3::zero, 4000);
    // The settings exist before any car is made, because a car's handling comes from the preset
    // selected in them.
    settings = GameObject::Create("Settings")->AddComponent<CarKitSettings>();
  }
  CarController* MakeCar(Vector3 at, const CarSettings& s = DefaultCarSettings()) {
    return CreateCar("Car", at, Quaternion::identity, s)->GetComponent<CarController>();
  }
  void Run(float seconds) {
    // Every frame is 0.02 s, so Run(0.1f) is 5 frames and Run(2) is 100.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) e.Frame(0.02);
  }
  static float Yaw(CarController* c) {
    // Measured from +Z and positive to the right; the result wraps at 180 degrees, which is why
    // Turn() adds up small steps.
    Vector3 f = c->transform()->forward();
    return std::atan2(f.x, f.z) * 57.29578f;
  }
  // Degrees turned (right positive) over `seconds`, summed frame by frame so a spin counts.
  float Turn(CarController* c, float seconds) {
    float total = 0, last = Yaw(c);
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) {
      e.Frame(0.02);
      // DeltaAngle takes the short way round: from 179 to -179 it adds 2, not -358. This holds as
      // long as the car turns less than 180 degrees in one frame.
      total += Mathf::DeltaAngle(last, Yaw(c));
      last = Yaw(c);
    }
    return total;
  }

  Engine e;
  CarKitSettings* settings = nullptr;
};

TEST_F(CarKit, SettlesOnItsWheelsAndStaysPut) {
  CarController* car = MakeCar(Vector3(0, 0.3f, 0));
  Run(2);
  EXPECT_EQ(car->groundedWheelCount(), 4);
  EXPECT_LT(car->speed(), 0.5f);
  // The limits of 5 cm in x and z catch a car that creeps while nobody drives it.
  EXPECT_NEAR(car->transform()->position().x, 0, 0.05f);
  EXPECT_NEAR(car->transform()->position().z, 0, 0.05f);
  EXPECT_GT(car->transform()->up().y, 0.99f);
}

// On its roof a car's wheels touch nothing: left there it would never drive again.
TEST_F(CarKit, AnOverturnedCarIsPutBackOnItsWheels) {
  CarController* car = MakeCar(Vector3(0, 1.5f, 0));
  // Rolled by 180 degrees and heading 90. The unusual heading matters: righting that simply reset
  // the rotation would leave yaw at 0 and fail the last check.
  car->transform()->SetRotation(Quaternion::Euler(0, 90, 180));
  Run(1);
  ASSERT_LT(Vector3::Dot(car->transform()->up(), Vector3::up), 0);  // lies on its roof
  // The righting delay has to pass first; the 2 s on top give the car time to settle on its
  // wheels.
  Run(CarController::kRightingDelay + 2);
  EXPECT_GT(Vector3::Dot(car->transform()->up(), Vector3::up), 0.95f);
  EXPECT_EQ(car->groundedWheelCount(), 4);
  EXPECT_NEAR(Yaw(car), 90, 5);  // the heading it had
}

class TopSpeed : public CarKit, public ::testing::WithParamInterface<float> {};

TEST_P(TopSpeed, FullThrottleReachesTheSpeedValueAndNoMore) {
  CarSettings s = DefaultCarSettings();
  s.speedValue = GetParam();
  // Starts far back on the ground, so that 40 s of full throttle have a long stretch ahead.
  CarController* car = MakeCar(Vector3(0, 0.3f, -1800), s);
  Run(1);
  car->throttleInput = 1;
  float peak = 0;
  // 2000 frames of 0.02 s are 40 s. The peak is taken every frame, so a brief overshoot counts
  // even if the speed settles afterwards.
  for (int i = 0; i < 40 * 50; ++i) {
    e.Frame(0.02);
    peak = std::max(peak, car->speed());
  }
  // For a speed value of 150 the car must end above 139.5 and never have reached 153; for 60 the
  // limits are 55.8 and 61.2.
  EXPECT_GT(car->speed(), 0.93f * s.speedValue);
  EXPECT_LT(peak, 1.02f * s.speedValue);
  EXPECT_GT(car->forwardSpeed(), 0);
  EXPECT_GT(car->transform()->up().y, 0.98f);
  EXPECT_NEAR(car->transform()->position().x, 0, 1.0f);  // straight on
}
INSTANTIATE_TEST_SUITE_P(SpeedValues, TopSpeed, ::testing::Values(60.0f, 150.0f));

TEST_F(CarKit, BrakeStopsTheCarWithoutReversing) {
  CarController* car = MakeCar(Vector3(0, 0.3f, -1000));
  car->throttleInput = 1;
  Run(6);
  ASSERT_GT(car->speed(), 60);
  // Taken just before the brake goes on, so the distance below is the braking distance alone.
  float z0 = car->transform()->position().z;
  car->throttleInput = 0;
  car->brakeInput = 1;
  Run(5);
  EXPECT_LT(car->speed(), 0.5f);
  float stopDistance = car->transform()->position().z - z0;
  EXPECT_LT(stopDistance, 80);  // hard braking, not coasting
  // The brake stays held for 2 s after the stop: a brake that turned into reverse would show up
  // now.
  Run(2);
  EXPECT_LT(car->speed(), 0.5f);
  // speed() is checked for size; forwardSpeed() carries the sign and so tells rolling backwards
  // from standing.
  EXPECT_GT(car->forwardSpeed(), -0.5f);
}

TEST_F(CarKit, CoastingLosesSpeedSlowerThanBraking) {
  // Two equal cars run side by side through the same frames, which leaves the brake as the only
  // difference between them.
  CarController* a = MakeCar(Vector3(-10, 0.3f, -1000));
  CarController* b = MakeCar(Vector3(10, 0.3f, -1000));
  a->throttleInput = b->throttleInput = 1;
  Run(5);
  a->throttleInput = b->throttleInput = 0;
  b->brakeInput = 1;
  Run(1.5f);
  EXPECT_GT(a->speed(), b->speed() + 30);
}

TEST_F(CarKit, ReverseDrivesBackwardsUpToTheReverseSpeed) {
  CarController* car = MakeCar(Vector3(0, 0.3f, 0));
  Run(1);
  car->reverseInput = 1;
  Run(8);
  // Reversing makes forwardSpeed() negative, so the bounds look swapped: with a reverseSpeed of 40
  // the result must lie between -42 and -36.
  EXPECT_LT(car->forwardSpeed(), -0.9f * car->reverseSpeed);
  EXPECT_GT(car->forwardSpeed(), -1.05f * car->reverseSpeed);
}

TEST_F(CarKit, SteeringRightTurnsRight) {
  CarController* car = MakeCar(Vector3(0, 0.3f, 0));
  car->throttleInput = 0.5f;
  Run(3);
  car->steerInput = 1;
  // Heading and path are both checked: the nose has to swing right and the car has to move to the
  // right.
  EXPECT_GT(Turn(car, 1.5f), 20);
  EXPECT_GT(car->transform()->position().x, 1);
}

TEST_F(CarKit, HandbrakeSlowsTheCarAndLoosensTheRear) {
  CarController* a = MakeCar(Vector3(-20, 0.3f, -1000));
  CarController* b = MakeCar(Vector3(20, 0.3f, -1000));
  a->throttleInput = b->throttleInput = 1;
  Run(4);
  // Throttle and steering are the same for both cars from here on; only the handbrake on b
  // differs.
  a->throttleInput = b->throttleInput = 0;
  a->steerInput = b->steerInput = 0.5f;
  b->handbrakeInput = true;
  Run(1.0f);
  EXPECT_LT(b->speed(), a->speed() - 10);
  // With the rear loose the car swings round further for the same steering.
  EXPECT_GT(Yaw(b), Yaw(a));
}

TEST_F(CarKit, PresetChangeAltersCornering) {
  auto turn = [&](int preset) {
    // Selected before the car is made, so the new car drives with this preset.
    EXPECT_TRUE(settings->SetPreset(preset));
    CarController* car = MakeCar(Vector3(preset * 30.0f, 0.3f, -1000));
    car->throttleInput = 1;
    // Both presets enter the corner at about the same speed, otherwise the turns could not be
    // compared. The cap of 500 frames, or 10 s, ends the loop if a car never reaches 70.
    for (int i = 0; i < 500 && car->speed() < 70; ++i) e.Frame(0.02);
    car->throttleInput = 0.3f;
    car->steerInput = 1;
    float turned = Turn(car, 1.5f);
    GameObject* g = car->gameObject();
    Destroy(g);
    // A frame is run after Destroy() so that the old car is gone before the next one is made.
    e.Frame(0.02);
    return turned;
  };
  float simulator = turn(kSimulatorPreset);
  float fun = turn(kFunPreset);
  EXPECT_GT(simulator, 5);
  // If the simulator preset turned 40 degrees, the fun preset would have to turn more than 50.
  EXPECT_GT(fun, simulator * 1.25f);
}

TEST_F(CarKit, PresetsCoverSimulatorToFun) {
  ASSERT_GE(settings->presetCount(), 5);
  EXPECT_EQ(settings->presets[kSimulatorPreset].name, "Simulator");
  EXPECT_EQ(settings->presets[kFunPreset].name, "Fun");
  LogCapture log;
  // An index past the end and a negative one are both refused, with a false result instead of a
  // changed selection.
  EXPECT_FALSE(settings->SetPreset(7));
  EXPECT_FALSE(settings->SetPreset(-1));
  EXPECT_EQ(log.CountContaining("no preset 7"), 1u);
  EXPECT_TRUE(settings->SetPreset(kFunPreset));
  EXPECT_EQ(settings->selectedPreset(), kFunPreset);
  // Addresses are compared, not values: the car refers to the entry inside the settings. Code that
  // reallocates the presets would leave such a reference dangling.
  EXPECT_EQ(&MakeCar(Vector3(0, 0.3f, 0))->handling(), &settings->presets[kFunPreset]);
}

TEST_F(CarKit, OnlyTheRegisteredVehicleTakesPlayerInput) {
  CarController* a = MakeCar(Vector3(-10, 0.3f, 0));
  CarController* b = MakeCar(Vector3(10, 0.3f, 0));
  ASSERT_TRUE(CarController::RegisterPlayerVehicle(a->gameObject(), true));
  Input::SetAxisSource("test", "Vertical", 1);
  Run(2);
  EXPECT_GT(a->speed(), 20);
  EXPECT_LT(b->speed(), 0.5f);

  // There is one player vehicle at a time, so registering b releases a without a separate call.
  ASSERT_TRUE(CarController::RegisterPlayerVehicle(b->gameObject(), true));
  EXPECT_FALSE(a->isPlayerVehicle());
  Run(2);
  EXPECT_GT(b->speed(), 20);
  // The applied throttle is checked because a may still be rolling from its earlier drive; its
  // speed would say nothing about the input.
  EXPECT_EQ(a->appliedThrottle(), 0);

  // Registered but not controllable: no input at all.
  ASSERT_TRUE(CarController::RegisterPlayerVehicle(a->gameObject(), false));
  Run(0.1f);
  EXPECT_EQ(a->appliedThrottle(), 0);
  EXPECT_EQ(b->appliedThrottle(), 0);
  // Returns the axis to rest, since a source holds its last value.
  Input::SetAxisSource("test", "Vertical", 0);
}

TEST_F(CarKit, RegisteringAnObjectWithoutACarIsRefused) {
  CarController* a = MakeCar(Vector3(0, 0.3f, 0));
  ASSERT_TRUE(CarController::RegisterPlayerVehicle(a->gameObject()));
  LogCapture log;
  EXPECT_FALSE(CarController::RegisterPlayerVehicle(GameObject::Create("Lamp post")));
  EXPECT_EQ(log.CountContaining("'Lamp post' has no CarController"), 1u);
  // A refused registration leaves the earlier player vehicle in place.
  EXPECT_EQ(CarController::PlayerVehicle(), a);
  // Null is a valid request, unlike an object without a car: it returns true and clears the player
  // vehicle.
  EXPECT_TRUE(CarController::RegisterPlayerVehicle(nullptr));
  EXPECT_EQ(CarController::PlayerVehicle(), nullptr);
}

TEST_F(CarKit, GasPedalHeldByCodeDrivesThePlayersCar) {
  CarController* car = MakeCar(Vector3(0, 0.3f, 0));
  CarController::RegisterPlayerVehicle(car->gameObject());
  GameObject* canvas = GameObject::Create("Canvas");
  // The pedal is a child of the canvas so that it can later be hidden through its parent, as a
  // whole screen of controls would be.
  auto* gas = GameObject::Create("Gas", canvas->transform())->AddComponent<CarPedal>();
  gas->kind = PedalKind::Gas;
  gas->Press();
  Run(2);
  EXPECT_GT(car->speed(), 20);
  gas->Release();
  Run(0.1f);
  EXPECT_EQ(car->appliedThrottle(), 0);

  // A hidden pedal feeds nothing.
  gas->Press();
  // The pedal is still pressed; hiding its parent alone has to cut the throttle.
  canvas->SetActive(false);
  Run(0.1f);
  EXPECT_EQ(car->appliedThrottle(), 0);
}

TEST_F(CarKit, SteeringButtonsAndWheelSteerThePlayersCar) {
  CarController* car = MakeCar(Vector3(0, 0.3f, 0));
  CarController::RegisterPlayerVehicle(car->gameObject());
  auto* left = GameObject::Create("Left")->AddComponent<CarPedal>();
  left->kind = PedalKind::SteerLeft;
  left->Press();
  Run(0.1f);
  EXPECT_FLOAT_EQ(car->appliedSteer(), -1);
  // Released before the wheel is held, so the next value can come from the wheel only.
  left->Release();
  auto* wheel = GameObject::Create("Wheel")->AddComponent<CarSteeringWheel>();
  // Half of the maximum angle should give half steering, 0.5.
  wheel->Hold(wheel->maxAngle * 0.5f);
  Run(0.1f);
  EXPECT_FLOAT_EQ(car->appliedSteer(), 0.5f);
  wheel->Let();
  // The wheel gets a second to swing back after being let go, and has to arrive at zero, not just
  // near it.
  Run(1);
  EXPECT_FLOAT_EQ(car->appliedSteer(), 0);
}

TEST_F(CarKit, ControlModeShowsWheelOrButtons) {
  auto* sw = GameObject::Create("Controls")->AddComponent<MobileControlSwitch>();
  sw->steeringWheel = GameObject::Create("WheelGroup");
  sw->touchButtons = GameObject::Create("ButtonGroup");
  settings->SetMobileControl(MobileControl::SteeringWheel);
  // The switch gets a frame to apply the mode before the groups are checked.
  e.Frame(0.02);
  EXPECT_TRUE(sw->steeringWheel->activeSelf());
  EXPECT_FALSE(sw->touchButtons->activeSelf());
  settings->SetMobileControl(MobileControl::TouchButtons);
  e.Frame(0.02);
  EXPECT_FALSE(sw->steeringWheel->activeSelf());
  EXPECT_TRUE(sw->touchButtons->activeSelf());
}

class CarCameraTest : public CarKit {
 protected:
  void SetUp() override {
    // The base set-up comes first: the car needs the ground under it and the settings for its
    // handling.
    CarKit::SetUp();
    car = MakeCar(Vector3(0, 0.3f, -500));
    GameObject* g = GameObject::Create("CarCamera");
    cam = g->AddComponent<Camera>();
    // Sits on the same object as the Camera, whose field of view the tests watch it change.
    follow = g->AddComponent<CarCamera>();
    follow->SetTarget(car->gameObject());
  }
  CarController* car = nullptr;
  Camera* cam = nullptr;
  CarCamera* follow = nullptr;
};

TEST_F(CarCameraTest, StaysBehindAndAboveTheMovingCarLookingAtIt) {
  car->throttleInput = 1;
  Run(3);
  car->steerInput = 0.6f;
  Run(1.5f);
  car->steerInput = 0;
  // Three seconds straight ahead let the camera swing back in line after the bend.
  Run(3);
  Transform* c = follow->transform();
  Transform* t = car->transform();
  Vector3 back = c->position() - t->position();
  // Projecting on the car's own forward direction keeps the check valid whichever way the bend
  // left it pointing.
  EXPECT_LT(Vector3::Dot(back, t->forward()), -3);  // behind
  EXPECT_GT(back.y, 1);                               // above
  EXPECT_LT(back.magnitude(), 15);                    // keeps up
  Vector3 toCar = (t->position() - c->position()).normalized();
  // A dot product of 0.95 allows the car to be about 18 degrees off the centre of the view.
  EXPECT_GT(Vector3::Dot(c->forward(), toCar), 0.95f);
  EXPECT_EQ(follow->playerCar(), car);
}

TEST_F(CarCameraTest, FieldOfViewSpansItsLimitsWithSpeed) {
  Run(0.5f);
  EXPECT_NEAR(cam->fieldOfView, follow->minFieldOfView, 0.5f);
  car->throttleInput = 1;
  Run(8);
  float share = car->speed() / car->speedValue;
  // Linear between the limits: with limits of 50 and 70 and half the top speed, the view would be
  // 60 degrees.
  float want = follow->minFieldOfView + (follow->maxFieldOfView - follow->minFieldOfView) * share;
  EXPECT_NEAR(cam->fieldOfView, want, 2);
  EXPECT_GT(cam->fieldOfView, follow->minFieldOfView + 3);
  // A boost moves both limits; the view follows.
  follow->minFieldOfView = 100;
  follow->maxFieldOfView = 130;
  // The throttle is still held, so the speed share lies between 0 and 1 and the view must fall
  // strictly inside the new limits.
  Run(2);
  EXPECT_GT(cam->fieldOfView, 100);
  EXPECT_LT(cam->fieldOfView, 130);
}

TEST_F(CarCameraTest, NewTargetIsTakenAtOnce) {
  Run(0.5f);
  // About 600 m from the first car, so a camera that eased over could not be within 10 m after the
  // single frame below.
  CarController* other = MakeCar(Vector3(100, 0.3f, 100));
  follow->SetTarget(other->gameObject());
  e.Frame(0.02);
  EXPECT_LT(Vector3::Distance(follow->transform()->position(), other->transform()->position()), 10);
  EXPECT_EQ(follow->playerCar(), other);
}

// A box of scenery (size in m) standing where `at` is.
GameObject* Block(const char* name, Vector3 at, Vector3 size) {
  GameObject* g = GameObject::Create(name);
  // The position is the middle of the box, so a block that stands on the ground needs half its
  // height as y: 1.5 for the 3 m tree.
  g->transform()->SetPosition(at);
  g->AddComponent<BoxCollider>()->SetSize(size);
  return g;
}

// The camera's distance from the point it looks at, over the full one.
float Share(CarCamera* follow, CarController* car) {
  const Vector3 pivot = car->transform()->position() + Vector3::up * follow->lookHeight;
  // The camera's arm as the long side of a right triangle: with distance 6, height 2.5 and
  // lookHeight 1 it is sqrt(36 + 2.25), about 6.2 m. A share of 1 means the camera is fully out.
  const float full = std::sqrt(follow->distance * follow->distance +
                               (follow->height - follow->lookHeight) * (follow->height - follow->lookHeight));
  return Vector3::Distance(follow->transform()->position(), pivot) / full;
}

TEST_F(CarCameraTest, ATreeBehindTheCarPullsTheCameraInFrontOfItAndClearItEasesBack) {
  Run(0.5f);
  ASSERT_NEAR(Share(follow, car), 1, 0.02f);
  // No input is given in this test, so the car stands still and this z stays valid throughout.
  const float carZ = car->transform()->position().z;
  GameObject* tree = Block("Tree", Vector3(0, 1.5f, carZ - 4), Vector3(1, 3, 1));
  Run(0.3f);
  // The tree is 1 m deep and centred 4 m behind the car, which puts its near face at 3.5 m.
  const float treeFront = carZ - 3.5f;
  EXPECT_GT(follow->transform()->position().z, treeFront) << "in front of the tree, not in or behind it";
  EXPECT_LT(Share(follow, car), 0.6f);
  EXPECT_GT(Share(follow, car), follow->minDistanceShare - 0.01f);
  tree->SetActive(false);
  Run(0.3f);
  // Measured 15 frames after the tree has gone, while the camera should still be on its way out.
  const float easing = Share(follow, car);
  EXPECT_LT(easing, 0.9f) << "back out gently, not in one jump";
  Run(4);
  EXPECT_NEAR(Share(follow, car), 1, 0.03f);
}

TEST_F(CarCameraTest, OnlySolidStillSceneryPullsTheCameraIn) {
  Run(0.5f);
  // Every case is placed at this same point behind the car, on the camera's line, so only the kind
  // of object decides the outcome.
  const Vector3 between = car->transform()->position() + Vector3(0, 1.5f, -4);
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*make)(Vector3 at);
  };
  const Case cases[] = {
      {"small debris", [](Vector3 at) { Block("Debris", at, Vector3(0.3f, 0.3f, 0.3f)); }},
      {"a trigger", [](Vector3 at) { Block("Zone", at, Vector3(3, 3, 3))->GetComponent<BoxCollider>()->SetIsTrigger(true); }},
      {"a moving body",
       [](Vector3 at) {
         auto* rb = Block("Crate", at, Vector3(2, 2, 2))->AddComponent<Rigidbody>();
         // Without gravity the crate stays in the camera's way instead of dropping out of it.
         rb->SetUseGravity(false);
       }},
      {"the player", [](Vector3 at) { Block("Robot", at, Vector3(1, 2, 1))->tag = "Player"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(between);
    Run(0.3f);
    EXPECT_NEAR(Share(follow, car), 1, 0.02f);
    // The share the camera applies must be exactly full; the check above allows a little for its
    // position.
    EXPECT_FLOAT_EQ(follow->distanceShare(), 1);
    for (const char* n : {"Debris", "Zone", "Crate", "Robot"})
      if (GameObject* g = GameObject::Find(n)) Destroy(g);
    // Gives the destroyed block time to go before the next case is placed in the same spot.
    Run(0.1f);
  }
}

TEST(CarDemoScene, BuildsADrivableCarWithItsCamera) {
  // The CarKit fixture is not used, so whatever the car needs to drive has to come from the scene
  // itself.
  Engine e;
  SceneRegistry::Register("kit-car-test", -1, [](Scene& s) { BuildDemoScene(s); });
  ASSERT_TRUE(e.LoadSceneNow("kit-car-test"));
  // The test registers nothing, so building the scene must have made its car the player vehicle.
  CarController* car = CarController::PlayerVehicle();
  ASSERT_NE(car, nullptr);
  ASSERT_NE(FindObjectOfType<CarCamera>(), nullptr);
  EXPECT_EQ(FindObjectOfType<CarCamera>()->playerCar(), car);
  car->throttleInput = 1;
  for (int i = 0; i < 100; ++i) e.Frame(0.02);
  EXPECT_GT(car->speed(), 20);
}

}  // namespace
