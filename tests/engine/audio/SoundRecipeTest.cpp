// The synthesized sounds: every recipe is audible and clean, loops join, and each sounds like
// what it is meant to be (a low thud, a bright shatter, syllables of a laugh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundRecipe.h"

namespace fw {
namespace {

float Rms(const AudioClip& c, float from, float to) {
  size_t a = size_t(from * float(c.sampleRate));
  size_t b = std::min(c.samples.size(), size_t(to * float(c.sampleRate)));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(c.samples[i]) * c.samples[i];
  return b > a ? float(std::sqrt(sum / double(b - a))) : 0.0f;
}

/// Sign changes per second: a rough measure of how high a sound sits.
float CrossingsPerSecond(const AudioClip& c, float from, float to) {
  size_t a = size_t(from * float(c.sampleRate));
  size_t b = std::min(c.samples.size(), size_t(to * float(c.sampleRate)));
  int n = 0;
  for (size_t i = a + 1; i < b; ++i)
    if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++n;
  return float(n) / (float(b - a) / float(c.sampleRate));
}

TEST(SoundRecipe, EveryGameSoundHasARecipe) {
  for (const char* name :
       {"punch", "cup", "glass", "whoosh", "hum", "laugh", "fan", "door", "blast", "button"})
    EXPECT_NE(FindRecipe(name), nullptr) << name;
  EXPECT_EQ(FindRecipe("trumpet"), nullptr);
  EXPECT_NE(RecipeNames().find("glass"), std::string::npos);
}

TEST(SoundRecipe, EveryClipIsAudibleWithinRangeAndTheSameEachTime) {
  for (auto& recipe : BuiltInRecipes()) {
    SCOPED_TRACE(recipe.name);
    AudioClip clip = Synthesize(recipe);
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_EQ(clip.name, recipe.name);
    EXPECT_GT(clip.duration(), 0.05f);
    // Effects are short; the music loop runs a few bars.
    EXPECT_LT(clip.duration(), recipe.loop ? 8.0f : 2.0f);
    float peak = 0;
    for (float v : clip.samples) {
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_NEAR(peak, recipe.level, 1e-3f);
    EXPECT_GT(Rms(clip, 0, clip.duration()), 0.02f);
    EXPECT_EQ(Synthesize(recipe).samples, clip.samples);
  }
}

TEST(SoundRecipe, OneShotsStartAndEndInSilenceSoTheyNeverClick) {
  for (auto& recipe : BuiltInRecipes()) {
    if (recipe.loop) continue;
    SCOPED_TRACE(recipe.name);
    AudioClip clip = Synthesize(recipe);
    EXPECT_LT(std::abs(clip.samples.front()), 0.05f);
    EXPECT_LT(std::abs(clip.samples.back()), 0.01f);
  }
}

TEST(SoundRecipe, LoopsRunFromTheirLastSampleIntoTheirFirstWithoutAJump) {
  int loops = 0;
  for (auto& recipe : BuiltInRecipes()) {
    if (!recipe.loop) continue;
    ++loops;
    SCOPED_TRACE(recipe.name);
    AudioClip clip = Synthesize(recipe);
    EXPECT_TRUE(clip.loopable);
    // The seam may be no steeper than the steepest step inside the clip.
    float steepest = 0;
    for (size_t i = 1; i < clip.samples.size(); ++i)
      steepest = std::max(steepest, std::abs(clip.samples[i] - clip.samples[i - 1]));
    EXPECT_LE(std::abs(clip.samples.front() - clip.samples.back()), steepest);
    // And the loop is as loud at its start as in its middle: no fade-in dip.
    float d = clip.duration();
    EXPECT_GT(Rms(clip, 0, 0.1f), 0.5f * Rms(clip, d * 0.4f, d * 0.6f));
  }
  EXPECT_GE(loops, 2);  // the fan and the hum
}

TEST(SoundRecipe, APunchIsLowAndFallsWhileGlassIsBright) {
  AudioClip punch = Synthesize(*FindRecipe("punch"));
  AudioClip glass = Synthesize(*FindRecipe("glass"));
  EXPECT_LT(CrossingsPerSecond(punch, 0.05f, 0.3f), 400);
  EXPECT_GT(CrossingsPerSecond(glass, 0.0f, 0.4f), 4000);
  // The thud's pitch drops: more crossings early than late.
  EXPECT_GT(CrossingsPerSecond(punch, 0.02f, 0.06f), CrossingsPerSecond(punch, 0.15f, 0.3f));
  // Most of the punch's energy is in its first tenth of a second.
  EXPECT_GT(Rms(punch, 0, 0.1f), 3 * Rms(punch, 0.2f, 0.3f));
}

TEST(SoundRecipe, ALaughIsASeriesOfSyllables) {
  AudioClip laugh = Synthesize(*FindRecipe("laugh"));
  // Count bursts in the level measured over 10 ms windows.
  int bursts = 0;
  bool loud = false;
  float peak = Rms(laugh, 0, laugh.duration());
  for (float t = 0; t + 0.01f < laugh.duration(); t += 0.01f) {
    float r = Rms(laugh, t, t + 0.01f);
    if (!loud && r > peak) bursts += 1, loud = true;
    if (loud && r < 0.3f * peak) loud = false;
  }
  EXPECT_GE(bursts, 4);
  EXPECT_LE(bursts, 7);
}

TEST(SoundRecipe, AWhooshSwellsBeforeItFades) {
  AudioClip whoosh = Synthesize(*FindRecipe("whoosh"));
  float start = Rms(whoosh, 0, 0.05f), middle = Rms(whoosh, 0.15f, 0.25f),
        end = Rms(whoosh, 0.45f, 0.55f);
  EXPECT_GT(middle, 2 * start);
  EXPECT_GT(middle, 2 * end);
}

TEST(ClipLibrary, MakesEachClipOnceAndSharesIt) {
  ClipLibrary library(22050);
  auto a = library.Get("cup");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->sampleRate, 22050);
  EXPECT_EQ(library.Get("cup"), a);
  EXPECT_EQ(library.Get("no such sound"), nullptr);
  library.LoadAll();
  EXPECT_EQ(library.Get("cup"), a);
}

}  // namespace
}  // namespace fw
