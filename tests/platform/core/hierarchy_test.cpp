// Objects and transforms: SetActive propagation, lookups, parenting with and without the
// world pose, and the directions of a transform.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace engine;

namespace {

// Tagged and Special have empty bodies because the tests only look them up by type. A Special has
// to answer a lookup for Tagged as well.
class Tagged : public MonoBehaviour {
  FS_OBJECT(Tagged, MonoBehaviour)
};
class Special : public Tagged {
  FS_OBJECT(Special, Tagged)
};
FS_REGISTER(Tagged) {}
FS_REGISTER(Special) {}

// Lookups by registered type walk the registered bases; these shapes must still be found
// exactly as a C++ cast finds them.
struct Pingable {
  virtual ~Pingable() = default;
  virtual int Ping() const = 0;
};
class Unregistered : public Special {};  // no FS_OBJECT: reports Special's type
// Pingable is a second, polymorphic base, so a Pingable pointer into a Pinger normally holds a
// different address from the Pinger pointer itself. A lookup has to adjust the pointer, because
// reusing the component's raw address would break the call to Ping.
class Pinger : public Tagged, public Pingable {
  FS_OBJECT(Pinger, Tagged)
  int Ping() const override { return 7; }
};
FS_REGISTER(Pinger) {}

// Compares per axis with a tolerance of 1e-4, because results that went through rotations carry
// rounding error and would fail an exact comparison. A failure is reported at the lines in here,
// not at the caller's.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

class Hierarchy : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each one starts with its own Engine.
  Engine e;
};

TEST_F(Hierarchy, ActivePropagatesToDescendants) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b", a->transform());
  auto* c = GameObject::Create("c", b->transform());
  a->SetActive(false);
  // Only a's own flag was cleared. c keeps its own flag, and its state in the hierarchy follows
  // from its ancestors.
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(c->activeSelf());
  // Hidden while a is already hidden, so that showing a again has to stop at b: a is on, b is off,
  // and c below it stays hidden.
  b->SetActive(false);
  a->SetActive(true);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_FALSE(c->activeInHierarchy());
  // Re-parenting under a shown object shows it.
  c->transform()->SetParent(a->transform());
  EXPECT_TRUE(c->activeInHierarchy());
}

TEST_F(Hierarchy, LookupsRespectInactiveFlags) {
  auto* root = GameObject::Create("root");
  auto* hidden = GameObject::Create("hidden", root->transform());
  auto* leaf = GameObject::Create("leaf", hidden->transform());
  leaf->AddComponent<Special>();
  leaf->tag = "Player";
  hidden->SetActive(false);
  // The leaf's own flag is still on; it counts as inactive because of its parent. Lookups skip
  // such objects unless true is passed.
  EXPECT_EQ(root->GetComponentInChildren<Tagged>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Tagged>(true), nullptr);
  EXPECT_EQ(FindObjectsOfType<Tagged>().size(), 0u);
  EXPECT_EQ(FindObjectsOfType<Tagged>(true).size(), 1u);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
  EXPECT_EQ(GameObject::Find("leaf"), nullptr);
  // A path given to a transform starts below that transform, so it leaves out "root", while
  // GameObject::Find further down takes the path from the root itself.
  EXPECT_EQ(root->transform()->Find("hidden/leaf"), leaf->transform());  // includes inactive
  hidden->SetActive(true);
  EXPECT_EQ(GameObject::FindWithTag("Player"), leaf);
  EXPECT_EQ(GameObject::Find("root/hidden/leaf"), leaf);
  // The upward search starts at the object itself, so the leaf's own Special is found before its
  // parents are tried.
  EXPECT_EQ(leaf->GetComponentInParent<Tagged>(), leaf->GetComponent<Special>());
  EXPECT_EQ(leaf->Path(), "root/hidden/leaf");
}

TEST_F(Hierarchy, ComponentLookupsByTypeMatchTheCppHierarchy) {
  GameObject* g = GameObject::Create("g");
  // The order of adding matters below: when several components match, the lookups return the one
  // added first.
  auto* body = g->AddComponent<Rigidbody>();
  auto* unreg = g->AddComponent<Unregistered>();
  auto* pinger = g->AddComponent<Pinger>();
  EXPECT_EQ(g->GetComponent<Rigidbody>(), body);
  EXPECT_EQ(g->GetComponent<Tagged>(), unreg);   // the first that is one
  EXPECT_EQ(g->GetComponent<Special>(), unreg);  // through a type with no registration of its own
  EXPECT_EQ(g->GetComponent<Unregistered>(), unreg);
  EXPECT_EQ(g->GetComponent<Pinger>(), pinger);
  ASSERT_NE(g->GetComponent<Pingable>(), nullptr);  // an interface on a second base
  EXPECT_EQ(g->GetComponent<Pingable>()->Ping(), 7);
  // The static_cast applies the base-class offset, so this checks the adjusted address and not
  // just that something was found.
  EXPECT_EQ(g->GetComponent<Pingable>(), static_cast<Pingable*>(pinger));
  EXPECT_EQ(g->GetComponent<MonoBehaviour>(), unreg);
  // Rigidbody is a Behaviour but not a MonoBehaviour: the body, added first, wins here, yet the
  // MonoBehaviour lookup above passes over it and returns unreg.
  EXPECT_EQ(g->GetComponent<Behaviour>(), body);
  EXPECT_EQ(g->GetComponent<Collider>(), nullptr);
  std::vector<Tagged*> tagged;
  g->GetComponents(tagged);
  EXPECT_EQ(tagged, (std::vector<Tagged*>{unreg, pinger}));
  std::vector<Component*> all;
  g->GetComponents(all);
  // Component is the base of whatever is attached, so asking for it filters nothing out. The count
  // is compared with components() to avoid relying on what an object starts with.
  EXPECT_EQ(all.size(), g->components().size());
}

// The tree is a with children a1 (holding a11) and a2, then a second root b. Depth first that
// reads a, a1, a11, a2, b. Hiding a1 takes a11 out of the search and leaves a2; hiding a takes out
// a2 as well and leaves b.
TEST_F(Hierarchy, FindWithTagTakesTheFirstInHierarchyOrder) {
  auto* a = GameObject::Create("a");
  auto* a1 = GameObject::Create("a1", a->transform());
  auto* a11 = GameObject::Create("a11", a1->transform());
  auto* a2 = GameObject::Create("a2", a->transform());
  auto* b = GameObject::Create("b");
  for (GameObject* g : {a11, a2, b}) g->tag = "Enemy";
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), a11);  // depth first, children in order
  a1->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), a2);
  a->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), b);
  EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
}

TEST_F(Hierarchy, RootWalksNestAndSeeTheRootsOfTheirStart) {
  GameObject::Create("a")->tag = "First";
  GameObject::Create("b");
  std::vector<std::string> seen;
  int made = 0;
  e.ForEachRoot([&](GameObject* g) {
    seen.push_back(g->name);
    // A search from inside a walk, and an object made during it.
    EXPECT_NE(GameObject::FindWithTag("First"), nullptr);
    e.ForEachRoot([&](GameObject*) { ++made; });
    GameObject::Create("late");
  });
  // The outer walk keeps to the roots that existed when it began, so the "late" objects made
  // during it are not visited; otherwise each visit would add another root to walk.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(made, 2 + 3);  // the inner walks saw the objects made before them
  int roots = 0;
  e.ForEachRoot([&](GameObject*) { ++roots; });
  // a and b, plus one "late" from each of the two outer visits.
  EXPECT_EQ(roots, 4);
}

TEST_F(Hierarchy, ParentingKeepsOrDropsTheWorldPose) {
  auto* p = GameObject::Create("p");
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  p->transform()->SetLocalScale({2, 2, 2});
  auto* c = GameObject::Create("c");
  c->transform()->SetPosition({10, 0, 4});
  // Keeping the world pose means the local pose is recomputed from the parent's position, rotation
  // and scale.
  c->transform()->SetParent(p->transform(), true);
  ExpectNear(c->transform()->position(), {10, 0, 4});
  ExpectNear(c->transform()->localPosition(), {-2, 0, 0});  // 4 m forward of the world = -x of a yaw-90 parent, halved by scale
  auto* d = GameObject::Create("d");
  d->transform()->SetPosition({0, 0, 1});
  // Here the local pose is what stays. The old position (0,0,1) is now read in p's space: scaled
  // to (0,0,2), turned to (2,0,0), then moved by p's (10,0,0) to x = 12.
  d->transform()->SetParent(p->transform(), false);
  ExpectNear(d->transform()->position(), {12, 0, 0});  // local (0,0,1) * 2 turned to +x
  // Moving the parent moves the children.
  p->transform()->SetPosition({0, 0, 0});
  // Only the parent's offset of 10 is gone; its scale and rotation still turn local (0,0,1) into
  // (2,0,0).
  ExpectNear(d->transform()->position(), {2, 0, 0});
}

TEST_F(Hierarchy, DirectionsAndPoints) {
  auto* g = GameObject::Create("g");
  g->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  // A yaw of 90 degrees turns +z onto +x and +x onto -z.
  ExpectNear(g->transform()->forward(), {1, 0, 0});
  ExpectNear(g->transform()->right(), {0, 0, -1});
  g->transform()->SetPosition({1, 2, 3});
  // A point is rotated and then moved: (0,0,1) becomes (1,0,0), and adding (1,2,3) gives (2,2,3).
  ExpectNear(g->transform()->TransformPoint({0, 0, 1}), {2, 2, 3});
  ExpectNear(g->transform()->InverseTransformPoint({2, 2, 3}), {0, 0, 1});
  // A direction ignores the position, so only the rotation is undone.
  ExpectNear(g->transform()->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
  // The argument is a world point, not a direction. Seen from (1,2,3) it lies at (0,0,-13), so
  // forward becomes -z.
  g->transform()->LookAt(Vector3{1, 2, -10});
  ExpectNear(g->transform()->forward(), {0, 0, -1});
  g->transform()->Rotate({0, 90, 0}, Space::World);
  ExpectNear(g->transform()->forward(), {-1, 0, 0});
}

TEST_F(Hierarchy, ChildrenByIndexAndSiblings) {
  auto* p = GameObject::Create("p");
  auto* a = GameObject::Create("a", p->transform());
  auto* b = GameObject::Create("b", p->transform());
  EXPECT_EQ(p->transform()->childCount(), 2);
  EXPECT_EQ(p->transform()->GetChild(1), b->transform());
  // An index equal to childCount gives null instead of failing.
  EXPECT_EQ(p->transform()->GetChild(2), nullptr);
  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(p->transform()->GetChild(0), b->transform());
  // Moving b to the front pushes a from index 0 to 1.
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(a->transform()->root(), p->transform());
}

}  // namespace
