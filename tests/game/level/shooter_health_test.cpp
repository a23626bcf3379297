// The shooter robot of the third-person mode counts health on the scale of the other forms
// (200 full), from the frame it first shows: its kit's own default (100) made it start at
// half of what the forms, the refill and the HUD count with.
#include <gtest/gtest.h>

#include <string>

#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "kits/shooter/shooter_character.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scenes/scene.h"
#include "platform/ui/text.h"

namespace {

constexpr double kFrame = 1.0 / 60;

TEST(ShooterHealth, TheShooterStartsFullOnTheFormsScaleAndKeepsIt) {
  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;  // first: a new engine starts the process-wide values afresh
  engine::PrefsStore::SetActive(&store);
  MainMenuManager::modeIndex = 3;
  MainMenuManager::LevelNum = 0;
  content::RegisterAll();
  engine::LogConfig::SetStderr(false);
  ASSERT_TRUE(e.LoadSceneNow("TPSMode"));
  engine::LogConfig::SetStderr(true);
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  auto* robot = mm->Robot->GetComponent<kits::shooter::ShooterCharacter>();
  ASSERT_NE(robot, nullptr);
  const float full = robot->maxHealth();
  EXPECT_EQ(full, 200.0f);

  bool shown = false;
  for (int i = 0; i < 400 && !shown; ++i) {
    e.Frame(kFrame);
    engine::GameObject* bot = mm->vBotShooter.Get();
    ASSERT_NE(bot, nullptr);
    auto* kit = bot->GetComponent<kits::shooter::ShooterCharacter>();
    ASSERT_NE(kit, nullptr);
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(kit->maxHealth(), full);
    EXPECT_EQ(kit->currentHealth(), full);
    shown = shown || bot->activeInHierarchy();
  }
  ASSERT_TRUE(shown);

  // A blow takes its own size off the full pool, not a cut to the kit's default.
  auto* kit = mm->vBotShooter->GetComponent<kits::shooter::ShooterCharacter>();
  kit->TakeDamageAmount(30);
  EXPECT_EQ(kit->currentHealth(), full - 30);

  // The health display shows the character played, its blows and a refill alike; it kept
  // showing the hidden robot's full health.
  engine::GameObject* label = engine::GameObject::Find("GeneralCanvas/HealthHud/HealthText");
  ASSERT_NE(label, nullptr);
  auto* text = label->GetComponent<engine::Text>();
  e.Frame(kFrame);
  EXPECT_EQ(text->text, "170 / 200");
  kit->SetHealth(full);
  e.Frame(kFrame);
  EXPECT_EQ(text->text, "200 / 200");
  engine::PrefsStore::SetActive(nullptr);
  MainMenuManager::modeIndex = 0;
}

}  // namespace
