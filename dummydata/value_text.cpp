/*
 * Reads typed numbers strictly, converts them to 16-bit and 32-bit integers with half-to-even
 * rounding, and builds text by splitting UTF-8, widening ASCII and zero padding. readNumber
 * decides what counts as a number, and isNumericText and the integer conversions all go through
 * it, so a change there changes every caller.
 */
#include "dummydata/value_text.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tabrix {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length comes from the UTF-8 lead byte: 110xxxxx means two bytes, 1110xxxx three and 11110xxx
// four.
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // a stray byte counts as one character rather than swallowing its neighbours
}
}  // namespace

std::string_view trimWhiteSpace(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> readNumber(std::string_view text) {
  text = trimWhiteSpace(text);
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // At least one digit is needed before or after the point, so ".5" and "5." read but "." and "+"
  // do not. An "e" needs digits of its own, so "1e" fails.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < text.size() && isDigit(text[j])) ++j, ++expDigits;
    if (expDigits == 0) return std::nullopt;
    i = j;
  }
  if (i != text.size()) return std::nullopt;
  // strtod needs a terminated string, which a view does not give. Non-finite results such as
  // "1e999" count as no number.
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

bool isNumericText(std::string_view text) { return readNumber(text).has_value(); }

int16_t toInt16(double value) {
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 32767.5 rounds to 32768
  // and overflows.
  const double rounded = roundHalfEven(value);
  if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max())
    throw input_errors::overflow();
  return static_cast<int16_t>(rounded);
}

int16_t toInt16(std::string_view text) {
  const auto value = readNumber(text);
  if (!value) throw input_errors::typeMismatch();
  return toInt16(*value);
}

int32_t toInt32(std::string_view text) {
  const auto value = readNumber(text);
  if (!value) throw input_errors::typeMismatch();
  const double rounded = roundHalfEven(*value);
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
    throw input_errors::overflow();
  return static_cast<int32_t>(rounded);
}

std::vector<std::string> splitCharacters(std::string_view text) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size();) {
    // The length is clamped at the end of the text, so a sequence cut short becomes one shorter
    // piece.
    const size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    characters.emplace_back(text.substr(i, n));
    i += n;
  }
  return characters;
}

std::string toFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x20) {
      out += "\u3000";
    } else if (byte >= 0x21 && byte <= 0x7E) {
      // For example, 'A' (0x41) becomes U+FF21, written as the three bytes EF BC A1. Bytes from
      // 0x80 up pass unchanged, so UTF-8 already in the text survives.
      const uint32_t cp = 0xFF01 + (byte - 0x21);
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += c;
    }
  }
  return out;
}

std::string zeroPadded(int64_t value, int digits) {
  const uint64_t unsignedValue = static_cast<uint64_t>(value);
  // Negating in unsigned arithmetic keeps the most negative int64 exact.
  std::string magnitude = std::to_string(value < 0 ? 0 - unsignedValue : unsignedValue);
  if (static_cast<int>(magnitude.size()) < digits) magnitude.insert(0, digits - magnitude.size(), '0');
  return value < 0 ? "-" + magnitude : magnitude;
}

}  // namespace tabrix
