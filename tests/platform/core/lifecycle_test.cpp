// The behaviour lifecycle: order of hooks, Awake/Start once, exactly one OnEnable or
// OnDisable per change, no callbacks after destruction, execution order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/core/template.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Probe : public MonoBehaviour {
  FS_OBJECT(Probe, MonoBehaviour)
  std::string id = "p";
  void Awake() override { g_log.push_back(id + ".Awake"); }
  void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
  void Start() override { g_log.push_back(id + ".Start"); }
  void Update() override { g_log.push_back(id + ".Update"); }
  void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
  void FixedUpdate() override { g_log.push_back(id + ".FixedUpdate"); }
  void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

// Wakes before everything else when created in the same scope.
class First : public MonoBehaviour {
  FS_OBJECT(First, MonoBehaviour)
  void Awake() override { g_log.push_back("First.Awake"); }
};

// Creates a Probe during its Update.
class Spawner : public MonoBehaviour {
  FS_OBJECT(Spawner, MonoBehaviour)
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    GameObject::Create("late")->AddComponent<Probe>()->id = "late";
  }
};

FS_REGISTER(Probe) {}
FS_REGISTER(First) { t.Order(-100); }
FS_REGISTER(Spawner) {}

int Count(const std::string& s) {
  int n = 0;
  for (auto& l : g_log) n += l == s;
  return n;
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  Engine e;
};

TEST_F(Lifecycle, OrderWithinAFrame) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Probe>();
  // AddComponent on a shown object outside construction wakes it at once.
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  g_log.clear();
  e.Frame(0.02);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
  g_log.clear();
  e.Frame(0.02);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, FrameWithoutAFixedStep) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Probe>();
  g_log.clear();
  e.Frame(1.0 / 60);  // less than one fixed step
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, AwakeWaitsForFirstActivation) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  e.Frame(0.02);
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(Count("p.Awake"), 1);
  EXPECT_EQ(Count("p.OnEnable"), 2);
  EXPECT_EQ(Count("p.OnDisable"), 1);
  (void)p;
}

TEST_F(Lifecycle, NestedShowHideGivesOneCallbackEach) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root->transform());
  auto* leaf = GameObject::Create("leaf", mid->transform());
  auto* p = leaf->AddComponent<Probe>();
  g_log.clear();
  mid->SetActive(false);
  root->SetActive(false);  // already hidden below: nothing more
  EXPECT_EQ(Count("p.OnDisable"), 1);
  mid->SetActive(true);    // root still hidden: stays hidden
  EXPECT_EQ(Count("p.OnEnable"), 0);
  EXPECT_FALSE(leaf->activeInHierarchy());
  root->SetActive(true);
  EXPECT_EQ(Count("p.OnEnable"), 1);
  p->SetEnabled(false);
  p->SetEnabled(false);
  root->SetActive(false);  // disabled component: no second OnDisable
  EXPECT_EQ(Count("p.OnDisable"), 2);
  root->SetActive(true);
  EXPECT_EQ(Count("p.OnEnable"), 1);
  p->SetEnabled(true);
  EXPECT_EQ(Count("p.OnEnable"), 2);
}

TEST_F(Lifecycle, StartRunsForObjectsCreatedMidFrame) {
  GameObject::Create("s")->AddComponent<Spawner>();
  e.Frame(1.0 / 60);
  // Created during Update: woken at once, started before its first Update next frame.
  EXPECT_EQ(Count("late.Start"), 1);  // before its first LateUpdate this frame
  EXPECT_EQ(Count("late.Update"), 0);
  e.Frame(1.0 / 60);
  EXPECT_EQ(Count("late.Start"), 1);
  EXPECT_EQ(Count("late.Update"), 1);
}

TEST_F(Lifecycle, DestroyedObjectsGetNoMoreCallbacks) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Probe>();
  e.Frame(0.02);
  g_log.clear();
  Destroy(go);
  Ref<GameObject> r(go);
  EXPECT_TRUE(r);  // deferred to the end of the frame
  e.Frame(0.02);
  EXPECT_FALSE(r);
  // Callbacks of the frame it was destroyed in are skipped after the call, then teardown.
  EXPECT_EQ(Count("p.OnDisable"), 1);
  EXPECT_EQ(Count("p.OnDestroy"), 1);
  g_log.clear();
  e.Frame(0.02);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(Lifecycle, ExecutionOrderWakesFirstInAScope) {
  e.BeginConstruction();
  auto* a = GameObject::Create("a");
  a->AddComponent<Probe>();
  GameObject::Create("b")->AddComponent<First>();
  EXPECT_TRUE(g_log.empty());  // nothing wakes while the scope is open
  e.EndConstruction();
  ASSERT_GE(g_log.size(), 2u);
  EXPECT_EQ(g_log[0], "First.Awake");
  EXPECT_EQ(g_log[1], "p.Awake");
}

}  // namespace
