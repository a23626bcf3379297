/*
 * Synthesises music, loops and effects from oscillators, filtered noise and envelopes instead of
 * loading recordings. A table pairs a name, kind and peak level with a function that returns the
 * samples. StartSounds renders the table on a background thread, which shares the work with a
 * small pool; RegisterSounds waits for it and turns the buffers into engine clips, once. Find and
 * Clip go through RegisterSounds, so the first lookup may block, while Synthesize renders one
 * entry on the spot. A mutex-guarded state records what has been started and registered.
 */
#include "content/audio/sound_bank.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/audio/clip_library.h"
#include "platform/core/log.h"

namespace content::audio {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(kSampleRate);

using Buffer = std::vector<float>;

// At least one frame, even for zero seconds, so buffers sized with it are not empty and fade
// lengths can be divided by.
int Frames(float seconds) { return std::max(1, static_cast<int>(std::lround(seconds * kRate))); }

// ---- building blocks --------------------------------------------------------------------

struct Rng {
  // Must not start at zero: the shifts and xors would keep it there and Next would return -1 for
  // ever. The same seed gives the same noise on each run.
  std::uint32_t s;
  float Next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the low 24 bits onto -1 up to just under 1: 0 gives -1 and 0x800000 gives 0.
    return static_cast<float>(s & 0xFFFFFF) / static_cast<float>(0x800000) - 1.0f;
  }
};

float Osc(float phase, int wave) {  // phase in cycles
  // Keeps the fractional part, so callers may let a phase grow past 1 without wrapping it
  // themselves.
  const float p = phase - std::floor(phase);
  switch (wave) {
    case 0: return std::sin(2 * kPi * p);
    case 1: return p < 0.5f ? 1.0f : -1.0f;                    // square
    case 2: return 2 * p - 1;                                    // saw
    default: return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;            // triangle
  }
}
enum Wave { kSine = 0, kSquare = 1, kSaw = 2, kTriangle = 3 };

// A one-pole low-pass; `cut` in Hz.
struct LowPass {
  float y = 0, a;
  // The share of the gap to the input that is closed per sample. It stays between 0 and 1 for a
  // positive cut, so the filter cannot overshoot.
  explicit LowPass(float cut) : a(1 - std::exp(-2 * kPi * cut / kRate)) {}
  float operator()(float x) { return y += a * (x - y); }
  // Leaves y alone, so the cut can be swept sample by sample without a jump in the output.
  void SetCut(float cut) { a = 1 - std::exp(-2 * kPi * cut / kRate); }
};
struct HighPass {
  LowPass lp;
  explicit HighPass(float cut) : lp(cut) {}
  // What the low-pass lets through is taken away, which leaves the part above the cut.
  float operator()(float x) { return x - lp(x); }
};

// Attack, then exponential decay to silence by the end.
float Env(float t, float attack, float decayRate) {
  // An attack of zero skips this branch for t >= 0, so there is no division by zero.
  if (t < attack) return t / attack;
  // The rate is per second: at 9, a third of a second after the attack leaves exp(-3), about 5
  // percent. One-shots rely on a closing fade for the rest.
  return std::exp(-(t - attack) * decayRate);
}

// Adds `src` into `dst` at `at` frames; with `wrap` what runs past the end comes in at the
// start, which makes a seamless loop of a bar-aligned pattern.
void AddAt(Buffer& dst, const Buffer& src, int at, float gain, bool wrap) {
  const int n = static_cast<int>(dst.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    // `at` must not be negative: there is no lower bound check before the index is used.
    int k = at + static_cast<int>(i);
    if (k >= n) {
      if (!wrap) break;
      // A modulo rather than one subtraction, so a source longer than the whole loop wraps as many
      // times as it needs.
      k %= n;
    }
    dst[static_cast<std::size_t>(k)] += src[i] * gain;
  }
}

// Scales to `peak` (the loudest sample); silence stays silence.
void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float x : b) m = std::max(m, std::abs(x));
  // Also keeps the division below away from zero.
  if (m < 1e-9f) return;
  const float g = peak / m;
  for (float& x : b) x *= g;
}

// Short fades so a one-shot starts and stops without a click.
void FadeEnds(Buffer& b, float in = 0.003f, float out = 0.02f) {
  const int n = static_cast<int>(b.size());
  // Both fades are cut to the buffer's length. In a very short buffer they overlap and multiply.
  const int fi = std::min(n, Frames(in)), fo = std::min(n, Frames(out));
  for (int i = 0; i < fi; ++i) b[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(fi);
  // Counts back from the end, so the last sample is multiplied by 0 just as the first one is.
  for (int i = 0; i < fo; ++i) b[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fo);
}

// Blends the tail past `length` frames back over the start: a sustained sound made a bit
// longer than the loop becomes seamless at the loop point.
Buffer LoopFrom(const Buffer& b, int length) {
  // The buffer must hold at least `length` frames; the surplus sets the length of the blend.
  Buffer out(b.begin(), b.begin() + length);
  const int xf = static_cast<int>(b.size()) - length;
  for (int i = 0; i < xf; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(xf);
    // At i = 0 the result is b[length], the sample that follows b[length - 1] at the end of the
    // loop, so the jump back is continuous. By the end of the blend the original start has taken
    // over.
    out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)] * t + b[static_cast<std::size_t>(length + i)] * (1 - t);
  }
  return out;
}

// Equal temperament: note 69 is 440 Hz and 12 semitones double the frequency, so 57 gives 220 Hz.
float Midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// ---- instruments (one note each) --------------------------------------------------------

Buffer Kick(float seconds = 0.35f) {
  Buffer b(static_cast<std::size_t>(Frames(seconds)));
  float ph = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The pitch drops from 158 Hz towards 48 Hz. Adding up the phase keeps the wave continuous
    // while the frequency changes; sin(2 * pi * f * t) with a moving f would not follow that
    // pitch.
    ph += (48 + 110 * std::exp(-t * 30)) / kRate;
    b[i] = std::sin(2 * kPi * ph) * Env(t, 0.002f, 9);
  }
  return b;
}

Buffer Snare(std::uint32_t seed, float seconds = 0.22f) {
  Buffer b(static_cast<std::size_t>(Frames(seconds)));
  Rng r{seed};
  HighPass hp(900);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // High-passed noise for the rattle and a 190 Hz sine for the body share one envelope.
    b[i] = (hp(r.Next()) * 0.8f + std::sin(2 * kPi * 190 * t) * 0.4f) * Env(t, 0.001f, 18);
  }
  return b;
}

Buffer Hat(std::uint32_t seed, float seconds = 0.06f) {
  Buffer b(static_cast<std::size_t>(Frames(seconds)));
  Rng r{seed};
  HighPass hp(5000);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // With a decay rate of 60 the hiss is down to about 37 percent some 17 ms after the attack.
    b[i] = hp(r.Next()) * Env(t, 0.001f, 60);
  }
  return b;
}

// One note from one oscillator, or two when `detune` is not 0. The second runs at hz * (1 +
// detune): 0.004 thickens the tone with slow beating, and 0.4983 places it a fifth above, since
// 2^(7/12) is about 1.4983.
Buffer Note(float hz, float seconds, int wave, float cut, float decay, float attack = 0.005f, float detune = 0) {
  const int n = Frames(seconds);
  Buffer b(static_cast<std::size_t>(n));
  LowPass lp(cut);
  // Phases and the decay advance by steps: no transcendental call per sample (the music
  // is thousands of these notes, made while the first scene waits).
  const float dp = hz / kRate, dp2 = hz * (1 + detune) / kRate;
  // The decay per sample; multiplying by it repeatedly equals one exp of the elapsed time.
  const float fall = std::exp(-decay / kRate);
  const int attackFrames = std::max(1, static_cast<int>(attack * kRate));
  const int releaseFrames = std::max(1, Frames(0.015f));
  float p = 0, p2 = 0, env = 1;
  for (int i = 0; i < n; ++i) {
    float sample = Osc(p, wave);
    if (detune != 0) sample = 0.5f * (sample + Osc(p2, wave));
    p += dp;
    p2 += dp2;
    // One subtraction is enough because the step stays below 1 as long as the frequency is under
    // the sample rate.
    if (p >= 1) p -= 1;
    if (p2 >= 1) p2 -= 1;
    float e;
    if (i < attackFrames) {
      e = static_cast<float>(i) / static_cast<float>(attackFrames);
    } else {
      e = env;
      // The decay starts after the attack, so the note leaves the ramp at full level whatever the
      // attack's length.
      env *= fall;
    }
    // A release over the last 15 ms so notes end cleanly.
    const int left = n - i;
    if (left < releaseFrames) e *= static_cast<float>(left) / static_cast<float>(releaseFrames);
    // The envelope comes after the filter, so the filter's lag cannot smear the release past the
    // note's end.
    b[static_cast<std::size_t>(i)] = lp(sample) * e;
  }
  return b;
}

// ---- music ------------------------------------------------------------------------------

struct Song {
  // Beats per minute; it divides in Music and so must be above zero.
  float bpm;
  int root;                 // MIDI note of the key
  std::vector<int> chords;  // one per bar: semitones above the root
  bool minor;
  int bassWave, leadWave;
  float leadCut;
  int hatsPerBeat;          // 0 none, 1, 2
  bool halfTimeSnare;       // heavy feel: snare on 3 only
  float drive;              // engine-like drone under the music (0 none)
  std::uint32_t seed;
};

// Renders the whole song as one loop of four beats per chord. Notes and drums are added with wrap
// on, so a tail that rings past the last bar sounds at the start of the first. Levels are not
// limited here: Render scales the finished mix to the entry's peak.
Buffer Music(const Song& s) {
  const float beat = 60.0f / s.bpm;
  const int bars = static_cast<int>(s.chords.size());
  const int beats = bars * 4;
  // At 124 beats a minute a beat is 0.484 s, so four chords make 16 beats or about 7.74 s.
  const int length = Frames(beat * static_cast<float>(beats));
  Buffer out(static_cast<std::size_t>(length), 0.0f);
  // Rounds by itself instead of using Frames, because beat 0 has to land on frame 0 and Frames
  // gives at least 1. Rounding from the absolute beat also stops errors from adding up over the
  // bars.
  auto at = [&](float beatPos) { return static_cast<int>(std::lround(beatPos * beat * kRate)); };
  const int third = s.minor ? 3 : 4;
  // The drums are rendered once and reused for all the bars; separate seeds keep their noise from
  // being identical.
  const Buffer kick = Kick(), hatA = Hat(s.seed), hatB = Hat(s.seed + 7, 0.04f);
  const Buffer snare = Snare(s.seed + 3);
  for (int bar = 0; bar < bars; ++bar) {
    const int chord = s.root + s.chords[static_cast<std::size_t>(bar)];
    for (int q = 0; q < 4; ++q) {
      const float p = static_cast<float>(bar * 4 + q);
      // Drums.
      if (!s.halfTimeSnare || q == 0) AddAt(out, kick, at(p), 0.9f, true);
      // Normally the snare falls on the second and fourth beat, in half time on the third alone,
      // counting q from 0.
      if (s.halfTimeSnare ? q == 2 : (q == 1 || q == 3)) AddAt(out, snare, at(p), 0.45f, true);
      // Two hats fall at 0 and 0.5 of the beat, the second with the shorter sound. With 0 the loop
      // does not run, so the division inside is not reached.
      for (int h = 0; h < s.hatsPerBeat; ++h)
        AddAt(out, h ? hatB : hatA, at(p + static_cast<float>(h) / static_cast<float>(s.hatsPerBeat)), 0.18f, true);
      // Bass: the chord root on eighths, an octave jump on the offbeat.
      for (int e = 0; e < 2; ++e) {
        // Two octaves below the chord: for chord 45 the pair is notes 21 and 33, that is 27.5 Hz
        // and 55 Hz.
        const int n = chord - 24 + (e ? 12 : 0);
        // Slightly shorter than the half beat between notes, which leaves a small gap before the
        // next one.
        AddAt(out, Note(Midi(n), beat * 0.48f, s.bassWave, 600, 4), at(p + 0.5f * static_cast<float>(e)), 0.45f, true);
      }
    }
    // Lead: an arpeggio over the chord in sixteenths, a pattern that turns each bar.
    const int tones[4] = {0, third, 7, 12};
    for (int k = 0; k < 16; ++k) {
      // Bar 0 rests on steps 2, 5, 8, 11 and 14, bar 1 on 1, 4, 7, 10 and 13, so the gaps shift
      // from bar to bar.
      if ((k + bar) % 3 == 2) continue;  // rests give it shape
      // Even bars take the four tones upwards. Odd bars multiply the step by 3, which gives
      // indices 0, 3, 2, 1 and runs them downwards.
      const int n = chord + 12 + tones[(k * (bar % 2 ? 3 : 1)) % 4];
      AddAt(out, Note(Midi(n), beat * 0.22f, s.leadWave, s.leadCut, 9, 0.004f, 0.004f),
            at(static_cast<float>(bar * 4) + static_cast<float>(k) * 0.25f), 0.16f, true);
    }
    // A soft pad holds the chord under everything.
    // (root and fifth from one note's two oscillators: the pads are most of the music's cost)
    AddAt(out, Note(Midi(chord), beat * 4, kTriangle, 1200, 0.4f, 0.25f, 0.4983f), at(static_cast<float>(bar * 4)),
          0.12f, true);
  }
  if (s.drive > 0) {
    // A motor drone: a low saw with firing pulses, loop-periodic (whole cycles over the loop).
    const float cycles = std::round(38.0f * static_cast<float>(length) / kRate);
    // Stays close to 38 Hz. At 138 beats a minute four bars last 6.957 s, so 264.3 cycles round to
    // 264 and the pitch becomes 37.95 Hz.
    const float hz = cycles * kRate / static_cast<float>(length);
    LowPass lp(320);
    float warm = 0;
    for (int pass = 0; pass < 2; ++pass)  // the first pass settles the filter
      for (int i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float v = lp(Osc(hz * t, kSaw) * (0.6f + 0.4f * Osc(hz * 0.5f * t, kSine)));
        // Written on the second pass alone. By then the filter holds the state left by the loop's
        // last sample, the same state it has when playback jumps back.
        if (pass) out[static_cast<std::size_t>(i)] += v * s.drive;
        warm = v;
      }
    (void)warm;
  }
  return out;
}

// ---- effects ----------------------------------------------------------------------------

Buffer Explosion(std::uint32_t seed, float seconds) {
  Buffer b(static_cast<std::size_t>(Frames(seconds)));
  Rng r{seed};
  LowPass lp(2400), lp2(400);
  float ph = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The noise darkens as it fades: the cut falls from 3200 Hz towards 200 Hz.
    lp.SetCut(200 + 3000 * std::exp(-t * 6));
    // One draw feeds both filters, so the crack and the rumble are two bands of the same noise.
    const float n = r.Next();
    const float rumble = lp2(n) * 2.5f * Env(t, 0.01f, 2.2f);
    ph += (38 + 80 * std::exp(-t * 12)) / kRate;
    const float thump = std::sin(2 * kPi * ph) * Env(t, 0.003f, 5);
    // tanh bends the sum into -1..1, which adds grit to the loud start and lets the quiet tail
    // through nearly unchanged.
    b[i] = std::tanh(1.6f * (lp(n) * Env(t, 0.002f, 3.5f) + rumble + thump));
  }
  FadeEnds(b);
  return b;
}

Buffer Laser() {
  const float seconds = 0.28f;
  Buffer b(static_cast<std::size_t>(Frames(seconds)));
  float ph = 0, ph2 = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // A fast drop from 2200 Hz towards 300 Hz. The second voice follows it at 1.5 times the
    // frequency.
    const float f = 300 + 1900 * std::exp(-t * 16);
    ph += f / kRate;
    ph2 += f * 1.5f / kRate;
    b[i] = (0.6f * Osc(ph, kSquare) + 0.4f * std::sin(2 * kPi * ph2)) * Env(t, 0.002f, 11);
  }
  // Applied to the finished mix to soften the square wave's edges.
  LowPass lp(5000);
  for (float& x : b) x = lp(x);
  FadeEnds(b);
  return b;
}

Buffer Minigun() {
  // One second of fire at 20 rounds a second, a whole number of rounds: it loops.
  const int length = Frames(1.0f);
  Buffer out(static_cast<std::size_t>(length), 0.0f);
  for (int k = 0; k < 20; ++k) {
    // Rounds are 50 ms apart and last 70 ms, so neighbours overlap and the last one wraps into the
    // start.
    Buffer shot(static_cast<std::size_t>(Frames(0.07f)));
    // A seed per round, so the burst does not repeat one identical shot.
    Rng r{1234u + static_cast<std::uint32_t>(k) * 17u};
    LowPass lp(3000);
    for (std::size_t i = 0; i < shot.size(); ++i) {
      const float t = static_cast<float>(i) / kRate;
      shot[i] = (lp(r.Next()) * 1.4f + std::sin(2 * kPi * 140 * t) * 0.8f) * Env(t, 0.0008f, 70);
    }
    // Multiplying before dividing spreads the rounding evenly over the rounds. The level cycles
    // through 0.8, 0.9 and 1.0.
    AddAt(out, shot, length * k / 20, 0.8f + 0.2f * static_cast<float>(k % 3) / 2, true);
  }
  // The barrel motor: whole cycles over the second so the loop point is clean.
  for (int i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Both frequencies must stay whole numbers of hertz for the one-second loop to close.
    out[static_cast<std::size_t>(i)] += 0.12f * Osc(180 * t, kSaw) + 0.05f * std::sin(2 * kPi * 720 * t);
  }
  return out;
}

Buffer Rocket() {
  const float seconds = 1.3f;
  Buffer b(static_cast<std::size_t>(Frames(seconds)));
  Rng r{99};
  LowPass lp(800);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The noise opens from 500 Hz to 3000 Hz during the first third of a second, then stays there.
    lp.SetCut(500 + 2500 * std::min(1.0f, t * 3));
    const float env = std::min(1.0f, t / 0.05f) * std::exp(-t * 1.8f);
    // The phase (70 + 40t) * t has the slope 70 + 80t, so the drone climbs from 70 Hz to about 174
    // Hz at the end.
    b[i] = (lp(r.Next()) * 1.5f + 0.25f * Osc((70 + 40 * t) * t, kSaw)) * env;
  }
  FadeEnds(b);
  return b;
}

Buffer Roar(float baseHz, float seconds, std::uint32_t seed) {
  Buffer b(static_cast<std::size_t>(Frames(seconds)));
  Rng r{seed};
  LowPass lp(900), breath(1500);
  float ph = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float shape = std::sin(kPi * std::min(1.0f, t / seconds));  // swells and fades
    // For a base of 95 Hz the voice swells to about 128 Hz in the middle and falls back, with a 7
    // Hz wobble and a little random roughness on top.
    const float f = baseHz * (1 + 0.35f * shape + 0.06f * std::sin(2 * kPi * 7 * t)) + 8 * r.Next();
    ph += f / kRate;
    // The ratio 2.01 is slightly off an octave, so the voices beat against each other. `ph` has to
    // stay unwrapped: dropping whole cycles would make the second voice jump.
    const float voice = lp(Osc(ph, kSaw) + 0.5f * Osc(ph * 2.01f, kSaw));
    b[i] = std::tanh(2.5f * (voice + 0.5f * breath(r.Next()))) * shape * (0.7f + 0.3f * shape);
  }
  FadeEnds(b, 0.02f, 0.05f);
  return b;
}

Buffer Siren() {
  // A wail up and down once every two seconds: one full cycle, so it loops.
  const float seconds = 2.0f;
  const int length = Frames(seconds);
  Buffer out(static_cast<std::size_t>(length));
  float ph = 0;
  for (int i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Sweeps between 570 Hz and 1330 Hz.
    const float f = 950 + 380 * std::sin(2 * kPi * t / seconds);
    ph += f / kRate;
    out[static_cast<std::size_t>(i)] = 0.7f * std::sin(2 * kPi * ph) + 0.3f * Osc(ph, kTriangle);
  }
  // The phase does not come back to zero exactly: blend a little across the loop point.
  const int xf = Frames(0.01f);
  // Fades both ends to zero over 10 ms, so the loop point meets in silence: a tiny dip takes the
  // place of a jump.
  for (int i = 0; i < xf; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(xf);
    out[static_cast<std::size_t>(i)] *= w;
    out[static_cast<std::size_t>(length - 1 - i)] *= w;
  }
  return out;
}

Buffer Engine(float idleHz, float seconds, float grit, std::uint32_t seed) {
  const int length = Frames(seconds);
  // Rounding moves the pitch slightly if idleHz * seconds is not whole; 42 Hz over one second
  // stays at 42.
  const float cycles = std::round(idleHz * seconds);
  const float hz = cycles / seconds;  // whole cycles over the loop
  Buffer out(static_cast<std::size_t>(length));
  Rng r{seed};
  LowPass lp(420), np(200);
  for (int pass = 0; pass < 2; ++pass)  // the first pass settles the filters
    for (int i = 0; i < length; ++i) {
      const float t = static_cast<float>(i) / kRate;
      // The level swings between 0.1 and 1.0 at half the motor's frequency, which gives the uneven
      // throb of firing.
      const float firing = 0.55f + 0.45f * Osc(hz * 0.5f * t, kSine);
      // `grit` sets how much low noise is mixed in: 0.25 leaves the tone in front, 1.2 pushes it
      // towards a rush of air.
      const float v = lp(Osc(hz * t, kSaw) * firing + 0.35f * Osc(hz * 2 * t, kSquare)) + grit * np(r.Next());
      if (pass) out[static_cast<std::size_t>(i)] = v;
    }
  return out;
}

Buffer Step(std::uint32_t seed) {
  Buffer b(static_cast<std::size_t>(Frames(0.32f)));
  Rng r{seed};
  LowPass lp(260);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The factor 4 makes up for the level that noise loses in a 260 Hz low-pass.
    const float thud = lp(r.Next()) * 4 * Env(t, 0.002f, 22) + std::sin(2 * kPi * 70 * t) * Env(t, 0.002f, 18);
    // A metal foot: a few inharmonic partials ringing briefly.
    const float clank = (std::sin(2 * kPi * 430 * t) + 0.6f * std::sin(2 * kPi * 1130 * t) +
                         0.35f * std::sin(2 * kPi * 1770 * t)) * Env(t, 0.001f, 28);
    b[i] = thud + 0.35f * clank;
  }
  FadeEnds(b);
  return b;
}

Buffer Squeal() {
  const int length = Frames(1.0f);
  // The extra 0.1 s is the tail that LoopFrom blends over the start; without it there would be
  // nothing to blend.
  Buffer b(static_cast<std::size_t>(length + Frames(0.1f)));
  float ph = 0;
  Rng r{5};
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    ph += (1750 + 120 * std::sin(2 * kPi * 5 * t) + 40 * r.Next()) / kRate;
    b[i] = 0.6f * std::sin(2 * kPi * ph) + 0.25f * std::sin(2 * kPi * ph * 2.03f);
  }
  return LoopFrom(b, length);
}

Buffer Click() {
  Buffer b(static_cast<std::size_t>(Frames(0.06f)));
  Rng r{11};
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The tone carries the click while the noise, at a decay rate of 400, is gone within a few
    // milliseconds and just marks the contact.
    b[i] = std::sin(2 * kPi * 1250 * t) * Env(t, 0.0005f, 80) + 0.4f * r.Next() * Env(t, 0.0002f, 400);
  }
  // Shorter fades than the defaults, whose 20 ms at the end would take a third of this 60 ms
  // sound.
  FadeEnds(b, 0.0005f, 0.01f);
  return b;
}

Buffer Chime(const std::vector<int>& notes, float step, float ring) {
  // Notes start `step` apart and ring on over each other. Two notes at 0.07 s with a 0.35 s ring
  // get 0.49 s, and the last one ends at about 0.42 s.
  Buffer out(static_cast<std::size_t>(Frames(step * static_cast<float>(notes.size()) + ring)), 0.0f);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const float hz = Midi(notes[k]);
    Buffer n(static_cast<std::size_t>(Frames(ring)));
    for (std::size_t i = 0; i < n.size(); ++i) {
      const float t = static_cast<float>(i) / kRate;
      n[i] = (std::sin(2 * kPi * hz * t) + 0.3f * std::sin(2 * kPi * hz * 2 * t) + 0.15f * Osc(hz * t, kSquare)) *
             Env(t, 0.002f, 6);
    }
    AddAt(out, n, Frames(step * static_cast<float>(k)), 1, false);
  }
  FadeEnds(out);
  return out;
}

Buffer Melody(const std::vector<int>& notes, float step, int wave, float hold) {
  Buffer out(static_cast<std::size_t>(Frames(step * static_cast<float>(notes.size()) + hold)), 0.0f);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    // The last note is held for `hold` seconds and decays at half the rate; the others run a tenth
    // past their step so the line sounds joined.
    const bool last = k + 1 == notes.size();
    AddAt(out, Note(Midi(notes[k]), last ? hold : step * 1.1f, wave, 2500, last ? 1.5f : 3, 0.01f, 0.003f),
          Frames(step * static_cast<float>(k)), 1, false);
  }
  FadeEnds(out);
  return out;
}

Buffer Whoosh(float seconds, float from, float to, std::uint32_t seed) {
  Buffer b(static_cast<std::size_t>(Frames(seconds)));
  Rng r{seed};
  LowPass lp(from);
  HighPass hp(150);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float u = t / seconds;
    lp.SetCut(from + (to - from) * u);
    // The sine is 0 at both ends and highest halfway, so the sweep swells and passes.
    b[i] = hp(lp(r.Next())) * std::sin(kPi * u);
  }
  FadeEnds(b);
  return b;
}

Buffer Zap(std::uint32_t seed) {
  Buffer b(static_cast<std::size_t>(Frames(0.9f)));
  Rng r{seed};
  float ph = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    ph += (220 + 60 * r.Next() + 900 * std::exp(-t * 5)) / kRate;
    // About 7 percent of the samples exceed 0.93 and get a random spike; a second draw sets its
    // height.
    const float crackle = (std::abs(r.Next()) > 0.93f ? r.Next() : 0.0f);
    b[i] = (0.6f * Osc(ph, kSaw) + crackle) * Env(t, 0.004f, 3.5f);
  }
  FadeEnds(b);
  return b;
}

Buffer Servo() {
  // A form change: servos whirring up, then a heavy lock-in clunk.
  const float seconds = 1.5f;
  Buffer b(static_cast<std::size_t>(Frames(seconds)), 0.0f);
  float ph = 0;
  LowPass lp(1800);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Reaches 1 at 1.2 s, where sin(pi * u) is 0, so the whir is silent from then on.
    const float u = std::min(1.0f, t / 1.2f);
    ph += (160 + 520 * u + 30 * std::sin(2 * kPi * 9 * t)) / kRate;
    b[i] = lp(Osc(ph, kSquare)) * 0.35f * std::sin(kPi * u);
  }
  const Buffer clunk = Step(321);
  // Starts just before the whir dies and lasts 0.32 s, ending at 1.47 s, inside the 1.5 s buffer.
  AddAt(b, clunk, Frames(1.15f), 1.2f, false);
  FadeEnds(b);
  return b;
}

Buffer Horn() {
  Buffer b(static_cast<std::size_t>(Frames(0.6f)));
  LowPass lp(2200);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Rises over 20 ms and falls over the last 50 ms. The 0.6 here has to match the buffer's
    // length above.
    const float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (0.6f - t) / 0.05f);
    // Two square waves three semitones apart make the two-tone horn.
    b[i] = lp(0.5f * Osc(415 * t, kSquare) + 0.5f * Osc(349 * t, kSquare)) * std::max(0.0f, env);
  }
  return b;
}

// ---- the catalogue ----------------------------------------------------------------------

struct Entry {
  ClipInfo info;
  // Called from pool threads, possibly alongside other entries, so a maker must not touch shared
  // mutable state.
  std::function<Buffer()> make;
};

// Built on first use and not changed afterwards. Its order matters: RenderAll and RegisterSounds
// match samples to entries by index.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> e;
    auto add = [&](const char* name, Kind kind, float peak, const char* what, std::function<Buffer()> make) {
      e.push_back({{name, kind, peak, what}, std::move(make)});
    };
    // Music per form: robot on foot, the car, the launcher ("horse"), the space ship, the menu.
    add("robot", Kind::Music, 0.42f, "robot form music, driving and minor", [] {
      // Values follow Song's fields: tempo, root, chords per bar, minor, bass wave, lead wave,
      // lead cut, hats per beat, half-time snare, drone level, seed.
      return Music({124, 45, {0, 0, 3, -2}, true, kSaw, kSquare, 2600, 2, false, 0, 21});
    });
    add("car", Kind::Music, 0.42f, "car form music over an engine drone", [] {
      return Music({138, 40, {0, 5, 7, 5}, false, kSaw, kSaw, 3200, 2, false, 0.18f, 22});
    });
    add("horse", Kind::Music, 0.45f, "missile launcher music, heavy half-time", [] {
      return Music({96, 38, {0, 1, 0, -2}, true, kSquare, kSaw, 1800, 1, true, 0.22f, 23});
    });
    add("jet", Kind::Music, 0.40f, "space ship music, airy", [] {
      return Music({112, 50, {0, 7, 9, 5}, false, kTriangle, kTriangle, 4000, 2, false, 0, 24});
    });
    add("menu", Kind::Music, 0.38f, "menu music, calm", [] {
      return Music({100, 48, {0, 9, 5, 7}, false, kTriangle, kSine, 3000, 1, false, 0, 25});
    });
    // Motors and other loops.
    add("engine", Kind::Loop, 0.40f, "car engine, idle", [] { return Engine(42, 1.0f, 0.25f, 31); });
    add("truck", Kind::Loop, 0.42f, "heavy vehicle engine", [] { return Engine(28, 1.0f, 0.4f, 32); });
    add("thruster", Kind::Loop, 0.35f, "space ship thrust", [] { return Engine(55, 1.0f, 1.2f, 33); });
    add("minigun", Kind::Loop, 0.62f, "minigun fire, 20 rounds a second", Minigun);
    add("siren", Kind::Loop, 0.45f, "police siren wail", Siren);
    add("squeal", Kind::Loop, 0.38f, "tyre squeal under braking", Squeal);
    // Effects.
    add("boom", Kind::Effect, 0.88f, "explosion on an enemy kill", [] { return Explosion(41, 1.8f); });
    add("explosion", Kind::Effect, 0.85f, "a car or droid blowing up", [] { return Explosion(42, 2.2f); });
    add("laser", Kind::Effect, 0.55f, "laser shot", Laser);
    add("rocket", Kind::Effect, 0.62f, "rocket launch", Rocket);
    add("gunshot", Kind::Effect, 0.6f, "single gunshot", [] {
      Buffer b = Explosion(43, 0.25f);
      FadeEnds(b);
      return b;
    });
    add("roar", Kind::Effect, 0.8f, "dragon or dino roar", [] { return Roar(95, 2.2f, 51); });
    add("neigh", Kind::Effect, 0.7f, "the horse body's cry", [] { return Roar(260, 1.2f, 52); });
    add("step", Kind::Effect, 0.55f, "robot footstep", [] { return Step(61); });
    add("hoof", Kind::Effect, 0.5f, "a hoof on the road", [] {
      Buffer b = Step(64);
      // Cuts the 0.32 s step down to 0.18 s. The cut lands in the ringing part, so the ends are
      // faded again to avoid a click.
      b.resize(static_cast<std::size_t>(Frames(0.18f)));
      FadeEnds(b);
      return b;
    });
    add("hooves", Kind::Loop, 0.45f, "a gallop, four hooves a stride", [] {
      const int length = Frames(1.0f);
      Buffer out(static_cast<std::size_t>(length), 0.0f);
      Buffer hit = Step(65);
      hit.resize(static_cast<std::size_t>(Frames(0.15f)));
      FadeEnds(hit);
      // Two strides of half a second fill the loop; the last hit starts at 0.78 s and ends at 0.93
      // s.
      for (int stride = 0; stride < 2; ++stride)
        for (float at : {0.0f, 0.09f, 0.2f, 0.28f})
          AddAt(out, hit, Frames(0.5f * static_cast<float>(stride) + at), 1, true);
      return out;
    });
    add("transform", Kind::Effect, 0.6f, "form change servos and clunk", Servo);
    add("nitro", Kind::Effect, 0.6f, "nitro burst", [] { return Whoosh(1.0f, 800, 6000, 71); });
    add("boost", Kind::Effect, 0.55f, "space ship boost", [] { return Whoosh(0.8f, 400, 4000, 72); });
    add("horn", Kind::Effect, 0.45f, "car horn", Horn);
    add("hit", Kind::Effect, 0.55f, "a hit on the player", [] {
      Buffer b = Step(62);
      b.resize(static_cast<std::size_t>(Frames(0.15f)));
      FadeEnds(b);
      return b;
    });
    for (int p = 0; p < 5; ++p) {
      static const char* kNames[5] = {"power0", "power1", "power2", "power3", "power4"};
      static const char* kWhat[5] = {"super kick", "shock wave", "lightning", "fire burst", "ground slam"};
      // `p` is captured by value because the maker runs long after this loop has ended.
      add(kNames[p], Kind::Effect, 0.75f, kWhat[p], [p] {
        switch (p) {
          case 0: {
            Buffer b = Whoosh(0.6f, 500, 3500, 81);
            // The step would run to 0.67 s, but the buffer ends at 0.6 s and wrap is off, so its
            // tail is dropped.
            AddAt(b, Step(82), Frames(0.35f), 2, false);
            return b;
          }
          case 1: {
            Buffer b = Explosion(83, 1.4f);
            AddAt(b, Laser(), 0, 0.6f, false);
            return b;
          }
          case 2: return Zap(84);
          case 3: {
            Buffer b = Whoosh(1.2f, 300, 1500, 85);
            // The blast comes in 0.1 s after the whoosh and ends at 1.1 s, inside the 1.2 s
            // buffer.
            AddAt(b, Explosion(86, 1.0f), Frames(0.1f), 0.6f, false);
            return b;
          }
          default: {
            Buffer b = Explosion(87, 1.6f);
            AddAt(b, Kick(0.6f), 0, 1.5f, false);
            return b;
          }
        }
      });
    }
    // Pick-ups, outcomes and the interface.
    add("coin", Kind::Ui, 0.45f, "coin pick-up", [] { return Chime({83, 88}, 0.07f, 0.35f); });
    add("diamond", Kind::Ui, 0.45f, "diamond pick-up", [] { return Chime({88, 91, 95, 100}, 0.06f, 0.5f); });
    add("click", Kind::Ui, 0.45f, "button click", Click);
    add("victory", Kind::Effect, 0.6f, "level won fanfare", [] {
      return Melody({60, 64, 67, 72, 67, 72}, 0.16f, kSquare, 0.9f);
    });
    add("defeat", Kind::Effect, 0.6f, "level lost", [] { return Melody({62, 61, 60, 55}, 0.32f, kTriangle, 1.0f); });
    // The showroom's machines in the menu.
    add("CraneWinch", Kind::Effect, 0.5f, "crane winch in the showroom", [] {
      Buffer b = Servo();
      // Stops before the clunk at 1.15 s, so just the rising whir remains.
      b.resize(static_cast<std::size_t>(Frames(0.9f)));
      FadeEnds(b);
      return b;
    });
    add("TruckHorn", Kind::Effect, 0.45f, "truck horn in the showroom", Horn);
    add("MechStomp", Kind::Effect, 0.6f, "walking machine stomp", [] { return Step(63); });
    add("DroneBeep", Kind::Ui, 0.4f, "drone beep", [] { return Chime({93, 98}, 0.08f, 0.2f); });
    return e;
  }();
  return entries;
}

// The levelled samples of one entry: pure computation, safe to run on any thread.
Buffer Render(const Entry& e) {
  Buffer b = e.make();
  // Music and loops are left out: a fade would put a gap at their loop point.
  if (e.info.kind == Kind::Effect || e.info.kind == Kind::Ui) {
    // A one-shot ends in silence.
    FadeEnds(b, 0.001f, 0.01f);
  }
  // Comes after the fade, so the loudest sample that remains is the one that reaches the peak.
  Normalize(b, e.info.peak);
  return b;
}

// Clips are engine objects: made on the calling thread only.
std::shared_ptr<engine::AudioClip> Make(const Entry& e, Buffer samples) {
  return engine::AudioClip::Create(e.info.name, std::move(samples), 1, kSampleRate);
}

}  // namespace

// Copies the descriptions out of the entries once, in the same order, without starting any
// synthesis.
const std::vector<ClipInfo>& Catalogue() {
  static const std::vector<ClipInfo> infos = [] {
    std::vector<ClipInfo> v;
    for (const Entry& e : Entries()) v.push_back(e.info);
    return v;
  }();
  return infos;
}

namespace {

// The background synthesis: started once, its samples turned into clips by the first
// thread that needs them (clips are engine objects, so that is the main thread).
struct Synthesis {
  // Guards the flags and the worker handle. `samples` is filled by the worker without the lock and
  // must not be read before the join.
  std::mutex mutex;
  std::thread worker;
  std::vector<Buffer> samples;
  bool started = false;
  bool registered = false;
  ~Synthesis() {
    // Destroying a std::thread that is still joinable ends the program, so the join is required
    // here.
    if (worker.joinable()) worker.join();  // an early exit waits for the samples
  }
};

Synthesis& State() {
  (void)Entries();  // made first, so it outlives the worker's state
  // Local statics are destroyed in reverse order of construction, so the destructor joins the
  // worker while the entries it reads still exist.
  static Synthesis s;
  return s;
}

// Every entry's samples, made side by side: the time of the longest one only.
std::vector<Buffer> RenderAll() {
  const std::vector<Entry>& entries = Entries();
  // Sized before the threads start: they write to separate elements and nothing reallocates, so no
  // lock is needed.
  std::vector<Buffer> made(entries.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // fetch_add hands an index to one thread alone, and a thread that finishes early takes the
    // next entry. This balances long songs against short clicks.
    for (std::size_t i; (i = next.fetch_add(1)) < entries.size();) made[i] = Render(entries[i]);
  };
  // hardware_concurrency may return 0 when it cannot tell, hence the lower bound of 1.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread does a share of the work too.
  for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  // `work` refers to locals of this function, so the pool has to finish before it returns.
  for (std::thread& t : pool) t.join();
  return made;
}

}  // namespace

// Returns at once and may be called repeatedly; calling it early gives the synthesis a head start
// before the first lookup.
void StartSounds() {
  Synthesis& s = State();
  std::lock_guard lock(s.mutex);
  if (s.started) return;
  s.started = true;
  s.worker = std::thread([&s] { s.samples = RenderAll(); });
}

void RegisterSounds() {
  // Has to come before the lock: StartSounds takes the same mutex, which is not recursive, and
  // would deadlock.
  StartSounds();
  Synthesis& s = State();
  std::lock_guard lock(s.mutex);
  if (s.registered) return;
  // Waits for the rendering with the mutex held. The worker does not take that mutex, so it can
  // finish, while other callers queue until the clips are registered.
  if (s.worker.joinable()) s.worker.join();
  const std::vector<Entry>& entries = Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    engine::AudioClips::Register(Make(entries[i], std::move(s.samples[i])));
  s.samples.clear();
  // Set last, once the clips are in the library, so later calls return early.
  s.registered = true;
}

std::shared_ptr<engine::AudioClip> Find(std::string_view name) {
  RegisterSounds();  // a scene built before start-up registration still gets its sounds
  if (auto c = engine::AudioClips::Find(name)) return c;
  std::string lower(name);
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // Reached when the exact spelling is not found, so it helps with names stored in lower case.
  return engine::AudioClips::Find(lower);
}

// Like Find, but a missing name is logged as an error; callers still have to handle the null
// result.
std::shared_ptr<engine::AudioClip> Clip(std::string_view name) {
  if (auto c = Find(name)) return c;
  engine::Debug::LogError("audio: no clip named \"" + std::string(name) + "\"");
  return nullptr;
}

// Renders the entry afresh on the calling thread and does not register the result. The name must
// match exactly, and an unknown one gives null without a log message.
std::shared_ptr<engine::AudioClip> Synthesize(std::string_view name) {
  for (const Entry& e : Entries())
    if (name == e.info.name) return Make(e, Render(e));
  return nullptr;
}

}  // namespace content::audio
