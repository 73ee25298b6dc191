/*
 * Implements the shared helpers so that none lets an exception out. Ini reads and writes, the
 * clipboard and document opening are wrapped in catch-all blocks that give an empty text, false or
 * nothing. The rest are plain checks on paths, sheet names and cells.
 */
#include "host/orv_common.h"

#include <filesystem>

#include "host/session_state.h"
#include "platform/host_error.h"
#include "platform/ini_file.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {
constexpr size_t kIniValueLength = 255;
constexpr size_t kIniStringLength = 32767;

bool endsWithIgnoreCase(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && equalsIgnoreCaseAscii(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}
}  // namespace

// A missing key and a read that throws both give an empty text, so an empty value cannot be told
// from an absent one.
std::string readIniValue(const std::string& path, const std::string& section, const std::string& key) {
  try {
    return utf8Left(readIniKey(path, section, key).value_or(""), kIniValueLength);
  } catch (...) {
    return {};
  }
}

void writeIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value) {
  try {
    writeIniKey(path, section, key, value);
  } catch (...) {
    // The ini helpers never fail; a file that cannot be written keeps its old content.
  }
}

// Reads only an existing regular file whose path contains '/' and ends in .ini in any case. Any
// empty argument, a failed read or an empty value gives false and leaves `value` untouched. The
// value is cut at its first NUL, so "a\0b" gives "a".
bool getIniString(const std::string& path, const std::string& section, const std::string& key, std::string& value) {
  if (path.empty() || section.empty() || key.empty()) return false;
  if (path.find('/') == std::string::npos || !endsWithIgnoreCase(path, ".ini")) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::string read;
  try {
    read = readIniKey(path, section, key).value_or("");
  } catch (...) {
    return false;
  }
  if (read.empty()) return false;
  value = utf8Left(read.substr(0, read.find('\0')), kIniStringLength);
  return true;
}

std::string addTrailingSeparator(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path;
  return path + "/";
}

// Keeps the text after the first dot, or the whole text when there is none: "scott.emp" gives
// "emp", and "a.b.c" gives "b.c".
std::string getTableName(const std::string& a1Text) {
  size_t dot = a1Text.find('.');
  return dot == std::string::npos ? a1Text : a1Text.substr(dot + 1);
}

bool activateSheetByName(Workbook& workbook, const std::string& name) {
  // Sheets are numbered from 1; the first sheet whose name matches exactly is activated.
  for (int32_t i = 1; i <= workbook.sheetCount(); ++i) {
    Worksheet& sheet = workbook.sheet(i);
    if (sheet.name() == name) {
      sheet.activate();
      return true;
    }
  }
  return false;
}

// A table sheet has text in A1, A2, A4 and A6, a comment on A3, and A5 empty or a number. A5 held
// as text counts only when the whole text parses as a number, so "3" passes and "3a" fails.
bool isTableSheet(const Worksheet& sheet) {
  auto filled = [&](int32_t row) { return !sheet.text(row, 1).empty(); };
  CellValue a5 = sheet.value(5, 1);
  bool a5NumericOrEmpty = isEmpty(a5) || std::holds_alternative<double>(a5);
  if (auto* text = std::get_if<std::string>(&a5)) {
    char* end = nullptr;
    std::strtod(text->c_str(), &end);
    a5NumericOrEmpty = text->empty() || (end && *end == '\0');
  }
  return filled(1) && filled(2) && sheet.comment(3, 1).has_value() && filled(4) && a5NumericOrEmpty && filled(6);
}

// Compared ignoring ASCII case, so "select" matches a stored "SELECT".
bool isReservedWord(SessionState& state, const std::string& name) {
  for (const auto& word : state.reservedWords)
    if (equalsIgnoreCaseAscii(word, name)) return true;
  return false;
}

bool copyTextToClipboard(UserInterface& ui, const std::string& text) {
  try {
    return ui.setClipboardText(text);
  } catch (...) {
    return false;
  }
}

void openDocument(UserInterface& ui, const std::string& target) {
  try {
    ui.openDocument(target);
  } catch (...) {
  }
}

bool isSameCellPos(const CellPos& a, const CellPos& b) { return a.row == b.row && a.column == b.column; }

}  // namespace tabrix
