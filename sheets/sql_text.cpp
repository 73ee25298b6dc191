#include "sheets/sql_text.h"

#include "dialects/sql_literals.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

bool isBlankText(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string sheetNameCharacters(std::string_view tablePart) {
  std::string name = replaceAll(tablePart, ",", "_");
  for (std::string_view dropped : {";", "(", ")", "\r\n", "]", "["}) name = removeAll(name, dropped);
  return name;
}

}  // namespace

std::string stripSqlComments(std::string_view text) {
  if (isBlankText(text)) return {};

  std::string work = std::string(text) + "\r\n";
  for (size_t from = 0;;) {
    const size_t open = text.find("/*", from);
    if (open == std::string_view::npos) break;
    const size_t close = text.find("*/", open + 2);
    if (close == std::string_view::npos)
      throw host_errors::invalidArgument("コメント「/*」が「*/」で閉じられていません。", "stripSqlComments");
    work = replaceAll(work, text.substr(open, close + 2 - open), " ");
    from = close + 2;
  }

  // Lines end in CR LF or, in texts typed on this platform, in LF alone.
  std::string result;
  size_t start = 0;
  while (start < work.size()) {
    size_t end = work.find('\n', start);
    if (end == std::string::npos) end = work.size();
    std::string_view line(work.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, line.find("--"));
    result.append(line).append(" \r\n");
    start = end + 1;
  }
  return result;
}

std::vector<std::string> splitSqlStatements(const std::string& text) {
  std::vector<std::string> statements;
  size_t start = 0;
  for (size_t semicolon; (semicolon = text.find(';', start)) != std::string::npos; start = semicolon + 1)
    statements.push_back(text.substr(start, semicolon - start));
  statements.push_back(text.substr(start));
  return statements;
}

std::string normalSqlForm(std::string_view statement) {
  std::string form = replaceAll(statement, "\r\n", " ");
  for (char& ch : form)
    if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
  return toUpperAscii(trimBlanks(form));
}

std::string getResultSheetName(std::string_view statement, Workbook& workbook, std::string_view minutesSeconds,
                               int randomNumber) {
  const size_t from = statement.find("FROM ");
  // Without FROM the part starts where it would after a "FROM " at the very beginning.
  std::string rest = from == std::string_view::npos ? utf8Mid(statement, 4, statement.size())
                                                    : std::string(statement.substr(from + 5));
  size_t end = std::string::npos;
  for (std::string_view clause : {"WHERE ", "ORDER BY ", "GROUP BY "}) {
    end = rest.find(clause);
    if (end != std::string::npos) break;
  }
  const std::string tablePart = removeAll(rest.substr(0, end), " ");

  if (tablePart.find(',') == std::string::npos && !workbook.findSheet(tablePart))
    return sheetNameCharacters(tablePart);
  std::string base = sheetNameCharacters(tablePart);
  if (utf8Length(base) >= 25) base = utf8Left(base, 24);
  return base + "_" + std::string(minutesSeconds) + std::to_string(randomNumber);
}

bool conditionHasKeyword(std::string_view condition) {
  const std::string upper = toUpperAscii(trimBlanks(condition));
  return upper.empty() || upper.find("WHERE") != std::string::npos || upper.find("ORDER BY") != std::string::npos;
}

std::string withoutLeadingWhere(std::string_view condition) {
  constexpr std::string_view kWhite = " \t\r\n";
  auto trim = [&](std::string_view text) {
    const size_t first = text.find_first_not_of(kWhite);
    if (first == std::string_view::npos) return std::string_view();
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
  };
  std::string_view text = trim(condition);
  constexpr std::string_view kWhere = "WHERE";
  // Only the word itself: a column named WHEREABOUTS begins a condition too.
  if (text.size() >= kWhere.size() && toUpperAscii(text.substr(0, kWhere.size())) == kWhere &&
      (text.size() == kWhere.size() || kWhite.find(text[kWhere.size()]) != std::string_view::npos ||
       text[kWhere.size()] == '('))
    text = trim(text.substr(kWhere.size()));
  return std::string(text);
}

}  // namespace tabrix
