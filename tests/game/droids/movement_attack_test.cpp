// Motors and behaviours: the wheeled attack's engage hysteresis, back-off and lost-track
// timer, the hover attack's decay, the turret's rotation window, the three return steps
// and patrol ping-pong, the ground motor's turning rules and the wheels' raw yaw change.
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "tests/game/droids/droid_test_support.h"

namespace droidtest {
namespace {

class DroidMovement : public DroidTest {
 protected:
  void SetUp() override {
    DroidTest::SetUp();
    Ground();
    level.Build({0, 1, 10});
  }
  void PlayerAt(Vector3 p) { level.robot->transform()->SetPosition(p); }

  // A wheeled droid at the origin, attacking with a plain weapon; awake and past its
  // notice hold unless asked otherwise.
  Droid Wheeler(DroidSpec droidSpec = {}, bool wake = true) {
    // The caller's callback is copied out before the field is overwritten, and it runs after the
    // motor and weapon are added. So a test can add its own parts without repeating the standard
    // ones.
    auto extra = droidSpec.rootParts;
    droidSpec.rootParts = [extra](GameObject* r) {
      r->AddComponent<WheelerMovementMotor>();
      r->AddComponent<WeaponAI>();
      if (extra) extra(r);
    };
    droidSpec.brainParts = [](GameObject* b) {
      // Left enabled, unlike the return behaviour, so the droid attacks from the start and is
      // woken by this behaviour even when the test asks for no wake-up.
      b->AddComponent<WheelerAttackMoveController>();
      b->AddComponent<ReturnMoveController>()->SetEnabled(false);
    };
    Droid d = MakeDroid(droidSpec);
    d.ai->behaviourOnSpotted = d.Brain<WheelerAttackMoveController>();
    d.ai->behaviourOnLostTrack = d.Brain<ReturnMoveController>();
    if (wake) {
      d.WakeNow();
      Frames(6);  // the first 0.1 s are the notice hold
    }
    return d;
  }
  Level level;
};

// ---- wheeled attack ---------------------------------------------------------------------

TEST_F(DroidMovement, WheeledAttackEngagesBelowTheMinimumAndLetsGoOnlyBeyondTheMaximum) {
  // A player standing still wherever it is put (a kinematic one would read as moving).
  level.robot->GetComponent<BoxCollider>()->SetSize({1, 1, 1});
  level.robot->GetComponent<Rigidbody>()->SetIsKinematic(false);
  Droid d = Wheeler();
  auto* attack = d.Brain<WheelerAttackMoveController>();
  auto* motor = d.Root<WheelerMovementMotor>();
  // Distances are to the form's box centre, on the horizontal.
  const struct {
    float distance;
    bool engaged;
  } path[] = {{10, false}, {2.5f, false}, {1.9f, true}, {2.5f, true}, {2.9f, true}, {3.1f, false}, {2.5f, false}};
  // One droid goes through the whole path, so each row depends on the one before. At 2.5 m it is
  // free on the way in, engaged after having been at 1.9 m, and free again after 3.1 m: the
  // distance alone does not decide. The limits lie between 1.9 and 2.5 m and between 2.9 and 3.1
  // m.
  for (const auto& step : path) {
    SCOPED_TRACE(step.distance);
    PlayerAt({0, 1, step.distance});
    Frames(1);
    EXPECT_EQ(attack->inRange, step.engaged);
    if (step.engaged) {
      EXPECT_EQ(motor->movementDirection, Vector3::zero);  // holds while engaged
    } else {
      EXPECT_EQ(motor->movementDirection, Vector3::forward);  // drives at the player
    }
    EXPECT_EQ(motor->facingDirection, Vector3::forward);
  }
}

TEST_F(DroidMovement, WheeledAttackHoldsStillUntilTheNoticeTimeHasPassed) {
  Droid d = Wheeler({}, false);
  d.WakeNow();
  auto* motor = d.Root<WheelerMovementMotor>();
  // A request the attack would not make here, so the zero after one frame must have been written
  // by the attack during its hold and is not just a starting value.
  motor->movementDirection = Vector3::right;
  Frames(1);
  EXPECT_EQ(motor->movementDirection, Vector3::zero);
  while (Time::time < 0.12f) Frames(1);
  EXPECT_EQ(motor->movementDirection, Vector3::forward);
}

TEST_F(DroidMovement, EngagedDroidBacksOffFromAPlayerDrivingStraightAtIt) {
  level.robot->GetComponent<BoxCollider>()->SetSize({1, 1, 1});  // clear of the droid's body
  Droid d = Wheeler();
  auto* motor = d.Root<WheelerMovementMotor>();
  auto* weapon = d.Root<WeaponAI>();
  Rigidbody* player = level.robot->GetComponent<Rigidbody>();
  player->SetIsKinematic(false);
  PlayerAt({0, 1, 1.5f});
  const struct {
    // An angle of 180 degrees means driving straight at the droid. The rows put the limit between
    // 150 and 170 degrees.
    float angle;  // between the droid-to-player direction and the player's velocity
    bool backsOff;
  } cases[] = {{170, true}, {150, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    // The player at +Z moves towards -Z turned by (180 - angle) degrees.
    const Vector3 v = Quaternion::Euler(0, 180 - c.angle, 0) * Vector3::back * 4;
    player->SetVelocity(v);
    Frames(1);
    player->SetVelocity(v);
    // Puts the last shot far beyond the cooldown and clears the firing state, so the weapon is
    // free to fire in the next frame. Whether it backs off or holds, the droid must shoot.
    weapon->_lastFireTime = -100;
    weapon->_isFiring = false;
    Frames(1);
    if (c.backsOff) {
      // The droid retreats along the player's own direction of travel, not along the line between
      // them, with a request of length 0.6. For 170 degrees that direction is about (-0.17, 0,
      // -0.98), which gives a request of about (-0.10, 0, -0.59).
      EXPECT_NEAR((motor->movementDirection - v.normalized() * 0.6f).magnitude(), 0, 1e-3f);
    } else {
      EXPECT_EQ(motor->movementDirection, Vector3::zero);
    }
    EXPECT_NEAR(weapon->_lastFireTime, Time::time, 1e-4f);  // fired this frame
  }
}

TEST_F(DroidMovement, EngagedDroidThatCannotSeeKeepsFiringAndNeverStartsTheLostTimer) {
  Droid d = Wheeler();
  auto* attack = d.Brain<WheelerAttackMoveController>();
  auto* weapon = d.Root<WeaponAI>();
  d.sight->rangeMax = 0.5f;  // blind; the weapon's own range still reaches
  PlayerAt({0, 1, 1.5f});
  Frames(1);
  ASSERT_TRUE(attack->inRange);
  int shots = 0;
  // Read after the first frame, so a shot already fired there is not counted. 250 frames of 0.02 s
  // are 5 s, and with a 2 s cooldown two more shots fit in.
  float last = weapon->_lastFireTime;
  for (int i = 0; i < 250; ++i) {  // 5 s
    Frames(1);
    if (weapon->_lastFireTime != last) ++shots, last = weapon->_lastFireTime;
  }
  EXPECT_EQ(shots, 2);  // every 2 s of cooldown
  // -1 means that the lost timer is not running. While the droid is engaged, losing sight does not
  // start it.
  EXPECT_EQ(attack->lostTime, -1);
  EXPECT_TRUE(d.ai->IsAttacking());
}

TEST_F(DroidMovement, ThreeSecondsWithoutSightWhileChasingSendsTheDroidHome) {
  Droid d = Wheeler();
  d.ai->spawnPos = {0, 1, -20};  // home is away, so the return does not end at once
  auto* attack = d.Brain<WheelerAttackMoveController>();
  auto* motor = d.Root<WheelerMovementMotor>();
  PlayerAt({0, 1, 10});
  Frames(1);
  ASSERT_EQ(motor->movementDirection, Vector3::forward);
  d.sight->rangeMax = 0.5f;
  Frames(1);
  // The moment sight was lost, stored by the first blind frame. The checks at 2.9 and 3.1 s after
  // it close in on the three-second limit from both sides.
  const float lostAt = attack->lostTime;
  ASSERT_GT(lostAt, 0);
  EXPECT_EQ(motor->movementDirection, Vector3::forward);  // keeps its last request
  while (Time::time < lostAt + 2.9f) Frames(1);
  EXPECT_TRUE(d.ai->IsAttacking());
  while (Time::time < lostAt + 3.1f) Frames(1);
  EXPECT_TRUE(d.ai->IsReturning());
  EXPECT_FALSE(d.ai->IsAttacking());
  EXPECT_EQ(attack->lostTime, -1);
}

TEST_F(DroidMovement, SeeingThePlayerAgainWhileChasingResetsTheLostTimer) {
  Droid d = Wheeler();
  auto* attack = d.Brain<WheelerAttackMoveController>();
  PlayerAt({0, 1, 10});
  d.sight->rangeMax = 0.5f;
  // Two blind seconds, one frame of sight, then 2.5 more blind seconds: 4.5 s in total, which
  // would have sent the droid home if the sighting had not cleared the timer.
  Run(2);
  ASSERT_GT(attack->lostTime, 0);
  d.sight->rangeMax = 1000;
  Frames(1);
  EXPECT_EQ(attack->lostTime, -1);
  d.sight->rangeMax = 0.5f;
  Run(2.5);
  EXPECT_TRUE(d.ai->IsAttacking());  // the 3 s start again from the second loss
}

TEST_F(DroidMovement, PlayerStraightAboveGivesTheMotorNoInvalidRequest) {
  Droid d = Wheeler();
  auto* motor = d.Root<WheelerMovementMotor>();
  // Five metres up but at no horizontal distance. Height is ignored, so the droid engages, and the
  // flat direction to the player has length zero; dividing by that length would yield invalid
  // numbers that could spread into the motor and the body.
  PlayerAt({0, 6, 0});
  Frames(3);
  EXPECT_TRUE(d.Brain<WheelerAttackMoveController>()->inRange);
  EXPECT_TRUE(Finite(motor->movementDirection));
  EXPECT_TRUE(Finite(motor->facingDirection));
  EXPECT_TRUE(Finite(d.body->angularVelocity()));
}

TEST_F(DroidMovement, NothingMovesOrFiresWhileTheDroidIsNotReady) {
  level.robot->GetComponent<BoxCollider>()->SetSize({1, 1, 1});  // clear of the droid's body
  Droid d = Wheeler({.kinematic = false}, false);
  auto* motor = d.Root<WheelerMovementMotor>();
  auto* weapon = d.Root<WeaponAI>();
  // This request stays in place through the wake-up. The body must still not move, so the motor
  // too has to wait until the droid is ready.
  motor->movementDirection = Vector3::right;
  PlayerAt({0, 1, 1.5f});
  Frames(5);  // waking: the fade takes 0.5 s
  EXPECT_TRUE(d.ai->IsActive());  // the attack woke it
  EXPECT_FALSE(d.ai->IsReady());
  EXPECT_EQ(motor->movementDirection, Vector3::right);  // not written
  EXPECT_LT(d.body->velocity().sqrMagnitude(), 1e-6f);
  EXPECT_EQ(weapon->_lastFireTime, -weapon->cooldown);
}

// ---- hover attack -----------------------------------------------------------------------

TEST_F(DroidMovement, HoverRequestDecaysTenfoldPerFrameNearItsAimPoint) {
  DroidSpec droidSpec;
  droidSpec.rootParts = [](GameObject* r) {
    r->AddComponent<HoverMovementMotor>();
    r->AddComponent<WeaponAI>();
  };
  droidSpec.brainParts = [](GameObject* b) { b->AddComponent<HoverAttackMoveController>(); };
  Droid d = MakeDroid(droidSpec);
  d.WakeNow();
  auto* motor = d.Root<HoverMovementMotor>();
  // Aim point 0.5 m short of the box centre: 0.2 m away.
  PlayerAt({0, 1, 0.7f});
  Frames(1);
  // Written by hand because the attack itself would not ask for sideways movement here. Near its
  // aim point it scales the existing request by 0.1 a frame, so 1 becomes 0.1, 0.01 and 0.001.
  motor->movementDirection = {1, 0, 0};
  for (float expected : {0.1f, 0.01f, 0.001f}) {
    Frames(1);
    EXPECT_NEAR(motor->movementDirection.x, expected, expected * 1e-3f);
  }
  PlayerAt({3, 1, 4});
  Frames(1);
  EXPECT_NEAR((motor->movementDirection - Vector3(0.6f, 0, 0.8f)).magnitude(), 0, 1e-3f);
  EXPECT_EQ(motor->facingDirection, Vector3::zero);  // the hover attack never sets one
}

// ---- turret -----------------------------------------------------------------------------

TEST_F(DroidMovement, TurretHeadFollowsOnlyWithinHalfItsRotationAngleOfTheBase) {
  Droid d = MakeDroid({.brainParts = [](GameObject* b) {
    // Added switched off, since enabling the controller wakes the droid. Head, angle and speed are
    // set first, so it starts with a head to turn.
    b->AddComponent<StaticAttackController>()->SetEnabled(false);
  }});
  GameObject* head = GameObject::Create("Head", d.root->transform());
  auto* turret = d.Brain<StaticAttackController>();
  turret->head = head->transform();
  // Half of the 90 degrees is allowed on each side of the base's forward, so the head follows to
  // 30 and -40 but ignores a player at 50 or 80.
  turret->rotationAngle = 90;
  turret->rotationSpeed = 1000;  // the head takes the whole turn in one frame
  turret->SetEnabled(true);
  EXPECT_TRUE(d.ai->IsActive());  // enabling wakes the turret
  d.WakeNow();
  const struct {
    float bearing;  // of the player from the base's forward
    bool follows;
  } cases[] = {{30, true}, {-40, true}, {50, false}, {80, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bearing);
    head->transform()->SetRotation(Quaternion::identity);
    const Vector3 dir = Quaternion::Euler(0, c.bearing, 0) * Vector3::forward;
    PlayerAt(d.brainObject->transform()->position() + dir * 10);
    Frames(1);
    const float turned = Quaternion::Angle(head->transform()->rotation(), Quaternion::identity);
    EXPECT_NEAR(turned, c.follows ? std::fabs(c.bearing) : 0, 0.5f);
  }
}

// ---- return -----------------------------------------------------------------------------

TEST_F(DroidMovement, SimpleReturnDrivesHomeThenSleeps) {
  Droid d = Wheeler();
  auto* motor = d.Root<WheelerMovementMotor>();
  auto* ret = d.Brain<ReturnMoveController>();
  PlayerAt({0, 1, 80});
  d.ai->OnLostTrack();
  ASSERT_EQ(ret->step, ReturnMoveController::Step::Simple);
  d.root->transform()->SetPosition({5, 1, 0});
  Frames(1);
  EXPECT_NEAR((motor->movementDirection - Vector3::left).magnitude(), 0, 1e-4f);
  d.root->transform()->SetPosition({0.5f, 1, 0});
  Frames(1);
  EXPECT_NEAR(motor->movementDirection.x, -0.5f, 1e-4f);  // not normalised within 1 m
  EXPECT_TRUE(ret->enabled());
  // Inside the arrival distance, which lies between 0.09 and 0.5 m. The return switches itself
  // off, puts the droid to sleep and clears the motor's request, which would otherwise keep its
  // last value.
  d.root->transform()->SetPosition({0.09f, 1, 0});
  Frames(1);
  EXPECT_FALSE(ret->enabled());
  EXPECT_FALSE(d.ai->IsActive());
  EXPECT_EQ(motor->movementDirection, Vector3::zero);
  // Sleep is asked for at once but is complete only after the fade, so IsActive turns false first
  // and IsOffline follows within these 0.6 s.
  Run(0.6);
  EXPECT_TRUE(d.ai->IsOffline());
}

TEST_F(DroidMovement, PatrolPingPongsAndLoopsWithoutEverSleeping) {
  const struct {
    bool pingPong;
    // With three points, ping-pong goes 0, 1, 2 and turns back at the end, so after 2 comes 1; the
    // loop goes from 2 to 0. Both lists start with 1 because point 0 is the first one reached.
    std::vector<int> next;  // nextPatrolPoint after reaching each point in turn
  } cases[] = {{true, {1, 2, 1, 0, 1, 2, 1}}, {false, {1, 2, 0, 1, 2, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pingPong);
    Droid d = Wheeler();
    GameObject* routeObj = GameObject::Create("Route");
    routeObj->transform()->SetPosition({0, 0, 50});
    auto* route = routeObj->AddComponent<PatrolRoute>();
    route->pingPong = c.pingPong;
    route->points = {{0, 1, 0}, {10, 1, 0}, {10, 1, 10}};
    auto* ret = d.Brain<ReturnMoveController>();
    ret->patrolRoute = route;
    PlayerAt({0, 1, -80});
    d.ai->OnLostTrack();
    ASSERT_EQ(ret->step, ReturnMoveController::Step::Patrol);
    std::vector<int> seen;
    for (std::size_t i = 0; i < c.next.size(); ++i) {
      // Places the droid 0.3 m beside the point it is heading for, which is near enough to count
      // as reached.
      d.root->transform()->SetPosition(route->GetPoint(ret->nextPatrolPoint) + Vector3(0.3f, 0, 0));
      Frames(1);
      seen.push_back(ret->nextPatrolPoint);
    }
    EXPECT_EQ(seen, c.next);
    EXPECT_TRUE(ret->enabled());
    EXPECT_TRUE(d.ai->IsActive());
    Destroy(d.root);
    Destroy(routeObj);
    Frames(1);
  }
}

TEST_F(DroidMovement, PatrolHeadsForTheNextPointAndASinglePointRouteStaysPut) {
  Droid d = Wheeler();
  auto* motor = d.Root<WheelerMovementMotor>();
  GameObject* routeObj = GameObject::Create("Route");
  auto* route = routeObj->AddComponent<PatrolRoute>();
  // With one point, ping-pong has nowhere to turn to. After arrival the index must stay at 0 over
  // several frames; 1 or -1 would lie outside the list.
  route->pingPong = true;
  route->points = {{0, 1, 20}};
  auto* ret = d.Brain<ReturnMoveController>();
  ret->patrolRoute = route;
  PlayerAt({0, 1, -80});
  d.ai->OnLostTrack();
  Frames(1);
  EXPECT_EQ(motor->movementDirection, Vector3::forward);
  EXPECT_EQ(motor->facingDirection, Vector3::forward);
  d.root->transform()->SetPosition({0, 1, 20});
  Frames(3);
  EXPECT_EQ(ret->nextPatrolPoint, 0);
}

TEST_F(DroidMovement, NavigationReturnSleepsInsideTheStoppingDistance) {
  // A raised walkable deck, clear of the plain ground.
  GameObject* deck = GameObject::Create("Deck");
  // The box is 1 m high and centred at 4.5 m, so its top is at 5 m, the height at which the droid
  // is placed. It reaches 15 m to each side, which keeps the start at x = 8 on the deck.
  deck->transform()->SetPosition({0, 4.5f, 100});
  deck->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
  deck->AddComponent<NavMeshSurface>();
  Droid d = Wheeler({.position = {0, 5, 100}, .rootParts = [](GameObject* r) {
                       auto* agent = r->AddComponent<NavMeshAgent>();
                       agent->stoppingDistance = 1;
                       agent->speed = 10;
                     }});
  ASSERT_TRUE(d.ai->SupportsNavMesh());
  PlayerAt({0, 1, -80});
  ASSERT_TRUE(d.root->GetComponent<NavMeshAgent>()->Warp({8, 5, 100}));
  Frames(1);
  d.ai->OnLostTrack();
  auto* ret = d.Brain<ReturnMoveController>();
  ASSERT_EQ(ret->step, ReturnMoveController::Step::NavMesh);
  // The agent moves after the behaviours: each frame's test sees the previous frame's
  // remaining distance.
  auto* agent = d.root->GetComponent<NavMeshAgent>();
  float seen = agent->remainingDistance(), seenBefore = seen;
  while (ret->enabled() && Time::time < 5) {
    seenBefore = seen;
    // Read before the frame runs, so after the loop seen is the distance the behaviour tested when
    // it switched off, and seenBefore the one from a frame earlier. One below 1 and the other not
    // below 1 show that it stopped in the first frame it could.
    seen = agent->remainingDistance();
    Frames(1);
  }
  ASSERT_FALSE(ret->enabled());
  EXPECT_LT(seen, 1);
  EXPECT_GE(seenBefore, 1);
  EXPECT_FALSE(d.ai->IsActive());
}

TEST_F(DroidMovement, TurretReturnSleepsAndEasesItsHeadBack) {
  GameObject* head = nullptr;
  Droid d = MakeDroid({.brainParts = [&head](GameObject* b) {
    head = GameObject::Create("Head", b->transform()->parent());
    b->AddComponent<StaticReturnController>()->head = head->transform();
  }});
  auto* ret = d.Brain<StaticReturnController>();
  // The resting pose is taken before the test turns the head; from then on it is the target the
  // head eases back to.
  EXPECT_EQ(ret->defaultRotation, Quaternion::identity);
  // Switched off while the head is turned and the droid is woken, so that enabling it below is the
  // event under test: the droid goes to sleep without a frame having run.
  ret->SetEnabled(false);
  head->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  d.WakeNow();
  ret->SetEnabled(true);
  EXPECT_FALSE(d.ai->IsActive());
  Frames(1);
  const float first = Quaternion::Angle(head->transform()->localRotation(), Quaternion::identity);
  // One frame covers less than 5 of the 90 degrees. The head approaches its target gradually, and
  // after ten more seconds the check still allows up to 1 degree.
  EXPECT_LT(first, 90);
  EXPECT_GT(first, 85);
  Run(10);
  EXPECT_LT(Quaternion::Angle(head->transform()->localRotation(), Quaternion::identity), 1);
  EXPECT_TRUE(ret->enabled());  // it never switches itself off
}

// ---- motors -----------------------------------------------------------------------------

TEST_F(DroidMovement, GroundMotorDrivesAndTurnsTowardsTheRequest) {
  Droid d = MakeDroid({.kinematic = false, .rootParts = [](GameObject* r) {
    r->AddComponent<FreeMovementMotor>();
  }});
  d.WakeNow();
  auto* motor = d.Root<FreeMovementMotor>();
  motor->movementDirection = Vector3::right;
  Frames(1);
  // Yaw error 90 degrees to the right, times 0.3: a turn to the right.
  EXPECT_NEAR(d.body->angularVelocity().y, 27, 0.5f);
  Run(2);
  EXPECT_GT(Vector3::Dot(d.root->transform()->forward(), Vector3::right), 0.99f);
  EXPECT_NEAR(d.body->velocity().x, 5, 0.2f);
  // A facing request wins over the movement.
  motor->facingDirection = Vector3::back;
  Run(2);
  EXPECT_GT(Vector3::Dot(d.root->transform()->forward(), Vector3::back), 0.99f);
  motor->facingDirection = Vector3::zero;
  motor->movementDirection = Vector3::zero;
  Frames(1);
  EXPECT_EQ(d.body->angularVelocity(), Vector3::zero);
  // Hiding the motor stops the body.
  motor->movementDirection = Vector3::right;
  Frames(10);
  motor->SetEnabled(false);
  EXPECT_EQ(d.body->velocity(), Vector3::zero);
}

TEST_F(DroidMovement, StopOnTurningSuppressesDrivingWhileSpinningFastButStillTurns) {
  const struct {
    bool stopOnTurning;
    float spin;
    bool drives;
  } cases[] = {{true, 3.5f, false}, {true, 2.5f, true}, {false, 3.5f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spin);
    Droid d = MakeDroid({.position = {0, 1, 0}, .kinematic = false, .rootParts = [](GameObject* r) {
      r->AddComponent<FreeMovementMotor>();
    }});
    d.WakeNow();
    auto* motor = d.Root<FreeMovementMotor>();
    motor->stopOnTurning = c.stopOnTurning;
    motor->movementDirection = Vector3::forward;
    motor->facingDirection = Vector3::right;
    // The limit lies between 2.5 and 3.5 of spin. It has to be set right before the measured
    // frame, as the motor replaces it with its own turn in that frame: 90 degrees of error times
    // 0.3 gives 27.
    d.body->SetAngularVelocity({0, c.spin, 0});
    Frames(1);
    EXPECT_EQ(d.body->velocity().z > 1, c.drives);
    EXPECT_NEAR(d.body->angularVelocity().y, 27, 0.5f);  // turning is applied either way
    Destroy(d.root);
    Frames(1);
  }
}

TEST_F(DroidMovement, WheelsRollWithDistanceAndTakeTheRawYawChange) {
  GameObject *left = nullptr, *right = nullptr;
  Droid d = MakeDroid({.rootParts = [&](GameObject* r) {
    auto* m = r->AddComponent<WheelerMovementMotor>();
    left = GameObject::Create("LeftWheel", r->transform());
    right = GameObject::Create("RightWheel", r->transform());
    m->leftWheel = left->transform();
    m->rightWheel = right->transform();
    m->wheelMoveSpeed = 10;
    m->wheelTurnSpeed = 0.5f;
  }});
  d.WakeNow();
  auto* motor = d.Root<WheelerMovementMotor>();
  // Lets the motor record the droid's starting position. The wheels roll by the change since the
  // last frame, at 10 degrees a metre.
  Frames(1);
  // One metre forward: both wheels roll 10 degrees about their X axis.
  d.root->transform()->SetPosition(d.root->transform()->position() + Vector3::forward);
  Frames(1);
  EXPECT_NEAR(left->transform()->localEulerAngles().x, 10, 0.01f);
  EXPECT_NEAR(right->transform()->localEulerAngles().x, 10, 0.01f);
  // Backwards rolls them back.
  d.root->transform()->SetPosition(d.root->transform()->position() + Vector3::back);
  Frames(1);
  EXPECT_NEAR(Quaternion::Angle(left->transform()->localRotation(), Quaternion::identity), 0, 0.01f);

  // Yaw 359 -> 1: a raw change of -358, so the wheels spin 179 degrees, not 1.
  motor->oldAngle = 359;
  d.root->transform()->SetEulerAngles({0, 1, 0});
  // Keeps the driven distance at zero, so the angles below come from the yaw change alone: (1 -
  // 359) * 0.5 = -179.
  motor->oldPosition = d.root->transform()->position();
  Frames(1);
  EXPECT_NEAR(Quaternion::Angle(right->transform()->localRotation(), Quaternion::identity), 179, 0.05f);
  EXPECT_NEAR(Quaternion::Angle(left->transform()->localRotation(), Quaternion::identity), 179, 0.05f);
  EXPECT_FLOAT_EQ(motor->oldAngle, d.root->transform()->eulerAngles().y);
}

TEST_F(DroidMovement, HoverMotorRisesOverGroundAndTurnsTheShortWay) {
  Droid d = MakeDroid({.position = {0, 0.8f, 0}, .kinematic = false, .rootParts = [](GameObject* r) {
    r->AddComponent<HoverMovementMotor>();
  }});
  d.WakeNow();
  // Heading 20 degrees to the right of the wanted direction: the short way back is 20 degrees
  // left, a negative yaw rate, and the long way would be 340 degrees right.
  d.root->transform()->SetEulerAngles({0, 20, 0});
  auto* motor = d.Root<HoverMovementMotor>();
  motor->facingDirection = Vector3::forward;  // 20 degrees to the left of its heading
  Frames(1);
  EXPECT_GT(d.body->velocity().y, 0);  // the probe sees the ground below 1.2 m
  EXPECT_LT(d.body->angularVelocity().y, 0);
  Run(3);
  EXPECT_GT(Vector3::Dot(d.root->transform()->forward(), Vector3::forward), 0.99f);
}

}  // namespace
}  // namespace droidtest
