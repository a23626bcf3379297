// What a player hears in the level scene: the music of the form the level starts in, from
// the first frame on, in every mode.
#include <gtest/gtest.h>

#include <string>

#include "content/audio/sound_bank.h"
#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "level/main_manager.h"
#include "level/progress/progress.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct StartCase {
  GameMode mode;
  const char* music;
};

class LevelStartMusic : public ::testing::TestWithParam<StartCase> {};

TEST_P(LevelStartMusic, TheStartingFormsMusicPlaysFromTheFirstFrame) {
  engine::PrefsStore store;
  engine::PrefsStore::SetActive(&store);
  content::RegisterAll();
  engine::LogCapture log;
  engine::Engine e;  // a new engine starts from the default selection: choose after it
  MainMenuManager::modeIndex = static_cast<int>(GetParam().mode);
  MainMenuManager::LevelNum = 0;
  engine::LogConfig::SetStderr(false);
  ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
  engine::LogConfig::SetStderr(true);
  e.Frame(kFrame);
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  engine::AudioSource* music = mm->mainAudioSource.Get();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  ASSERT_NE(music->clip, nullptr);
  EXPECT_EQ(music->clip, engine::AudioClips::Find(GetParam().music)) << "plays " << music->clip->name();
  EXPECT_EQ(music->channel, engine::AudioChannel::Music);
  EXPECT_TRUE(music->loop);
  // Still the same tune a few seconds on (the opening sequence does not stop it).
  for (int i = 0; i < 180; ++i) e.Frame(kFrame);
  EXPECT_TRUE(music->isPlaying());
  engine::PrefsStore::SetActive(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelStartMusic,
                         ::testing::Values(StartCase{GameMode::Career, "robot"}, StartCase{GameMode::Survival, "robot"},
                                           StartCase{GameMode::Shooter, "robot"}, StartCase{GameMode::ArmedCar, "car"},
                                           StartCase{GameMode::RocketLauncher, "horse"}));

}  // namespace
