// The start-up objects: built before the start scene, kept across scene loads, and in
// the game's list the services object scripts read the run from.
#include <gtest/gtest.h>

#include "app/runner/app_services.h"
#include "app/runner/startup.h"
#include "content/register_all.h"
#include "platform/core/engine.h"
#include "platform/scenes/scene.h"
#include "tests/app/app_test_support.h"

namespace {

int g_built = 0;
engine::GameObject* BuildKeeper() {
  ++g_built;
  engine::GameObject* g = engine::GameObject::Create("Keeper");
  engine::GameObject::Create("Part", g->transform())->AddComponent<apptest::Talker>();
  return g;
}

TEST(Startup, ObjectsSurviveEverySceneLoad) {
  engine::Engine e;
  content::RegisterAll();
  g_built = 0;
  auto roots = app::BuildStartupObjects({{"Keeper", &BuildKeeper}, {"AppServices", &app::BuildAppServices}});
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(g_built, 1);
  for (const char* scene : {"TestSplash", "TestMenu", "TestSplash"}) {
    ASSERT_TRUE(e.LoadSceneNow(scene));
    e.Frame(1.0 / 60);
    EXPECT_EQ(e.activeScene().name(), scene);
    EXPECT_EQ(e.persistentScene().rootCount(), 2);
    EXPECT_EQ(roots[0]->transform()->GetChild(0)->gameObject()->GetComponent<apptest::Talker>()->isActiveAndEnabled(), true);
  }
  EXPECT_EQ(app::StartupObjects().front().name, std::string("AppServices"));
}

}  // namespace
