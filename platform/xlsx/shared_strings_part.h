#pragma once

// The shared strings part: the texts that cells of type "s" name by number.

#include <string>
#include <vector>

#include "platform/xlsx/read_budget.h"
#include "platform/xlsx/xml_reader.h"

namespace tabrix::xlsx {

struct SharedStrings {
  std::vector<std::string> strings;
  bool rich = false;  // some item has runs with formats of their own (the model keeps only the text)
};

// Throws XlsxError when the part is not well-formed, an item is longer than a cell can hold or
// the texts pass the budget.
SharedStrings readSharedStrings(const ByteSource& part, const std::string& partName, ReadBudget& budget);

}  // namespace tabrix::xlsx
