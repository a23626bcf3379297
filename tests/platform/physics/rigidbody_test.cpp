// Rigid bodies: forces in each mode, teleports, kinematic following, constraints, sleep,
// settings that take effect at run time, joints and bad input.
#include "tests/platform/physics/physics_test_support.h"

#include <cmath>

#include "platform/core/register.h"
#include "platform/math/quaternion.h"
#include "platform/physics/fixed_joint.h"

namespace physics_test {
namespace {

// Builds small scenes with the PhysicsTest helpers, advances them in 0.02 s steps and compares
// what the body, transform, joint or log reports with numbers worked out by hand. The order of
// calls matters: direct changes to a body, such as SetPosition or a VelocityChange push, are read
// back before any step, while moves made through a transform are read after one. The step counts
// are chosen so that a free fall or a settling contact has time to finish before the check.
class Bodies : public PhysicsTest {
 protected:
  // A free body in empty space, no gravity.
  Rigidbody* Floating(Vector3 pos = Vector3::zero, float mass = 2.0f) {
    GameObject* g = Sphere("ball", pos);
    Rigidbody* rb = Body(g, false, /*gravity=*/false);
    rb->SetMass(mass);
    // Without this, a spin would decay between steps. Linear drag keeps its default, and the
    // velocity sums below hold only if that default is zero.
    rb->SetAngularDrag(0);
    return rb;
  }
};

TEST_F(Bodies, AddForceAccelerationReachesTheExpectedVelocity) {
  Rigidbody* rb = Floating({0, 0, 0}, 5.0f);
  // 3 m/s² for 50 steps of 0.02 s: 3 m/s whatever the mass.
  for (int i = 0; i < 50; ++i) {
    // A push lasts one step, so it is given again each time round: 3 · 0.02 adds 0.06 m/s per
    // step, and 50 steps make 3 m/s.
    rb->AddForce({3, 0, 0}, ForceMode::Acceleration);
    Step();
  }
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
  // x = sum of v_i·dt with v_i = 0.06·i (the velocity is updated before the position).
  EXPECT_NEAR(rb->transform()->position().x, 0.06f * 0.02f * (50 * 51 / 2), 1e-3f);
}

TEST_F(Bodies, EachForceModeChangesVelocityByItsRule) {
  struct Case {
    const char* name;
    ForceMode mode;
    float expect;  // velocity after one step with a push of 4 on a 2 kg body
  };
  // On 2 kg over 0.02 s the same push of 4 gives 0.04, 0.08, 2 and 4 m/s: only Force and Impulse
  // divide by the mass, and only Force and Acceleration scale with the step.
  const Case cases[] = {
      {"force", ForceMode::Force, 4.0f / 2.0f * 0.02f},
      {"acceleration", ForceMode::Acceleration, 4.0f * 0.02f},
      {"impulse", ForceMode::Impulse, 4.0f / 2.0f},
      {"velocity change", ForceMode::VelocityChange, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody* rb = Floating({0, 0, 0}, 2.0f);
    rb->AddForce({0, 0, 4}, c.mode);
    Step();
    EXPECT_NEAR(rb->velocity().z, c.expect, 1e-4f);
    Step();  // a force lasts one step; the change stays
    EXPECT_NEAR(rb->velocity().z, c.expect, 1e-4f);
    // Every case puts its ball at the origin. The old one has to be gone first, or two overlapping
    // spheres would push each other apart and spoil the velocity.
    Destroy(rb->gameObject());
    Step();
  }
}

TEST_F(Bodies, RelativeForceAndTorqueUseTheBodysAxes) {
  Rigidbody* rb = Floating();
  rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // forward is +X
  Step();
  rb->AddRelativeForce(Vector3::forward, ForceMode::VelocityChange);
  // Read without a step in between: a VelocityChange shows in the velocity as soon as it is
  // applied.
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4f);
  rb->AddRelativeTorque(Vector3::forward, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->angularVelocity().x, 1.0f, 1e-4f);
  // Off-centre, a push also spins.
  Rigidbody* other = Floating({10, 0, 0});
  // The arm from the centre is (1, 0, 0) and its cross product with the push (0, 0, 1) is (0, -1,
  // 0), hence a negative spin about Y along with the 1 / 2 = 0.5 m/s along Z.
  other->AddForceAtPosition({0, 0, 1}, {11, 0, 0}, ForceMode::Impulse);
  EXPECT_GT(other->velocity().z, 0.0f);
  EXPECT_LT(other->angularVelocity().y, 0.0f);  // +Z pushed at +X turns +X towards -Z... about -Y
}

TEST_F(Bodies, TeleportingByTheTransformMovesTheBodyInTheSimulation) {
  Box("ground", {0, -0.5f, 0}, {100, 1, 100});
  GameObject* crate = Box("crate", {0, 0.5f, 0});
  Rigidbody* rb = Body(crate);
  Step(20);
  crate->transform()->SetPosition({30, 10, 0});
  Step();
  EXPECT_NEAR(rb->position().x, 30.0f, 1e-4f);
  EXPECT_GT(rb->position().y, 9.9f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({30, 20, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider->gameObject(), crate);
  // It falls from there, not from where it was.
  Step(100);
  // The ground reaches x = 50, so there is floor under the new place. The 9.5 m drop takes about
  // 1.4 s at 9.81 m/s² and the 100 steps allow 2 s.
  EXPECT_NEAR(crate->transform()->position().x, 30.0f, 0.01f);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(Bodies, MovingTheParentOfABodyTeleportsItToo) {
  GameObject* holder = GameObject::Create("holder");
  GameObject* crate = Box("crate", {0, 0, 0}, Vector3::one, holder->transform());
  Rigidbody* rb = Body(crate, false, false);
  Step();
  // Only the parent is written; the crate's local position stays the same, so the body has to
  // follow its world position.
  holder->transform()->SetPosition({0, 0, 7});
  Step();
  EXPECT_NEAR(rb->position().z, 7.0f, 1e-4f);
}

TEST_F(Bodies, SettingPositionMovesBodyAndTransformAtOnce) {
  Rigidbody* rb = Floating();
  rb->SetVelocity({1, 0, 0});
  rb->SetPosition({5, 6, 7});
  EXPECT_EQ(rb->transform()->position(), Vector3(5, 6, 7));
  EXPECT_EQ(rb->position(), Vector3(5, 6, 7));
  Step();
  EXPECT_NEAR(rb->position().x, 5.02f, 1e-4f);  // the velocity is kept
}

TEST_F(Bodies, KinematicBodiesFollowTheirTransformAndIgnoreForces) {
  GameObject* g = Box("lift", {0, 0, 0});
  Rigidbody* rb = Body(g, /*kinematic=*/true);
  rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
  Step(10);
  EXPECT_EQ(g->transform()->position(), Vector3::zero);
  g->transform()->SetPosition({0, 2, 0});
  Step();
  EXPECT_NEAR(rb->position().y, 2.0f, 1e-5f);
  // Its velocity is the move it made in the step.
  EXPECT_NEAR(rb->velocity().y, 2.0f / 0.02f, 0.5f);
  // With no move in this step the velocity falls back to zero instead of keeping the 100 m/s of
  // the last one.
  Step();
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
  rb->MovePosition({0, 3, 0});
  EXPECT_NEAR(g->transform()->position().y, 2.0f, 1e-5f);  // applied in the step
  Step();
  EXPECT_NEAR(g->transform()->position().y, 3.0f, 1e-5f);
  // A long jump is a teleport, not a sweep at 5,000 m/s.
  g->transform()->SetPosition({100, 3, 0});
  Step();
  EXPECT_NEAR(rb->position().x, 100.0f, 1e-4f);
  // The 2 m move above counted as motion and gave 100 m/s; this 100 m one must leave no velocity,
  // or the body would strike whatever it touches with it.
  EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 1e-4f);
}

TEST_F(Bodies, SwitchingKinematicAtRunTime) {
  Rigidbody* rb = Floating();
  rb->SetUseGravity(true);
  rb->SetIsKinematic(true);
  Step(20);
  EXPECT_EQ(rb->transform()->position(), Vector3::zero);
  rb->SetIsKinematic(false);
  Step(20);
  // From rest, 20 steps of gravity drop it about 0.8 m.
  EXPECT_LT(rb->transform()->position().y, -0.5f);
}

TEST_F(Bodies, GravityFollowsPhysicsGravityAndUseGravity) {
  GameObject* g = Sphere("ball", {0, 0, 0});
  Rigidbody* rb = Body(g);
  Physics::gravity = {0, 0, 5};
  Step(50);
  EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
  // Stops further acceleration only: the 5 m/s already gained stays.
  rb->SetUseGravity(false);
  Step(10);
  EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f);
}

TEST_F(Bodies, ConstraintsFreezeWorldAxes) {
  Rigidbody* rb = Floating();
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  rb->AddForce({1, 1, 1}, ForceMode::VelocityChange);
  rb->AddTorque({1, 1, 1}, ForceMode::VelocityChange);
  Step(10);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
  // Compared exactly, since a frozen axis takes no part of the push, not even a rounding error.
  EXPECT_EQ(rb->velocity().y, 0.0f);
  EXPECT_EQ(rb->transform()->position().y, 0.0f);
  EXPECT_EQ(rb->angularVelocity(), Vector3::zero);
  EXPECT_TRUE(rb->freezeRotation());
}

TEST_F(Bodies, DragSlowsTheBodyByItsRule) {
  Rigidbody* rb = Floating();
  rb->SetDrag(2.0f);
  rb->SetVelocity({10, 0, 0});
  Step(10);
  // Each step divides the velocity by 1 + drag · dt = 1.04, so ten steps leave about 6.76 m/s.
  // Exponential decay would give 6.70, which the 0.01 tolerance tells apart.
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * 0.02f), 10.0f), 0.01f);
}

TEST_F(Bodies, SleepAndWakeUp) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* crate = Box("crate", {0, 0.5f, 0});
  Rigidbody* rb = Body(crate);
  Step(200);
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);  // a push wakes it
  EXPECT_FALSE(rb->IsSleeping());
  Step();
  // One step at 5 m/s lifts it 0.1 m, less a few millimetres for gravity, so about 0.6.
  EXPECT_GT(crate->transform()->position().y, 0.55f);
}

TEST_F(Bodies, DetectCollisionsOffFallsThrough) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* ball = Sphere("ball", {0, 1, 0});
  Rigidbody* rb = Body(ball);
  ContactLog* log = Log(ball);
  rb->SetDetectCollisions(false);
  Step(60);
  EXPECT_LT(ball->transform()->position().y, -1.0f);
  EXPECT_TRUE(log->events.empty());
  // Queries still see it.
  RaycastHit hit;
  // After 1.2 s the ball is near y = -6.2, so the ray starts near -1.2, just under the slab's
  // bottom at -1. With fewer steps the ray could hit the ground and pass without seeing the ball.
  EXPECT_TRUE(Physics::Raycast(ball->transform()->position() + Vector3{0, 5, 0}, Vector3::down, hit, 10));
}

TEST_F(Bodies, ChildCollidersMakeOneCompoundWithItsCentreOfMass) {
  GameObject* dumbbell = GameObject::Create("dumbbell");
  Rigidbody* rb = Body(dumbbell, false, false);
  rb->SetAngularDrag(0);
  Sphere("left", {-1, 0, 0}, 0.5f, dumbbell->transform());
  Sphere("right", {3, 0, 0}, 0.5f, dumbbell->transform());
  // Two equal spheres at -1 and 3 balance at 1. This is read before any step, so adding a child
  // collider must already have updated the mass centre.
  EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-4f);
  // Spinning about the centre of mass leaves it in place and swings the transform round it.
  rb->SetAngularVelocity({0, Mathf::PI / 2, 0});
  Step(50);  // a quarter of a turn a second, for a second
  EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-3f);
  // The transform starts 1 m to the -X side of the centre of mass; a quarter turn about +Y carries
  // that offset to +Z, from (0, 0, 0) to (1, 0, 1).
  EXPECT_NEAR(dumbbell->transform()->position().x, 1.0f, 0.02f);
  EXPECT_NEAR(dumbbell->transform()->position().z, 1.0f, 0.02f);
  EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 2);
  EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 1);
}

TEST_F(Bodies, RemovingTheBodyLeavesItsCollidersStatic) {
  GameObject* crate = Box("crate", {0, 5, 0});
  Rigidbody* rb = Body(crate);
  Step(5);
  Destroy(rb);
  Step(20);
  // Sampled after the removal has taken effect, then compared exactly: a static collider must not
  // drift at all.
  const float y = crate->transform()->position().y;
  Step(20);
  EXPECT_EQ(crate->transform()->position().y, y);
  EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider->gameObject(), crate);
}

TEST_F(Bodies, FixedJointHoldsUntilRemoved) {
  GameObject* a = Box("a", {0, 5, 0});
  Rigidbody* ra = Body(a, /*kinematic=*/true);
  GameObject* b = Box("b", {0, 3.5f, 0});
  Rigidbody* rb = Body(b);
  auto* joint = b->AddComponent<FixedJoint>();
  // The joint keeps the offset the boxes have now, b 1.5 m below a. A 0.5 m gap separates them, so
  // contact plays no part in holding b.
  joint->SetConnectedBody(ra);
  EXPECT_TRUE(joint->isConnected());
  Step(50);
  EXPECT_NEAR(b->transform()->position().y, 3.5f, 0.02f);
  // Held to the moving anchor.
  a->transform()->SetPosition({2, 5, 0});
  Step(30);
  EXPECT_NEAR(b->transform()->position().x, 2.0f, 0.05f);
  Destroy(joint);
  Step(50);
  // Freed for 1 s, it falls about 5 m from 3.5.
  EXPECT_LT(b->transform()->position().y, 0.0f);
  (void)rb;
}

TEST_F(Bodies, FixedJointLetsGoWhenTheOtherBodyIsDestroyed) {
  GameObject* a = Box("a", {0, 5, 0});
  Rigidbody* ra = Body(a, /*kinematic=*/true);
  GameObject* b = Box("b", {0, 3.5f, 0});
  Rigidbody* rb = Body(b);
  auto* joint = b->AddComponent<FixedJoint>();
  joint->SetConnectedBody(ra);
  Step(10);
  Destroy(a);
  Step();
  // A joint that was never given a body holds to the world, as FixedJointToTheWorld shows, so
  // losing the partner must not be treated as having none.
  EXPECT_FALSE(joint->isConnected());
  rb->SetMass(3);  // rebuilding the body must not tie it to the world
  Step(50);
  EXPECT_FALSE(joint->isConnected());
  EXPECT_LT(b->transform()->position().y, 0.0f);
}

TEST_F(Bodies, FixedJointToTheWorld) {
  GameObject* b = Box("b", {0, 3, 0});
  Body(b);
  b->AddComponent<FixedJoint>();
  Step(50);
  EXPECT_NEAR(b->transform()->position().y, 3.0f, 0.02f);
  // Disabling releases the body just as destroying the joint does; 0.6 s of fall takes it from 3
  // to about 1.2.
  b->GetComponent<FixedJoint>()->SetEnabled(false);
  Step(30);
  EXPECT_LT(b->transform()->position().y, 2.0f);
}

TEST_F(Bodies, BadSettingsAreRefusedWithAMessage) {
  Rigidbody* rb = Floating();
  LogCapture log;
  rb->SetMass(0);
  rb->SetMass(-2);
  // The mass Floating gave it: a refused value leaves the old one in place.
  EXPECT_EQ(rb->mass(), 2.0f);
  EXPECT_EQ(log.CountContaining("Rigidbody.mass must be finite and > 0"), 2u);
  rb->SetDrag(-1);
  EXPECT_EQ(log.CountContaining("Rigidbody.drag must be finite and >= 0 (got -1"), 1u);
  rb->AddForce({Mathf::Infinity, 0, 0});
  EXPECT_EQ(log.CountContaining("Rigidbody.AddForce: not a finite vector"), 1u);
  auto* box = rb->gameObject()->AddComponent<BoxCollider>();
  box->SetSize({1, -1, 1});
  EXPECT_EQ(box->size(), Vector3::one);
  EXPECT_EQ(log.CountContaining("BoxCollider.size must be finite and >= 0 on every axis (got (1, -1, 1)) on 'ball'"), 1u);
  auto* capsule = rb->gameObject()->AddComponent<CapsuleCollider>();
  capsule->SetDirection(3);
  EXPECT_EQ(log.CountContaining("CapsuleCollider.direction must be 0 (X), 1 (Y) or 2 (Z) (got 3)"), 1u);
  auto* mesh = rb->gameObject()->AddComponent<MeshCollider>();
  // Two vertices allow indices 0 and 1, so the third entry is the first bad one.
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
  EXPECT_EQ(log.CountContaining("triangle index 2 is 2, out of range for 2 vertices"), 1u);
  // Both indices are in range here, which leaves their count as the only fault.
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0}));
  EXPECT_EQ(log.CountContaining("not a multiple of 3"), 1u);
}

TEST_F(Bodies, ScriptsReachTheRegisteredFields) {
  Rigidbody* rb = Floating();
  const TypeInfo& t = rb->GetType();
  std::string err;
  const FieldInfo* mass = t.FindField("mass");
  ASSERT_NE(mass, nullptr);
  // The setter takes the object and a Value, and reports failure through its result and err.
  ASSERT_TRUE(mass->set(rb, Value::Float(7), err)) << err;
  EXPECT_EQ(rb->mass(), 7.0f);
  const FieldInfo* velocity = t.FindField("velocity");
  ASSERT_NE(velocity, nullptr);
  ASSERT_TRUE(velocity->set(rb, ValueTraits<Vector3>::To({1, 2, 3}), err)) << err;
  EXPECT_EQ(rb->velocity(), Vector3(1, 2, 3));
  for (const char* f : {"angularVelocity", "isKinematic", "useGravity", "enabled"}) EXPECT_NE(t.FindField(f), nullptr) << f;
  auto* sphere = rb->gameObject()->GetComponent<SphereCollider>();
  const FieldInfo* radius = sphere->GetType().FindField("radius");
  ASSERT_NE(radius, nullptr);
  ASSERT_TRUE(radius->set(sphere, Value::Float(2), err)) << err;
  EXPECT_EQ(sphere->radius(), 2.0f);
  // No step has run, so the bounds must follow the new radius at once.
  EXPECT_NEAR(sphere->bounds().extents.x, 2.0f, 1e-4f);
  EXPECT_NE(sphere->GetType().FindField("isTrigger"), nullptr);
  auto* box = rb->gameObject()->AddComponent<BoxCollider>();
  EXPECT_NE(box->GetType().FindField("size"), nullptr);
  EXPECT_NE(box->GetType().FindField("center"), nullptr);
}

}  // namespace
}  // namespace physics_test
