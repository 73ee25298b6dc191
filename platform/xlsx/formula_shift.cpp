#include "platform/xlsx/formula_shift.h"

#include <cstdint>

#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNamePart(char c) {
  return isLetter(c) || isDigit(c) || c == '_' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// Copies a quoted run ("text" or 'sheet name', doubled quotes inside) and returns its end.
size_t copyQuoted(std::string& out, std::string_view f, size_t i) {
  char quote = f[i];
  size_t j = i + 1;
  while (j < f.size()) {
    if (f[j] == quote) {
      if (j + 1 < f.size() && f[j + 1] == quote) {
        j += 2;
        continue;
      }
      ++j;
      break;
    }
    ++j;
  }
  out.append(f.substr(i, j - i));
  return j;
}

}  // namespace

std::string shiftFormula(std::string_view f, int32_t rows, int32_t columns) {
  std::string out;
  out.reserve(f.size() + 8);
  size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    if (c == '"' || c == '\'') {
      i = copyQuoted(out, f, i);
      continue;
    }
    if (c == '[') {
      size_t end = f.find(']', i);
      end = end == std::string_view::npos ? f.size() : end + 1;
      out.append(f.substr(i, end - i));
      i = end;
      continue;
    }
    bool startsName = isLetter(c) || c == '$' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
    bool afterNumber = i > 0 && (isDigit(f[i - 1]) || f[i - 1] == '.');  // the exponent of 1E5
    if (!startsName || afterNumber) {
      out += c;
      ++i;
      continue;
    }
    // A cell reference: $?letters$?digits, not part of a longer name nor a function call.
    size_t j = i;
    bool columnAbsolute = false, rowAbsolute = false;
    if (f[j] == '$') {
      columnAbsolute = true;
      ++j;
    }
    size_t lettersStart = j;
    while (j < f.size() && isLetter(f[j]) && j - lettersStart < 4) ++j;
    size_t letters = j - lettersStart;
    if (j < f.size() && f[j] == '$') {
      rowAbsolute = true;
      ++j;
    }
    size_t digitsStart = j;
    while (j < f.size() && isDigit(f[j])) ++j;
    size_t digits = j - digitsStart;
    bool followedByName = j < f.size() && (isNamePart(f[j]) || f[j] == '(' || f[j] == '$');
    const bool reference = letters >= 1 && letters <= 3 && digits >= 1 && digits <= 7 && !followedByName;
    if (reference && columnAbsolute && rowAbsolute) {
      // $A$1 stays where it is: copied as it stands, with nothing to parse.
      out.append(f.substr(i, j - i));
      i = j;
      continue;
    }
    if (reference) {
      std::string ref(f.substr(lettersStart, letters));
      ref += f.substr(digitsStart, digits);
      if (auto parts = parseCellRef(ref)) {
        int64_t column = parts->column + (columnAbsolute ? 0 : columns);
        int64_t row = parts->row + (rowAbsolute ? 0 : rows);
        if (column < 1 || column > kMaxColumns || row < 1 || row > kMaxRows) {
          out += "#REF!";
        } else {
          if (columnAbsolute) out += '$';
          appendColumnName(out, static_cast<int32_t>(column));
          if (rowAbsolute) out += '$';
          out += std::to_string(row);
        }
        i = j;
        continue;
      }
    }
    // Not a reference: copy the whole name so its tail is not mistaken for one.
    size_t k = i + 1;
    while (k < f.size() && (isNamePart(f[k]) || f[k] == '$')) ++k;
    out.append(f.substr(i, k - i));
    i = k;
  }
  return out;
}

}  // namespace tabrix::xlsx
