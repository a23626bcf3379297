// AudioSource state with no sound device: the null output moves sounds on by the frame's
// unscaled time, so isPlaying and time behave as they would with one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/time/time.h"

using namespace engine;

namespace {

class SourceState : public ::testing::Test {
 protected:
  void SetUp() override {
    go = GameObject::Create("speaker");
    src = go->AddComponent<AudioSource>();
    src->clip = audio_synth::Tone("beep", 440, 1.0f);
  }
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) e.Frame(dt);
  }
  Engine e;
  GameObject* go = nullptr;
  AudioSource* src = nullptr;
};

TEST_F(SourceState, PlaysForTheClipLengthOnUnscaledTime) {
  ASSERT_FALSE(e.System<AudioSystem>().hasDevice());
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), 0.0f);
  Time::timeScale = 0;  // a paused game still hears its sounds run out
  Frames(4);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.4f, 1e-3f);
  Frames(6);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), 0.0f);
}

TEST_F(SourceState, LoopWrapsAndPitchSpeedsUp) {
  src->loop = true;
  src->pitch = 2;
  src->Play();
  Frames(7);  // 0.7 s at double speed: 1.4 s into a 1 s clip
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.4f, 1e-3f);
}

TEST_F(SourceState, PauseHoldsTimeAndStopResets) {
  src->Play();
  Frames(3);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  Frames(3);
  EXPECT_NEAR(src->time(), 0.3f, 1e-3f);
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  Frames(2);
  EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), 0.0f);

  // Play restarts from the beginning, or from a time set before it.
  src->SetTime(0.75f);
  src->Play();
  EXPECT_NEAR(src->time(), 0.75f, 1e-3f);
  Frames(3);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceState, OneShotsCountAsPlayingAndStopEndsThem) {
  src->PlayOneShot(audio_synth::Tone("blip", 880, 0.25f), 0.5f);
  EXPECT_TRUE(src->isPlaying());
  Frames(3);
  EXPECT_FALSE(src->isPlaying());
  src->PlayOneShot(audio_synth::Tone("blip", 880, 0.25f));
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceState, HidingStopsAndShowingPlaysOnAwake) {
  src->Play();
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  {
    LogCapture log;
    src->Play();  // refused while hidden
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(log.CountContaining("hidden or disabled"), 1u);
  }
  go->SetActive(true);  // playOnAwake
  EXPECT_TRUE(src->isPlaying());
  src->playOnAwake = false;
  src->SetEnabled(false);
  src->SetEnabled(true);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceState, ListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
  AudioSource* ui = go->AddComponent<AudioSource>();
  ui->clip = src->clip;
  ui->ignoreListenerPause = true;
  src->Play();
  ui->Play();
  AudioListener::pause = true;
  Frames(5);
  EXPECT_NEAR(src->time(), 0.0f, 0.11f);  // at most the frame that saw the change
  EXPECT_NEAR(ui->time(), 0.5f, 1e-3f);
  AudioListener::pause = false;
  Frames(2);
  EXPECT_GT(src->time(), 0.15f);
}

TEST_F(SourceState, DestroyedSourceFreesItsVoices) {
  src->Play();
  src->PlayOneShot(src->clip);
  Destroy(go);
  e.Frame(0.01);  // destroyed at the end of this frame
  e.Frame(0.01);  // its finished voices collected at the start of this one
  int voices = 0;
  e.System<AudioSystem>().mixer().ForEach([&](AudioMixer::Voice&) { ++voices; });
  EXPECT_EQ(voices, 0);
}

TEST_F(SourceState, PlayClipAtPointRemovesItselfAfterTheClip) {
  AudioSource::PlayClipAtPoint(audio_synth::Tone("boom", 60, 0.3f), {1, 2, 3});
  GameObject* temp = GameObject::Find("One shot audio");
  ASSERT_NE(temp, nullptr);
  AudioSource* s = temp->GetComponent<AudioSource>();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
  Frames(5);
  EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

}  // namespace

namespace {

// The device path: SDL's dummy driver pulls the mix on its own thread in real time, as a
// sound card would.
TEST(DeviceOutput, PlaysThroughSdlsDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioSystem::useDevice = true;
  {
    Engine e;
    AudioSystem& audio = e.System<AudioSystem>();
    AudioSystem::useDevice = false;
    if (!audio.hasDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    EXPECT_STREQ(audio.outputName(), "sdl");
    AudioSource* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
    src->clip = audio_synth::Tone("beep", 440, 0.1f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // Frames advance nothing by themselves here: only the device moves the sound on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (src->isPlaying() && std::chrono::steady_clock::now() < until) {
      e.Frame(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(src->isPlaying());
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
