// The mix rendered in memory: levels, silence, 3D attenuation and panning, and resampling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

using namespace engine;

namespace {

struct Range {
  float lo = 1e9f, hi = -1e9f;
};

// Min and max of each channel over frames [from, to).
void Measure(const std::vector<float>& buf, int from, int to, Range& l, Range& r) {
  for (int f = from; f < to; ++f) {
    l.lo = std::min(l.lo, buf[2 * f]);
    l.hi = std::max(l.hi, buf[2 * f]);
    r.lo = std::min(r.lo, buf[2 * f + 1]);
    r.hi = std::max(r.hi, buf[2 * f + 1]);
  }
}

float Rms(const std::vector<float>& buf, int channel, int from, int to) {
  double s = 0;
  for (int f = from; f < to; ++f) s += buf[2 * f + channel] * buf[2 * f + channel];
  return static_cast<float>(std::sqrt(s / std::max(1, to - from)));
}

class Mix : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = &e.System<AudioSystem>();
    rate = audio->sampleRate();
    half = rate / 2;
    buf.assign(static_cast<std::size_t>(2 * half), 0);
    go = GameObject::Create("speaker");
    src = go->AddComponent<AudioSource>();
    src->playOnAwake = false;
  }
  void Render() { audio->Mix(buf.data(), half); }

  Engine e;
  AudioSystem* audio = nullptr;
  int rate = 0, half = 0;
  std::vector<float> buf;
  GameObject* go = nullptr;
  AudioSource* src = nullptr;
};

TEST_F(Mix, HalfASecondHoldsTheClipAtItsVolume) {
  src->clip = audio_synth::Constant("dc", 0.5f, 2.0f, 1, rate);
  src->volume = 0.6f;
  src->Play();
  Render();
  Range l, r;
  Measure(buf, 0, half, l, r);
  EXPECT_NEAR(l.lo, 0.3f, 1e-5f);
  EXPECT_NEAR(l.hi, 0.3f, 1e-5f);
  EXPECT_NEAR(r.lo, 0.3f, 1e-5f);
  EXPECT_NEAR(r.hi, 0.3f, 1e-5f);
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f);  // mixing moves the sound on

  // A tone keeps its level too: a sine of amplitude a has an RMS of a / sqrt(2).
  src->clip = audio_synth::Tone("tone", 441, 1.0f, audio_synth::Wave::Sine, 0.8f, rate);
  src->volume = 1;
  src->Play();
  Render();
  EXPECT_NEAR(Rms(buf, 0, rate / 10, half), 0.8f / std::sqrt(2.0f), 0.01f);
}

TEST_F(Mix, SilentAfterStopAndAtListenerVolumeZero) {
  src->clip = audio_synth::Constant("dc", 0.5f, 5.0f, 1, rate);
  src->loop = true;
  src->Play();
  src->Stop();
  Render();
  Range l, r;
  Measure(buf, 0, half, l, r);
  EXPECT_EQ(l.lo, 0.0f);
  EXPECT_EQ(l.hi, 0.0f);
  EXPECT_EQ(r.hi, 0.0f);

  src->Play();
  AudioListener::volume = 0;
  Render();
  // Volume changes glide over 5 ms so they do not click; after that, silence.
  Range l2, r2;
  Measure(buf, rate / 100, half, l2, r2);
  EXPECT_EQ(l2.hi, 0.0f);
  EXPECT_EQ(r2.hi, 0.0f);
  EXPECT_TRUE(src->isPlaying());  // muted, not stopped

  AudioListener::volume = 1;
  Render();
  Range l3, r3;
  Measure(buf, rate / 100, half, l3, r3);
  EXPECT_NEAR(l3.lo, 0.5f, 1e-5f);
}

TEST_F(Mix, DistanceAttenuatesAndSidePans) {
  GameObject* ears = GameObject::Create("ears");
  ears->AddComponent<AudioListener>();
  // Half scale: under the output limiter's knee, so the gains read straight off the mix.
  constexpr float kDc = 0.5f;
  src->clip = audio_synth::Constant("dc", kDc, 2.0f, 1, rate);
  src->spatialBlend = 1;
  src->minDistance = 1;
  src->maxDistance = 100;

  struct Case {
    Vector3 at;
    float left, right;
  };
  const Case cases[] = {
      {{0, 0, 0.5f}, 1, 1},    // inside minDistance: full
      {{0, 0, 4}, 0.25f, 0.25f},  // ahead, 4 m: 1/4
      {{0, 0, 400}, 0.01f, 0.01f},  // held at the maxDistance level
      {{2, 0, 0}, 0, 0.5f},    // on the right: only the right side
      {{-2, 0, 0}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    go->transform()->SetPosition(c.at);
    src->Play();
    Render();
    SCOPED_TRACE(c.at.x * 1000 + c.at.z);
    EXPECT_NEAR(buf[2 * (half - 1)], c.left * kDc, 1e-4f);
    EXPECT_NEAR(buf[2 * (half - 1) + 1], c.right * kDc, 1e-4f);
  }

  // Linear rolloff falls to nothing at maxDistance; half 3D blends the two.
  src->rolloffMode = AudioRolloffMode::Linear;
  go->transform()->SetPosition({0, 0, 100});
  src->Play();
  Render();
  EXPECT_NEAR(buf[2 * (half - 1)], 0.0f, 1e-4f);
  src->spatialBlend = 0.5f;
  src->Play();
  Render();
  EXPECT_NEAR(buf[2 * (half - 1)], 0.5f * kDc, 1e-4f);

  // The listener turning round swaps the sides.
  src->spatialBlend = 1;
  src->rolloffMode = AudioRolloffMode::Logarithmic;
  go->transform()->SetPosition({2, 0, 0});
  ears->transform()->SetEulerAngles({0, 180, 0});
  src->Play();
  Render();
  EXPECT_NEAR(buf[2 * (half - 1)], 0.5f * kDc, 1e-4f);
  EXPECT_NEAR(buf[2 * (half - 1) + 1], 0.0f, 1e-4f);
}

TEST_F(Mix, LoudSumsBendUnderFullScaleAndQuietOnesPassUntouched) {
  // Three sources of 0.6 sum to 1.8: the limiter keeps the output under 1 but above its
  // knee, and keeps the order (louder in, louder out).
  src->clip = audio_synth::Constant("a", 0.6f, 5.0f, 1, rate);
  std::vector<AudioSource*> more;
  for (int i = 0; i < 2; ++i) {
    auto* s = GameObject::Create("more")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = src->clip;
    more.push_back(s);
  }
  src->Play();
  Render();
  const float one = buf[2 * (half - 1)];
  EXPECT_NEAR(one, 0.6f, 1e-4f);
  more[0]->Play();
  Render();
  const float two = buf[2 * (half - 1)];
  more[1]->Play();
  Render();
  const float three = buf[2 * (half - 1)];
  EXPECT_GT(two, 0.85f);
  EXPECT_GT(three, two);
  EXPECT_LT(three, 1.0f);
  EXPECT_NEAR(buf[2 * (half - 1) + 1], three, 1e-6f);
}

TEST_F(Mix, OneShotsAddUpAndClipsAreResampled) {
  src->clip = audio_synth::Constant("a", 0.25f, 1.0f, 1, rate);
  src->Play();
  src->PlayOneShot(audio_synth::Constant("b", 0.5f, 1.0f, 1, rate), 0.5f);
  Render();
  EXPECT_NEAR(buf[0], 0.5f, 1e-5f);

  // A clip at half the output rate lasts as long in seconds, not in samples.
  src->Stop();
  src->clip = audio_synth::Constant("slow", 0.5f, 0.25f, 1, rate / 2);
  src->Play();
  Render();
  const int quarter = rate / 4;
  EXPECT_NEAR(buf[2 * (quarter - 10)], 0.5f, 1e-5f);
  EXPECT_EQ(buf[2 * (quarter + 10)], 0.0f);
  EXPECT_FALSE(src->isPlaying());

  // Stereo clips keep their channels apart.
  std::vector<float> lr;
  for (int i = 0; i < rate; ++i) lr.insert(lr.end(), {0.2f, -0.4f});
  src->clip = AudioClip::Create("stereo", lr, 2, rate);
  src->Play();
  Render();
  EXPECT_NEAR(buf[100], 0.2f, 1e-5f);
  EXPECT_NEAR(buf[101], -0.4f, 1e-5f);
}

}  // namespace
