#pragma once

#include "platform/cell_types.h"

namespace tabrix {

class Worksheet;

// The two looks of a table sheet: the grey, bordered, text-formatted definition block and the
// bordered data area.
class SheetFormatter {
 public:
  explicit SheetFormatter(Worksheet& sheet) : sheet_(sheet) {}

  // Borders, grey fill, text format, column width 20 and rows fitted to their text.
  void setMetaDataFormat(const CellRect& metaRange);
  // Borders only.
  void setDataFormat(const CellRect& dataRange);

 private:
  Worksheet& sheet_;
};

}  // namespace tabrix
