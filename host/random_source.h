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

  uint32_t nextU32();
  // A single-precision draw in [0, 1): the top 24 bits of one output, so every value is exact in
  // a float and 1.0 never comes.
  float nextSingle();
  // An integer in [0, bound) without bias (bound > 0).
  uint32_t below(uint32_t bound);
  // An integer in [low, high], both ends included (low <= high).
  int64_t between(int64_t low, int64_t high);

 private:
  void start(uint64_t seed);
  uint64_t state_ = 0;
  bool seeded_ = false;
};

}  // namespace tabrix
