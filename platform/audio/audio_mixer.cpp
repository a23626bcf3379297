/*
 * Plays clips from a fixed pool of voices and sums them into one stereo stream. Start fills a slot
 * and returns an id, which callers keep instead of a pointer because slots are reused. Mix and
 * Advance both move positions on and mark voices that reach their end; Stop only marks them too. A
 * marked voice holds its slot and clip until Collect clears it or Start takes it over. Mix
 * resamples each voice, then applies the master gain and the limiter to the sum.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Gain changes glide over about 5 ms so that volume steps do not click.
constexpr float kRampSeconds = 0.005f;

// Lands exactly on the target once within one step, so it cannot overshoot or oscillate. `step`
// must not be negative.
float Toward(float cur, float target, float step) {
  const float d = target - cur;
  return d > step ? cur + step : (d < -step ? cur - step : target);
}

// Many loud voices at once would sum past full scale and clip hard at the device: above
// the knee the output bends smoothly towards 1 instead. Below it the mix is untouched.
constexpr float kKnee = 0.85f;
constexpr float kReleaseSeconds = 0.12f;
// An input of 1.0 is (1 - 0.85) / 0.15 = 1 past the knee and gives 0.85 + 0.15 * tanh(1), about
// 0.964. The slope is 1 at the knee, so the curve joins without a corner.
float Limit(float x) {
  const float a = std::abs(x);
  if (a <= kKnee) return x;
  const float over = (a - kKnee) / (1 - kKnee);
  return std::copysign(kKnee + (1 - kKnee) * std::tanh(over), x);
}
}  // namespace

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate), voices_(kMaxVoices) {}

std::uint32_t AudioMixer::Start(std::shared_ptr<const AudioClip> clip, std::uint32_t owner, bool oneShot, float gainL,
                                float gainR, float pitch, bool loop, double startFrame, float scale) {
  // An empty clip must not get a voice: looping it would take fmod by a length of 0.
  if (!clip || clip->samples() == 0) return 0;
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (!v.id) { slot = &v; break; }
  if (!slot) {
    // Full: take the one-shot nearest its end before anything else.
    Voice* best = nullptr;
    double bestLeft = 0;
    for (Voice& v : voices_) {
      if (!v.oneShot && !v.finished) continue;
      // Counted in clip frames: a 1000-frame clip at 900 has 100 left. A finished voice counts as
      // -1 and so goes ahead of a one-shot still playing.
      const double left = v.finished ? -1 : v.clip->samples() - v.position;
      if (!best || left < bestLeft) { best = &v; bestLeft = left; }
    }
    if (!best) return 0;
    slot = best;
  }
  *slot = Voice{};
  slot->clip = std::move(clip);
  slot->position = std::clamp(startFrame, 0.0, static_cast<double>(slot->clip->samples()));
  slot->scale = scale;
  slot->gainL = slot->curL = gainL * scale;  // no fade-in: the clip starts as authored
  slot->gainR = slot->curR = gainR * scale;
  slot->pitch = pitch;
  slot->loop = loop;
  slot->owner = owner;
  slot->oneShot = oneShot;
  slot->id = nextId_++;
  // Skips 0 when the counter wraps, since 0 marks a free slot and a failed Start.
  if (nextId_ == 0) nextId_ = 1;
  return slot->id;
}

AudioMixer::Voice* AudioMixer::Find(std::uint32_t id) {
  // Free slots have id 0, so without this test a search for 0 would return one of them.
  if (!id) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(std::uint32_t id) const {
  return const_cast<AudioMixer*>(this)->Find(id);
}

void AudioMixer::Stop(std::uint32_t id) {
  if (Voice* v = Find(id)) v->finished = true;
}

void AudioMixer::StopOwner(std::uint32_t owner) {
  for (Voice& v : voices_)
    if (v.id && v.owner == owner) v.finished = true;
}

void AudioMixer::Collect() {
  for (Voice& v : voices_)
    if (v.id && v.finished) v = Voice{};
}

void AudioMixer::Mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(std::max(0, frames)));
  if (frames <= 0) return;
  // The step per output frame: 1/240 at 48000 Hz, so a gain change from 0 to 1 takes 240 frames.
  const float ramp = 1.0f / (kRampSeconds * static_cast<float>(sampleRate_));
  for (Voice& v : voices_) {
    if (!v.id || v.finished || v.paused) continue;
    const AudioClip& c = *v.clip;
    const float* data = c.data().data();
    const int ch = c.channels();
    const auto length = static_cast<double>(c.samples());
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 moves 0.91875 at 48000 Hz. At pitch
    // 0 the voice is silent and keeps its place.
    const double step = static_cast<double>(v.pitch) * c.frequency() / sampleRate_;
    if (step <= 0) continue;
    double pos = v.position;
    float gl = v.curL, gr = v.curR;
    for (int f = 0; f < frames; ++f) {
      if (pos >= length) {
        if (!v.loop) { v.finished = true; break; }
        // fmod keeps the fraction, so 1000.4 in a 1000-frame loop continues at 0.4 and the loop
        // stays in time.
        pos = std::fmod(pos, length);
      }
      const auto i0 = static_cast<std::size_t>(pos);
      const float frac = static_cast<float>(pos - static_cast<double>(i0));
      std::size_t i1 = i0 + 1;
      const bool atEnd = i1 >= static_cast<std::size_t>(length);
      // The last frame has no successor: a loop blends into frame 0, a single play into silence.
      if (atEnd) i1 = 0;
      float l, r;
      if (ch == 1) {
        const float a = data[i0], b = atEnd && !v.loop ? 0.0f : data[i1];
        l = r = a + (b - a) * frac;
      } else {
        const float al = data[2 * i0], ar = data[2 * i0 + 1];
        const float bl = atEnd && !v.loop ? 0.0f : data[2 * i1], br = atEnd && !v.loop ? 0.0f : data[2 * i1 + 1];
        l = al + (bl - al) * frac;
        r = ar + (br - ar) * frac;
      }
      gl = Toward(gl, v.gainL, ramp);
      gr = Toward(gr, v.gainR, ramp);
      out[2 * f] += l * gl;
      out[2 * f + 1] += r * gr;
      pos += step;
    }
    if (!v.finished && !v.loop && pos >= length) v.finished = true;
    v.position = v.finished ? length : pos;
    v.curL = gl;
    v.curR = gr;
  }
  // The limiter's curve follows the level's envelope (at once up, slowly down) rather than
  // each sample: a pile of explosions gets quieter as a whole instead of squared off.
  const float release = std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(sampleRate_)));
  float m = curMaster_, env = env_;
  for (int f = 0; f < frames; ++f) {
    m = Toward(m, master_, ramp);
    const float l = out[2 * f] * m, r = out[2 * f + 1] * m;
    env = std::max(std::max(std::abs(l), std::abs(r)), env * release);
    // Both channels share one gain, which keeps the stereo balance. An envelope of 2.0 gives about
    // 0.5, so a sample of 0.5 in the same passage drops to 0.25.
    const float g = env > kKnee ? Limit(env) / env : 1.0f;
    out[2 * f] = l * g;
    out[2 * f + 1] = r * g;
  }
  curMaster_ = m;
  env_ = env;
}

void AudioMixer::Advance(double seconds) {
  if (seconds <= 0) return;
  for (Voice& v : voices_) {
    if (!v.id || v.finished || v.paused) continue;
    const auto length = static_cast<double>(v.clip->samples());
    v.position += seconds * v.pitch * v.clip->frequency();
    if (v.position >= length) {
      if (v.loop) v.position = std::fmod(v.position, length);
      else { v.position = length; v.finished = true; }
    }
    // Nothing was heard, so gains jump to their targets instead of gliding when mixing resumes.
    v.curL = v.gainL;
    v.curR = v.gainR;
  }
  curMaster_ = master_;
}

}  // namespace engine
