#include "dialects/mysql_column_definition.h"

#include <cctype>
#include <vector>

#include "platform/text_encoding.h"

namespace tabrix {

namespace {

bool isQuote(char ch) { return ch == '\'' || ch == '"' || ch == '`'; }

// The position just past the quoted text starting at `pos`. Inside a string a backslash takes the
// next character with it (SHOW CREATE TABLE escapes that way); a doubled quote stands for one.
size_t pastQuoted(std::string_view text, size_t pos) {
  const char quote = text[pos];
  size_t i = pos + 1;
  while (i < text.size()) {
    if (text[i] == '\\' && quote != '`') {
      i += 2;
      continue;
    }
    if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return text.size();
}

bool isWordChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$'; }

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The parts of the table's column and key list: the text between the outermost parentheses,
// split at the commas outside quotes and inner parentheses.
std::vector<std::string_view> tableElements(std::string_view createTable) {
  std::vector<std::string_view> elements;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < createTable.size();) {
    const char ch = createTable[i];
    if (isQuote(ch)) {
      i = pastQuoted(createTable, i);
      continue;
    }
    if (ch == '(') {
      if (++depth == 1) start = i + 1;
    } else if (ch == ')') {
      if (--depth == 0) {
        elements.push_back(createTable.substr(start, i - start));
        return elements;
      }
    } else if (ch == ',' && depth == 1) {
      elements.push_back(createTable.substr(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  return {};  // no complete list: not a CREATE TABLE text
}

// The quoted name at the start of `element` without its quotes, and where the rest begins.
std::optional<std::pair<std::string, size_t>> leadingName(std::string_view element) {
  if (element.empty() || (element.front() != '`' && element.front() != '"')) return std::nullopt;
  const char quote = element.front();
  std::string name;
  size_t i = 1;
  while (i < element.size()) {
    if (element[i] == quote) {
      if (i + 1 < element.size() && element[i + 1] == quote) {
        name += quote;
        i += 2;
        continue;
      }
      return std::pair{name, i + 1};
    }
    name += element[i++];
  }
  return std::nullopt;
}

// Where the word (a keyword, any case) stands in the definition outside quotes and parentheses.
std::optional<size_t> keywordAt(std::string_view definition, std::string_view word) {
  int depth = 0;
  for (size_t i = 0; i < definition.size();) {
    const char ch = definition[i];
    if (isQuote(ch)) {
      i = pastQuoted(definition, i);
      continue;
    }
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (depth == 0 && isWordChar(ch)) {
      size_t end = i;
      while (end < definition.size() && isWordChar(definition[end])) ++end;
      if (equalsIgnoreCaseAscii(definition.substr(i, end - i), word)) return i;
      i = end;
      continue;
    }
    ++i;
  }
  return std::nullopt;
}

}  // namespace

std::string mysqlBacktickQuoted(std::string_view name) {
  std::string out = "`";
  for (char ch : name) {
    if (ch == '`') out += '`';
    out += ch;
  }
  return out + "`";
}

std::string mysqlTableReference(std::string_view reference) {
  const size_t dot = reference.find('.');
  if (dot == std::string_view::npos) return mysqlBacktickQuoted(reference);
  return mysqlBacktickQuoted(reference.substr(0, dot)) + "." + mysqlBacktickQuoted(reference.substr(dot + 1));
}

std::optional<std::string> mysqlColumnDefinition(std::string_view createTable, std::string_view column) {
  // A view's text (SHOW CREATE TABLE answers for views too) holds a query, not column definitions.
  const std::string head = toUpperAscii(createTable.substr(0, 32));
  if (!head.starts_with("CREATE TABLE ") && !head.starts_with("CREATE TEMPORARY TABLE ")) return std::nullopt;
  for (std::string_view element : tableElements(createTable)) {
    element = trimmed(element);
    auto name = leadingName(element);
    if (!name || !equalsIgnoreCaseAscii(name->first, column)) continue;
    return std::string(trimmed(element.substr(name->second)));
  }
  return std::nullopt;
}

std::string mysqlDefinitionWithComment(std::string_view definition, std::string_view commentLiteral) {
  const std::string clause = "COMMENT " + std::string(commentLiteral);
  if (auto at = keywordAt(definition, "COMMENT")) {
    size_t literal = *at + 7;
    while (literal < definition.size() && isBlank(definition[literal])) ++literal;
    if (literal < definition.size() && (definition[literal] == '\'' || definition[literal] == '"')) {
      const size_t end = pastQuoted(definition, literal);
      return std::string(definition.substr(0, *at)) + clause + std::string(definition.substr(end));
    }
  }
  if (auto check = keywordAt(definition, "CHECK"))
    return std::string(definition.substr(0, *check)) + clause + " " + std::string(definition.substr(*check));
  std::string out(trimmed(definition));
  return out.empty() ? clause : out + " " + clause;
}

}  // namespace tabrix
