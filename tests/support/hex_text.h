#pragma once

// Bytes as upper-case hex digits, for checking stored text without any conversion taking part.

#include <string>
#include <string_view>

namespace tabrix::testing {

inline std::string hexOf(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : text) {
    out += kDigits[ch >> 4];
    out += kDigits[ch & 15];
  }
  return out;
}

}  // namespace tabrix::testing
