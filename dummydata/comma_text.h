#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix {

// One line of comma-delimited text, split into its fields, with the number of the line it
// begins on (1 first).
struct CommaTextRow {
  size_t line = 0;
  std::vector<std::string> fields;
};

struct CommaTextParse {
  std::vector<CommaTextRow> rows;   // the rows before any failure
  std::optional<size_t> brokenLine; // the line of a quoted field that never closes
};

// Splits comma-delimited text the way spreadsheet programs write it: a field may be quoted with
// double quotes (holding commas, line breaks and doubled quotes); CR LF, LF and CR end a line.
// Blank lines give no row.
CommaTextParse parseCommaText(std::string_view text);

}  // namespace tabrix
