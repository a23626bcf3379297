/*
 * Turns raw samples, 16-bit PCM WAV bytes or synthesizer settings into AudioClip objects, and
 * copies samples back out on request. The WAV loaders and the generators all end in Create, which
 * checks channel count, sample rate and frame alignment before a clip is made. LoadWav reads a
 * file into memory and hands it to LoadWavFromMemory, which walks the chunks first and judges what
 * it found afterwards. Tone, Sweep and Noise fill a mono buffer and shape it with a shared
 * envelope. A refusal is a null pointer plus a log message, so callers must test the result.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"

namespace engine {

FS_REGISTER(AudioClip) {
  t.Property<std::string>("name", [](AudioClip& c) { return c.name(); }, nullptr);
  t.Property<float>("length", [](AudioClip& c) { return c.length(); }, nullptr);
  t.Property<int>("samples", [](AudioClip& c) { return c.samples(); }, nullptr);
  t.Property<int>("channels", [](AudioClip& c) { return c.channels(); }, nullptr);
  t.Property<int>("frequency", [](AudioClip& c) { return c.frequency(); }, nullptr);
}

// Checks nothing itself: samples() divides by channels_ and length() by frequency_, so zero in
// either breaks them. Create is the checked way in.
AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(data)), channels_(channels), frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels, int frequency) {
  if (channels < 1 || channels > kMaxChannels) {
    Debug::Logf("audio: clip \"%s\" has %d channels; mono and stereo clips are supported", name.c_str(), channels);
    return nullptr;
  }
  if (frequency < 1 || frequency > 384000) {
    Debug::Logf("audio: clip \"%s\" has a sample rate of %d Hz; 1..384000 Hz is supported", name.c_str(), frequency);
    return nullptr;
  }
  // The channel check above must come first, or this could divide by zero. Five values in stereo
  // leave a remainder of 1 and are refused; an empty vector passes and gives a clip of length 0.
  if (samples.size() % static_cast<std::size_t>(channels) != 0) {
    Debug::Logf("audio: clip \"%s\" has %zu samples, not a whole number of %d-channel frames", name.c_str(),
                samples.size(), channels);
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

bool AudioClip::GetData(std::span<float> out, int offsetFrames) const {
  // Frames become array indices here: frame 10 of a stereo clip is index 20. The max keeps a
  // negative offset from wrapping to a huge unsigned value before the next line rejects it.
  const std::size_t start = static_cast<std::size_t>(std::max(0, offsetFrames)) * static_cast<std::size_t>(channels_);
  if (offsetFrames < 0 || start > data_.size()) return false;
  // A short tail is padded with silence: 30 values asked from frame 90 of a 100-frame mono clip
  // give 10 samples and 20 zeros. An offset exactly at the end still returns true, with all zeros.
  const std::size_t n = std::min(out.size(), data_.size() - start);
  std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), 0.0f);
  return true;
}

// ---- WAV -----------------------------------------------------------------------------

namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

const char* FormatName(unsigned tag) {
  switch (tag) {
    case 0x0002: return "MS ADPCM";
    case 0x0003: return "32-bit float";
    case 0x0006: return "A-law";
    case 0x0007: return "mu-law";
    case 0x0011: return "IMA ADPCM";
    case 0x0055: return "MP3";
    default: return "a compressed encoding";
  }
}

// Returns null so that a loader can log, fill `error` and leave in one return statement. `error`
// may be null.
std::shared_ptr<AudioClip> Fail(const std::string& name, const std::string& why, std::string* error) {
  const std::string msg = "audio: cannot load " + name + ": " + why;
  Debug::LogError(msg);
  if (error) *error = msg;
  return nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::span<const std::uint8_t> bytes, std::string name,
                                                        std::string* error) {
  const std::uint8_t* d = bytes.data();
  const std::size_t n = bytes.size();
  // The length test comes first, so an empty span's pointer is never read.
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    return Fail(name, "not a WAV file (no RIFF/WAVE header)", error);

  bool haveFmt = false;
  unsigned format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* pcm = nullptr;
  std::size_t pcmBytes = 0;
  bool truncated = false;
  // Chunks may come in either order, because format and data are judged only after the walk.
  // Unknown chunks are stepped over by their size, and a repeated chunk replaces the earlier one.
  for (std::size_t pos = 12; pos + 8 <= n;) {
    const std::uint8_t* chunk = d + pos;
    const std::uint32_t size = U32(chunk + 4);
    const std::size_t body = pos + 8;
    const std::size_t avail = n - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) return Fail(name, "its fmt chunk is too short", error);
      format = U16(d + body);
      channels = U16(d + body + 2);
      rate = U32(d + body + 4);
      bits = U16(d + body + 14);
      if (format == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the real format is the sub-format GUID's first two bytes
        if (size < 40 || avail < 40) return Fail(name, "its extensible fmt chunk is too short", error);
        format = U16(d + body + 24);
      }
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      pcm = d + body;
      pcmBytes = size;
      // The declared size can exceed the bytes present, as in a cut-off file; clamping to what is
      // there keeps the sample loop inside the buffer.
      if (size > avail) {
        pcmBytes = avail;
        truncated = true;
      }
    }
    pos = body + size + (size & 1u);  // chunks are padded to an even length
    if (pos < body) break;            // size overflow
  }
  if (!haveFmt) return Fail(name, "it has no fmt chunk", error);
  if (format != 1)
    return Fail(name, std::string("it is encoded as ") + FormatName(format) + " (format " + std::to_string(format) +
                          "); only 16-bit PCM WAV is read",
                error);
  if (bits != 16)
    return Fail(name, "it is " + std::to_string(bits) + "-bit PCM; only 16-bit PCM WAV is read", error);
  // Create enforces the same channel and rate limits but only logs; testing here as well gets the
  // reason into `error`.
  if (channels < 1 || channels > kMaxChannels)
    return Fail(name, "it has " + std::to_string(channels) + " channels; mono and stereo are read", error);
  if (rate < 1 || rate > 384000) return Fail(name, "its sample rate " + std::to_string(rate) + " Hz is not usable", error);
  if (!pcm) return Fail(name, "it has no data chunk", error);

  const std::size_t frameBytes = 2u * channels;
  // Integer division drops a partial last frame: 1003 bytes of stereo give 250 frames of 4 bytes.
  // Create's whole-frame check therefore holds.
  const std::size_t frames = pcmBytes / frameBytes;
  if (truncated)
    Debug::Logf("audio: %s is cut short; playing the %zu whole frames that are there", name.c_str(), frames);
  std::vector<float> samples(frames * channels);
  // The cast to int16 restores the sign. Dividing by 32768 maps -32768 to exactly -1 and 32767 to
  // just under 1.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(static_cast<std::int16_t>(U16(pcm + 2 * i))) / 32768.0f;
  return Create(std::move(name), std::move(samples), static_cast<int>(channels), static_cast<int>(rate));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(file.string(), "the file cannot be opened", error);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadWavFromMemory(bytes, file.string(), error);
}

// ---- synthesizers --------------------------------------------------------------------

namespace audio_synth {

namespace {

// Subtracting the floor leaves p in 0..1, so phase may grow without limit. Sine starts at 0, while
// triangle and saw start at -1; the triangle peaks at p = 0.5.
float Osc(Wave w, double phase) {  // phase in cycles
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(2.0 * Mathf::PI * p));
    case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
  }
  return 0;
}

// Half a second at 44100 Hz gives 22050 frames. A negative length gives 0 instead of a huge
// unsigned count.
std::size_t FrameCount(float seconds, int rate) {
  return static_cast<std::size_t>(std::max(0.0, std::round(static_cast<double>(seconds) * rate)));
}

// Gives the gain for frame i of n, with i below n. When attack and release overlap in a short
// sound, the smaller of the two wins, so the gain never jumps up near the end.
float Envelope(std::size_t i, std::size_t n, int rate, float attack, float release) {
  const float t = static_cast<float>(i) / static_cast<float>(rate);
  const float left = static_cast<float>(n - i) / static_cast<float>(rate);
  float e = 1;
  if (attack > 0 && t < attack) e = t / attack;
  if (release > 0 && left < release) e = std::min(e, left / release);
  return e;
}

}  // namespace

std::shared_ptr<AudioClip> Tone(std::string name, float frequency, float seconds, Wave wave, float amplitude,
                                int sampleRate, float attack, float release) {
  const std::size_t n = FrameCount(seconds, sampleRate);
  std::vector<float> s(n);
  // Phase is computed from i rather than summed, so rounding errors do not build up over a long
  // tone.
  for (std::size_t i = 0; i < n; ++i)
    s[i] = amplitude * Envelope(i, n, sampleRate, attack, release) *
           Osc(wave, static_cast<double>(frequency) * static_cast<double>(i) / sampleRate);
  return AudioClip::Create(std::move(name), std::move(s), 1, sampleRate);
}

std::shared_ptr<AudioClip> Sweep(std::string name, float fromHz, float toHz, float seconds, Wave wave, float amplitude,
                                 int sampleRate) {
  const std::size_t n = FrameCount(seconds, sampleRate);
  std::vector<float> s(n);
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Runs from 0 on the first frame to 1 on the last; a single frame would otherwise divide 0 by
    // 0.
    const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0;
    s[i] = amplitude * Envelope(i, n, sampleRate, 0.005f, 0.02f) * Osc(wave, phase);
    phase += (fromHz + (toHz - fromHz) * t) / sampleRate;  // integrate the frequency: no jumps in phase
  }
  return AudioClip::Create(std::move(name), std::move(s), 1, sampleRate);
}

std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float amplitude, std::uint32_t seed, float smoothing,
                                 float decay, int sampleRate) {
  const std::size_t n = FrameCount(seconds, sampleRate);
  std::vector<float> s(n);
  // Xorshift never leaves a zero state, so seed 0 is replaced and sounds the same as seed 1.
  std::uint32_t x = seed ? seed : 1;
  float y = 0;
  // Capped below 1 because at k = 1 the filter would ignore its input and y would stay 0.
  const float k = std::clamp(smoothing, 0.0f, 0.999f);
  for (std::size_t i = 0; i < n; ++i) {
    x ^= x << 13;  // xorshift32: the same noise for the same seed on every machine
    x ^= x >> 17;
    x ^= x << 5;
    const float white = static_cast<float>(x) / 2147483648.0f - 1.0f;
    y = k * y + (1 - k) * white;
    const float fade = decay > 0 ? std::exp(-decay * static_cast<float>(i) / static_cast<float>(sampleRate)) : 1.0f;
    s[i] = amplitude * fade * Envelope(i, n, sampleRate, 0.002f, 0.01f) * y;
  }
  return AudioClip::Create(std::move(name), std::move(s), 1, sampleRate);
}

std::shared_ptr<AudioClip> Constant(std::string name, float value, float seconds, int channels, int sampleRate) {
  // The max keeps a zero or negative channel count from corrupting the buffer size; Create then
  // refuses that count.
  std::vector<float> s(FrameCount(seconds, sampleRate) * static_cast<std::size_t>(std::max(1, channels)), value);
  return AudioClip::Create(std::move(name), std::move(s), channels, sampleRate);
}

}  // namespace audio_synth
}  // namespace engine
