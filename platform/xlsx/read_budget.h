#pragma once

// What opening one workbook may cost at most. A file of a few kilobytes can name one long text
// from a hundred thousand cells, or one part from thousands of sheets: the reader counts what the
// workbook it builds will hold and stops, naming the limit, as soon as a file passes one, long
// before the memory runs out. The limits lie far beyond any workbook made for real work.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xlsx/xlsx_file.h"

namespace tabrix::xlsx {

class ReadBudget {
 public:
  explicit ReadBudget(const OpenOptions& options) : options_(options) {}

  // Texts the workbook holds: values, formulas, notes and links, in UTF-8 bytes.
  void addText(uint64_t bytes);
  // The shared strings table, item by item: each item counts once as the table is read.
  void addSharedString(uint64_t bytes) {
    addText(bytes);
    sharedUsed_.push_back(false);
  }
  // A cell naming shared string `index` (of `bytes`): the first use is already counted with the
  // table, every further one counts again, as the cells hand out a copy of the text each.
  void useSharedString(size_t index, uint64_t bytes);
  void addCell();
  void addSheets(uint64_t count);
  // XML kept as it was for the save: `pending` is what a recording holds so far (not yet added).
  void checkKeptXml(uint64_t pending) const;
  void addKeptXml(uint64_t bytes);
  // Parts carried through as they were (pictures, charts, tables, macros, ...).
  void addCarried(uint64_t bytes);

 private:
  [[noreturn]] static void exceeded(const std::string& what, const std::string& limit);

  const OpenOptions& options_;
  uint64_t text_ = 0, cells_ = 0, keptXml_ = 0, carried_ = 0;
  std::vector<bool> sharedUsed_;
};

}  // namespace tabrix::xlsx
