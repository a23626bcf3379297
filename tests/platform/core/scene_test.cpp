// Scenes: loading at once and in the background with progress, objects that survive loads,
// every OnDestroy of an unloaded scene before anything is freed, templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/core/template.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"

using namespace engine;

namespace {

std::vector<std::string> g_events;

class Marker : public MonoBehaviour {
  FS_OBJECT(Marker, MonoBehaviour)
  Ref<Marker> other;  // another marker of the same scene
  void Awake() override { g_events.push_back("awake " + name()); }
  void OnDestroy() override {
    // Everything of the scene still exists while any OnDestroy runs.
    g_events.push_back(std::string("destroy ") + name() + (other ? " other-alive" : " other-gone"));
  }
};
FS_REGISTER(Marker) {}

void BuildA(Scene&) {
  auto* a = GameObject::Create("a1")->AddComponent<Marker>();
  auto* b = GameObject::Create("a2")->AddComponent<Marker>();
  // The markers point at each other, so whichever is destroyed second would log "other-gone" if
  // the first had already been freed.
  a->other = b;
  b->other = a;
}

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    SceneRegistry::Register("A", 0, BuildA);
    // Given as three steps instead of one function, so that a background load can spread them over
    // several frames.
    SceneRegistry::Register("B", 1, std::vector<SceneStep>{
        [](Scene&) { GameObject::Create("b1")->AddComponent<Marker>(); },
        [](Scene&) { GameObject::Create("b2")->AddComponent<Marker>(); },
        [](Scene&) { GameObject::Create("b3")->AddComponent<Marker>(); }});
  }
  Engine e;
};

TEST_F(Scenes, LoadAtOnceWakesAfterTheBuilder) {
  ASSERT_TRUE(e.LoadSceneNow("A"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  EXPECT_EQ(g_events, (std::vector<std::string>{"awake a1", "awake a2"}));
  EXPECT_EQ(e.activeScene().rootCount(), 2);
}

TEST_F(Scenes, UnloadRunsEveryOnDestroyBeforeFreeing) {
  e.LoadSceneNow("A");
  g_events.clear();
  // Loads by index, and 1 is scene B. The switch takes place in the next frame, not in this call.
  SceneManager::LoadScene(1);
  e.Frame(0.1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
  // Only the first two entries are checked, since B's markers write to the same list when they
  // wake.
  EXPECT_EQ(g_events[0], "destroy a1 other-alive");
  EXPECT_EQ(g_events[1], "destroy a2 other-alive");
}

TEST_F(Scenes, BackgroundLoadReportsProgressOverSeveralFrames) {
  e.LoadSceneNow("A");
  auto op = SceneManager::LoadSceneAsync("B");
  std::vector<float> seen;
  // The cap of ten frames makes a load that never finishes fail at the assertion below instead of
  // looping forever.
  for (int i = 0; i < 10 && !op->isDone; ++i) {
    e.Frame(0.1);
    seen.push_back(op->progress);
    if (!op->isDone) {
      // The old scene stays active until the load is done.
      EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
    }
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
  ASSERT_GE(seen.size(), 4u);  // three steps, then the switch
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  // The last value before completion is below 1, so a progress of 1 means the new scene is in
  // place.
  EXPECT_LT(seen[seen.size() - 2], 1.0f);
  EXPECT_EQ(seen.back(), 1.0f);
}

TEST_F(Scenes, ActivationCanBeHeld) {
  auto op = SceneManager::LoadSceneAsync("A");
  op->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) e.Frame(0.1);
  EXPECT_FALSE(op->isDone);
  // While activation is held, progress stops at 0.9 however many frames pass. Once it is allowed,
  // a single frame completes the load.
  EXPECT_NEAR(op->progress, 0.9f, 1e-6);
  op->allowSceneActivation = true;
  e.Frame(0.1);
  EXPECT_TRUE(op->isDone);
}

TEST_F(Scenes, SurvivingObjectsAndTimeScaleReset) {
  e.LoadSceneNow("A");
  auto* keeper = GameObject::Create("keeper");
  auto* child = GameObject::Create("child", keeper->transform());
  // Only the parent is marked, and the child goes with it into the persistent scene.
  DontDestroyOnLoad(keeper);
  Ref<GameObject> rk(keeper), rc(child);
  // Left at 0 on purpose: loading a scene has to put the scale back to 1.
  Time::timeScale = 0;
  SceneManager::LoadScene("B");
  e.Frame(0.1);
  EXPECT_TRUE(rk);
  EXPECT_TRUE(rc);
  EXPECT_EQ(keeper->scene(), &e.persistentScene());
  EXPECT_EQ(child->scene(), &e.persistentScene());
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(Scenes, UnknownSceneIsRefused) {
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  // Refusal works by index too, not just by name.
  EXPECT_FALSE(e.LoadSceneNow(42));
}

TEST_F(Scenes, TemplatesSpawnFreshTreesNamedAfterThem) {
  // The function runs again for each Instantiate, so a and b are separate trees. The root's own
  // name is replaced by the template's.
  const Template* t = Templates::Register("Crate", [] {
    auto* root = GameObject::Create("whatever");
    GameObject::Create("lid", root->transform());
    root->AddComponent<Marker>();
    return root;
  });
  auto* a = Instantiate(t, Vector3(1, 2, 3), Quaternion::identity);
  auto* b = Instantiate(Templates::Find("Crate"), Vector3(0, 0, 0), Quaternion::identity);
  EXPECT_EQ(a->name, "Crate");
  EXPECT_NE(a, b);
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
  EXPECT_NE(a->transform()->Find("lid"), nullptr);
  // Awake logs the name it sees, so the new name must be set before the object wakes. Two entries
  // match the two Instantiate calls; Register adds none.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "awake Crate"), 2);
  // A null template gives a null object instead of failing.
  EXPECT_EQ(Instantiate(nullptr), nullptr);
}

}  // namespace
