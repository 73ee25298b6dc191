#include "relations/auto_value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>

#include "dialects/sql_literals.h"
#include "host/random_source.h"
#include "platform/text_encoding.h"
#include "relations/relation_messages.h"

namespace tabrix {

namespace {


constexpr int kMostDigits = 18;  // what an int64 holds of any count of nines
constexpr int kMostPaddingZeros = 48;
constexpr const char* kBitPattern = "01100101101010101010110101010010100110010110101010101011010101";

struct Pattern {
  const char* word;
  AutoValueKind kind;
};
// First match wins: "DATETIME" is a date, "TIMESTAMP" is tried before "TIME".
constexpr Pattern kPatterns[] = {
    {"DECIMAL", AutoValueKind::Number}, {"FLOAT", AutoValueKind::Number},     {"INT", AutoValueKind::Number},
    {"NUMBER", AutoValueKind::Number},  {"DOUBLE", AutoValueKind::Number},    {"NUMERIC", AutoValueKind::Number},
    {"REAL", AutoValueKind::Number},    {"SERIAL", AutoValueKind::Number},    {"CHAR", AutoValueKind::Text},
    {"GRAPHIC", AutoValueKind::Text},   {"TEXT", AutoValueKind::Text},        {"CLOB", AutoValueKind::Text},
    {"DATE", AutoValueKind::Date},      {"TIMESTAMP", AutoValueKind::Timestamp}, {"TIME", AutoValueKind::Time},
    {"RAW", AutoValueKind::Binary},     {"LONG", AutoValueKind::Binary},
};


// A whole number written in digits only; nullopt for anything else.
std::optional<int64_t> digitsValue(const std::string& text) {
  const std::string t = std::string(trimBlanks(text));
  if (t.empty() || t.size() > static_cast<size_t>(kMostDigits)) return std::nullopt;
  int64_t value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int64_t nines(int digits) {
  int64_t value = 0;
  for (int i = 0; i < std::min(digits, kMostDigits); ++i) value = value * 10 + 9;
  return value;
}

// The next value after the largest one used; when that does not fit, the smallest unused one
// that does; 0 when every value that fits is used.
int64_t nextUnused(const std::vector<int64_t>& used, int64_t cap) {
  int64_t largest = 0;
  for (int64_t u : used) largest = std::max(largest, u);
  if (largest < cap) return largest + 1;
  const std::set<int64_t> taken(used.begin(), used.end());
  for (int64_t n = 1; n <= cap && n <= static_cast<int64_t>(used.size()) + 1; ++n)
    if (!taken.count(n)) return n;
  return 0;
}

// n / 10^scale written out: 13 with scale 1 is "1.3", 5 is "0.5".
std::string scaled(int64_t n, int scale) {
  std::string digits = std::to_string(n);
  if (scale <= 0) return digits;
  const auto fraction = static_cast<size_t>(scale);
  if (digits.size() <= fraction) digits = std::string(fraction + 1 - digits.size(), '0') + digits;
  const size_t whole = digits.size() - fraction;
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

// The column's values as whole numbers at the given scale ("1.3" at scale 1 is 13).
std::vector<int64_t> usedNumbers(const std::vector<std::string>& existing, int scale) {
  std::vector<int64_t> used;
  for (const std::string& text : existing) {
    const std::string t = std::string(trimBlanks(text));
    if (t.empty()) continue;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(value)) continue;
    const double whole = std::round(value * std::pow(10.0, scale));
    if (whole >= 1 && whole < 9.2e18) used.push_back(static_cast<int64_t>(whole));
  }
  return used;
}

std::optional<int> lengthNumber(const std::string& text) {
  auto value = digitsValue(text);
  if (!value || *value > 100000) return std::nullopt;
  return static_cast<int>(*value);
}

std::string numberValue(const AutoValueColumn& column, RandomSource& random) {
  const std::string length = std::string(trimBlanks(column.length));
  const size_t comma = length.find(',');
  // An unknown or zero precision sets no limit of its own; 9 digits at most, as ever.
  int precision = kMostDigits, scale = 0;
  if (comma != std::string::npos) {
    if (auto p = lengthNumber(length.substr(0, comma)); p && *p > 0) precision = std::min(*p, 9);
    if (auto s = lengthNumber(length.substr(comma + 1))) scale = std::min(*s, 9);
  } else if (auto p = lengthNumber(length); p && *p > 0) {
    precision = std::min(*p, 9);
  }
  const int64_t cap = nines(precision);
  // A decimal column that is no key gets a random value of its precision; a whole number or a
  // key the next one not used.
  if (comma != std::string::npos && !column.key) return scaled(random.between(1, cap), scale);
  const int64_t next = nextUnused(usedNumbers(column.existing, scale), cap);
  if (next == 0) return column.key ? std::string(relation_messages::kInitFailed) : scaled(1, scale);
  return scaled(next, scale);
}

std::string textValue(const AutoValueColumn& column) {
  const auto length = lengthNumber(std::string(trimBlanks(column.length)));
  const bool limited = length && *length > 0;
  const int64_t cap = limited ? nines(*length) : nines(kMostDigits);
  std::vector<int64_t> used;
  for (const std::string& text : column.existing)
    if (auto value = digitsValue(text); value && *value > 0) used.push_back(*value);
  const int64_t next = nextUnused(used, cap);
  if (next == 0) return column.key ? std::string(relation_messages::kInitFailed) : std::string("1");
  std::string digits = std::to_string(next);
  if (limited && digits.size() < static_cast<size_t>(*length))
    return std::string(std::min<size_t>(static_cast<size_t>(*length) - digits.size(), kMostPaddingZeros), '0') + digits;
  return digits;
}

std::string clockText(std::time_t at, const char* format) {
  std::tm local{};
  localtime_r(&at, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

}  // namespace

AutoValueKind autoValueKindOf(const std::string& type) {
  const std::string upper = toUpperAscii(type);
  for (const Pattern& p : kPatterns)
    if (upper.find(p.word) != std::string::npos) return p.kind;
  return AutoValueKind::Other;
}

std::string makeAutoValue(const AutoValueColumn& given, RandomSource& random, std::time_t now) {
  constexpr std::time_t kDay = 24 * 60 * 60;
  // Sqlite gives no length of its own: a type such as VARCHAR(20) carries it in parentheses.
  AutoValueColumn column = given;
  if (trimBlanks(column.length).empty()) {
    const size_t open = column.type.find('('), close = column.type.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open)
      column.length = column.type.substr(open + 1, close - open - 1);
  }
  try {
    switch (autoValueKindOf(column.type)) {
      case AutoValueKind::Number: return numberValue(column, random);
      case AutoValueKind::Text: return textValue(column);
      case AutoValueKind::Date: return clockText(now + kDay, "%Y-%m-%d");
      case AutoValueKind::Timestamp: return clockText(now + kDay, "%Y-%m-%d %H:%M:%S") + ".000000";
      case AutoValueKind::Time: return clockText(now, "%H:%M:%S");
      case AutoValueKind::Binary: return "1";
      case AutoValueKind::Other: {
        const auto length = lengthNumber(std::string(trimBlanks(column.length)));
        return std::string(kBitPattern).substr(0, length && *length > 0 ? static_cast<size_t>(*length) : 1);
      }
    }
  } catch (...) {
  }
  return std::string(relation_messages::kInitFailed);
}

}  // namespace tabrix
