#pragma once

#include <iosfwd>
#include <string>

namespace tabrix {

// `tabrix format-sql [FILE]`: the SQL of the file (standard input when none) laid out for
// reading on `out`, the problems found on `err`. The exit status is 1 when there were problems
// or the file could not be read.
int runFormatSql(const std::string& file, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tabrix
