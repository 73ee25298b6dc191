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

// The closing character of a quote `open` begins, or 0 when `open` begins none. A literal's quote
// inside it is doubled (''), as in every dialect's standard strings; a backslash is an ordinary
// character, as the standard and PostgreSQL have it.
char closingQuote(char open) {
  switch (open) {
    case '\'': return '\'';
    case '"': return '"';
    case '`': return '`';
    case '[': return ']';
    default: return 0;
  }
}

// The index just past the quoted text starting at `from` (its opening quote), or the text's end
// when it is never closed (the database then names the fault).
size_t endOfQuoted(std::string_view text, size_t from) {
  const char close = closingQuote(text[from]);
  for (size_t i = from + 1; i < text.size(); ++i) {
    if (text[i] != close) continue;
    if (close != ']' && i + 1 < text.size() && text[i + 1] == close) {
      ++i;  // a doubled quote stands for itself
      continue;
    }
    return i + 1;
  }
  return text.size();
}

}  // namespace

std::string stripSqlComments(std::string_view text) {
  if (isBlankText(text)) return {};

  std::string result;
  result.reserve(text.size() + text.size() / 16 + 4);
  size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    if (closingQuote(ch)) {
      const size_t end = endOfQuoted(text, i);
      result.append(text.substr(i, end - i));
      i = end;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos)
        throw host_errors::invalidArgument("コメント「/*」が「*/」で閉じられていません。", "stripSqlComments");
      result += ' ';
      i = close + 2;
    } else if (text.compare(i, 2, "--") == 0) {
      i = text.find('\n', i);
      if (i == std::string_view::npos) i = text.size();
      else if (i > 0 && text[i - 1] == '\r') --i;
    } else if (ch == '\n' || (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      // Lines end in CR LF or, in texts typed on this platform, in LF alone.
      result.append(" \r\n");
      i += ch == '\r' ? 2 : 1;
    } else {
      result += ch;
      ++i;
    }
  }
  result.append(" \r\n");
  return result;
}

std::vector<std::string> splitSqlStatements(const std::string& text) {
  std::vector<std::string> statements;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    if (closingQuote(text[i])) {
      i = endOfQuoted(text, i);
    } else if (text[i] == ';') {
      statements.push_back(text.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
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
