/*
 * Builds the note the loader leaves on a cut cell, and checks it later. The note ends with kMark,
 * sixteen lower-case hex digits of the FNV-1a digest of the text written, and "]". holdsCutValue
 * digests the cell's current text and compares the two, so any edit to the text breaks the match.
 * Also names cells in A1 style for messages.
 */
#include "sheets/cut_cells.h"

#include <charconv>
#include <optional>

#include "platform/spreadsheet.h"

namespace tabrix {

namespace {

// The last line of the note: the mark and a digest of the text the loader wrote.
constexpr std::string_view kMark = "[tabrix-cut ";

uint64_t digestOf(const std::string& text) {
  uint64_t hash = 14695981039346656037ULL;  // FNV-1a, 64 bits
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string hex16(uint64_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  // Fills from the right four bits at a time, keeping leading zeros: 255 gives "00000000000000ff".
  for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kHex[value & 0xF];
  return out;
}

std::optional<uint64_t> markedDigest(const std::string& note) {
  // rfind takes the last mark, so text the user adds above it does not matter.
  const size_t at = note.rfind(kMark);
  if (at == std::string::npos) return std::nullopt;
  const char* first = note.data() + at + kMark.size();
  const char* last = note.data() + note.size();
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(first, last, value, 16);
  // Exactly sixteen digits must come next, directly followed by "]". Anything else counts as no
  // mark.
  if (ec != std::errc() || end - first != 16 || end == last || *end != ']') return std::nullopt;
  return value;
}

}  // namespace

std::string columnLetters(int32_t column) {
  std::string letters;
  // Counts in base 26 with no zero digit: 28 gives 'A' + 27 % 26 = 'B', then column 27 / 26 = 1
  // gives 'A', so "AB". A column of 0 or less gives an empty text.
  for (; column > 0; column = (column - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  return letters;
}

std::string cellName(int32_t row, int32_t column) { return columnLetters(column) + std::to_string(row); }

std::string cellNameList(const std::vector<std::string>& names, size_t shown) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < shown; ++i) text += (i > 0 ? "、" : "") + names[i];
  // With 23 names and shown at 20, the first 20 are listed, then "…他 3 個".
  if (names.size() > shown) text += " …他 " + std::to_string(names.size() - shown) + " 個";
  return text;
}

CellComment cutValueNote(const std::string& shownText, size_t fullCharacters) {
  CellComment note;
  note.text = "Tabrix: DBの値は " + std::to_string(fullCharacters) +
              " 文字あり、セルに入る先頭部分だけを表示しています。このままではDBに書き戻せません（値を書き換えると書き戻せます）。\n" +
              std::string(kMark) + hex16(digestOf(shownText)) + "]";
  note.width = 240.0;
  note.height = 80.0;
  return note;
}

bool holdsCutValue(const Worksheet& sheet, int32_t row, int32_t column, const std::string& shownText) {
  const std::optional<CellComment> note = sheet.comment(row, column);
  if (!note) return false;
  const std::optional<uint64_t> digest = markedDigest(note->text);
  return digest && *digest == digestOf(shownText);
}

}  // namespace tabrix
