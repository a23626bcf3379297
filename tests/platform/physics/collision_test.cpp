// Collision callbacks: one enter per touch, a stay every step while touching, one exit;
// who receives them and what the Collision says.
#include "tests/platform/physics/physics_test_support.h"

#include "platform/core/register.h"

namespace physics_test {

FS_REGISTER(ContactLog) {}

namespace {

class Collisions : public PhysicsTest {};

// The 2.5 m fall takes about 0.71 s, or 36 steps, so the remaining steps are there for the bounce
// and settling. Checking x as well as y catches a solver that lets the crate creep sideways.
TEST_F(Collisions, DroppedBodyComesToRestOnABox) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* crate = Box("crate", {0.3f, 3, -0.2f});
  Rigidbody* rb = Body(crate);
  Step(150);  // 3 s
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(crate->transform()->position().x, 0.3f, 0.01f);
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  // Flat on its face: up stays up.
  EXPECT_GT(Vector3::Dot(crate->transform()->up(), Vector3::up), 0.999f);
}

TEST_F(Collisions, ConvexMeshAndCapsuleBodiesRestOnTheGround) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* rock = GameObject::Create("rock");
  rock->transform()->SetPosition({-3, 2, 0});
  // A unit cube as a mesh: on a dynamic body it collides as its convex hull.
  std::vector<Vector3> v;
  // The three low bits of i choose the sign on x, y and z: i = 5 (binary 101) gives (0.5, -0.5,
  // 0.5). The eight values give the eight corners.
  for (int i = 0; i < 8; ++i) v.push_back({(i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f});
  // These four triangles cover just the two faces at z = -0.5 and z = 0.5. The other four sides
  // exist only in the hull, so resting at y = 0.5 depends on the hull and not on the triangles.
  ASSERT_TRUE(rock->AddComponent<MeshCollider>()->SetMesh(v, {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7}));
  Body(rock);
  GameObject* pill = GameObject::Create("pill");
  pill->transform()->SetPosition({3, 2, 0});
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->SetDirection(0);  // lying along X
  // No height is set. With the axis along X, the resting height is the radius, 0.25, whatever the
  // length.
  capsule->SetRadius(0.25f);
  Body(pill);
  Step(150);
  EXPECT_NEAR(rock->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(pill->transform()->position().y, 0.25f, 0.03f);
}

TEST_F(Collisions, EnterOncePerTouchStayWhileTouchingExitOnce) {
  GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* ball = Sphere("ball", {0, 2, 0});
  Rigidbody* rb = Body(ball);
  ContactLog* ballLog = Log(ball);
  // The ground has no Rigidbody, yet its behaviours are told of the touch too.
  ContactLog* groundLog = Log(ground);
  Step(100);
  EXPECT_EQ(ballLog->Count("Enter:ground"), 1);
  EXPECT_EQ(groundLog->Count("Enter:ball"), 1);
  ASSERT_FALSE(ballLog->events.empty());
  EXPECT_EQ(ballLog->events.front(), "Enter:ground");
  // Every step after the first touch is a stay.
  EXPECT_EQ(ballLog->Count("Stay:ground") + 1, static_cast<int>(ballLog->events.size()));

  // Lifted off: one exit, then nothing.
  ballLog->Clear();
  // A teleport to y = 5. The velocity is zeroed as well, so the second fall starts from rest. Only
  // the ball's log was cleared, which is why the ground's enter count reaches 2 further down.
  rb->SetPosition({0, 5, 0});
  rb->SetVelocity({0, 0, 0});
  Step(2);
  EXPECT_EQ(ballLog->events, (std::vector<std::string>{"Exit:ground"}));
  EXPECT_EQ(groundLog->Count("Exit:ball"), 1);

  // Falling back is a second touch: a second enter.
  Step(80);
  // The fall from y = 5 to 0.5 takes about 0.96 s, or 48 steps, so the 80 steps cover it.
  EXPECT_EQ(ballLog->Count("Enter:ground"), 1);
  EXPECT_EQ(groundLog->Count("Enter:ball"), 2);
}

TEST_F(Collisions, CollisionDescribesTheOtherSide) {
  GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* ball = Sphere("ball", {0, 1.5f, 0});
  Rigidbody* rb = Body(ball);
  rb->SetVelocity({0, -4, 0});
  ContactLog* ballLog = Log(ball);
  ContactLog* groundLog = Log(ground);
  // Stops at the step that delivers the first callback, so the front entry of both logs is the
  // enter of this touch. The ball covers its 1 m gap in about 0.2 s, and 60 steps is merely a
  // bound that ends the loop if no contact comes.
  for (int i = 0; i < 60 && ballLog->collisions.empty(); ++i) Step();
  ASSERT_FALSE(ballLog->collisions.empty());
  ASSERT_FALSE(groundLog->collisions.empty());

  // A reference into the log's vector: stepping again could append to it and leave the reference
  // dangling, so no step may come between here and the last use.
  const Collision& onBall = ballLog->collisions.front();
  EXPECT_EQ(onBall.collider, ground->GetComponent<Collider>());
  // With no body on the other side, rigidbody is null and gameObject is the collider's own object.
  EXPECT_EQ(onBall.rigidbody, nullptr);
  EXPECT_EQ(onBall.gameObject, ground);
  ASSERT_GT(onBall.contactCount(), 0);
  // Normals point from the other collider towards the receiver.
  EXPECT_GT(onBall.GetContact(0).normal.y, 0.99f);
  EXPECT_NEAR(onBall.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_EQ(onBall.GetContact(0).thisCollider, ball->GetComponent<Collider>());
  // The ball was falling at about 4 m/s or more: the ground moves up relative to it.
  EXPECT_GT(onBall.relativeVelocity.y, 3.9f);
  EXPECT_GT(onBall.impulse.y, 0.0f);

  // The same touch seen from the ground: normal, relative velocity and impulse all change sign,
  // and the other side now has a body to report.
  const Collision& onGround = groundLog->collisions.front();
  EXPECT_EQ(onGround.rigidbody, rb);
  EXPECT_EQ(onGround.gameObject, ball);
  EXPECT_LT(onGround.GetContact(0).normal.y, -0.99f);
  EXPECT_LT(onGround.relativeVelocity.y, -3.9f);
  EXPECT_LT(onGround.impulse.y, 0.0f);
}

// The wall spans x = 2.5 to 3.5 and the capsule's radius is 0.4, so they overlap from about x =
// 2.1 until the walk ends at 3.9. That is one continuous touch of many steps, hence a single
// enter. Neither side is dynamic, and the callbacks must still come.
TEST_F(Collisions, KinematicCapsuleMovedIntoStaticBoxRaisesOneEnter) {
  GameObject* wall = Box("wall", {3, 1, 0}, {1, 2, 4});
  ContactLog* wallLog = Log(wall);
  GameObject* robot = GameObject::Create("robot");
  auto* capsule = robot->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, 1, 0});
  capsule->SetRadius(0.4f);
  capsule->SetHeight(1.8f);
  Rigidbody* rb = Body(robot, /*kinematic=*/true);
  ContactLog* robotLog = Log(robot);
  for (int i = 0; i < 40; ++i) {
    robot->transform()->SetPosition({i * 0.1f, 0, 0});  // walks into the wall and through it
    Step();
  }
  EXPECT_EQ(wallLog->Count("Enter:robot"), 1);
  EXPECT_EQ(robotLog->Count("Enter:wall"), 1);
  EXPECT_GT(wallLog->Count("Stay:robot"), 0);
  // Nothing pushed the kinematic capsule back.
  EXPECT_NEAR(rb->position().x, 3.9f, 1e-4f);
}

TEST_F(Collisions, KinematicBodyPushesDynamicBody) {
  Box("ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* crate = Box("crate", {2, 0.5f, 0});
  Body(crate);
  GameObject* pusher = Box("pusher", {0, 0.5f, 0});
  Rigidbody* rb = Body(pusher, /*kinematic=*/true);
  Step(10);
  // Starts at 1 because the pusher already stands at x = 0. It moves 0.05 m a step, meets the
  // crate when its centre reaches x = 1 (i = 20), and ends at 5, which puts the crate's centre at
  // about 6.
  for (int i = 1; i <= 100; ++i) {
    rb->MovePosition({i * 0.05f, 0.5f, 0});
    Step();
  }
  EXPECT_NEAR(pusher->transform()->position().x, 5.0f, 1e-4f);
  EXPECT_GT(crate->transform()->position().x, 5.9f);
}

TEST_F(Collisions, ChildColliderReportsToItsOwnObjectAndToTheBody) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* car = GameObject::Create("car");
  car->transform()->SetPosition({0, 2, 0});
  Body(car);
  GameObject* wheel = Sphere("wheel", {0, 1.6f, 0}, 0.4f, car->transform());
  ContactLog* carLog = Log(car);
  ContactLog* wheelLog = Log(wheel);
  Step(100);
  EXPECT_EQ(carLog->Count("Enter:ground"), 1);
  EXPECT_EQ(wheelLog->Count("Enter:ground"), 1);
  // The wheel's centre settles at its radius however the car rolls, so the check is on the wheel
  // and not on the car.
  EXPECT_NEAR(wheel->transform()->position().y, 0.4f, 0.03f);
  ASSERT_FALSE(carLog->collisions.empty());
  EXPECT_EQ(carLog->collisions.front().GetContact(0).thisCollider, wheel->GetComponent<Collider>());
}

TEST_F(Collisions, IgnoredLayersPassThroughAndReportNothing) {
  GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  ground->layer = 8;
  GameObject* ball = Sphere("ball", {0, 1, 0});
  ball->layer = 9;
  Body(ball);
  ContactLog* log = Log(ball);
  Physics::IgnoreLayerCollision(8, 9);
  Step(50);
  // One second of free fall is nearly 5 m, so the ball has gone through the ground's whole
  // thickness and no event may have been logged on the way.
  EXPECT_TRUE(log->events.empty());
  EXPECT_LT(ball->transform()->position().y, -1.0f);
}

TEST_F(Collisions, IgnoringLayersEndsATouchInProgress) {
  GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* ball = Sphere("ball", {0, 0.5f, 0});
  ball->layer = 9;
  Body(ball);
  ContactLog* log = Log(ball);
  Step(5);
  ASSERT_EQ(log->Count("Enter:ground"), 1);
  // The ground was left on layer 0. The shapes are still in contact at this moment, so the exit
  // has to come from the changed matrix and not from the bodies separating.
  Physics::IgnoreLayerCollision(0, 9);
  Step(3);
  EXPECT_EQ(log->Count("Exit:ground"), 1);
  (void)ground;
}

TEST_F(Collisions, DisabledBehaviourReceivesNothing) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* ball = Sphere("ball", {0, 0.6f, 0});
  Body(ball);
  ContactLog* log = Log(ball);
  // Disabled before the first step, so the touch, which needs a fall of just 0.1 m, happens
  // entirely while the log is off.
  log->SetEnabled(false);
  Step(20);
  EXPECT_TRUE(log->events.empty());
}

TEST_F(Collisions, RemovingAColliderAtRunTimeEndsItsContacts) {
  // Debris: a piece knocked off a resting body stops touching and stops holding it up.
  GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  ContactLog* groundLog = Log(ground);
  GameObject* cart = GameObject::Create("cart");
  cart->transform()->SetPosition({0, 1, 0});
  Rigidbody* rb = Body(cart);
  // The deck's underside is at y = 0.9, exactly the top of the leg. Until the leg goes, only the
  // leg reaches the ground.
  GameObject* deck = Box("deck", {0, 1, 0}, {2, 0.2f, 2}, cart->transform());
  GameObject* leg = Box("leg", {0, 0.45f, 0}, {0.2f, 0.9f, 0.2f}, cart->transform());
  Step(60);
  ASSERT_EQ(groundLog->Count("Enter:leg"), 1);
  const float restY = cart->transform()->position().y;
  Destroy(leg);
  Step(60);
  EXPECT_EQ(groundLog->Count("Exit:leg"), 1);
  EXPECT_EQ(groundLog->Count("Enter:deck"), 1);
  // Without the leg the deck drops 0.9 m, which takes about 22 steps, and the cart follows from
  // about y = 1 to 0.1.
  EXPECT_LT(cart->transform()->position().y, restY - 0.5f);
  // The ground and the deck remain; the cart itself has no collider.
  EXPECT_EQ(e.System<PhysicsWorld>().colliderCount(), 2);
  (void)rb;
  (void)deck;
}

}  // namespace
}  // namespace physics_test
