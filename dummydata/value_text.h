#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace tabrix {

// Failures of reading the make-data inputs, numbered as the host numbers them.
namespace input_errors {
inline constexpr long kOverflow = 6;
inline constexpr long kTypeMismatch = 13;
inline HostError overflow() { return HostError(kOverflow, "オーバーフローしました。"); }
inline HostError typeMismatch() { return HostError(kTypeMismatch, "型が一致しません。"); }
}  // namespace input_errors

// The ASCII blanks the input patterns allow around numbers trimmed from both ends.
std::string_view trimWhiteSpace(std::string_view text);

// A number as a user types one: blanks around it, an optional sign, digits with an optional
// fraction (or a fraction alone), an optional exponent. Empty or anything else: none.
std::optional<double> readNumber(std::string_view text);
bool isNumericText(std::string_view text);

// The nearest integer, halves to the even neighbour. Inline: every pick from a list rounds once.
inline double roundHalfEven(double value) {
  // Below 2^52 in size, adding 2^52 leaves no fraction bits, so the sum is rounded to the nearest
  // integer with ties to even (the default rounding, which nothing here changes) and taking 2^52
  // away again is exact. From 2^52 up every double is whole already; NaN passes through.
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  if (value >= 0 && value < kWhole) return (value + kWhole) - kWhole;
  if (value < 0 && value > -kWhole) return (value - kWhole) + kWhole;
  return value;
}

// A typed number as a 16-bit or 32-bit integer, rounded half to even: type mismatch when the
// text is no number, overflow when it does not fit.
int16_t toInt16(std::string_view text);
int32_t toInt32(std::string_view text);
int16_t toInt16(double value);

// The text split into its characters, each a UTF-8 sequence.
std::vector<std::string> splitCharacters(std::string_view text);

// ASCII U+0021..U+007E become their full-width forms (U+FF01..U+FF5E) and the space U+3000;
// everything else stays.
std::string toFullWidth(std::string_view text);

// `value` with at least `digits` digits, zero-padded after the sign: 7 → 007, -10 → -010.
std::string zeroPadded(int64_t value, int digits);

}  // namespace tabrix
