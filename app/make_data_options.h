#pragma once

// The make-data command's grid rows as the command line gives them: `--column "B=氏名"`,
// `--column "C=数値連番;値=1;間隔=1"`, or the rows of a `--grid` CSV file (列,タイプ,値,桁数,間隔).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tabrix {

struct CommandArguments;

// One grid row: the sheet column, its type's description, and the inputs given (unset: left as
// choosing the type leaves them).
struct MakeDataColumnOption {
  std::string letters;
  int32_t column = 0;
  std::string type;
  std::optional<std::string> value;
  std::optional<std::string> bits;
  std::optional<std::string> interval;
};

// Every row of --column and --grid, in order (the file's rows after the options'). A row that
// cannot be read — column letters, an unknown type, an input the type does not take, a file that
// is not there — throws std::invalid_argument with a Japanese message.
std::vector<MakeDataColumnOption> makeDataColumns(const CommandArguments& arguments);

// One --column text.
MakeDataColumnOption parseMakeDataColumn(const std::string& text);

// The 70 create types, one a line: number, description, the three inputs (必須, 任意 or －) and
// the remark, tab-separated under a title line.
void printCreateTypes(std::ostream& out);

}  // namespace tabrix
