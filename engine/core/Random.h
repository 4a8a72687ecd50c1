// The game's one seeded random source. Runs with the same seed draw the same numbers on every
// machine: the mapping from raw bits to ranges is our own, not the standard library's.
#pragma once

#include <cstdint>

namespace fw::Random {

/// Restarts the sequence.
void Seed(uint64_t seed);
/// An integer in [min, max): the top is exclusive. Returns min when max <= min.
int Range(int min, int max);
/// A float in [min, max]: both ends included.
float Range(float min, float max);
/// A float in [0, 1].
float Value();

}  // namespace fw::Random
