// The game's sounds, written as small recipes (layers of tones and noise shaped by envelopes,
// filters and pitch sweeps) and synthesized when loaded, so the game ships no sound files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace fw {

enum class Wave {
  Sine,
  Triangle,
  Square,
  Saw,
  /// White noise; give it colour with the layer's filter.
  Noise,
  /// Sparse random clicks, `density` per second (electric crackle, rattles).
  Crackle,
  /// Short bell-like pings at random pitches between freqStart and freqEnd, `density` per
  /// second (falling glass).
  Pings,
};

enum class Filter { None, LowPass, HighPass, BandPass };

/// One voice of a recipe. Times in seconds, frequencies in hertz.
struct SoundLayer {
  Wave wave = Wave::Sine;
  float gain = 1;
  /// When the layer starts and how long it lasts.
  float delay = 0;
  float duration = 0.3f;

  /// Pitch glides exponentially from freqStart to freqEnd over `sweep` seconds (the whole layer
  /// when 0), then holds.
  float freqStart = 440;
  float freqEnd = 440;
  float sweep = 0;
  /// Vibrato: a slow wobble of pitch, depth as a fraction of the frequency.
  float vibratoRate = 0;
  float vibratoDepth = 0;

  /// Envelope: linear rise, hold at full, then an exponential fall towards `sustain` that loses
  /// 60 dB in `decay` seconds. decay 0 holds full level to the end.
  float attack = 0.002f;
  float hold = 0;
  float decay = 0.2f;
  float sustain = 0;

  /// Bursts: the level is gated into `pulseRate` smooth bursts per second, each lasting `pulseDuty`
  /// of its period; `pulseDepth` 0 leaves it steady, 1 silences between bursts (laughter, fan
  /// blades). Crackle and Pings use `density` instead.
  float pulseRate = 0;
  float pulseDuty = 0.5f;
  float pulseDepth = 0;
  float density = 0;

  /// A resonant filter whose cutoff glides from cutoffStart to cutoffEnd like the pitch does
  /// (over `sweep`, or the whole layer).
  Filter filter = Filter::None;
  float cutoffStart = 1000;
  float cutoffEnd = 1000;
  float resonance = 0.7f;
};

struct SoundRecipe {
  std::string name;
  std::vector<SoundLayer> layers;
  /// Peak level of the finished clip, 0..1.
  float level = 0.9f;
  /// Made to loop (fan, hum): the clip's end is cross-faded into its start.
  bool loop = false;
  /// Seed of the noise, so a recipe always makes the same clip.
  unsigned seed = 1;
};

/// The recipes of the game's sounds: punch, cup, glass, whoosh, hum, laugh, fan, door, blast,
/// button (and a few variants).
const std::vector<SoundRecipe>& BuiltInRecipes();
/// A built-in recipe by name, or null.
const SoundRecipe* FindRecipe(std::string_view name);
/// "punch, cup, ..." for error messages.
std::string RecipeNames();

/// Renders a recipe. Costs about a millisecond per second of sound and layer.
AudioClip Synthesize(const SoundRecipe& recipe, int sampleRate = 44100);

/// Synthesized clips by recipe name, each made once on first use and shared.
class ClipLibrary {
 public:
  explicit ClipLibrary(int sampleRate = 44100) : sampleRate_(sampleRate) {}
  /// The clip of a built-in recipe, or null for an unknown name.
  std::shared_ptr<const AudioClip> Get(std::string_view name);
  /// Makes every built-in clip now (at level load rather than at the first punch).
  void LoadAll();
  /// Makes the first built-in clip not made yet; false when every one already was.
  bool LoadNext();
  /// How many clips are made.
  size_t made() const { return clips_.size(); }
  int sampleRate() const { return sampleRate_; }

  /// The library the audio system and its sources share.
  static ClipLibrary& Default();

 private:
  int sampleRate_;
  std::vector<std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace fw
