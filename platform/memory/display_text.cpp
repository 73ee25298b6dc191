/*
 * Turns a cell value into the text it shows, handing numbers and texts to the number-format code,
 * and measures text per line in character cells using ICU's East Asian width property.
 */
#include "platform/memory/display_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "platform/memory/number_format.h"

namespace tabrix {

std::string displayText(const CellValue& value, std::string_view numberFormat) {
  if (const auto* text = std::get_if<std::string>(&value)) return formatText(*text, numberFormat);
  if (const auto* number = std::get_if<double>(&value)) return formatNumber(*number, numberFormat);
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
    // U8_NEXT advances i past one code point, or past an ill-formed sequence.
    U8_NEXT(s, i, length, c);
    if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    // A carriage return adds no width, so CRLF lines measure the same as LF ones.
    if (c == '\r') continue;
    int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    line += (width == U_EA_FULLWIDTH || width == U_EA_WIDE) ? 2 : 1;
  }
  // The last line has no newline after it, so it is compared here: "a\nbcd" gives 3.
  return std::max(widest, line);
}

int lineCount(std::string_view text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace tabrix
