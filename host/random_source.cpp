#include "host/random_source.h"

#include <chrono>

namespace tabrix {

namespace {

uint64_t clockSeed() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

RandomSource::RandomSource() { start(clockSeed()); }

RandomSource::RandomSource(uint64_t seed) { this->seed(seed); }

void RandomSource::seed(uint64_t seed) {
  start(seed);
  seeded_ = true;
}

void RandomSource::randomize() {
  if (!seeded_) start(clockSeed());
}

void RandomSource::start(uint64_t seed) {
  // The reference seeding: state 0, one step, add the seed, one step.
  state_ = 0;
  nextU32();
  state_ += seed;
  nextU32();
}

uint32_t RandomSource::below(uint32_t bound) {
  // Rejects the low values that would make some results one more likely than the others.
  const uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const uint32_t r = nextU32();
    if (r >= threshold) return r % bound;
  }
}

int64_t RandomSource::between(int64_t low, int64_t high) {
  const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  if (span < 0xFFFFFFFFull) return low + static_cast<int64_t>(below(static_cast<uint32_t>(span + 1)));
  // Wider than 32 bits: two outputs make 64, rejected the same way.
  const uint64_t bound = span + 1;  // 0 when the span is the whole 64-bit range
  for (;;) {
    const uint64_t r = (static_cast<uint64_t>(nextU32()) << 32) | nextU32();
    if (bound == 0) return static_cast<int64_t>(static_cast<uint64_t>(low) + r);
    const uint64_t threshold = (0ull - bound) % bound;
    if (r >= threshold) return static_cast<int64_t>(static_cast<uint64_t>(low) + r % bound);
  }
}

}  // namespace tabrix
