#pragma once

// The shared strings part: the texts that cells of type "s" name by number.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/xlsx/read_budget.h"
#include "platform/xlsx/xml_reader.h"

namespace tabrix::xlsx {

struct SharedStrings {
  std::vector<std::string> strings;
  // The content of the items with runs of their own format, by index, as XML text: the model
  // keeps only the text, a save writes the runs back while a cell shows that text.
  std::unordered_map<size_t, std::string> runs;
};

// Throws XlsxError when the part is not well-formed, an item is longer than a cell can hold or
// the texts pass the budget.
SharedStrings readSharedStrings(const ByteSource& part, const std::string& partName, ReadBudget& budget);

}  // namespace tabrix::xlsx
