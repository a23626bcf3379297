// OverlapSphere and CheckSphere: exactly the colliders whose shapes come within the radius,
// tested against the shapes themselves (a box's corner, not its bounding box).
#include "tests/platform/physics/physics_test_support.h"

#include <algorithm>

#include "platform/math/quaternion.h"

namespace physics_test {
namespace {

// The fixture adds one helper to the shared scene builders: it runs a sphere query in both its
// returning and its list-filling form, requires them to agree, and gives back sorted object names.
// The tests use it, or the Physics calls directly, to probe shape boundaries, masks and triggers,
// result limits, buffer reuse and objects that move or are switched off. Names are sorted because
// the tests do not rely on the order of results. A collider moved or turned after it was added
// needs a step or SyncTransforms before a query.
class Overlaps : public PhysicsTest {
 protected:
  std::vector<std::string> Names(Vector3 c, float r, int mask = Physics::AllLayers,
                                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    std::vector<std::string> out;
    for (Collider* col : Physics::OverlapSphere(c, r, mask, q)) out.push_back(col->gameObject()->name);
    std::sort(out.begin(), out.end());
    // The form that fills a kept list finds the same, whatever the list held before.
    std::vector<std::string> again;
    const int n = Physics::OverlapSphere(c, r, kept, mask, q);
    EXPECT_EQ(n, static_cast<int>(kept.size()));
    for (Collider* col : kept) again.push_back(col->gameObject()->name);
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, out);
    return out;
  }
  // A member and not a local, so a second call in the same test starts with the earlier results
  // still in the list. That is what shows the query replaces the contents and does not append.
  std::vector<Collider*> kept;
};

// The shapes stand 10 m apart along X and the largest radius is under 2 m, so a case can reach one
// shape at most and the expected count is 1 or 0. Most cases come in pairs, 0.01 m over and 0.01 m
// under the exact distance.
TEST_F(Overlaps, BoundaryCasesOfEachShape) {
  Box("box", {0, 0, 0}, {2, 2, 2});  // faces at ±1
  Sphere("sphere", {10, 0, 0}, 1.0f);
  GameObject* cap = GameObject::Create("capsule");
  cap->transform()->SetPosition({20, 0, 0});
  auto* capsule = cap->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5f);
  capsule->SetHeight(3.0f);  // cap centres at y = ±1
  GameObject* tilted = Box("tilted", {30, 0, 0}, {2, 2, 2});
  tilted->transform()->SetRotation(Quaternion::Euler(0, 45, 0));  // corners at x = 30 ± 1.414
  GameObject* hull = GameObject::Create("hull");
  hull->transform()->SetPosition({40, 0, 0});
  auto* hullMesh = hull->AddComponent<MeshCollider>();
  hullMesh->SetConvex(true);
  // A tetrahedron with its right-angled corner at the object's origin. Its slanted face lies in
  // the plane x + y + z = 1, and from local (1, 1, 1) that is (3 - 1) / sqrt(3) = 1.1547 away.
  ASSERT_TRUE(hullMesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2}));
  GameObject* ramp = GameObject::Create("mesh");
  ramp->transform()->SetPosition({50, 0, 0});
  ASSERT_TRUE(ramp->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}},
                                                           {0, 1, 2, 0, 2, 3}));
  Physics::SyncTransforms();  // the rotation came after the collider
  struct Case {
    const char* name;
    Vector3 center;
    float radius;
    bool hit;
  };
  // This hides the fixture's engine, also called e, for the rest of the test. Step() still reaches
  // the engine, but e.Frame() would not compile here.
  const float e = 0.01f;
  // The square root of 3: the query centre (2, 2, 2) is one unit away from the corner (1, 1, 1) on
  // each axis.
  const float corner = 1.7320508f;  // distance from the box centre to a corner
  const Case cases[] = {
      {"box face, inside reach", {2, 0, 0}, 1 + e, true},
      {"box face, just short", {2, 0, 0}, 1 - e, false},
      {"box corner, inside reach", {2, 2, 2}, corner + e, true},
      // The bounding box of this sphere holds the corner, the sphere does not.
      {"box corner, just short", {2, 2, 2}, corner - e, false},
      {"centre inside the box", {0.5f, 0.5f, 0}, 0.01f, true},
      {"sphere", {12, 0, 0}, 1 + e, true},
      {"sphere, short", {12, 0, 0}, 1 - e, false},
      {"capsule side", {21, 0.9f, 0}, 0.5f + e, true},
      {"capsule side, short", {21, 0.9f, 0}, 0.5f - e, false},
      {"capsule cap", {20, 2.5f, 0}, 1 + e, true},
      {"capsule cap, short", {20, 2.5f, 0}, 1 - e, false},
      {"rotated box corner", {32, 0, 0}, 2 - 1.4142136f + e, true},
      {"rotated box corner, short", {32, 0, 0}, 2 - 1.4142136f - e, false},
      {"hull face", {40.2f, 0.2f, -0.5f}, 0.5f + e, true},
      {"hull face, short", {40.2f, 0.2f, -0.5f}, 0.5f - e, false},
      {"hull slanted face", {41, 1, 1}, 1.1547005f + e, true},  // from the plane x+y+z = 1
      {"hull slanted face, short", {41, 1, 1}, 1.1547005f - e, false},
      {"mesh above", {50.5f, 0.5f, 0.5f}, 0.5f + e, true},
      {"mesh above, short", {50.5f, 0.5f, 0.5f}, 0.5f - e, false},
      {"mesh beside its edge", {52, 0, 0}, 1 - e, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius).size(), c.hit ? 1u : 0u);
    EXPECT_EQ(Physics::CheckSphere(c.center, c.radius), c.hit);
  }
}

// From (1, 1, 1) the nearest points of a, b and t are about 0.87 away, the car's 1.66 and the
// wheel's 1.74, all within 2.5, while far is 7.5 away. The wheel belongs to the car's body but is
// listed as a collider of its own.
TEST_F(Overlaps, FindsEveryColliderInReachOnceAndRespectsMaskAndTriggers) {
  Box("a", {0, 0, 0});
  Box("b", {2, 0, 0})->layer = 8;
  Trigger("t", {0, 2, 0});
  Box("far", {9, 0, 0});
  GameObject* car = Box("car", {0, 0, 3});
  Body(car, /*kinematic=*/true);
  Sphere("wheel", {1, 0, 3}, 0.5f, car->transform());
  EXPECT_EQ(Names({1, 1, 1}, 2.5f), (std::vector<std::string>{"a", "b", "car", "t", "wheel"}));
  EXPECT_EQ(Names({1, 1, 1}, 2.5f, ~(1 << 8)), (std::vector<std::string>{"a", "car", "t", "wheel"}));
  EXPECT_EQ(Names({1, 1, 1}, 2.5f, Physics::AllLayers, QueryTriggerInteraction::Ignore),
            (std::vector<std::string>{"a", "b", "car", "wheel"}));
  // The global switch applies to queries that pass UseGlobal; Collide overrides it, so t comes
  // back in the last check.
  Physics::queriesHitTriggers = false;
  EXPECT_EQ(Names({1, 1, 1}, 2.5f), (std::vector<std::string>{"a", "b", "car", "wheel"}));
  EXPECT_EQ(Names({1, 1, 1}, 2.5f, Physics::AllLayers, QueryTriggerInteraction::Collide),
            (std::vector<std::string>{"a", "b", "car", "t", "wheel"}));
}

TEST_F(Overlaps, NonAllocStoresAtMostMax) {
  for (int i = 0; i < 5; ++i) Box("b" + std::to_string(i), {i * 1.5f, 0, 0});
  Collider* out[8] = {};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 0}, 10, out, 8), 5);
  // The return value is the number stored, not the number in reach: five boxes qualify and 3 is
  // returned.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 0}, 10, out, 3), 3);
  EXPECT_NE(out[2], nullptr);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 0}, 10, out, 0), 0);
  LogCapture log;
  // A null array with room claimed for 4 is refused with a message and a count of 0, and so is a
  // negative radius. Each must log exactly once.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 0}, 10, nullptr, 4), 0);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 0}, -1, out, 4), 0);
  EXPECT_EQ(log.CountContaining("OverlapSphereNonAlloc: results must hold maxResults"), 1u);
  EXPECT_EQ(log.CountContaining("OverlapSphereNonAlloc: radius must be finite and not negative"), 1u);
}

TEST_F(Overlaps, AKeptListIsRefilledInItsOwnBuffer) {
  for (int i = 0; i < 5; ++i) Box("b" + std::to_string(i), {i * 1.5f, 0, 0});
  std::vector<Collider*> hits;
  EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 10, hits), 5);
  // Remembers where the storage lies after five hits. The next query needs room for one, so it
  // must reuse this block and not allocate another.
  const Collider* const* buffer = hits.data();
  // The box b0 reaches x = 0.5 and b1 begins at x = 1, so this sphere finds b0 alone.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.5f, hits), 1);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->gameObject()->name, "b0");
  EXPECT_EQ(hits.data(), buffer);
  LogCapture log;
  // A refused query also empties the list, so a caller cannot mistake the previous hits for new
  // ones.
  EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, -1, hits), 0);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(log.CountContaining("OverlapSphere: radius must be finite and not negative"), 1u);
}

TEST_F(Overlaps, FollowBodiesAfterTheyMove) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* ball = Sphere("ball", {5, 5, 5});
  Body(ball);
  Step(100);  // lands at y = 0.5
  // The resting ball's top is at y = 1.0 and this sphere reaches down to 0.95. No SyncTransforms
  // is needed, because stepping has already moved the body.
  EXPECT_EQ(Names({5, 1.2f, 5}, 0.25f), (std::vector<std::string>{"ball"}));
  EXPECT_TRUE(Names({5, 5, 5}, 0.25f).empty());
}

TEST_F(Overlaps, DisabledOrHiddenCollidersAreNotFound) {
  GameObject* a = Box("a", {0, 0, 0});
  EXPECT_EQ(Names({0, 0, 0}, 0.1f).size(), 1u);
  a->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_TRUE(Names({0, 0, 0}, 0.1f).empty());
  // A disabled collider reports bounds of zero size.
  EXPECT_EQ(a->GetComponent<Collider>()->bounds().extents, Vector3::zero);
  a->GetComponent<Collider>()->SetEnabled(true);
  // Deactivating the object is a separate way to hide the collider, tried after the collider
  // itself is enabled again so that the two causes are not mixed.
  a->SetActive(false);
  EXPECT_TRUE(Names({0, 0, 0}, 0.1f).empty());
  a->SetActive(true);
  EXPECT_EQ(Names({0, 0, 0}, 0.1f).size(), 1u);
}

}  // namespace
}  // namespace physics_test
