// AudioClip: PCM sound as float samples in [-1, 1], interleaved by channel.
//
// Clips are immutable once made (the mixer reads them from the audio thread), shared
// through shared_ptr. They come from code (Create, the synthesizers below) or from 16-bit
// PCM WAV files; any other WAV encoding is refused with a message saying what it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/type_info.h"

namespace engine {

class AudioClip final : public Object {
  FS_OBJECT(AudioClip, Object)
  static constexpr int kMaxChannels = 2;

  // `samples` holds frames * channels values. Null, with a logged error, for channel
  // counts other than 1 and 2, a frequency outside 1..384000, or a sample count that is
  // not a whole number of frames.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency);

  // Null when the file cannot be used; `error` (and the log) then says why, naming the file.
  static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string* error = nullptr);
  static std::shared_ptr<AudioClip> LoadWavFromMemory(std::span<const std::uint8_t> bytes, std::string name,
                                                      std::string* error = nullptr);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Frames (samples per channel), as game engines count a clip's samples.
  int samples() const { return static_cast<int>(data_.size()) / channels_; }
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  const std::vector<float>& data() const { return data_; }
  // Copies out.size() values from frame `offsetFrames` on; false when that is past the end.
  bool GetData(std::span<float> out, int offsetFrames) const;

  AudioClip(std::string name, std::vector<float> data, int channels, int frequency);

 private:
  std::string name_;
  std::vector<float> data_;
  int channels_;
  int frequency_;
};

// Small sound generators for effects made in code.
namespace audio_synth {

enum class Wave { Sine, Square, Triangle, Saw };

// A mono tone with a short attack and release so it starts and ends without a click.
std::shared_ptr<AudioClip> Tone(std::string name, float frequency, float seconds, Wave wave = Wave::Sine,
                                float amplitude = 0.5f, int sampleRate = 44100, float attack = 0.005f,
                                float release = 0.02f);
// A tone gliding from one frequency to another (a zap, a rising chime).
std::shared_ptr<AudioClip> Sweep(std::string name, float fromHz, float toHz, float seconds, Wave wave = Wave::Sine,
                                 float amplitude = 0.5f, int sampleRate = 44100);
// White noise through a one-pole low-pass (smoothing 0 = raw, towards 1 = dull), fading
// out exponentially with `decay` per second (0 = none): hits, bursts, wind.
std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float amplitude = 0.5f, std::uint32_t seed = 1,
                                 float smoothing = 0, float decay = 0, int sampleRate = 44100);
// Constant value (tests and calibration).
std::shared_ptr<AudioClip> Constant(std::string name, float value, float seconds, int channels = 1,
                                    int sampleRate = 48000);

}  // namespace audio_synth
}  // namespace engine
