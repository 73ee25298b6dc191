/*
 * Upper-cases names and measures their width in fixed-width columns, both by first decoding the
 * UTF-8 into an ICU string.
 */
#include "browser/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tabrix {

std::string unicodeUpper(std::string_view text) {
  icu::UnicodeString wide = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  wide.toUpper();
  std::string out;
  wide.toUTF8String(out);
  return out;
}

int displayColumns(std::string_view text) {
  icu::UnicodeString wide = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  int columns = 0;
  // Steps by code point, so a character outside the basic plane, stored as two UTF-16 units,
  // counts once.
  for (int32_t i = 0; i < wide.length(); i = wide.moveIndex32(i, 1)) {
    const UChar32 c = wide.char32At(i);
    const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    // Ambiguous and narrow widths count one, so "表A" gives 2 + 1 = 3.
    columns += (width == U_EA_WIDE || width == U_EA_FULLWIDTH) ? 2 : 1;
  }
  return columns;
}

}  // namespace tabrix
