// Ray and sphere casts: the nearest hit, what masks and trigger settings leave out, the
// shapes' true geometry (rotation, scale, compound parts, meshes) and bad input.
#include "tests/platform/physics/physics_test_support.h"

#include <cmath>

#include "platform/math/quaternion.h"
#include "platform/physics/layer_mask.h"

namespace physics_test {
namespace {

// The fixture lines up three unit boxes ahead of the origin, with front faces at z = 4.5, 9.5 and
// 14.5, and the tests cast rays and spheres at them or at extra shapes placed well to the side or
// above. Expected distances follow from those faces, and masks or trigger settings decide which
// box is the first to count. Queries see the state last pushed to the physics world, so tests that
// move, turn or scale an object after adding its collider call Step or SyncTransforms before
// casting.
class Raycasts : public PhysicsTest {
 protected:
  // Three boxes along +Z at 5, 10 and 15, the middle one a trigger on layer "Water".
  void SetUp() override {
    near = Box("near", {0, 0, 5});
    near->layer = 8;
    water = Trigger("water", {0, 0, 10});
    water->layer = LayerMask::kWater;
    far = Box("far", {0, 0, 15});
  }
  GameObject* near = nullptr;
  GameObject* water = nullptr;
  GameObject* far = nullptr;
};

TEST_F(Raycasts, HitsTheNearestColliderWithPointNormalAndDistance) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.2f, 0}, Vector3::forward, hit));
  EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
  // Without a body, transform() is that of the collider's object; with one, it is the body's, as
  // the compound test shows.
  EXPECT_EQ(hit.transform(), near->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.2f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // The direction need not be unit length; the Ray form is the same query.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 7}), hit));
  // Distance is in metres along the ray, not in multiples of the direction: a direction of length
  // 7 still gives 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(Raycasts, MaskTriggersAndDistanceDecideWhatIsHit) {
  struct Case {
    const char* name;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    const char* expect;  // nullptr: no hit
  };
  // All layers but 8, the one near is on, so the first candidate becomes the water trigger.
  const int noNear = ~(1 << 8);
  const Case cases[] = {
      {"default", Mathf::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, "near"},
      {"short of the first", 4.4f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, nullptr},
      {"just reaching the first", 4.6f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, "near"},
      {"layer masked out", Mathf::Infinity, noNear, QueryTriggerInteraction::UseGlobal, true, "water"},
      {"triggers ignored", Mathf::Infinity, noNear, QueryTriggerInteraction::Ignore, true, "far"},
      {"triggers off globally", Mathf::Infinity, noNear, QueryTriggerInteraction::UseGlobal, false, "far"},
      {"triggers asked for", Mathf::Infinity, noNear, QueryTriggerInteraction::Collide, false, "water"},
      {"only water", Mathf::Infinity, LayerMask::GetMask({"Water"}), QueryTriggerInteraction::UseGlobal, true, "water"},
      {"nothing", Mathf::Infinity, 0, QueryTriggerInteraction::UseGlobal, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, so no case inherits the switch from the one before.
    Physics::queriesHitTriggers = c.globalHitsTriggers;
    RaycastHit hit;
    const bool got = Physics::Raycast({0, 0, 0}, Vector3::forward, hit, c.maxDistance, c.mask, c.triggers);
    EXPECT_EQ(got, c.expect != nullptr);
    // The check above does not stop the test on a mismatch, so both conditions are needed before
    // the hit and the expected name are used.
    if (got && c.expect) {
      EXPECT_EQ(hit.collider->gameObject()->name, c.expect);
    }
    // The form without a hit result must give the same answer for the same arguments.
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, Vector3::forward, c.maxDistance, c.mask, c.triggers), got);
  }
}

TEST_F(Raycasts, IgnoreRaycastLayerIsOutOfTheDefaultMask) {
  // With near moved to this layer and triggers ignored, the default mask leaves far as the first
  // hit. AllLayers below brings near back.
  near->layer = LayerMask::kIgnoreRaycast;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject(), far);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, Mathf::Infinity, Physics::AllLayers));
  EXPECT_EQ(hit.collider->gameObject(), near);
}

TEST_F(Raycasts, RayStartingInsideAColliderDoesNotHitIt) {
  RaycastHit hit;
  // The origin is the centre of near. Triggers are ignored because water would otherwise be hit
  // before far.
  ASSERT_TRUE(Physics::Raycast({0, 0, 5}, Vector3::forward, hit, Mathf::Infinity, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject(), far);
}

TEST_F(Raycasts, RaycastAllIsSortedOncePerColliderAndNonAllocKeepsTheNearest) {
  // Starting at z = -1 puts the three faces at distances 5.5, 10.5 and 15.5.
  std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, -1}, Vector3::forward);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject(), near);
  EXPECT_EQ(hits[1].collider->gameObject(), water);
  EXPECT_EQ(hits[2].collider->gameObject(), far);
  EXPECT_NEAR(hits[2].distance, 15.5f, 1e-3f);

  RaycastHit two[2];
  // Three boxes are in line but there is room for two, so the farthest is the one left out.
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, -1}, Vector3::forward), two, 2), 2);
  EXPECT_EQ(two[0].collider->gameObject(), near);
  EXPECT_EQ(two[1].collider->gameObject(), water);
  // Water is skipped as a trigger and far, at 15.5, is beyond the limit of 12, so one result
  // remains although there is room for two.
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, -1}, Vector3::forward), two, 2, 12.0f, Physics::AllLayers,
                                     QueryTriggerInteraction::Ignore),
            1);
}

TEST_F(Raycasts, LinecastStopsAtItsEnd) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4.4f}));
  ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 4.6f}, hit));
  EXPECT_EQ(hit.collider->gameObject(), near);
  // A segment of no length hits nothing.
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(Raycasts, RotatedAndScaledShapesAreHitWhereTheyAre) {
  GameObject* slab = Box("slab", {20, 0, 0}, {1, 1, 1});
  slab->transform()->SetLocalScale({4, 1, 1});
  slab->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // its 4 m side now along Z
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({20, 0, -10}, Vector3::forward, hit));
  EXPECT_EQ(hit.collider->gameObject(), slab);
  EXPECT_NEAR(hit.point.z, -2.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({25, 0, 1.5f}, Vector3::left, hit, 10.0f));
  EXPECT_NEAR(hit.point.x, 20.5f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({25, 0, 2.5f}, Vector3::left, hit, 10.0f));
  // A sphere on a scaled parent takes the largest axis.
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({30, 0, 0});
  parent->transform()->SetLocalScale({1, 3, 2});
  Sphere("ball", {30, 0, 0}, 0.5f, parent->transform());
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({30, 5, 0}, Vector3::down, hit));
  // The largest scale is 3, so the radius becomes 0.5 * 3 = 1.5. Had the sphere been squashed to
  // the parent's axes, the rays off this axis would differ but this one would not.
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(Raycasts, CompoundPartsAreReportedAsTheirOwnColliders) {
  GameObject* robot = Box("robot", {40, 0, 0});
  Rigidbody* rb = Body(robot, /*kinematic=*/true);
  GameObject* arm = Sphere("arm", {42, 0, 0}, 0.5f, robot->transform());
  arm->layer = 8;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({42, 5, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider, arm->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, rb);
  // The collider names the part that was struck, while transform() and rigidbody name the body
  // that owns it.
  EXPECT_EQ(hit.transform(), robot->transform());
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  // The part's own layer is what the mask sees.
  EXPECT_FALSE(Physics::Raycast({42, 5, 0}, Vector3::down, hit, Mathf::Infinity, ~(1 << 8)));
  // Masking out the arm's layer removes that part alone; the robot's box, in the same body, can
  // still be hit.
  ASSERT_TRUE(Physics::Raycast({40, 5, 0}, Vector3::down, hit, Mathf::Infinity, ~(1 << 8)));
  EXPECT_EQ(hit.collider, robot->GetComponent<Collider>());
}

TEST_F(Raycasts, MovingOrScalingAPartReshapesItsBody) {
  GameObject* robot = Box("robot", {40, 0, 0});
  Body(robot, /*kinematic=*/true);
  GameObject* arm = Sphere("arm", {42, 0, 0}, 0.5f, robot->transform());
  // The arm's local offset puts it at world (40, 0, 3), and the scale of 2 doubles its radius to
  // 1, so its top is at y = 1.
  arm->transform()->SetLocalPosition({0, 0, 3});
  arm->transform()->SetLocalScale({2, 2, 2});
  Step();
  RaycastHit hit;
  // The arm's old place must be empty, or the body would still be using the shape built before the
  // change.
  EXPECT_FALSE(Physics::Raycast({42, 5, 0}, Vector3::down, hit, 10.0f));
  ASSERT_TRUE(Physics::Raycast({40, 5, 3}, Vector3::down, hit, 10.0f));
  EXPECT_EQ(hit.collider, arm->GetComponent<Collider>());
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  // Moving the whole robot takes the part along.
  robot->transform()->SetPosition({40, 0, 10});
  Step();
  ASSERT_TRUE(Physics::Raycast({40, 5, 13}, Vector3::down, hit, 10.0f));
  EXPECT_EQ(hit.collider, arm->GetComponent<Collider>());
}

TEST_F(Raycasts, MeshesAreHitOnTheirFrontFacesOnly) {
  // A quad in the XZ plane at y = 0, facing up (clockwise seen from above).
  GameObject* floor = GameObject::Create("floor");
  floor->transform()->SetPosition({0, -3, 0});
  auto* mesh = floor->AddComponent<MeshCollider>();
  ASSERT_TRUE(mesh->SetMesh({{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}}, {0, 1, 2, 0, 2, 3}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 0, 0.5f}, Vector3::down, hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.point.y, -3.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  EXPECT_GE(hit.triangleIndex, 0);
  // The quad is 3 m above this origin and the limit is 5 m, so the ray does reach it. It misses
  // because it meets the back face.
  EXPECT_FALSE(Physics::Raycast({1, -6, 0.5f}, Vector3::up, hit, 5.0f));
}

TEST_F(Raycasts, SphereCastFindsWhatTheSphereWouldTouchButNotWhatItStartsIn) {
  RaycastHit hit;
  // Offset sideways by 0.9: a ray misses the 1 m boxes, a 0.5 m sphere grazes them.
  EXPECT_FALSE(Physics::Raycast({0.9f, 0, 0}, Vector3::forward, hit));
  // The sphere's centre passes 0.4 m beside the box's edge at x = 0.5, so it touches after 4.5 -
  // sqrt(0.5² - 0.4²) = 4.2 m. The distance is how far the centre travels, not how far away the
  // contact point is.
  ASSERT_TRUE(Physics::SphereCast({0.9f, 0, 0}, 0.5f, Vector3::forward, hit));
  EXPECT_EQ(hit.collider->gameObject(), near);
  EXPECT_NEAR(hit.point.x, 0.5f, 0.02f);
  EXPECT_GT(hit.distance, 4.0f);
  EXPECT_LT(hit.distance, 4.5f);
  // Starting inside the near box: it is skipped, the trigger ahead is found.
  ASSERT_TRUE(Physics::SphereCast({0, 0, 5}, 0.2f, Vector3::forward, hit));
  EXPECT_EQ(hit.collider->gameObject(), water);
}

// A refused query returns false or 0 and logs one message. The capture spans the whole test, so
// each count of 1 also shows that the later calls did not repeat an earlier message.
TEST_F(Raycasts, BadInputIsRefusedWithAMessage) {
  LogCapture log;
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero, hit));
  EXPECT_EQ(log.CountContaining("Physics::Raycast: direction must be a non-zero finite vector"), 1u);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, -1.0f));
  EXPECT_EQ(log.CountContaining("maxDistance must not be negative"), 1u);
  EXPECT_FALSE(Physics::Raycast({Mathf::Infinity, 0, 0}, Vector3::forward, hit));
  EXPECT_EQ(log.CountContaining("origin is not finite"), 1u);
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, -1.0f, Vector3::forward, hit));
  EXPECT_EQ(log.CountContaining("Physics::SphereCast: radius must be finite and not negative"), 1u);
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, Vector3::forward), nullptr, 3), 0);
  EXPECT_EQ(log.CountContaining("RaycastNonAlloc: results must hold maxResults"), 1u);
}

TEST_F(Raycasts, QueriesSeeMovesAfterTheStepOrASync) {
  // Moves the object without telling the physics world, so the next ray still finds the box at its
  // old place.
  near->transform()->SetPosition({0, 10, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, Mathf::Infinity, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject(), near);  // not pushed yet
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, Mathf::Infinity, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject(), far);
  // The same box is now found at its new height, so the sync moved it and did not merely remove
  // it.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::forward, hit));
  EXPECT_EQ(hit.collider->gameObject(), near);
}

// Spheres and capsules (static, and a body's only shape) are hit on their true surface:
// the side, the caps, along the axis, tilted, and not at all from inside or just past them.
TEST_F(Raycasts, RoundedShapesAreHitOnTheirSurface) {
  // These shapes are at y = 10, well above the fixture's three boxes, so the boxes cannot get in
  // the way of the rays.
  Sphere("ball", {0, 10, 30}, 1.5f);
  GameObject* pill = GameObject::Create("pill");
  pill->transform()->SetPosition({20, 10, 30});
  auto* cap = pill->AddComponent<CapsuleCollider>();
  cap->SetRadius(0.5f);
  cap->SetHeight(3);  // cap centres at y = 9 and 11
  GameObject* tilted = GameObject::Create("tilted");
  tilted->transform()->SetPositionAndRotation({40, 10, 30}, Quaternion::Euler(0, 0, 90));  // axis along x
  auto* tcap = tilted->AddComponent<CapsuleCollider>();
  tcap->SetRadius(0.5f);
  tcap->SetHeight(3);
  // Makes the tilted capsule a body's shape, while the ball and the pill stay static, so both
  // paths are covered by one table.
  Body(tilted, /*kinematic=*/true);
  Step();
  struct Case {
    const char* name;
    Vector3 from, dir;
    const char* expect;  // nullptr: no hit
    float distance;
    Vector3 normal;
  };
  // Distances come from the circle equation. For the sphere grazed 1 m off centre, the surface is
  // sqrt(1.5² - 1²) = sqrt(1.25) before the centre plane, giving 10 - 1.118 = 8.882. For the cap
  // struck 0.3 off the axis, it is sqrt(0.5² - 0.3²) = 0.4 above the cap centre at y = 11, so the
  // ray from y = 20 travels 8.6 and the normal is (0.3, 0.4) / 0.5.
  const Case cases[] = {
      {"sphere, head on", {0, 10, 20}, {0, 0, 1}, "ball", 8.5f, {0, 0, -1}},
      {"sphere, grazing off centre", {0, 11, 20}, {0, 0, 1}, "ball", 10 - std::sqrt(1.25f), {0, 1 / 1.5f, -std::sqrt(1.25f) / 1.5f}},
      {"sphere, just past it", {0, 11.51f, 20}, {0, 0, 1}, nullptr, 0, {}},
      {"sphere, from inside", {0, 10, 30}, {0, 0, 1}, nullptr, 0, {}},
      {"capsule side", {20, 10.7f, 20}, {0, 0, 1}, "pill", 9.5f, {0, 0, -1}},
      {"capsule from above, onto the cap", {20, 20, 30}, {0, -1, 0}, "pill", 8.5f, {0, 1, 0}},
      {"capsule from below", {20, 0, 30}, {0, 1, 0}, "pill", 8.5f, {0, -1, 0}},
      {"capsule cap, off the axis", {20.3f, 20, 30}, {0, -1, 0}, "pill", 9 - 0.4f, {0.6f, 0.8f, 0}},
      {"capsule, just past the side", {20.51f, 10, 20}, {0, 0, 1}, nullptr, 0, {}},
      {"capsule, from inside", {20, 9.2f, 30}, {1, 0, 0}, nullptr, 0, {}},
      {"tilted capsule's cap", {30, 10, 30}, {1, 0, 0}, "tilted", 8.5f, {-1, 0, 0}},
      {"tilted capsule's side", {40.8f, 20, 30}, {0, -1, 0}, "tilted", 9.5f, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool got = Physics::Raycast(c.from, c.dir, hit, 100);
    // Stops the test on a mismatch, because the lines below use the hit's collider and the
    // expected name without checking them.
    ASSERT_EQ(got, c.expect != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject()->name, c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(hit.normal, c.normal), 0, 1e-4f);
    // Multiplying by the distance gives the right point because the directions in the table have
    // unit length.
    EXPECT_NEAR(Vector3::Distance(hit.point, c.from + c.dir * c.distance), 0, 1e-4f);
    // RaycastAll reports the same single hit.
    const std::vector<RaycastHit> all = Physics::RaycastAll(c.from, c.dir, 100);
    // A ray enters and leaves a solid shape, but that still counts as one hit. It also shows that
    // no other shape lies on the ray.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0].distance, c.distance, 1e-4f);
  }
}

// An engine with an empty scene must answer queries with no hit, even before its first frame.
TEST(RaycastsWithoutColliders, HitNothing) {
  Engine e;
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 10).empty());
}

}  // namespace
}  // namespace physics_test

// A ray onto a very large box (a city's ground) lands on its face, not centimetres off.
TEST(RaycastLargeBox, HitsTheFaceExactly) {
  engine::Engine e;
  auto* ground = engine::GameObject::Create("ground");
  auto* box = ground->AddComponent<engine::BoxCollider>();
  box->SetSize(engine::Vector3(4000, 1, 4000));
  // The collider was added while the object was at the origin, so the frame below is needed to
  // carry this move into the physics world. It puts the top face at y = 0.
  ground->transform()->SetPosition({0, -0.5f, 0});
  e.Frame(0.02);
  // One ray near the centre and two far out, all within the box's 2000 m half width. They start
  // 0.69 m above the face, so the distance must be 0.69 to within a millimetre wherever they land.
  for (float x : {0.0f, 123.4f, -1777.0f}) {
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(engine::Vector3(x, 0.69f, 10), engine::Vector3(0, -1, 0), hit, 10));
    EXPECT_NEAR(hit.distance, 0.69f, 1e-3f) << "at x = " << x;
  }
}
