#pragma once

// modFormatSQL: lays out a free SQL text for reading (one clause per line, list items and
// conditions on lines of their own, sub-queries indented below their bracket) and checks it on
// the way for unclosed quotes, unbalanced brackets, text outside any clause and clauses out of
// order.
//
// The layout works on tokens, never on characters, and only ever changes the white space
// between tokens and the letter case of the keywords it lays out by: literals, quoted names,
// comments and operators come out exactly as they went in. A layout that would not give back the
// same tokens is not used; the text then stays as it was.

#include <string>
#include <string_view>
#include <vector>

namespace tabrix {

class UserInterface;

struct SqlToken {
  enum class Kind {
    Word,        // names, keywords, numbers, #temp names, @variables, bind variables
    Literal,     // '…', E'…', $tag$…$tag$
    QuotedName,  // "…", `…`, […]
    Comment,     // -- or a client command (\echo, \G) to the end of the line, /* … */
    Operator,    // a run of operator characters: = <> <= || :: @> …
    Punctuation, // ( ) , ;
  };
  Kind kind;
  std::string text;
  bool spaceBefore = false;  // white space or a line break stood before it in the text
  bool unclosed = false;     // a quote or comment the text never closes (it runs to the end)
};

// The tokens of a text; white space separates them and is not kept.
std::vector<SqlToken> tokenizeSql(std::string_view text);

// Whether two texts hold the same tokens, keyword case aside.
bool sameSqlTokens(std::string_view a, std::string_view b);

struct SqlLayout {
  bool blankLines = true;       // a blank line before every clause but the first
  int keywordWidth = 4;         // w: clause keywords are padded to it, continuation lines indented by it
  int subQueryIndent = 8;       // d: sub-queries are indented by it below their bracket
  std::string lineBreak = "\n";
};

// The formatted text; the problems found, each followed by two line breaks, go to `problems`.
std::string formatSqlCore(std::string_view text, std::string& problems, const SqlLayout& layout);

// The formatted text; when problems were found they are shown in a warning box first.
std::string formatSqlText(std::string_view text, UserInterface& ui, const SqlLayout& layout);

// The position (0-based) of the bracket closing the one at `p`, counting nested brackets outside
// literals, quoted names and comments; the text's length when there is none.
size_t findClosingBracket(std::string_view text, size_t p);

}  // namespace tabrix
