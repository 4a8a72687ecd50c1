// The game's seeded random source, one for each world (reached through it, as every service
// is: two worlds alive at once draw their own numbers). Runs with the same seed draw the same
// numbers on every machine: the mapping from raw bits to ranges is our own, not the standard
// library's.
#pragma once

#include <cstdint>

namespace fw {

class World;

class Random {
 public:
  /// The random source of `world`, made on first use and seeded with 1 until seeded.
  static Random& Of(World& world);

  Random() { Seed(1); }
  /// Restarts the sequence.
  void Seed(uint64_t seed);
  /// An integer in [min, max): the top is exclusive. Returns min when max <= min.
  int Range(int min, int max);
  /// A float in [min, max]: both ends included.
  float Range(float min, float max);
  /// A float in [0, 1].
  float Value();

 private:
  uint64_t s_[4];
  uint64_t Next();
};

}  // namespace fw
