#pragma once

// Opening and saving workbooks as .xlsx files (Office Open XML spreadsheets).
//
// Opening builds a workbook of the application from the file: sheets, values, formulas, the
// formats the model holds, notes, links, lines, widths, heights and the selection; what the model
// does not hold but can be written back as it was (merged cells, validation, conditional formats,
// the styles of cells, print settings, pictures, charts, tables, pivot tables, macros, rich text,
// array formulas, ...) is kept beside the model, the parts it does not read carried through as
// they were. What cannot be kept at all is listed, so a save can say so before it writes.
//
// Saving writes a temporary file in the target's folder (readable by its owner alone while it is
// written), reads it back, flushes it and renames it over the target: an interrupted or failed save
// leaves the old file as it was. A target that is a symbolic link is saved to the file it points at.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_error.h"
#include "platform/spreadsheet.h"

namespace tabrix::xlsx {

struct OpenOptions {
  // A missing file gives a new empty workbook with this path (saved on the first save).
  bool createWhenMissing = true;
  // Limits against damaged or hostile files.
  uint64_t maxPartBytes = 8ull << 30;  // inflated size of one part
  uint64_t maxSmallPartBytes = 256ull << 20;  // parts read whole (workbook, styles, notes, ...)
  // Limits on what the opened workbook holds, far beyond real workbooks: a file past one fails to
  // open with a message naming the limit, before it can exhaust the memory.
  uint64_t maxTextBytes = 256ull << 20;  // texts, formulas and notes, a text named by many cells counted for each
  uint64_t maxCells = 16'000'000;        // cells of all sheets
  uint64_t maxSheets = 10'000;
  uint64_t maxKeptXmlBytes = 64ull << 20;  // XML kept as it was (formats, validation, extensions, theme)
  uint64_t maxCarriedBytes = 2ull << 30;   // parts carried through as they were (pictures, charts, ...)
};

// Every entry point here reports a failure the same way: it never throws, and its result carries
// the failure as an error report (number kWorkbookFileError, a Japanese message naming the file).
struct XlsxResult {
  std::optional<HostError> error;  // set exactly when the operation failed
  bool ok() const { return !error; }
};

struct OpenResult : XlsxResult {
  Workbook* workbook = nullptr;  // null on failure
  bool created = false;          // the file did not exist
  std::vector<std::string> notKept;  // what a save will not be able to write back
};

OpenResult openWorkbook(Application& application, const std::string& path, const OpenOptions& options = {});

struct SaveOptions {
  // Told what the save cannot keep, before anything is written; false stops the save.
  std::function<bool(const std::vector<std::string>& notKept)> confirmLosses;
  // Keep the replaced file as FILE.bak when the save loses anything of it.
  bool backupWhenLosing = true;
  int compressionLevel = 1;  // ISA-L's deflate level 0-3: 1 as fast as 0 for 16% less; 2, 3 slower (zip_writer.cpp)
  // Cells' texts once each in a shared strings part instead of in the cells themselves (bench/
  // measures both forms; in-cell texts need no table of every distinct text while saving).
  bool sharedStrings = false;
  // A sheet whose XML comes to more than about this many bytes is written in segments of that
  // size, side by side on several threads (worksheet_writer.h); tests make it small.
  size_t segmentBytes = size_t{8} << 20;
  // Called with the temporary file once it is written, before it is read back and put in place of
  // the target (a test's view of a save midway).
  std::function<void(const std::string& temporaryPath)> whenWritten;
  // Told how far the writing has come: the sheets' rows written so far against all of them, now
  // and then (on the saving thread) and once at the end. The front end shows it; this layer
  // never prints.
  std::function<void(int64_t rowsWritten, int64_t rowsInAll)> progress;
};

struct SaveReport : XlsxResult {
  bool saved = false;
  bool cancelled = false;             // confirmLosses said no (which is no failure)
  std::vector<std::string> notKept;   // what the saved file lacks of the opened one
  std::string backupPath;             // the FILE.bak written, if any
};

// What saving this workbook would not keep (Japanese descriptions, sheet names included).
std::vector<std::string> plannedLosses(Workbook& workbook);

// A workbook made new (not opened from a file) loses its untouched "Sheet1" here once it has other
// sheets.
SaveReport saveWorkbook(Workbook& workbook, const std::string& path, const SaveOptions& options = {});

// Error number of failures to read or write a workbook file.
inline constexpr long kWorkbookFileError = host_errors::kApplicationDefined;

}  // namespace tabrix::xlsx
