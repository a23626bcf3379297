// Vehicle aids: the car nitro and the space-ship boost, the brake squeal, the turning
// wheel, footsteps and the drone's stick bridge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kits/aeroplane/aeroplane.h"
#include "kits/car/car_camera.h"
#include "kits/car/car_controller.h"
#include "kits/car/car_input.h"
#include "kits/drone/drone.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "player/vehicle_aids.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// One frame at 60 Hz, in seconds; the frame counts below are turned into times with it.
constexpr double kFrame = 1.0 / 60;

// Fixture with a preference store that is active only while a test runs. The store is declared
// before the engine, so the engine is destroyed first and the store outlives it.
class VehicleAids : public ::testing::Test {
 protected:
  void SetUp() override { engine::PrefsStore::SetActive(&store); }
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }

  // Gravity is off so that frames do not add a fall to the car's velocity, which the squeal tests
  // set by hand.
  kits::car::CarController* Car() {
    GameObject* g = GameObject::Create("Car");
    auto* rb = g->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    return g->AddComponent<kits::car::CarController>();
  }
  // Wires a nitro button to a pedal, a camera and two flames. The button gets no pointer to the
  // car: the car is set only as the camera's target, so that link must be in place before a press.
  NitroCustom* Nitro() {
    car = Car();
    // Kinematic, so the boosted motor cannot drive the car away while the frames run.
    car->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    cam = GameObject::Create("CarCamera")->AddComponent<kits::car::CarCamera>();
    cam->target = car->transform();
    auto* n = GameObject::Create("NitroButton")->AddComponent<NitroCustom>();
    n->gas = GameObject::Create("Gas")->AddComponent<kits::car::CarPedal>();
    n->carKitCamera = cam;
    for (int i = 0; i < 2; ++i) {
      n->nitrousParticles.emplace_back(GameObject::Create("Flame" + std::to_string(i)));
      // The flames start hidden, so a press has something to change.
      n->nitrousParticles.back()->SetActive(false);
    }
    return n;
  }
  // Frames until the widest view stops changing; the steps taken and the time of the last.
  void Narrowing(int& steps, double& lastAt) {
    // Time is counted from this call, not from the press, so call it straight after onButtonDown.
    steps = 0;
    lastAt = 0;
    float before = cam->maxFieldOfView;
    // 300 frames are 5 s, about twice the 2.4 s a full narrowing takes, so a step that comes too
    // late is still counted.
    for (int f = 1; f <= 300; ++f) {
      e.Frame(kFrame);
      if (cam->maxFieldOfView != before) {
        ++steps;
        lastAt = f * kFrame;
        // Each change must be a drop of 2.5. A rise, or two steps falling in one frame, fails
        // here.
        EXPECT_NEAR(before - cam->maxFieldOfView, 2.5f, 1e-3f);
        before = cam->maxFieldOfView;
      }
    }
  }

  engine::PrefsStore store;
  engine::Engine e;
  kits::car::CarController* car = nullptr;
  kits::car::CarCamera* cam = nullptr;
};

// From 130 to 70 is 60 degrees, and 60 / 2.5 gives 24 steps. At 0.1 s a step the last one falls at
// 2.4 s, with two frames allowed for rounding to whole frames.
TEST_F(VehicleAids, NitroWidensTheViewAtOnceAndNarrowsItToSeventyIn24Steps) {
  NitroCustom* n = Nitro();
  n->onButtonDown();
  EXPECT_TRUE(n->gas->isPressed());
  EXPECT_FLOAT_EQ(cam->minFieldOfView, 100);
  EXPECT_FLOAT_EQ(cam->maxFieldOfView, 130);
  EXPECT_FLOAT_EQ(car->speedValue, 280);
  EXPECT_FLOAT_EQ(car->brakeTorque, 20000);
  EXPECT_FLOAT_EQ(car->motorTorque, 10000);
  for (auto& f : n->nitrousParticles) EXPECT_TRUE(f->activeSelf());

  int steps = 0;
  double lastAt = 0;
  Narrowing(steps, lastAt);
  EXPECT_EQ(steps, 24);
  EXPECT_NEAR(lastAt, 2.4, 2 * kFrame);
  EXPECT_FLOAT_EQ(cam->maxFieldOfView, 70);
  // Held: still boosted.
  EXPECT_FLOAT_EQ(car->motorTorque, 10000);
  EXPECT_TRUE(n->gas->isPressed());

  n->onButtonUp();
  EXPECT_FALSE(n->gas->isPressed());
  // The lower limit stays at 100 during the narrowing and returns to 50 only on release.
  EXPECT_FLOAT_EQ(cam->minFieldOfView, 50);
  EXPECT_FLOAT_EQ(cam->maxFieldOfView, 70);
  EXPECT_FLOAT_EQ(car->speedValue, 220);
  // Press and release leave the same brake torque; only the speed value and the motor torque drop
  // back.
  EXPECT_FLOAT_EQ(car->brakeTorque, 20000);
  EXPECT_FLOAT_EQ(car->motorTorque, 7000);
  for (auto& f : n->nitrousParticles) EXPECT_FALSE(f->activeSelf());
}

TEST_F(VehicleAids, APressDuringTheNarrowingStartsItAgainFrom130) {
  NitroCustom* n = Nitro();
  n->onButtonDown();
  // 60 frames are 1 s, or about ten steps: 130 - 25 = 105. The limit of 110 asks for at least nine
  // steps, so the second press surely lands in the middle of a narrowing.
  for (int i = 0; i < 60; ++i) e.Frame(kFrame);
  EXPECT_LT(cam->maxFieldOfView, 110);
  n->onButtonDown();
  EXPECT_FLOAT_EQ(cam->maxFieldOfView, 130);
  int steps = 0;
  double lastAt = 0;
  Narrowing(steps, lastAt);  // one sequence: the old one was stopped
  EXPECT_EQ(steps, 24);
  EXPECT_NEAR(lastAt, 2.4, 2 * kFrame);
}

TEST_F(VehicleAids, ReleasingStopsTheNarrowing) {
  NitroCustom* n = Nitro();
  n->onButtonDown();
  // Half a second is about five steps, so the view is still near 117.5 when the button is
  // released. The 60 frames afterwards give a leftover step time to show itself.
  for (int i = 0; i < 30; ++i) e.Frame(kFrame);
  n->onButtonUp();
  for (int i = 0; i < 60; ++i) e.Frame(kFrame);
  EXPECT_FLOAT_EQ(cam->maxFieldOfView, 70);
  EXPECT_FLOAT_EQ(cam->minFieldOfView, 50);
}

// No frame runs here, so the checks see just what the press and the release set directly. The
// ship's limits differ from the car's: 120 instead of 130 while boosted, and 60 instead of 70
// afterwards.
TEST_F(VehicleAids, TheSpaceShipBoost) {
  auto* plane = GameObject::Create("Jet")->AddComponent<kits::aeroplane::AeroplaneController>();
  auto* c = GameObject::Create("Camera")->AddComponent<kits::car::CarCamera>();
  auto* n = GameObject::Create("Boost")->AddComponent<NitroCustomAirPlane>();
  n->aeroPlane = plane;
  n->carKitCamera = c;
  n->onButtonDown();
  EXPECT_FLOAT_EQ(c->minFieldOfView, 100);
  EXPECT_FLOAT_EQ(c->maxFieldOfView, 120);
  EXPECT_FLOAT_EQ(plane->maxMotorPower, 15000);
  n->onButtonUp();
  EXPECT_FLOAT_EQ(c->minFieldOfView, 50);
  EXPECT_FLOAT_EQ(c->maxFieldOfView, 60);
  EXPECT_FLOAT_EQ(plane->maxMotorPower, 5000);
}

// ---- brake squeal ------------------------------------------------------------------

class BrakeSqueal : public VehicleAids {
 protected:
  void SetUp() override {
    VehicleAids::SetUp();
    car = Car();
    GameObject* pedals = GameObject::Create("Pedals");
    sound = pedals->AddComponent<engine::AudioSource>();
    sound->playOnAwake = false;
    sound->loop = true;
    // One second of silence, looped, so the source keeps playing however many frames a test runs.
    sound->clip = engine::AudioClip::Create("squeal", std::vector<float>(44100, 0.0f), 1, 44100);
    sound->mute = true;
    brake = pedals->AddComponent<BrakeSoundHandler>();
    brake->player = car;
    e.Frame(kFrame);
    // The handler was never given the source. It must have found the one on its own object by the
    // end of the first frame, and the later checks depend on that.
    ASSERT_EQ(brake->brakeSound.Get(), sound);
  }
  // Moving along the car's own forward axis (the car faces +Z).
  void Moving(const Vector3& v) { car->GetComponent<engine::Rigidbody>()->SetVelocity(v); }
  // The velocity along +Z that reads exactly `kmh` on the car's speed.
  float Exactly(float kmh) {
    // 40 / 3.6 is not exact in float, so the speed read back may miss 40 by a rounding step. The
    // loop then moves v to the neighbouring float, up or down, until the reading matches, for at
    // most eight tries.
    float v = kmh / 3.6f;
    for (int i = 0; i < 8 && car->speed() != kmh; ++i) {
      Moving({0, 0, v});
      if (car->speed() < kmh) v = std::nextafter(v, 1e9f);
      else if (car->speed() > kmh) v = std::nextafter(v, 0.0f);
    }
    // The loop may have changed v after its last call of Moving, so the final value is set once
    // more.
    Moving({0, 0, v});
    return v;
  }
  // A muted source may still be playing, so both conditions are needed to call it audible.
  bool Squealing() const { return sound->isPlaying() && !sound->mute; }

  engine::AudioSource* sound = nullptr;
  BrakeSoundHandler* brake = nullptr;
};

TEST_F(BrakeSqueal, TheBrakeSquealsAboveFortyOnly) {
  Exactly(40);
  ASSERT_EQ(car->speed(), 40.0f);
  brake->onBrakeDown();
  EXPECT_FALSE(Squealing());
  // One float above the exact velocity is the smallest step over the limit; together with the
  // check at 40 it shows that the comparison is strict.
  Moving({0, 0, std::nextafter(Exactly(40), 1e9f)});
  ASSERT_GT(car->speed(), 40.0f);
  brake->onBrakeDown();
  EXPECT_TRUE(Squealing());
  brake->onBrakeUp();
  EXPECT_TRUE(sound->isPlaying());  // muted, not stopped
  EXPECT_TRUE(sound->mute);
}

TEST_F(BrakeSqueal, ReverseSquealsWhenMovingForwardFasterThanThirty) {
  struct Case {
    const char* name;
    Vector3 velocity;
    bool squeal;
  };
  // These are velocities, not km/h: 30 forward reads as about 108 on the car's speed and still
  // makes no sound. The limit is therefore on the forward part of the velocity, and sideways
  // motion does not count.
  const Case cases[] = {
      {"forward 31", {0, 0, 31}, true},
      {"forward exactly 30", {0, 0, 30}, false},
      {"backward 40", {0, 0, -40}, false},
      {"sideways 40", {40, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves the squeal sounding, so each case starts muted and stopped.
    brake->onBrakeUp();
    sound->Stop();
    Moving(c.velocity);
    brake->onRerversButtonDown();
    EXPECT_EQ(Squealing(), c.squeal);
  }
}

TEST_F(BrakeSqueal, HidingTheDisablerMutesAPlayingSqueal) {
  auto* off = GameObject::Create("CarCanvas")->AddComponent<DisableBrakeSound>();
  off->brakeSound = sound;
  // 20 along +Z is 72 km/h, well above the limit of 40.
  Moving({0, 0, 20});
  brake->onBrakeDown();
  ASSERT_TRUE(Squealing());
  off->gameObject()->SetActive(false);
  EXPECT_TRUE(sound->mute);
}

// ---- wheel, footsteps, drone --------------------------------------------------------

TEST_F(VehicleAids, TheWheelTurnsTenDegreesAFrameWhateverTheFrameTime) {
  GameObject* wheel = GameObject::Create("Wheel");
  wheel->AddComponent<wheelRotation>();
  // Three frames of very different length turn the wheel 3 x 10 = 30 degrees. Turning by elapsed
  // time would give another angle.
  e.Frame(kFrame);
  e.Frame(0.5);
  e.Frame(0.001);
  const engine::Quaternion want = engine::Quaternion::AngleAxis(30, Vector3::right);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::abs(engine::Quaternion::Dot(wheel->transform()->localRotation(), want)), 1, 1e-5f);
}

TEST_F(VehicleAids, AFootstepPlaysItsSoundOnce) {
  auto* source = GameObject::Create("Robot")->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  auto* steps = source->gameObject()->AddComponent<FootSound>();
  steps->audiosource = source;
  steps->footSound = engine::AudioClip::Create("step", std::vector<float>(4410, 0.0f), 1, 44100);
  EXPECT_FALSE(source->isPlaying());
  steps->PlayFootSound();
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(VehicleAids, TheDroneFeedsFollowTheSticks) {
  GameObject* drone = GameObject::Create("Drone");
  drone->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  auto* d = drone->AddComponent<kits::drone::DroneMovementController>();
  drone->AddComponent<CustomControllerDrone>();
  struct Feeds {
    float fwd, back, left, right, up, down, rotL, rotR;
  };
  // The wanted feeds give the scaling: Mouse X is multiplied by 0.3, so 1 gives 0.3 to the right
  // and -2 gives 0.6 to the left. Space feeds up and T feeds down, and negative values of these
  // two count as 0.
  struct Step {
    const char* name;
    float vertical, horizontal, mouseX, space, t;
    Feeds want;
  };
  // In order: a feed of the other direction stays until its axis rests at 0.
  const Step steps[] = {
      {"forward, right, turn right", 0.8f, 0.5f, 1, 0, 0, {0.8f, 0, 0, 0.5f, 0, 0, 0, 0.3f}},
      {"backward, left, turn left", -0.6f, -0.4f, -2, 0, 0, {0.8f, 0.6f, 0.4f, 0.5f, 0, 0, 0.6f, 0.3f}},
      {"sticks at rest", 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"space and T", 0, 0, 0, 1, 1, {0, 0, 0, 0, 1, 1, 0, 0}},
      {"space and T below 0", 0, 0, 0, -1, -1, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // The same drone goes through the steps in order, so each starts from the feeds the last one
  // left. In the second step forward stays at 0.8 although the stick now gives 0.6 backward.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    engine::Input::SetAxisSource("test", "Vertical", s.vertical);
    engine::Input::SetAxisSource("test", "Horizontal", s.horizontal);
    engine::Input::SetAxisSource("test", "Mouse X", s.mouseX);
    engine::Input::SetAxisSource("test", "Space", s.space);
    engine::Input::SetAxisSource("test", "T", s.t);
    e.Frame(kFrame);
    // A second frame with unchanged axes shows that the feeds are set and do not add up.
    e.Frame(kFrame);
    const Feeds& w = s.want;
    EXPECT_FLOAT_EQ(d->forwardInput, w.fwd);
    EXPECT_FLOAT_EQ(d->backwardInput, w.back);
    EXPECT_FLOAT_EQ(d->leftwardInput, w.left);
    EXPECT_FLOAT_EQ(d->rightwardInput, w.right);
    EXPECT_FLOAT_EQ(d->upwardInput, w.up);
    EXPECT_FLOAT_EQ(d->downwardInput, w.down);
    EXPECT_FLOAT_EQ(d->rotateLeftInput, w.rotL);
    EXPECT_FLOAT_EQ(d->rotateRightInput, w.rotR);
  }
}

}  // namespace
