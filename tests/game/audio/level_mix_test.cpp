// The level's mix through the real mixer: the form music alone, then a busy moment (a
// string of kills, wrecks blowing up round the player, the minigun, lasers, a siren) on
// top. Music sits under the effects and the busiest moment stays inside full scale, bent
// by the limiter rather than wrapped. The figures are printed for the README.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "level/main_manager.h"
#include "level/progress/progress.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Level {
  float peak = 0, rms = 0;
  bool finite = true;
};

// Mixes `seconds` of what plays now, as the device would pull it.
Level Measure(engine::AudioSystem& audio, double seconds) {
  const int frames = static_cast<int>(seconds * audio.sampleRate());
  std::vector<float> buf(static_cast<std::size_t>(2 * 1024));
  Level l;
  double sum = 0;
  for (int done = 0; done < frames; done += 1024) {
    const int n = std::min(1024, frames - done);
    audio.Mix(buf.data(), n);
    for (int i = 0; i < 2 * n; ++i) {
      const float x = buf[static_cast<std::size_t>(i)];
      l.finite = l.finite && std::isfinite(x);
      l.peak = std::max(l.peak, std::abs(x));
      sum += static_cast<double>(x) * x;
    }
  }
  l.rms = static_cast<float>(std::sqrt(sum / std::max(1, 2 * frames)));
  return l;
}

float Db(float x) { return 20 * std::log10(std::max(x, 1e-6f)); }

TEST(LevelMix, MusicSitsUnderTheEffectsAndABusyMomentStaysInsideFullScale) {
  engine::PrefsStore store;
  engine::PrefsStore::SetActive(&store);
  content::RegisterAll();
  engine::LogCapture log;
  engine::Engine e;
  MainMenuManager::modeIndex = static_cast<int>(GameMode::Survival);
  MainMenuManager::LevelNum = 0;
  engine::LogConfig::SetStderr(false);
  ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
  engine::LogConfig::SetStderr(true);
  for (int i = 0; i < 30; ++i) e.Frame(kFrame);
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  auto& audio = e.System<engine::AudioSystem>();

  const Level music = Measure(audio, 2);

  // The busy moment: six kills in a row, wrecks blowing up around the player, minigun
  // fire, two lasers and a siren down the street.
  const engine::Vector3 at = mm->Robot->transform()->position();
  for (int k = 0; k < 6; ++k) mm->EnemyKilled();
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 0.785f;
    engine::AudioSource::PlayClipAtPoint(engine::AudioClips::Find("explosion"),
                                         at + engine::Vector3(6 * std::cos(a), 0, 6 * std::sin(a)));
  }
  mm->PlayAudio(true);
  for (const char* n : {"laser", "laser", "roar"})
    engine::AudioSource::PlayClipAtPoint(engine::AudioClips::Find(n), at + engine::Vector3(3, 0, 0));
  engine::AudioSource::PlayClipAtPoint(engine::AudioClips::Find("siren"), at + engine::Vector3(20, 0, 0));
  e.Frame(kFrame);
  const Level busy = Measure(audio, 1.5);

  std::printf("level mix: music alone peak %.3f (%.1f dBFS) rms %.3f (%.1f dBFS); busy moment peak %.3f (%.1f dBFS) "
              "rms %.3f (%.1f dBFS)\n",
              music.peak, Db(music.peak), music.rms, Db(music.rms), busy.peak, Db(busy.peak), busy.rms, Db(busy.rms));
  RecordProperty("music_peak", std::to_string(music.peak));
  RecordProperty("music_rms", std::to_string(music.rms));
  RecordProperty("busy_peak", std::to_string(busy.peak));
  RecordProperty("busy_rms", std::to_string(busy.rms));

  EXPECT_TRUE(music.finite && busy.finite);
  EXPECT_GT(music.rms, 0.02f) << "the level is silent";
  EXPECT_LT(music.peak, 0.6f) << "music alone leaves room for the effects";
  EXPECT_GT(busy.rms, 1.5f * music.rms) << "the effects do not stand over the music";
  EXPECT_LE(busy.peak, 1.0f) << "the mix went past full scale";
  engine::PrefsStore::SetActive(nullptr);
}

}  // namespace
