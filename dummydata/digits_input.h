#pragma once

#include <cstdint>
#include <string_view>

namespace tabrix {

// A digits (桁数) text read by its form: N, "N,M", "<N" or "<=N" (or none of them).
struct DigitsInput {
  int16_t form = 0;  // the number of the bits pattern that matched, 0 for none
  int n = 0;         // N
  int m = 0;         // M of "N,M"
};

// Reads the numbers of a digits text; a number beyond 16 bits is the host's overflow failure.
DigitsInput readDigitsInput(std::string_view outputBits);

}  // namespace tabrix
