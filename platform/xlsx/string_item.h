#pragma once

// String items as the file holds them (a shared string, an inline string, a note's text): the
// text of their runs, and the limit on the length of a cell's text.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/sheet_limits.h"
#include "platform/xlsx/xml_reader.h"

namespace tabrix::xlsx {

inline constexpr size_t kMaxCellCharacters = sheet_limits::kMaxCellCharacters;
// UTF-8 bytes of the longest text, with room for escapes: a reader stops a longer one early.
inline constexpr size_t kMaxCellBytes = kMaxCellCharacters * 4 + 65536;

// Collects the text of every <t> under the current element, skipping phonetic runs.
struct TextCollector {
  int phonetic = 0;
  bool inT = false;
  std::string text;
  bool rich = false;  // the item has runs with formats of their own

  // Empties it for the next item, keeping the text's buffer.
  void reset() {
    phonetic = 0;
    inT = false;
    text.clear();
    rich = false;
  }
  void start(std::string_view name) {
    if (nameIs(name, "rPh")) ++phonetic;
    else if (nameIs(name, "t") && phonetic == 0) inT = true;
    else if (nameIs(name, "rPr")) rich = true;
  }
  void end(std::string_view name) {
    if (nameIs(name, "rPh")) --phonetic;
    else if (nameIs(name, "t")) inT = false;
  }
  void characters(std::string_view t) {
    if (inT) text.append(t);
  }
};

// Throws XlsxError naming `where` when the text is longer than a cell can hold.
void checkCellText(const std::string& text, const std::string& where);

}  // namespace tabrix::xlsx
