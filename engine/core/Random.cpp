// xoshiro256** seeded through splitmix64: fast, and the same sequence everywhere.
#include "engine/core/Random.h"

#include "engine/core/World.h"

namespace fw {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

Random& Random::Of(World& world) {
  return world.Service<Random>();
}

uint64_t Random::Next() {
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

void Random::Seed(uint64_t seed) {
  for (auto& v : s_) v = SplitMix(seed);
}

int Random::Range(int min, int max) {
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

float Random::Value() {
  // 24 random bits over [0, 2^24], so both 0 and 1 can come out.
  uint64_t bits = Next() >> 40;
  return float(double(bits) / double((1u << 24) - 1));
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

}  // namespace fw
