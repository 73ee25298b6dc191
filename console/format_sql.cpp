#include "console/format_sql.h"

#include <array>
#include <optional>

#include "dialects/sql_literals.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {

using Kind = SqlToken::Kind;
using Tokens = std::vector<SqlToken>;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Letters of any script belong to names, so Japanese names stay one word.
bool isWordChar(char c) {
  return isLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '#' || c == '@' || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}
// Characters that run together into one operator, so <>, ||, :: and @> stay whole.
bool isOperatorChar(char c) {
  switch (c) {
    case '=': case '<': case '>': case '+': case '-': case '*': case '/': case '!': case '|':
    case '%': case '^': case '&': case '~': case '?': case ':': case '@': case '#':
      return true;
    default:
      return false;
  }
}

struct Scan {
  Tokens tokens;
  std::string unsafe;  // why a layout could change what the text means; empty when it cannot
};

// The end of a quoted text opened at `from` by `open` and closed by `close`, a doubled closing
// character standing for itself; `backslash` makes \x stand for x. The text's end when unclosed.
size_t quotedEnd(std::string_view text, size_t from, char close, bool backslash, bool& closed) {
  for (size_t i = from + 1; i < text.size(); ++i) {
    if (backslash && text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] != close) continue;
    if (close != ']' && i + 1 < text.size() && text[i + 1] == close) {
      ++i;
      continue;
    }
    closed = true;
    return i + 1;
  }
  closed = false;
  return text.size();
}

// "$tag$" at `i` (a dollar-quoted text's opening); its length, or 0 when there is none.
size_t dollarTagLength(std::string_view text, size_t i) {
  if (text[i] != '$') return 0;
  if (i > 0 && isWordChar(text[i - 1])) return 0;
  size_t j = i + 1;
  if (j < text.size() && (isLetter(text[j]) || text[j] == '_' || static_cast<unsigned char>(text[j]) >= 0x80)) {
    while (j < text.size() && (isLetter(text[j]) || isDigit(text[j]) || text[j] == '_' ||
                               static_cast<unsigned char>(text[j]) >= 0x80))
      ++j;
  }
  return j < text.size() && text[j] == '$' ? j + 1 - i : 0;
}

// The end of a number at `i`: digits, a decimal point, an exponent with its sign.
size_t numberEnd(std::string_view text, size_t i) {
  size_t j = i;
  while (j < text.size() && (isDigit(text[j]) || text[j] == '.')) ++j;
  if (j + 1 < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    size_t k = j + 1;
    if (text[k] == '+' || text[k] == '-') ++k;
    if (k < text.size() && isDigit(text[k])) {
      j = k;
      while (j < text.size() && isDigit(text[j])) ++j;
    }
  }
  while (j < text.size() && isWordChar(text[j])) ++j;
  return j;
}

Scan scanSql(std::string_view text) {
  Scan scan;
  bool space = false;
  size_t i = 0;
  auto add = [&](Kind kind, size_t end, bool unclosed = false) {
    scan.tokens.push_back({kind, std::string(text.substr(i, end - i)), space, unclosed});
    space = false;
    i = end;
  };
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (isBlank(c)) {
      space = true;
      ++i;
    } else if (c == '\\') {
      // A client's own command (\echo, \quit, \G) runs to the end of its line, as a comment does.
      size_t end = text.find_first_of("\r\n", i);
      add(Kind::Comment, end == std::string_view::npos ? text.size() : end);
    } else if (c == '#' && !(isWordChar(next) && next != '#')) {
      // A comment to the line's end for some databases, an operator for others.
      scan.unsafe = "「#」があります";
      size_t j = i;
      while (j < text.size() && isOperatorChar(text[j])) ++j;
      add(Kind::Operator, j);
    } else if (c == '-' && next == '-') {
      size_t end = text.find_first_of("\r\n", i);
      add(Kind::Comment, end == std::string_view::npos ? text.size() : end);
    } else if (c == '/' && next == '*') {
      const size_t close = text.find("*/", i + 2);
      const size_t end = close == std::string_view::npos ? text.size() : close + 2;
      // Some databases nest comments and some do not: where it matters, the end is in doubt.
      if (text.substr(i + 2, end - i - 2).find("/*") != std::string_view::npos)
        scan.unsafe = "コメントの中に「/*」があります";
      add(Kind::Comment, end, close == std::string_view::npos);
    } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
      // E'…' reads backslashes as escapes; elsewhere a backslash before a quote is read one way
      // by some databases and the other way by the rest.
      const bool escapes = c == '\'' && !space && !scan.tokens.empty() && scan.tokens.back().kind == Kind::Word &&
                           equalsIgnoreCaseAscii(scan.tokens.back().text, "E");
      bool closed = false;
      const char close = c == '[' ? ']' : c;
      const size_t end = quotedEnd(text, i, close, escapes, closed);
      const std::string_view body = text.substr(i + 1, end - i - 1);
      if (!escapes && c != '[' &&
          (body.find(std::string("\\") + c) != std::string_view::npos || (!body.empty() && body.back() == '\\')))
        scan.unsafe = "引用符の前に「\\」があります";
      if (c == '[' && body.find_first_of("'\"`") != std::string_view::npos)
        scan.unsafe = "「[ ]」の中に引用符があります";
      add(c == '\'' ? Kind::Literal : Kind::QuotedName, end, !closed);
    } else if (size_t tag = dollarTagLength(text, i)) {
      const size_t close = text.find(text.substr(i, tag), i + tag);
      add(Kind::Literal, close == std::string_view::npos ? text.size() : close + tag, close == std::string_view::npos);
    } else if (c == '(' || c == ')' || c == ',' || c == ';') {
      add(Kind::Punctuation, i + 1);
    } else if (isDigit(c) || (c == '.' && isDigit(next))) {
      add(Kind::Word, numberEnd(text, i));
    } else if ((c == '#' || c == '@' || c == ':') && next != '\0' && (isWordChar(next) || next == '@') &&
               !(c == ':' && next == ':') && !(c == '@' && next == '>')) {
      // #temp, @variable, @@global, :bind
      size_t j = i + 1;
      while (j < text.size() && isWordChar(text[j])) ++j;
      add(Kind::Word, j);
    } else if (isWordChar(c) && c != '#' && c != '@') {
      size_t j = i;
      while (j < text.size() && isWordChar(text[j])) ++j;
      // A client's DELIMITER line changes where statements end: its line break must stay.
      if (equalsIgnoreCaseAscii(text.substr(i, j - i), "DELIMITER") &&
          (i == 0 || text.find_last_not_of(" \t", i - 1) == std::string_view::npos ||
           text[text.find_last_not_of(" \t", i - 1)] == '\n'))
        scan.unsafe = "DELIMITER があります";
      add(Kind::Word, j);
    } else if (isOperatorChar(c)) {
      size_t j = i;
      while (j < text.size() && isOperatorChar(text[j])) {
        // A comment begins where the run would otherwise go on.
        const char after = j + 1 < text.size() ? text[j + 1] : '\0';
        if (j > i && ((text[j] == '-' && after == '-') || (text[j] == '/' && after == '*') ||
                      (text[j] == ':' && text[j - 1] != ':' && after != ':' && isWordChar(after))))
          break;
        ++j;
      }
      add(Kind::Operator, j);
    } else {
      // Anything else ({ } \ and the like) keeps its place exactly, glued as it was.
      add(Kind::Word, i + 1);
    }
  }
  return scan;
}

bool isPunct(const SqlToken& t, char c) { return t.kind == Kind::Punctuation && t.text[0] == c; }
// Comments and client commands that run to the end of their line.
bool isLineComment(const SqlToken& t) { return t.kind == Kind::Comment && !t.text.starts_with("/*"); }
bool isWord(const SqlToken& t, std::string_view word) {
  return t.kind == Kind::Word && equalsIgnoreCaseAscii(t.text, word);
}

// Keywords of one or more words ("LEFT OUTER JOIN").
struct Keyword {
  std::array<std::string_view, 3> words;
  std::string_view text;
};

constexpr Keyword kSectionKeywords[] = {
    {{"SELECT"}, "SELECT"}, {{"FROM"}, "FROM"},         {{"WHERE"}, "WHERE"},
    {{"GROUP", "BY"}, "GROUP BY"}, {{"HAVING"}, "HAVING"}, {{"ORDER", "BY"}, "ORDER BY"},
};
constexpr Keyword kJoinKeywords[] = {
    {{"INNER", "JOIN"}, "INNER JOIN"}, {{"LEFT", "OUTER", "JOIN"}, "LEFT OUTER JOIN"},
    {{"RIGHT", "OUTER", "JOIN"}, "RIGHT OUTER JOIN"}, {{"LEFT", "JOIN"}, "LEFT JOIN"},
    {{"RIGHT", "JOIN"}, "RIGHT JOIN"}, {{"OUTER", "JOIN"}, "OUTER JOIN"}, {{"OUTER"}, "OUTER"},
    {{"CROSS", "JOIN"}, "CROSS JOIN"}, {{"JOIN"}, "JOIN"},
};
constexpr Keyword kConditionKeywords[] = {{{"AND"}, "AND"}, {{"OR"}, "OR"}, {{"BETWEEN"}, "BETWEEN"}};
constexpr size_t kSelect = 0, kFrom = 1, kWhere = 2, kGroupBy = 3, kHaving = 4, kOrderBy = 5;

// How many tokens from `i` the keyword covers; 0 when it does not stand there.
size_t keywordLength(const Tokens& tokens, size_t i, size_t end, const Keyword& keyword) {
  size_t n = 0;
  for (std::string_view word : keyword.words) {
    if (word.empty()) break;
    if (i + n >= end || !isWord(tokens[i + n], word)) return 0;
    ++n;
  }
  return n;
}

template <size_t N>
std::optional<std::pair<size_t, size_t>> keywordAt(const Tokens& tokens, size_t i, size_t end,
                                                    const Keyword (&list)[N]) {
  for (size_t k = 0; k < N; ++k)
    if (size_t n = keywordLength(tokens, i, end, list[k])) return std::make_pair(k, n);
  return std::nullopt;
}

bool isSetOperator(const SqlToken& t) {
  for (std::string_view word : {"UNION", "INTERSECT", "EXCEPT", "MINUS"})
    if (isWord(t, word)) return true;
  return false;
}

// The bracket closing the one at `open`, or `end` when the range closes none.
size_t closingBracket(const Tokens& tokens, size_t open, size_t end) {
  int depth = 0;
  for (size_t i = open; i < end; ++i) {
    if (isPunct(tokens[i], '(')) ++depth;
    else if (isPunct(tokens[i], ')') && --depth == 0) return i;
  }
  return end;
}

bool opensSubQuery(const Tokens& tokens, size_t i, size_t end) {
  return isPunct(tokens[i], '(') && i + 1 < end && isWord(tokens[i + 1], "SELECT") &&
         closingBracket(tokens, i, end) < end;
}

std::string spaces(int n) { return std::string(n > 0 ? static_cast<size_t>(n) : 0, ' '); }

class Formatter {
 public:
  explicit Formatter(const SqlLayout& layout) : layout_(layout), w_(spaces(layout.keywordWidth)) {}

  // The lines of the statements, each statement's clauses after a blank line when asked for.
  std::vector<std::string> statements(const Tokens& tokens, std::string& problems) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (!isPunct(tokens[i], ';') && i + 1 < tokens.size()) continue;
      std::vector<std::string> statement = clauses(tokens, start, i + 1, 0, problems);
      if (!lines.empty() && layout_.blankLines) lines.emplace_back();
      lines.insert(lines.end(), statement.begin(), statement.end());
      start = i + 1;
    }
    return lines;
  }

 private:
  // One statement (or sub-query): its clauses, each on lines of its own.
  // The problems come in the order of the checks: quotes, sub-queries, brackets, clauses.
  std::vector<std::string> clauses(const Tokens& t, size_t begin, size_t end, int indent, std::string& problems) {
    std::vector<std::string> lines;
    std::string subQueryProblems, bracketProblems, clauseProblems;
    const std::string base = spaces(indent);
    const std::string lb = layout_.lineBreak;

    for (size_t i = begin; i < end; ++i)
      if (t[i].unclosed) {
        if (t[i].kind == Kind::Comment)
          problems += "A comment (/*) is not closed!" + lb + lb;
        else
          problems += "Incorrect number of quote (" + t[i].text.substr(0, 1) +
                      " characters), a string/date is not closed!" + lb + lb;
      }
    int balance = 0;
    for (size_t i = begin; i < end; ++i) balance += isPunct(t[i], '(') ? 1 : isPunct(t[i], ')') ? -1 : 0;
    if (balance > 0)
      bracketProblems += "You have " + std::to_string(balance) +
                  " more open brackets: ( than close brackets: )  This may make any subqueries be invalid!" + lb + lb;
    if (balance < 0)
      bracketProblems += "You have " + std::to_string(-balance) +
                  " more close brackets: ) than open brackets: (  This may make any subqueries be invalid!" + lb + lb;

    // Where the clauses start: section keywords outside brackets, so EXTRACT(YEAR FROM d) and
    // OVER (ORDER BY x) stay inside the clause that holds them.
    struct Start { size_t at, length, index; };
    std::vector<Start> starts;
    int depth = 0;
    for (size_t i = begin; i < end; ++i) {
      if (isPunct(t[i], '(')) ++depth;
      else if (isPunct(t[i], ')')) --depth;
      else if (depth <= 0)
        if (auto found = keywordAt(t, i, end, kSectionKeywords)) {
          starts.push_back({i, found->second, found->first});
          i += found->second - 1;
        }
    }

    size_t position = begin;
    // Comments before everything are lines of their own, not text out of place.
    while (position < end && t[position].kind == Kind::Comment &&
           (starts.empty() || position < starts.front().at)) {
      lines.push_back(base + t[position].text);
      ++position;
    }
    const size_t firstClause = starts.empty() ? end : starts.front().at;
    if (position < firstClause) {
      Line line(*this, t, indent, subQueryProblems);
      line.text = base;
      line.write(position, firstClause, &lines);
      clauseProblems += "Unexpected text: " + line.flatText() + lb + lb;
      line.finish(lines);
    }

    size_t previous = SIZE_MAX;
    bool restart = false;  // after UNION and the like a new query begins
    for (size_t s = 0; s < starts.size(); ++s) {
      const Start& clause = starts[s];
      const size_t bodyBegin = clause.at + clause.length;
      const size_t bodyEnd = s + 1 < starts.size() ? starts[s + 1].at : end;
      if (previous != SIZE_MAX && !restart && clause.index < previous)
        clauseProblems += "Incorrect section ordering: " + std::string(kSectionKeywords[clause.index].text) +
                    " should be before " + std::string(kSectionKeywords[previous].text) + lb + lb;
      previous = clause.index;
      restart = false;
      for (size_t i = bodyBegin; i < bodyEnd; ++i) restart = restart || isSetOperator(t[i]);

      if (layout_.blankLines && !lines.empty()) lines.emplace_back();
      std::string keyword(kSectionKeywords[clause.index].text);
      Line line(*this, t, indent, subQueryProblems);
      line.text = base + keyword;
      if (bodyBegin < bodyEnd)
        line.text += static_cast<int>(keyword.size()) >= layout_.keywordWidth
                         ? std::string(" ")
                         : spaces(layout_.keywordWidth - static_cast<int>(keyword.size()));
      switch (clause.index) {
        case kSelect: case kGroupBy: case kOrderBy: listBody(line, bodyBegin, bodyEnd, lines); break;
        case kFrom: keywordBody(line, bodyBegin, bodyEnd, lines, kJoinKeywords, false); break;
        case kWhere: case kHaving: keywordBody(line, bodyBegin, bodyEnd, lines, kConditionKeywords, true); break;
        default: break;
      }
      line.finish(lines);
    }
    problems += subQueryProblems + bracketProblems + clauseProblems;
    return lines;
  }

  // Tokens written onto lines: one blank or none between them as the layout and the text ask,
  // a line break after a line comment, sub-queries on lines of their own.
  struct Line {
    Formatter& f;
    const Tokens& t;
    int indent;
    std::string& problems;  // of the sub-queries it lays out
    std::string text;
    bool fresh = true;  // nothing written since the line (or the clause) began
    std::string flat;   // the tokens on one line, for the problem list
    size_t last = SIZE_MAX;

    Line(Formatter& formatter, const Tokens& tokens, int indentBy, std::string& problemList)
        : f(formatter), t(tokens), indent(indentBy), problems(problemList) {}

    std::string flatText() const { return flat; }

    void breakLine(std::vector<std::string>& lines, const std::string& prefix) {
      lines.push_back(text);
      text = prefix;
      fresh = true;
      last = SIZE_MAX;
    }

    std::string separator(size_t i) const {
      if (last == SIZE_MAX) return "";
      const SqlToken& a = t[last];
      const SqlToken& b = t[i];
      if (isPunct(b, ',') || isPunct(b, ';')) return "";
      if (b.spaceBefore || isPunct(a, ',')) return " ";
      // No blank between a function's name and its bracket: some databases read it otherwise.
      if (isPunct(b, '(') && (a.kind == Kind::Word || a.kind == Kind::QuotedName)) return "";
      if (isPunct(a, '(') || isPunct(a, ')') || isPunct(b, '(') || isPunct(b, ')')) return " ";
      if (a.kind == Kind::Operator || b.kind == Kind::Operator) {
        // t.* and the like stay whole.
        if (a.text.back() == '.' || b.text.front() == '.') return "";
        return " ";
      }
      return "";
    }

    void put(size_t i, const std::string& shown, std::vector<std::string>* lines) {
      const std::string sep = separator(i);
      text += sep + shown;
      flat += (flat.empty() ? "" : sep) + shown;
      fresh = false;
      last = i;
      if (isLineComment(t[i]) && lines) {
        breakLine(*lines, spaces(indent) + f.w_);
        flat += " ";
      }
    }

    // tokens[from, to); with `lines`, line comments end their line and sub-queries get lines
    // of their own.
    void write(size_t from, size_t to, std::vector<std::string>* lines) {
      for (size_t i = from; i < to; ++i) {
        if (lines && opensSubQuery(t, i, to)) {
          i = subQuery(i, to, *lines);
          continue;
        }
        put(i, t[i].text, lines);
      }
    }

    // "(", the sub-query's lines indented below it, ")"; the index of the ")".
    size_t subQuery(size_t open, size_t to, std::vector<std::string>& lines) {
      const size_t close = closingBracket(t, open, to);
      put(open, "(", nullptr);
      flat += " SELECT … )";
      const int inner = indent + f.layout_.subQueryIndent;
      std::string found;
      std::vector<std::string> body = f.clauses(t, open + 1, close, inner, found);
      breakLine(lines, "");
      if (f.layout_.blankLines) lines.emplace_back();
      lines.insert(lines.end(), body.begin(), body.end());
      if (f.layout_.blankLines) lines.emplace_back();
      text = spaces(inner);
      last = SIZE_MAX;
      put(close, ")", nullptr);
      if (!found.empty()) {
        const std::string& lb = f.layout_.lineBreak;
        problems += "(in sub-query: " + lb + "  " + replaceAll(found, lb, lb + "  ") + ")" + lb + lb;
      }
      return close;
    }

    void finish(std::vector<std::string>& lines) {
      // A line a line comment ended leaves only its indent behind, which is no line.
      if (!fresh || text.find_first_not_of(' ') != std::string::npos) lines.push_back(text);
      text.clear();
      fresh = true;
    }
  };

  // SELECT, GROUP BY, ORDER BY: a line per item, cut after the commas outside brackets.
  void listBody(Line& line, size_t begin, size_t end, std::vector<std::string>& lines) {
    int depth = 0;
    size_t pieceStart = begin;
    for (size_t i = begin; i < end; ++i) {
      if (isPunct(line.t[i], '(')) ++depth;
      else if (isPunct(line.t[i], ')')) --depth;
      else if (isPunct(line.t[i], ',') && depth == 0 && i + 1 < end) {
        line.write(pieceStart, i + 1, &lines);
        line.breakLine(lines, spaces(line.indent) + w_);
        pieceStart = i + 1;
      }
    }
    line.write(pieceStart, end, &lines);
  }

  // FROM (joins) and WHERE, HAVING (conditions): a line for each keyword of the list; the AND
  // that closes a BETWEEN stays on its line. Sub-queries are laid out on their own.
  template <size_t N>
  void keywordBody(Line& line, size_t begin, size_t end, std::vector<std::string>& lines, const Keyword (&list)[N],
                   bool conditions) {
    bool inBetween = false;
    size_t pieceStart = begin;
    for (size_t i = begin; i < end; ++i) {
      if (opensSubQuery(line.t, i, end)) {
        i = closingBracket(line.t, i, end);
        continue;
      }
      auto found = keywordAt(line.t, i, end, list);
      if (!found) continue;
      const std::string_view keyword = list[found->first].text;
      if (conditions && keyword == "AND" && inBetween) {
        inBetween = false;
        continue;
      }
      if (i > begin) {
        line.write(pieceStart, i, &lines);
        if (!line.fresh) line.breakLine(lines, spaces(line.indent) + w_);
        else line.text = spaces(line.indent) + w_;
      }
      line.text += std::string(keyword);
      line.flat += (line.flat.empty() ? "" : " ") + std::string(keyword);
      line.fresh = false;
      line.last = SIZE_MAX;
      // The next token follows the keyword after one blank, whatever stood there.
      line.text += " ";
      line.flat += " ";
      i += found->second - 1;
      pieceStart = i + 1;
      inBetween = conditions && keyword == "BETWEEN";
    }
    // A keyword that ends the clause keeps no blank after it.
    if (pieceStart >= end && line.text.ends_with(' ')) line.text.pop_back();
    line.write(pieceStart, end, &lines);
  }

 public:
  const SqlLayout& layout_;
  std::string w_;
};

std::string joinLines(const std::vector<std::string>& lines, const std::string& lineBreak) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? lineBreak : "") + lines[i];
  return text;
}

bool sameTokens(const Tokens& a, const Tokens& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].unclosed != b[i].unclosed) return false;
    if (a[i].text == b[i].text) continue;
    if (a[i].kind != Kind::Word || !equalsIgnoreCaseAscii(a[i].text, b[i].text)) return false;
  }
  return true;
}

}  // namespace

std::vector<SqlToken> tokenizeSql(std::string_view text) { return scanSql(text).tokens; }

bool sameSqlTokens(std::string_view a, std::string_view b) { return sameTokens(tokenizeSql(a), tokenizeSql(b)); }

std::string formatSqlCore(std::string_view text, std::string& problems, const SqlLayout& layout) {
  const Scan scan = scanSql(text);
  const std::string lb = layout.lineBreak;
  if (!scan.unsafe.empty()) {
    problems += "書式を整えると意味が変わるおそれがあるため、SQLを変更していません（" + scan.unsafe + "）。" + lb + lb;
    return std::string(text);
  }
  Formatter formatter(layout);
  std::string found;
  const std::string formatted = joinLines(formatter.statements(scan.tokens, found), lb);
  // The layout is kept only when it gives back the text's own tokens.
  if (!sameTokens(scan.tokens, scanSql(formatted).tokens)) {
    problems += "書式を整えると意味が変わるおそれがあるため、SQLを変更していません。" + lb + lb;
    return std::string(text);
  }
  problems += found;
  return formatted;
}

std::string formatSqlText(std::string_view text, UserInterface& ui, const SqlLayout& layout) {
  std::string problems;
  std::string formatted = formatSqlCore(text, problems, layout);
  if (!problems.empty())
    ui.showMessage({"The following problems were found:" + layout.lineBreak + layout.lineBreak + problems,
                    MessageButtons::Ok, MessageIcon::Exclamation, ""});
  return formatted;
}

}  // namespace tabrix
