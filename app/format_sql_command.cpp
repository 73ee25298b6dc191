/*
 * Reads SQL from the named file, or from the input stream when the name is empty or "-", lays it
 * out with the default layout, and writes the result to out and any problems to err.
 */
#include "app/format_sql_command.h"

#include <iostream>
#include <iterator>

#include "app/cli.h"
#include "console/format_sql.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace tabrix {

int runFormatSql(const std::string& file, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string text;
  if (file.empty() || file == "-") {
    text = decodeExternalText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  } else {
    auto content = readTextFile(file);
    if (!content) {
      err << "ファイル「" << file << "」を読めません。\n";
      return kExitFailed;
    }
    text = *content;
  }
  std::string problems;
  const std::string formatted = formatSqlCore(text, problems, SqlLayout{});
  // Formatted text is printed even when problems were found; the exit status is still failure
  // then.
  if (!formatted.empty()) out << formatted << "\n";
  if (problems.empty()) return kExitDone;
  err << "The following problems were found:\n\n" << problems;
  return kExitFailed;
}

}  // namespace tabrix
