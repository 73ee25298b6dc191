#include "platform/memory/display_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tabrix {

namespace {
std::string formatNumber(double number) {
  if (std::isnan(number)) return "#NUM!";
  // Integers below 2^53 print exactly, without an exponent or ".0".
  if (number == std::trunc(number) && std::fabs(number) < 9007199254740992.0) {
    return std::to_string(static_cast<int64_t>(number));
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}
}  // namespace

std::string displayText(const CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<double>(&value)) return formatNumber(*number);
  if (const auto* boolean = std::get_if<bool>(&value)) return *boolean ? "TRUE" : "FALSE";
  return {};
}

int displayWidth(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  int widest = 0;
  int line = 0;
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    if (c == '\r') continue;
    int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    line += (width == U_EA_FULLWIDTH || width == U_EA_WIDE) ? 2 : 1;
  }
  return std::max(widest, line);
}

int lineCount(std::string_view text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace tabrix
