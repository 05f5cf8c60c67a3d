/*
 * Produces repeatable pseudo-random numbers from one four-word state shared by all callers. seed
 * fills that state, next advances it, and the range and unit functions shape its 64-bit results.
 * Each call moves the state on, so adding, dropping or reordering draws changes every later value
 * of a run.
 */
#include "core/random.h"

#include <utility>

namespace lr {

namespace {
// splitmix64 seeding of a xoshiro256** state: small, fast, identical on every platform.
std::uint64_t gState[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};

std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// `k` must stay within 1 to 63, as a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed(std::uint64_t seed) {
  std::uint64_t s = seed;
  for (auto& w : gState) w = splitmix(s);
}

Random::State Random::state() { return {gState[0], gState[1], gState[2], gState[3]}; }

// The words must not all be zero: next would then return zero forever.
void Random::setState(const State& state) {
  for (std::size_t i = 0; i < state.size(); ++i) gState[i] = state[i];
}

std::uint64_t Random::next() {
  const std::uint64_t result = rotl(gState[1] * 5, 7) * 9;
  // Saved before gState[1] changes; the steps below build on words already updated, so their order
  // fixes the sequence.
  const std::uint64_t t = gState[1] << 17;
  gState[2] ^= gState[0];
  gState[3] ^= gState[1];
  gState[1] ^= gState[2];
  gState[0] ^= gState[3];
  gState[2] ^= t;
  gState[3] = rotl(gState[3], 45);
  return result;
}

int Random::range(int a, int b) {
  if (b < a) std::swap(a, b);
  // Widened first, so even the full int range fits: its span is 2^32.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = next();
  } while (r >= limit);
  return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

// The top 53 bits times 2^-53, so the largest result is 1 - 2^-53.
double Random::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

float Random::rangeFloat(float a, float b) {
  // Inclusive of both ends: draw on a 2^24 grid that includes 1.
  const double t = static_cast<double>(next() >> 40) / static_cast<double>((1ull << 24) - 1);
  return static_cast<float>(a + (b - a) * t);
}

}  // namespace lr
