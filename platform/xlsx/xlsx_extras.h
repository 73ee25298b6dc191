#pragma once

// What the reader keeps beside the model for the writer: the parts of a file the model does not
// hold but that can be written back as they were, and a list of what could not be kept at all.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/spreadsheet.h"
#include "platform/xlsx/styles_part.h"

namespace tabrix::xlsx {

// An element kept as XML text, with its local name (which decides where it goes back).
struct KeptElement {
  std::string name;
  std::string xml;
};

// Where a kept element goes back: its place in the order of elements its part requires (past the
// end for a name not in it).
inline int rankIn(std::span<const std::string_view> order, std::string_view name) {
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == name) return static_cast<int>(i);
  }
  return static_cast<int>(order.size());
}

struct ExternalLink {
  int32_t row = 0, column = 0;
  std::string ref, target, display, tooltip;
};

struct BookExtras : FileExtras {
  std::vector<std::string> notKept;
  std::string namespaces;            // xmlns declarations of workbook.xml, for the kept elements
  std::vector<KeptElement> elements;  // workbookPr, definedNames, calcPr, ...
  StylesPart styles;
  bool hasStyles = false;
  std::string theme;  // the theme part as it was
};

struct SheetExtras : FileExtras {
  std::vector<std::string> notKept;
  std::string namespaces;
  std::vector<KeptElement> elements;  // mergeCells, dataValidations, conditionalFormatting, ...
  std::string sheetViewAttributes;    // the view's own settings (zoom, grid lines, ...)
  std::string pane;                   // frozen or split panes
  // The file's xf of cells whose style holds more than the model (key: row << 16 | column).
  std::unordered_map<uint64_t, uint32_t> originalXf;
  // The same for whole columns and whole rows, by column and row.
  std::map<int32_t, uint32_t> originalColumnXf, originalRowXf;
  std::vector<ExternalLink> externalLinks;

  static uint64_t key(int32_t row, int32_t column) {
    return (static_cast<uint64_t>(row) << 16) | static_cast<uint64_t>(column);
  }
};

}  // namespace tabrix::xlsx
