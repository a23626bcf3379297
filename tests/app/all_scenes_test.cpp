// Every registered scene builds, and every button and animation event in it resolves to a
// registered operation: a misspelt name fails here, not in play.
#include <gtest/gtest.h>

#include "content/register_all.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scenes/scene.h"

namespace {

TEST(AllScenes, BuildAndResolveEveryBinding) {
  content::RegisterAll();
  ASSERT_FALSE(engine::SceneRegistry::All().empty());
  for (const engine::SceneDef& def : engine::SceneRegistry::All()) {
    SCOPED_TRACE(def.name);
    engine::LogConfig::SetStderr(false);
    engine::Engine e;
    ASSERT_TRUE(e.LoadSceneNow(def.name));
    EXPECT_EQ(e.activeScene().name(), def.name);
    EXPECT_GT(e.activeScene().rootCount(), 0);
    for (const std::string& err : e.bindingErrors()) ADD_FAILURE() << err;
    e.Frame(1.0 / 60);  // and it runs a frame
    for (const std::string& err : e.bindingErrors()) ADD_FAILURE() << err;
    engine::LogConfig::SetStderr(true);
  }
}

}  // namespace
