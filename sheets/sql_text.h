#pragma once

// The text work of running free SQL into result sheets: comments out, statements apart, and
// the name of the sheet a query's rows go to.

#include <string>
#include <string_view>
#include <vector>

namespace tabrix {

class Workbook;

// The text without its /* */ and -- comments, every line followed by " " and CR LF; the empty
// text for a text of blanks and line breaks only. Throws HostError for a "/*" never closed.
// Quoted text ('…' literals, "…", `…` and […] names) is no comment and keeps its line breaks as
// they are, so a value reaches the database exactly.
std::string stripSqlComments(std::string_view text);

// The statements of a text, split at every ";" outside quoted text (a text without one is one
// statement).
std::vector<std::string> splitSqlStatements(const std::string& text);

// CR LF, LF, CR and TAB as blanks, trimmed, upper-cased: the form a statement is judged by.
std::string normalSqlForm(std::string_view statement);

// The result sheet's name for a query in its normal form: the table part after FROM, or, when
// it names several tables or a sheet of that name exists, its first 24 characters followed by
// "_", the minutes and seconds (mmss) and `randomNumber` (1 to 99).
std::string getResultSheetName(std::string_view statement, Workbook& workbook, std::string_view minutesSeconds,
                               int randomNumber);

// Whether a condition for a table's rows names WHERE or ORDER BY, which the condition window
// asks of any condition but the empty one (the whole table).
bool conditionHasKeyword(std::string_view condition);

// A condition written with or without its leading WHERE, as the condition alone, without the
// blanks and line breaks around it.
std::string withoutLeadingWhere(std::string_view condition);

}  // namespace tabrix
