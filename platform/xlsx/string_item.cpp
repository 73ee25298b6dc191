/*
 * Checks a cell's text against the limit, counting UTF-8 characters only when the byte size alone
 * exceeds it.
 */
#include "platform/xlsx/string_item.h"

#include "platform/text_encoding.h"
#include "platform/xlsx/xlsx_error.h"

namespace tabrix::xlsx {

void checkCellText(const std::string& text, const std::string& where) {
  if (text.size() > kMaxCellCharacters && utf8Length(text) > kMaxCellCharacters) {
    throw XlsxError(where + " の文字列が 32767 文字を超えています");
  }
}

}  // namespace tabrix::xlsx
