#pragma once

#include <cstdint>
#include <optional>

namespace tabrix {

// The one random source of a run. Everything that draws (generated values, identifiers, line
// colours) draws from it, so a run given a seed makes the same values on every machine and in
// every later version: the generator is PCG32 (XSH RR, 64-bit state), whose output for a seed is
// fixed by its definition, and every mapping below is integer arithmetic with one fixed rounding.
// Changing any of it changes users' reproduced data: tests pin its outputs.
class RandomSource {
 public:
  // Seeded from the clock.
  RandomSource();
  explicit RandomSource(uint64_t seed);

  // Starts the sequence of `seed` again; the run is seeded from now on.
  void seed(uint64_t seed);
  // The clock re-seeding that some steps ask for before they draw: a no-op on a seeded run, so
  // the run stays reproducible.
  void randomize();
  bool seeded() const { return seeded_; }

  // Inline: a generated text draws once a character, and a call apiece cost a tenth of the time.
  uint32_t nextU32() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
  }
  // A single-precision draw in [0, 1): the top 24 bits of one output, so every value is exact in
  // a float and 1.0 never comes.
  float nextSingle() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f); }
  // The whole part of nextSingle() * count, from the same one output, in integers: nextSingle()
  // is k / 2^24, so the whole part is k * count >> 24. Equal to the product taken in double
  // (exact for a count below 2^29) and cheaper: a drawn text takes one a character.
  uint32_t nextSingleTimes(uint32_t count) {
    return static_cast<uint32_t>((uint64_t{nextU32() >> 8} * count) >> 24);
  }
  // An integer in [0, bound) without bias (bound > 0).
  uint32_t below(uint32_t bound);
  // An integer in [low, high], both ends included (low <= high).
  int64_t between(int64_t low, int64_t high);

 private:
  // PCG32's multiplier and the fixed stream increment of its reference "pcg32_random_r".
  static constexpr uint64_t kMultiplier = 6364136223846793005ull;
  static constexpr uint64_t kIncrement = 1442695040888963407ull;

  void start(uint64_t seed);
  uint64_t state_ = 0;
  bool seeded_ = false;
};

}  // namespace tabrix
