// The sound synthesizer and the game's recipes. Everything is deterministic: a recipe's noise
// comes from its own seed, so the same recipe always gives the same samples.
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace fw {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPiF = 3.14159265359f;

/// xorshift32: cheap and the same on every machine.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  /// Uniform in 0..1.
  float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform in -1..1.
  float Signed() { return Unit() * 2 - 1; }
};

/// A resonant state-variable filter (trapezoidal form): stays stable while its cutoff moves
/// every sample, which the sweeps need.
struct SvFilter {
  float ic1 = 0, ic2 = 0;
  float Run(Filter kind, float in, float cutoff, float q, float sampleRate) {
    cutoff = std::clamp(cutoff, 10.0f, sampleRate * 0.45f);
    float g = std::tan(kPiF * cutoff / sampleRate);
    float k = 1.0f / std::max(q, 0.05f);
    float a1 = 1.0f / (1.0f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    float v3 = in - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (kind) {
      case Filter::LowPass:
        return v2;
      case Filter::HighPass:
        return in - k * v1 - v2;
      case Filter::BandPass:
        return v1 * k;  // unity gain at the centre
      case Filter::None:
        break;
    }
    return in;
  }
};

/// Exponential glide from a to b as u goes 0..1 (linear when either end is not positive).
float Glide(float a, float b, float u) {
  if (a > 0 && b > 0) return a * std::pow(b / a, u);
  return a + (b - a) * u;
}

float Envelope(const SoundLayer& l, float t) {
  if (l.attack > 0 && t < l.attack) return t / l.attack;
  t -= std::max(l.attack, 0.0f);
  if (t < l.hold || l.decay <= 0) return 1;
  t -= l.hold;
  // exp(-6.9) is -60 dB: the level has died away after `decay` seconds.
  return l.sustain + (1 - l.sustain) * std::exp(-6.9f * t / l.decay);
}

float Gate(const SoundLayer& l, float t) {
  if (l.pulseRate <= 0 || l.pulseDepth <= 0) return 1;
  float phase = t * l.pulseRate;
  phase -= std::floor(phase);
  float duty = std::clamp(l.pulseDuty, 0.05f, 1.0f);
  float burst = phase < duty ? std::sin(kPiF * phase / duty) : 0;
  return 1 - l.pulseDepth + l.pulseDepth * burst;
}

struct Ping {
  float freq, phase, amp, fall;
};

void RenderLayer(const SoundLayer& l, std::vector<float>& out, int sampleRate, Noise& rng,
                 bool loop) {
  const float sr = float(sampleRate);
  const size_t start = size_t(std::max(l.delay, 0.0f) * sr);
  const size_t n = size_t(std::max(l.duration, 0.0f) * sr);
  if (out.size() < start + n) out.resize(start + n, 0.0f);
  const float glideTime = l.sweep > 0 ? l.sweep : std::max(l.duration, 1e-3f);
  // A one-shot layer fades over its last few milliseconds so it never ends in a click.
  const size_t tail = loop ? 0 : std::min(n, size_t(0.004f * sr));

  SvFilter filter;
  float phase = 0;
  float crack = 0, crackSign = 1;
  std::vector<Ping> pings;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / sr;
    float u = std::min(t / glideTime, 1.0f);
    float freq = Glide(l.freqStart, l.freqEnd, u);
    if (l.vibratoRate > 0) freq *= 1 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t);
    phase += freq / sr;
    phase -= std::floor(phase);

    float v = 0;
    switch (l.wave) {
      case Wave::Sine:
        v = std::sin(kTwoPi * phase);
        break;
      case Wave::Triangle:
        v = 4 * std::abs(phase - 0.5f) - 1;
        break;
      case Wave::Square:
        v = phase < 0.5f ? 1.0f : -1.0f;
        break;
      case Wave::Saw:
        v = 2 * phase - 1;
        break;
      case Wave::Noise:
        v = rng.Signed();
        break;
      case Wave::Crackle:
        if (rng.Unit() < l.density / sr) {
          crack = 0.5f + 0.5f * rng.Unit();
          crackSign = rng.Unit() < 0.5f ? -1.0f : 1.0f;
        }
        v = crack * crackSign * (0.6f + 0.4f * rng.Signed());
        crack *= 0.985f;
        break;
      case Wave::Pings:
        if (rng.Unit() < l.density / sr && pings.size() < 24) {
          float f =
              Glide(std::min(l.freqStart, l.freqEnd), std::max(l.freqStart, l.freqEnd), rng.Unit());
          float ring = 0.04f + 0.16f * rng.Unit();
          pings.push_back({f, 0, 0.3f + 0.7f * rng.Unit(), std::exp(-6.9f / (ring * sr))});
        }
        for (auto& p : pings) {
          p.phase += p.freq / sr;
          p.phase -= std::floor(p.phase);
          v += p.amp * std::sin(kTwoPi * p.phase);
          p.amp *= p.fall;
        }
        std::erase_if(pings, [](const Ping& p) { return p.amp < 1e-3f; });
        break;
    }
    if (l.filter != Filter::None)
      v = filter.Run(l.filter, v, Glide(l.cutoffStart, l.cutoffEnd, u), l.resonance, sr);
    float level = l.gain * Envelope(l, t) * Gate(l, t);
    if (tail > 0 && i + tail >= n) level *= float(n - i) / float(tail);
    out[start + i] += v * level;
  }
}

SoundLayer Tone(Wave w, float f0, float f1, float dur, float decay, float gain) {
  SoundLayer l;
  l.wave = w;
  l.freqStart = f0;
  l.freqEnd = f1;
  l.duration = dur;
  l.decay = decay;
  l.gain = gain;
  return l;
}

SoundLayer Shaped(SoundLayer l, Filter f, float c0, float c1, float q = 0.7f) {
  l.filter = f;
  l.cutoffStart = c0;
  l.cutoffEnd = c1;
  l.resonance = q;
  return l;
}

SoundLayer Timed(SoundLayer l, float delay, float attack, float hold = 0, float sweep = 0) {
  l.delay = delay;
  l.attack = attack;
  l.hold = hold;
  l.sweep = sweep;
  return l;
}

SoundLayer Pulsed(SoundLayer l, float rate, float duty, float depth) {
  l.pulseRate = rate;
  l.pulseDuty = duty;
  l.pulseDepth = depth;
  return l;
}

SoundLayer Dense(SoundLayer l, float density) {
  l.density = density;
  return l;
}

SoundLayer Wobble(SoundLayer l, float rate, float depth) {
  l.vibratoRate = rate;
  l.vibratoDepth = depth;
  return l;
}

// The menu and play music: four seconds at 120 beats a minute in A minor, a bouncing bass,
// an off-beat hat and a plucked hook, made to loop.
SoundRecipe MusicLoop() {
  using W = Wave;
  using F = Filter;
  SoundRecipe m{"music", {}, 0.6f, true, 32};
  constexpr float kBeat = 0.5f;
  const float bass[8] = {110.0f, 110.0f, 130.8f, 110.0f, 146.8f, 130.8f, 98.0f, 123.5f};
  for (int i = 0; i < 8; ++i) {
    m.layers.push_back(Timed(
        Shaped(Tone(W::Saw, bass[i], bass[i], 0.42f, 0.35f, 0.55f), F::LowPass, 900, 250, 1.1f),
        kBeat * float(i), 0.004f));
    m.layers.push_back(Timed(Tone(W::Sine, bass[i] * 0.5f, bass[i] * 0.5f, 0.3f, 0.25f, 0.45f),
                             kBeat * float(i), 0.003f));
    // The hat on the off-beat.
    m.layers.push_back(Shaped(
        Timed(Tone(W::Noise, 0, 0, 0.06f, 0.04f, 0.18f), kBeat * float(i) + kBeat * 0.5f, 0.001f),
        F::HighPass, 6000, 6000));
  }
  // The hook, in eighths; 0 is a rest.
  const float hook[16] = {440,    0, 523.3f, 587.3f, 0, 659.3f, 587.3f, 0,
                          523.3f, 0, 440,    392,    0, 440,    0,      0};
  for (int i = 0; i < 16; ++i) {
    if (hook[i] <= 0) continue;
    m.layers.push_back(Timed(Tone(W::Triangle, hook[i], hook[i], 0.22f, 0.18f, 0.32f),
                             kBeat * 0.5f * float(i), 0.003f));
    m.layers.push_back(Timed(Tone(W::Square, hook[i] * 2, hook[i] * 2, 0.08f, 0.06f, 0.05f),
                             kBeat * 0.5f * float(i), 0.002f));
  }
  // Silence to the end of the fourth second, so the loop is exactly eight beats long.
  m.layers.push_back(Timed(Tone(W::Sine, 0, 0, 4.0f, 0, 0), 0, 0.001f));
  return m;
}

std::vector<SoundRecipe> MakeRecipes() {
  using W = Wave;
  using F = Filter;
  std::vector<SoundRecipe> r;
  // A fist landing: a low sine that drops fast gives the weight, filtered noise the smack.
  r.push_back({"punch",
               {Timed(Tone(W::Sine, 140, 48, 0.35f, 0.28f, 1.0f), 0, 0.001f, 0, 0.12f),
                Timed(Shaped(Tone(W::Noise, 0, 0, 0.1f, 0.07f, 0.6f), F::LowPass, 2500, 400), 0,
                      0.0005f, 0, 0.06f),
                Tone(W::Triangle, 320, 160, 0.08f, 0.06f, 0.3f)},
               0.95f,
               false,
               11});
  // A body taking a blow: higher and slappier than the punch itself.
  r.push_back({"hit",
               {Timed(Tone(W::Sine, 180, 70, 0.25f, 0.2f, 0.9f), 0, 0.001f, 0, 0.08f),
                Shaped(Tone(W::Noise, 0, 0, 0.08f, 0.05f, 0.7f), F::BandPass, 1200, 900, 0.8f),
                Tone(W::Triangle, 260, 200, 0.06f, 0.05f, 0.25f)},
               0.9f,
               false,
               12});
  // A plastic cup knocked: two short bright partials, a low body and a click.
  r.push_back(
      {"cup",
       {Tone(W::Sine, 1850, 1850, 0.1f, 0.05f, 0.6f),
        Tone(W::Sine, 2950, 2950, 0.06f, 0.03f, 0.35f), Tone(W::Sine, 620, 560, 0.12f, 0.08f, 0.5f),
        Shaped(Tone(W::Noise, 0, 0, 0.02f, 0.012f, 0.5f), F::BandPass, 3000, 3000, 1.5f)},
       0.85f,
       false,
       13});
  // A pane breaking: a bright crack, a hiss of fragments and pings of falling shards.
  r.push_back(
      {"glass",
       {Shaped(Tone(W::Noise, 0, 0, 0.15f, 0.1f, 0.5f), F::BandPass, 5000, 4000, 2.0f),
        Timed(Shaped(Tone(W::Noise, 0, 0, 0.6f, 0.35f, 0.8f), F::HighPass, 2500, 1500), 0, 0.001f),
        Timed(Dense(Tone(W::Pings, 2500, 7000, 0.9f, 0.8f, 0.6f), 40), 0.02f, 0.001f),
        Shaped(Dense(Tone(W::Crackle, 0, 0, 0.7f, 0.5f, 0.4f), 60), F::HighPass, 3000, 3000)},
       0.9f,
       false,
       14});
  // Air rushing past: band-passed noise whose centre rises as it swells.
  r.push_back(
      {"whoosh",
       {Timed(Shaped(Tone(W::Noise, 0, 0, 0.55f, 0.35f, 1.0f), F::BandPass, 450, 1500, 1.2f), 0,
              0.2f),
        Timed(Shaped(Tone(W::Noise, 0, 0, 0.55f, 0.3f, 0.4f), F::LowPass, 300, 500), 0, 0.22f)},
       0.8f,
       false,
       15});
  // Mains hum with crackle. One second holds whole cycles of every part so the loop is seamless.
  r.push_back(
      {"hum",
       {Pulsed(Shaped(Tone(W::Saw, 100, 100, 1.0f, 0, 0.5f), F::LowPass, 900, 900), 7, 0.8f, 0.2f),
        Tone(W::Sine, 50, 50, 1.0f, 0, 0.4f),
        Shaped(Tone(W::Square, 150, 150, 1.0f, 0, 0.15f), F::LowPass, 1200, 1200),
        Shaped(Dense(Tone(W::Crackle, 0, 0, 1.0f, 0, 0.35f), 25), F::HighPass, 2000, 2000)},
       0.7f,
       true,
       16});
  // "Ha-ha-ha": a buzzy voice gated into syllables, shaped by two vowel formants, falling.
  r.push_back(
      {"laugh",
       {Timed(Pulsed(Wobble(Shaped(Tone(W::Saw, 290, 190, 1.0f, 0.5f, 0.8f), F::BandPass, 850, 750,
                                   1.0f),
                            6, 0.02f),
                     5.5f, 0.6f, 1.0f),
              0, 0.01f, 0.6f),
        Timed(
            Pulsed(Shaped(Tone(W::Saw, 290, 190, 1.0f, 0.5f, 0.5f), F::BandPass, 1300, 1200, 2.0f),
                   5.5f, 0.6f, 1.0f),
            0, 0.01f, 0.6f),
        Timed(Pulsed(Shaped(Tone(W::Noise, 0, 0, 1.0f, 0.5f, 0.15f), F::BandPass, 1500, 1500, 0.8f),
                     5.5f, 0.6f, 1.0f),
              0, 0.01f, 0.6f)},
       0.8f,
       false,
       17});
  // A running fan: dark noise swished by the blades twelve times a second over a motor drone.
  r.push_back(
      {"fan",
       {Pulsed(Shaped(Tone(W::Noise, 0, 0, 1.0f, 0, 0.7f), F::LowPass, 700, 700), 12, 0.9f, 0.35f),
        Tone(W::Sine, 60, 60, 1.0f, 0, 0.3f),
        Shaped(Tone(W::Saw, 120, 120, 1.0f, 0, 0.15f), F::LowPass, 400, 400),
        Shaped(Tone(W::Noise, 0, 0, 1.0f, 0, 0.15f), F::BandPass, 2000, 2000, 0.7f)},
       0.6f,
       true,
       18});
  // A door sliding or swinging: a rumble and rattle, then the thump as it stops.
  r.push_back(
      {"door",
       {Timed(Shaped(Tone(W::Noise, 0, 0, 0.6f, 0.3f, 0.6f), F::LowPass, 500, 400), 0, 0.05f,
              0.25f),
        Timed(Shaped(Dense(Tone(W::Crackle, 0, 0, 0.5f, 0.2f, 0.3f), 30), F::LowPass, 1500, 1500),
              0, 0.05f, 0.2f),
        Timed(Tone(W::Sine, 90, 55, 0.3f, 0.25f, 0.9f), 0.45f, 0.001f),
        Timed(Shaped(Tone(W::Noise, 0, 0, 0.1f, 0.06f, 0.5f), F::LowPass, 1200, 1200), 0.45f,
              0.001f)},
       0.85f,
       false,
       19});
  // An explosion: a sharp crack, a roar whose brightness falls away, a sub drop and debris.
  r.push_back(
      {"blast",
       {Timed(Shaped(Tone(W::Noise, 0, 0, 1.5f, 1.3f, 1.0f), F::LowPass, 4000, 150), 0, 0.002f, 0,
              1.2f),
        Timed(Tone(W::Sine, 70, 28, 1.0f, 0.8f, 0.9f), 0, 0.002f, 0, 0.6f),
        Timed(Shaped(Dense(Tone(W::Crackle, 0, 0, 1.2f, 0.9f, 0.4f), 80), F::LowPass, 3000, 3000),
              0.05f, 0.01f),
        Shaped(Tone(W::Noise, 0, 0, 0.05f, 0.04f, 0.5f), F::HighPass, 3000, 3000)},
       0.95f,
       false,
       20});
  // An interface button: a short falling blip and a softer echo.
  r.push_back({"button",
               {Timed(Tone(W::Sine, 1400, 1000, 0.07f, 0.05f, 0.7f), 0, 0.001f, 0, 0.03f),
                Tone(W::Sine, 2100, 2100, 0.03f, 0.02f, 0.3f),
                Timed(Shaped(Tone(W::Square, 700, 700, 0.06f, 0.04f, 0.2f), F::LowPass, 2000, 2000),
                      0.045f, 0.001f)},
               0.7f,
               false,
               21});
  // The super punch charging: a rush of air that rises for as long as the slow wind-up lasts
  // (the impact is its own sound, "boom").
  r.push_back({"super",
               {Timed(Shaped(Tone(W::Noise, 0, 0, 1.7f, 0, 0.6f), F::BandPass, 200, 2600, 1.2f), 0,
                      1.2f, 0, 1.7f),
                Timed(Wobble(Tone(W::Saw, 70, 220, 1.7f, 0, 0.25f), 7, 0.02f), 0, 1.0f, 0, 1.7f),
                Timed(Tone(W::Sine, 440, 1320, 1.6f, 0, 0.12f), 0.2f, 1.2f, 0, 1.4f)},
               0.9f,
               false,
               22});
  // The super punch landing: a deep crack and a roar, bigger than any blast of the level.
  r.push_back({"boom",
               {Timed(Tone(W::Sine, 90, 30, 1.0f, 0.9f, 1.0f), 0, 0.001f, 0, 0.5f),
                Timed(Shaped(Tone(W::Noise, 0, 0, 1.2f, 1.0f, 0.9f), F::LowPass, 6000, 180), 0,
                      0.001f, 0, 0.9f),
                Tone(W::Square, 160, 60, 0.18f, 0.15f, 0.35f),
                Shaped(Tone(W::Noise, 0, 0, 0.04f, 0.03f, 0.7f), F::HighPass, 2500, 2500)},
               0.98f,
               false,
               25});
  // The player taking a blow: a dull thump in the chest and a short grunt-like buzz.
  r.push_back({"hurt",
               {Timed(Tone(W::Sine, 110, 45, 0.3f, 0.25f, 1.0f), 0, 0.001f, 0, 0.15f),
                Shaped(Tone(W::Noise, 0, 0, 0.12f, 0.08f, 0.6f), F::LowPass, 1200, 300),
                Timed(Shaped(Wobble(Tone(W::Saw, 210, 150, 0.22f, 0.18f, 0.35f), 30, 0.04f),
                             F::BandPass, 700, 500, 1.2f),
                      0.02f, 0.01f)},
               0.95f,
               false,
               26});
  // Winning: a quick rising major arpeggio with a bright shimmer on top.
  {
    SoundRecipe win{"win", {}, 0.85f, false, 27};
    const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
      float at = 0.09f * float(i);
      win.layers.push_back(
          Timed(Tone(W::Triangle, notes[i], notes[i], 0.5f, 0.45f, 0.7f), at, 0.004f));
      win.layers.push_back(
          Timed(Tone(W::Square, notes[i] * 2, notes[i] * 2, 0.2f, 0.15f, 0.1f), at, 0.004f));
    }
    win.layers.push_back(
        Timed(Wobble(Tone(W::Sine, 1046.5f, 1046.5f, 0.9f, 0.8f, 0.4f), 6, 0.01f), 0.36f, 0.01f));
    r.push_back(win);
  }
  // Failing: two falling notes and a low buzz, a sting rather than a tune.
  r.push_back(
      {"fail",
       {Timed(Tone(W::Triangle, 392, 370, 0.3f, 0.25f, 0.6f), 0, 0.005f),
        Timed(Tone(W::Triangle, 311, 196, 0.7f, 0.6f, 0.7f), 0.22f, 0.005f, 0, 0.6f),
        Timed(Shaped(Tone(W::Saw, 98, 82, 0.8f, 0.7f, 0.3f), F::LowPass, 800, 300), 0.22f, 0.01f)},
       0.85f,
       false,
       28});
  // A body hitting the floor.
  r.push_back({"thud",
               {Timed(Tone(W::Sine, 85, 45, 0.2f, 0.16f, 1.0f), 0, 0.001f, 0, 0.1f),
                Shaped(Tone(W::Noise, 0, 0, 0.08f, 0.05f, 0.5f), F::LowPass, 900, 300)},
               0.8f,
               false,
               29});
  // An enemy winding up a blow: a short rising swish the player hears before it lands.
  r.push_back({"swing",
               {Timed(Shaped(Tone(W::Noise, 0, 0, 0.3f, 0.1f, 1.0f), F::BandPass, 500, 2200, 1.5f),
                      0, 0.22f, 0, 0.3f)},
               0.7f,
               false,
               30});
  // The meter is full: a bright two-note chime.
  r.push_back({"ready",
               {Timed(Tone(W::Sine, 880, 880, 0.25f, 0.2f, 0.6f), 0, 0.003f),
                Timed(Tone(W::Sine, 1318.5f, 1318.5f, 0.45f, 0.4f, 0.6f), 0.1f, 0.003f),
                Timed(Tone(W::Triangle, 2637, 2637, 0.3f, 0.25f, 0.15f), 0.1f, 0.003f)},
               0.75f,
               false,
               31});
  r.push_back(MusicLoop());
  // A chicken: nasal squawks, a few to the breath.
  r.push_back(
      {"cluck",
       {Timed(Pulsed(Wobble(Shaped(Tone(W::Square, 800, 500, 0.4f, 0.1f, 0.8f), F::BandPass, 1400,
                                   1400, 1.5f),
                            30, 0.05f),
                     9, 0.5f, 1.0f),
              0, 0.005f, 0.25f, 0.35f),
        Timed(Pulsed(Shaped(Tone(W::Noise, 0, 0, 0.4f, 0.1f, 0.2f), F::BandPass, 2500, 2500, 1.0f),
                     9, 0.5f, 1.0f),
              0, 0.005f, 0.25f)},
       0.8f,
       false,
       23});
  // An electric catch: a falling zap in a burst of sparks.
  r.push_back(
      {"spark",
       {Timed(Shaped(Tone(W::Saw, 3000, 200, 0.2f, 0.15f, 0.6f), F::LowPass, 5000, 2000), 0, 0.001f,
              0, 0.15f),
        Shaped(Dense(Tone(W::Crackle, 0, 0, 0.3f, 0.25f, 0.7f), 400), F::HighPass, 1500, 1500),
        Shaped(Tone(W::Noise, 0, 0, 0.08f, 0.05f, 0.4f), F::HighPass, 4000, 4000)},
       0.85f,
       false,
       24});
  // A boot into wood: a dull thump with a short scuff before it.
  r.push_back({"kick",
               {Timed(Shaped(Tone(W::Noise, 0, 0, 0.08f, 0.05f, 0.4f), F::BandPass, 900, 600, 0.8f),
                      0, 0.01f),
                Timed(Tone(W::Sine, 110, 50, 0.3f, 0.22f, 1.0f), 0.05f, 0.001f, 0, 0.1f),
                Timed(Shaped(Tone(W::Noise, 0, 0, 0.12f, 0.08f, 0.7f), F::LowPass, 1500, 300),
                      0.05f, 0.001f)},
               0.9f,
               false,
               25});
  // A door torn from its frame: splintering wood, a rattle, and the heavy slam as it lands.
  r.push_back({"crash",
               {Timed(Shaped(Dense(Tone(W::Crackle, 0, 0, 0.35f, 0.25f, 0.9f), 120), F::BandPass,
                             2200, 900, 0.9f),
                      0, 0.002f),
                Timed(Shaped(Tone(W::Noise, 0, 0, 0.5f, 0.35f, 0.7f), F::LowPass, 2500, 300), 0,
                      0.002f, 0, 0.4f),
                Timed(Tone(W::Sine, 80, 40, 0.5f, 0.4f, 1.0f), 0.35f, 0.002f, 0, 0.2f),
                Timed(Shaped(Tone(W::Noise, 0, 0, 0.2f, 0.15f, 0.8f), F::LowPass, 900, 400), 0.35f,
                      0.002f)},
               0.95f,
               false,
               26});
  // Wings beating as a chicken takes off: quick soft bursts of air.
  r.push_back(
      {"flap",
       {Timed(Pulsed(Shaped(Tone(W::Noise, 0, 0, 0.45f, 0.3f, 0.9f), F::BandPass, 700, 1100, 0.8f),
                     14, 0.4f, 1.0f),
              0, 0.01f, 0.15f),
        Timed(Pulsed(Shaped(Tone(W::Square, 900, 650, 0.25f, 0.15f, 0.3f), F::BandPass, 1500, 1300,
                            1.5f),
                     8, 0.5f, 1.0f),
              0.02f, 0.005f)},
       0.8f,
       false,
       27});
  // A boss calling his men on: a deep "hey-hoo" shout, two vowels with a wobble.
  r.push_back(
      {"call",
       {Timed(Wobble(Shaped(Tone(W::Saw, 150, 190, 0.3f, 0.2f, 0.9f), F::BandPass, 700, 900, 1.2f),
                     5, 0.03f),
              0, 0.02f, 0.15f),
        Timed(Wobble(Shaped(Tone(W::Saw, 190, 120, 0.45f, 0.3f, 0.9f), F::BandPass, 500, 350, 1.2f),
                     5, 0.03f),
              0.3f, 0.02f, 0.2f),
        Timed(Shaped(Tone(W::Noise, 0, 0, 0.7f, 0.4f, 0.12f), F::BandPass, 1800, 1800, 0.8f), 0,
              0.02f, 0.3f)},
       0.85f,
       false,
       28});
  return r;
}

}  // namespace

const std::vector<SoundRecipe>& BuiltInRecipes() {
  static const std::vector<SoundRecipe> recipes = MakeRecipes();
  return recipes;
}

const SoundRecipe* FindRecipe(std::string_view name) {
  for (auto& r : BuiltInRecipes())
    if (r.name == name) return &r;
  return nullptr;
}

std::string RecipeNames() {
  std::string all;
  for (auto& r : BuiltInRecipes()) all += (all.empty() ? "" : ", ") + r.name;
  return all;
}

AudioClip Synthesize(const SoundRecipe& recipe, int sampleRate) {
  AudioClip clip;
  clip.name = recipe.name;
  clip.sampleRate = sampleRate;
  clip.loopable = recipe.loop;
  Noise rng(recipe.seed);
  auto& s = clip.samples;
  if (!recipe.loop) {
    for (auto& layer : recipe.layers) RenderLayer(layer, s, sampleRate, rng, false);
  } else {
    // Render a little past the loop point, then fold that overhang onto the start with an
    // equal-power cross-fade: the last sample runs into the first as if the sound went on.
    float length = 0;
    for (auto& layer : recipe.layers) length = std::max(length, layer.delay + layer.duration);
    size_t loopEnd = size_t(length * float(sampleRate));
    size_t fade = std::min(loopEnd / 4, size_t(0.08f * float(sampleRate)));
    for (auto layer : recipe.layers) {
      layer.duration += float(fade) / float(sampleRate);
      RenderLayer(layer, s, sampleRate, rng, true);
    }
    s.resize(loopEnd + fade, 0.0f);
    for (size_t i = 0; i < fade; ++i) {
      float w = float(i) / float(fade);
      s[i] = s[i] * std::sqrt(w) + s[loopEnd + i] * std::sqrt(1 - w);
    }
    s.resize(loopEnd);
  }

  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  if (peak > 0) {
    float scale = std::clamp(recipe.level, 0.0f, 1.0f) / peak;
    for (float& v : s) v *= scale;
  }
  return clip;
}

std::shared_ptr<const AudioClip> ClipLibrary::Get(std::string_view name) {
  for (auto& c : clips_)
    if (c->name == name) return c;
  const SoundRecipe* recipe = FindRecipe(name);
  if (!recipe) return nullptr;
  auto clip = std::make_shared<const AudioClip>(Synthesize(*recipe, sampleRate_));
  clips_.push_back(clip);
  return clip;
}

void ClipLibrary::LoadAll() {
  for (auto& r : BuiltInRecipes()) Get(r.name);
}

bool ClipLibrary::LoadNext() {
  if (clips_.size() >= BuiltInRecipes().size()) return false;
  for (auto& r : BuiltInRecipes()) {
    bool made = false;
    for (auto& c : clips_) made |= c->name == r.name;
    if (made) continue;
    Get(r.name);
    return true;
  }
  return false;
}

ClipLibrary& ClipLibrary::Default() {
  static ClipLibrary library;
  return library;
}

}  // namespace fw
