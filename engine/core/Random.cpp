// xoshiro256** seeded through splitmix64: fast, and the same sequence everywhere.
#include "engine/core/Random.h"

namespace fw::Random {
namespace {
uint64_t s[4];
bool seeded = false;

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
uint64_t Next() {
  if (!seeded) Seed(1);
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}
}  // namespace

void Seed(uint64_t seed) {
  seeded = true;
  for (auto& v : s) v = SplitMix(seed);
}

int Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = uint64_t(int64_t(max) - int64_t(min));
  // Rejection keeps the draw unbiased and identical on every machine.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t x;
  do {
    x = Next();
  } while (x >= limit);
  uint64_t r = x % span;
  return int(int64_t(min) + int64_t(r));
}

float Value() {
  // 24 random bits over [0, 2^24], so both 0 and 1 can come out.
  uint64_t bits = Next() >> 40;
  return float(double(bits) / double((1u << 24) - 1));
}

float Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace fw::Random
