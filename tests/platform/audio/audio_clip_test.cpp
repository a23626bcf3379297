// Clips: WAV reading (16-bit PCM, and a clear refusal for anything else), clip creation
// checks and the synthesizers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

using namespace engine;

namespace {

// Builds small WAV files byte by byte and checks what AudioClip makes of them. A WavLayout
// describes the file, MakeWav turns it into bytes through the little-endian Put helpers, and the
// bytes go to LoadWavFromMemory directly or to LoadWav by way of a temporary file. The default
// layout is mono 16-bit PCM, so a test changes only the fields it is about. The later tests need
// no file: they create clips from floats or from the synthesizers and measure the samples.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// Low half first: 22050 is 0x5622 and becomes the bytes 22 56 00 00.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Reads exactly four characters, so shorter tags need padding, as in "fmt " with its space.
void PutTag(std::vector<std::uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// The samples are written as 16-bit values whatever bits says; format and bits change only the
// header.
struct WavLayout {
  unsigned format = 1, channels = 1, bits = 16;
  std::uint32_t rate = 22050;
  std::vector<std::int16_t> samples;
  bool fmt = true, data = true, extraChunk = false;
  std::size_t cutData = 0;  // bytes removed from the end of the file
};

std::vector<std::uint8_t> MakeWav(const WavLayout& s) {
  std::vector<std::uint8_t> b;
  b.reserve(64 + s.samples.size() * 2);
  PutTag(b, "RIFF");
  Put32(b, 0);  // patched below
  PutTag(b, "WAVE");
  if (s.extraChunk) {  // an odd-sized chunk that readers must skip with its pad byte
    PutTag(b, "LIST");
    // The size field says 3 although four bytes follow: RIFF does not count the pad byte that
    // brings the next chunk to an even offset.
    Put32(b, 3);
    for (char ch : {'a', 'b', 'c', '\0'}) b.push_back(static_cast<std::uint8_t>(ch));
  }
  if (s.fmt) {
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, s.format);
    Put16(b, s.channels);
    Put32(b, s.rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    Put32(b, s.rate * s.channels * s.bits / 8);
    Put16(b, s.channels * s.bits / 8);
    Put16(b, s.bits);
  }
  if (s.data) {
    PutTag(b, "data");
    Put32(b, static_cast<std::uint32_t>(s.samples.size() * 2));
    for (std::int16_t v : s.samples) Put16(b, static_cast<std::uint16_t>(v));
  }
  // The RIFF size leaves out its own tag and size field. Two mono samples make a file of 48 bytes,
  // so the field holds 40.
  const auto riff = static_cast<std::uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  // Cut only after the sizes are written, so the headers still promise the full length. cutData
  // must not exceed the file size, as the subtraction is unsigned.
  b.resize(b.size() - s.cutData);
  return b;
}

TEST(WavLoading, Reads16BitPcm) {
  WavLayout s;
  s.channels = 2;
  s.samples = {0, 16384, -32768, 32767, 8192, -8192};
  s.extraChunk = true;
  std::string err;
  auto c = AudioClip::LoadWavFromMemory(MakeWav(s), "hit.wav", &err);
  ASSERT_NE(c, nullptr) << err;
  EXPECT_EQ(c->channels(), 2);
  EXPECT_EQ(c->frequency(), 22050);
  EXPECT_EQ(c->samples(), 3);
  // Each sample is divided by 32768, so -32768 becomes exactly -1 while 32767 stays just under 1.
  // The six values are three stereo frames.
  const std::vector<float> want = {0, 0.5f, -1, 32767.0f / 32768, 0.25f, -0.25f};
  ASSERT_EQ(c->data().size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(c->data()[i], want[i]);
}

TEST(WavLoading, RefusesWhatItCannotPlayAndSaysWhy) {
  struct Case {
    const char* what;
    WavLayout layout;
    const char* message;
  };
  WavLayout f32;
  f32.format = 3;
  f32.bits = 32;
  WavLayout u8;
  u8.bits = 8;
  WavLayout adpcm;
  adpcm.format = 2;
  adpcm.bits = 4;
  WavLayout six;
  six.channels = 6;
  WavLayout noFmt;
  noFmt.fmt = false;
  WavLayout noData;
  noData.data = false;
  WavLayout zeroRate;
  zeroRate.rate = 0;
  const Case cases[] = {
      {"float", f32, "32-bit float (format 3); only 16-bit PCM"},
      {"8-bit", u8, "8-bit PCM; only 16-bit PCM"},
      {"adpcm", adpcm, "MS ADPCM"},
      {"surround", six, "6 channels"},
      {"no fmt", noFmt, "no fmt chunk"},
      {"no data", noData, "no data chunk"},
      {"zero rate", zeroRate, "sample rate 0 Hz"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count of one below covers this refusal alone.
    LogCapture log;
    std::string err;
    EXPECT_EQ(AudioClip::LoadWavFromMemory(MakeWav(c.layout), "bad.wav", &err), nullptr) << c.what;
    // These layouts all have no samples, so a null clip alone would not show which rule refused
    // it; the message does.
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find("bad.wav"), std::string::npos) << c.what;
    EXPECT_EQ(log.CountContaining("bad.wav"), 1u) << c.what;
  }
  std::string err;
  const std::string text = "this is not audio";
  EXPECT_EQ(AudioClip::LoadWavFromMemory({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "x.wav", &err),
            nullptr);
  EXPECT_NE(err.find("not a WAV file"), std::string::npos);
  EXPECT_EQ(AudioClip::LoadWav("/nonexistent/none.wav", &err), nullptr);
  EXPECT_NE(err.find("cannot be opened"), std::string::npos);
}

TEST(WavLoading, PlaysTheWholeFramesOfACutFile) {
  WavLayout s;
  s.samples = {100, 200, 300, 400};
  s.cutData = 3;  // one and a half samples missing
  LogCapture log;
  auto c = AudioClip::LoadWavFromMemory(MakeWav(s), "cut.wav");
  ASSERT_NE(c, nullptr);
  // Five of the eight data bytes are left: two whole samples and a lone byte, which is dropped.
  EXPECT_EQ(c->samples(), 2);
  EXPECT_EQ(log.CountContaining("cut short"), 1u);
}

TEST(WavLoading, ReadsFromDisk) {
  WavLayout s;
  s.samples = {1000, -1000};
  const auto path = std::filesystem::temp_directory_path() / "formshift-clip-test.wav";
  {
    const auto bytes = MakeWav(s);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadWav opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  auto c = AudioClip::LoadWav(path);
  // Removed before the assertion, which would leave the test early and the file behind.
  std::filesystem::remove(path);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->samples(), 2);
  EXPECT_NEAR(c->data()[1], -1000.0f / 32768, 1e-6f);
}

TEST(ClipCreate, ChecksItsShape) {
  LogCapture log;
  EXPECT_EQ(AudioClip::Create("a", {0, 0, 0}, 2, 44100), nullptr);  // not whole frames
  EXPECT_EQ(AudioClip::Create("b", {0}, 3, 44100), nullptr);
  EXPECT_EQ(AudioClip::Create("c", {0}, 1, 0), nullptr);
  EXPECT_EQ(log.lines().size(), 3u);
  // 88200 floats in two channels are 44100 frames, one second at this rate.
  auto ok = AudioClip::Create("d", std::vector<float>(88200), 2, 44100);
  ASSERT_NE(ok, nullptr);
  EXPECT_FLOAT_EQ(ok->length(), 1.0f);
  // Filled with 9 so that the zeros expected below can only come from GetData writing them.
  std::vector<float> out(4, 9);
  // The offset counts frames: out has room for two, the clip's last one and one beyond its end.
  EXPECT_TRUE(ok->GetData(out, 44099));
  EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0}));  // past the end reads as silence
  EXPECT_FALSE(ok->GetData(out, 44101));
}

TEST(Synth, ToneHasItsFrequencyAndNoClicks) {
  auto t = audio_synth::Tone("t", 1000, 0.5f, audio_synth::Wave::Sine, 0.5f, 48000);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->samples(), 24000);
  int crossings = 0;
  float peak = 0;
  const auto& d = t->data();
  for (std::size_t i = 1; i < d.size(); ++i) {
    // Counts sign changes, with zero taken as positive.
    crossings += (d[i - 1] < 0) != (d[i] < 0);
    peak = std::max(peak, std::fabs(d[i]));
  }
  EXPECT_NEAR(crossings, 1000, 4);  // two a cycle, 500 cycles
  EXPECT_NEAR(peak, 0.5f, 1e-3f);
  EXPECT_NEAR(d.front(), 0.0f, 1e-6f);  // faded in and out
  EXPECT_NEAR(d.back(), 0.0f, 0.01f);

  auto n1 = audio_synth::Noise("n", 0.1f, 0.5f, 7), n2 = audio_synth::Noise("n", 0.1f, 0.5f, 7);
  EXPECT_EQ(n1->data(), n2->data());  // the same seed makes the same sound
  auto fading = audio_synth::Noise("f", 1.0f, 0.5f, 7, 0, 8);
  // Root mean square over samples from up to, but not including, to; both ranges must lie inside
  // the clip.
  auto rms = [&](int from, int to) {
    double s = 0;
    for (int i = from; i < to; ++i) s += fading->data()[i] * fading->data()[i];
    return std::sqrt(s / (to - from));
  };
  // The late stretch must have less than a tenth of the early one's level, which shows that the
  // noise dies away.
  EXPECT_LT(rms(30000, 40000), rms(1000, 11000) * 0.1);
}

}  // namespace
