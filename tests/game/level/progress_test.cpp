// Saved progress: key composition, currency changes, level progress that never goes back,
// and the selection values starting from zero in every fresh engine.
#include <gtest/gtest.h>

#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "level/progress/progress.h"
#include "level/progress/selection.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"

namespace {

class Progress : public ::testing::Test {
 protected:
  engine::PrefsStore store;  // in memory
  void SetUp() override { engine::PrefsStore::SetActive(&store); }
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }
};

TEST_F(Progress, KeysAreComposedInDecimal) {
  struct Case { int mode, category; const char* key; };
  EXPECT_EQ(ProgressStore::LevelsCompletedKey(3), "LevelsCompleted3");
  for (Case c : {Case{2, 1, "LevelsCompleted2_1"}, Case{0, 0, "LevelsCompleted0_0"}, Case{4, 3, "LevelsCompleted4_3"}})
    EXPECT_EQ(ProgressStore::LevelsCompletedKey(c.mode, c.category), c.key);
  EXPECT_EQ(ProgressStore::RobotKey(5), "Player5");
  EXPECT_EQ(ProgressStore::RobotKey(0, "Robot"), "Robot0");
}

TEST_F(Progress, LevelProgressNeverGoesBack) {
  ProgressStore::Set("LevelsCompleted0", 2);
  ProgressStore::RecordLevelWon(0, 2);
  EXPECT_EQ(ProgressStore::Get("LevelsCompleted0", 0), 3);
  ProgressStore::RecordLevelWon(0, 1);
  EXPECT_EQ(ProgressStore::Get("LevelsCompleted0", 0), 3);
  // Another mode keeps its own.
  ProgressStore::RecordLevelWon(3, 0);
  EXPECT_EQ(ProgressStore::Get("LevelsCompleted3", 0), 1);
  EXPECT_EQ(ProgressStore::Get("LevelsCompleted0", 0), 3);
}

TEST_F(Progress, CurrencyChangesReadAddWrite) {
  EXPECT_EQ(ProgressStore::Add("CashEarned", 100, 500), 600);  // absent: from the reader's default
  EXPECT_EQ(ProgressStore::Add("CashEarned", -1000), -400);     // a refill may go negative
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CashEarned", 0), -400);
}

TEST(Selection, StartsFromZeroInEveryEngine) {
  {
    engine::Engine e;
    MainMenuManager::modeIndex = 4;
    MainMenuManager::LevelNum = 7;
    PlayerSelection::material_Index = 3;
  }
  engine::Engine e;
  EXPECT_EQ(MainMenuManager::modeIndex, 0);
  EXPECT_EQ(MainMenuManager::LevelNum, 0);
  EXPECT_EQ(PlayerSelection::material_Index, 0);
}

}  // namespace
