// The SQL formatter: the layout it makes, the problems it finds, and above all that it never
// changes what a statement says (the same tokens come out, and a second run changes nothing).

#include "console/format_sql.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "tests/support/program_run.h"

namespace tabrix {
namespace {

// Runs formatSqlCore with the given layout, or the default one when none is passed, and returns
// the laid-out text. The problems it reports are copied out only when a pointer is given, so a
// caller that passes nothing ignores them.
std::string format(const std::string& text, std::string* problems = nullptr, SqlLayout layout = {}) {
  std::string found;
  std::string result = formatSqlCore(text, found, layout);
  if (problems) *problems = found;
  return result;
}

// One layout expectation. The name shows in the failure trace, and the input, formatted with the
// default layout, must give exactly the expected text.
struct LayoutCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(FormatSql, LaysOutClausesItemsAndConditions) {
  // The expected strings show the default layout: a blank line between clauses, continuation items
  // and conditions four blanks in, and a sub-query eight blanks in with its closing bracket on a
  // line of its own.
  const LayoutCase cases[] = {
      {"the example", "select a,b from t where x=1 and y=2",
       "SELECT a,\n    b\n\nFROM t\n\nWHERE x = 1\n    AND y = 2"},
      {"function with commas stays on one line", "select substr(a,1,2),b from t",
       "SELECT substr( a, 1, 2 ),\n    b\n\nFROM t"},
      {"lower-case keywords upper-cased, names keep their case", "select MyCol from MyTable order by MyCol",
       "SELECT MyCol\n\nFROM MyTable\n\nORDER BY MyCol"},
      {"literal with doubled quote and comma", "select 'a,''b' from t", "SELECT 'a,''b'\n\nFROM t"},
      {"sub-query in an IN list", "select a from t where b in (select c from u)",
       "SELECT a\n\nFROM t\n\nWHERE b in (\n\n        SELECT c\n\n        FROM u\n\n        )"},
      {"joins", "select * from a left join b on a.x=b.x join c on c.y=a.y",
       "SELECT *\n\nFROM a\n    LEFT JOIN b on a.x = b.x\n    JOIN c on c.y = a.y"},
      {"the AND of a BETWEEN stays", "select a from t where a between 1 and 2 and b=3",
       "SELECT a\n\nFROM t\n\nWHERE a\n    BETWEEN 1 and 2\n    AND b = 3"},
      {"two-character operators stay whole", "select a from t where a<>1 or b>=2 or c||d='x'",
       "SELECT a\n\nFROM t\n\nWHERE a <> 1\n    OR b >= 2\n    OR c || d = 'x'"},
      {"a line comment keeps its line end", "select a -- x\n, b from t",
       "SELECT a -- x\n    ,\n    b\n\nFROM t"},
      {"empty literal and doubled quote stay where they were", "select nvl(a,'') from t where c = 'Y' and d='it''s'",
       "SELECT nvl( a, '' )\n\nFROM t\n\nWHERE c = 'Y'\n    AND d = 'it''s'"},
      {"#temp is a name", "select * from #tmp where x = 1", "SELECT *\n\nFROM #tmp\n\nWHERE x = 1"},
      {"bracketed names are kept whole", "select [From Date] from [Order Details]",
       "SELECT [From Date]\n\nFROM [Order Details]"},
      {"keywords inside brackets start no clause", "select extract(year from d) from t",
       "SELECT extract( year from d )\n\nFROM t"},
      {"statements apart", "select 1; select 2;", "SELECT 1;\n\nSELECT 2;"},
      {"a line comment at the end", "select a from t -- end", "SELECT a\n\nFROM t -- end"},
      {"a condition keyword at the end", "select a from t where b=1 and", "SELECT a\n\nFROM t\n\nWHERE b = 1\n    AND"},
      {"a client command keeps its line", "\\echo load me \\quit\nselect a from t",
       "\\echo load me \\quit\n\nSELECT a\n\nFROM t"},
      {"Japanese and four-byte characters", "select 氏名,'𠮷野家' from 社員",
       "SELECT 氏名,\n    '𠮷野家'\n\nFROM 社員"},
  };
  // Every case must also report no problems, so a correct layout that still warned would fail
  // here.
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problems;
    EXPECT_EQ(format(c.input, &problems), c.expected);
    EXPECT_EQ(problems, "");
  }
}

// With keywordWidth 7 each clause keyword is padded to seven characters ("FROM" plus three blanks,
// "WHERE" plus two), and continuation items start at that same column. subQueryIndent 2 moves the
// whole sub-query two blanks in, and blankLines false drops the empty line between clauses.
TEST(FormatSql, WithoutBlankLinesAndOwnWidths) {
  SqlLayout layout;
  layout.blankLines = false;
  layout.keywordWidth = 7;
  layout.subQueryIndent = 2;
  EXPECT_EQ(format("select a,b from t where x in (select y from u)", nullptr, layout),
            "SELECT a,\n       b\nFROM   t\nWHERE  x in (\n  SELECT y\n  FROM   u\n  )");
}

struct ProblemCase {
  const char* name;
  std::string input;
  std::string problems;
};

// Each reported problem ends with two line breaks, and a sub-query's problems are wrapped in "(in
// sub-query: " and indented two blanks. The last case shows the order of the checks: the unclosed
// quote first, then the sub-query, then the outer query's ordering.
TEST(FormatSql, ReportsProblems) {
  const ProblemCase cases[] = {
      {"text before the first clause", "update t set a=1 where b=2", "Unexpected text: update t set a = 1\n\n"},
      {"clauses out of order", "select a where b=1 from t",
       "Incorrect section ordering: FROM should be before WHERE\n\n"},
      {"one open bracket", "select f(a from t",
       "You have 1 more open brackets: ( than close brackets: )  This may make any subqueries be invalid!\n\n"},
      {"one close bracket", "select a) from t",
       "You have 1 more close brackets: ) than open brackets: (  This may make any subqueries be invalid!\n\n"},
      {"unclosed literal", "select a from t where b = 'abc",
       "Incorrect number of quote (' characters), a string/date is not closed!\n\n"},
      {"problem of a sub-query", "select a from t where b in (select c where d=1 from u)",
       "(in sub-query: \n  Incorrect section ordering: FROM should be before WHERE\n  \n  )\n\n"},
      {"UNION begins a new query", "select a from t union select b from u", ""},
      {"in the order of the checks", "select a where b in (select c where d=1 from u) from t where e = 'x",
       "Incorrect number of quote (' characters), a string/date is not closed!\n\n"
       "(in sub-query: \n  Incorrect section ordering: FROM should be before WHERE\n  \n  )\n\n"
       "Incorrect section ordering: FROM should be before WHERE\n\n"},
  };
  // Only the problem text is checked here; the laid-out result is ignored.
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problems;
    format(c.input, &problems);
    EXPECT_EQ(problems, c.problems);
  }
}

// What cannot be laid out safely is kept exactly as it was: an unclosed quote or comment keeps
// everything after it, and a text some databases read differently from others stays as typed.
TEST(FormatSql, KeepsWhatItCannotLayOutSafely) {
  // Each of these texts must come back byte for byte, with at least one problem reported.
  const std::string kept[] = {
      "select 'it\\'s -- here' , b from t",    // a backslash before a quote
      "select /* a /* nested */ b */ c from t",  // nested comments
      "select x from t where a = ARRAY['a]','b']",
      "select a # b from t",                      // a comment or an operator, by database
      "# note\nselect a from t",
      "DELIMITER $$\nselect 1 $$\nDELIMITER ;",
  };
  for (const std::string& text : kept) {
    SCOPED_TRACE(text);
    std::string problems;
    EXPECT_EQ(format(text, &problems), text);
    EXPECT_NE(problems, "");
  }
  std::string problems;
  // An unclosed quote stops the layout at the quote. What precedes it is laid out, and everything
  // from the quote on, line break and indent included, is kept as typed.
  EXPECT_EQ(format("select a from t where b = 'x\n  , y", &problems),
            "SELECT a\n\nFROM t\n\nWHERE b = 'x\n  , y");
  // The same holds for an unclosed block comment, and the problem text names the comment opener.
  // Each call reassigns problems, so this checks only this call's report.
  EXPECT_EQ(format("select a from t /* open\n where", &problems), "SELECT a\n\nFROM t /* open\n where");
  EXPECT_NE(problems.find("/*"), std::string::npos);
  // A sub-query whose bracket never closes is laid out where it stands, nothing of it dropped.
  EXPECT_EQ(format("select a from t where x in ( select b from u", &problems),
            "SELECT a\n\nFROM t\n\nWHERE x in ( select b from u");
  // Input made only of blanks, tabs and line breaks lays out to an empty string.
  EXPECT_EQ(format("  \n\t "), "");
}

// The tokenizer keeps "<>", "||" and "::" whole, ends a line comment before its line break, and
// keeps a block comment as one token. It keeps ":x" as one token and reads "1e-3" as one number
// despite the minus sign.
TEST(FormatSql, TokensKeepTwoCharacterOperatorsAndComments) {
  std::vector<std::string> texts;
  for (const SqlToken& token : tokenizeSql("a<>b--c\nd/*e*/||:x::int 1e-3"))
    texts.push_back(token.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "<>", "b", "--c", "d", "/*e*/", "||", ":x", "::", "int", "1e-3"}));
}

// CR LF line breaks in the input are replaced by the layout's own, while the CR LF inside the
// literal is kept as part of it.
TEST(FormatSql, WindowLineBreaks) {
  SqlLayout layout;
  layout.lineBreak = kCrLf;
  EXPECT_EQ(format("select a,b\r\nfrom t where x='1\r\n2'", nullptr, layout),
            "SELECT a,\r\n    b\r\n\r\nFROM t\r\n\r\nWHERE x = '1\r\n2'");
}

// Every statement of the corpus: this project's own and the SQL files of the database packages
// on this machine. The layout gives back the same tokens, and laying out again changes nothing.
TEST(FormatSql, NeverChangesTheTokensOfARealStatement) {
  // The fixture file is always in the list; the system folders below add files only where they
  // exist on the machine.
  std::vector<std::string> files = {std::string(TABRIX_FIXTURES) + "/sql/statements.sql"};
  std::error_code ec;
  for (const char* root : {"/usr/share/postgresql", "/usr/share/postgresql-common", "/usr/share/mysql",
                           "/usr/share/sqlite3", "/usr/share/doc"}) {
    // The error_code overloads keep a missing or unreadable folder from throwing, and a folder
    // that is not there is skipped.
    if (!std::filesystem::is_directory(root, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      // Any error while walking ends the walk of that root, and the loop moves on to the next one.
      if (ec) break;
      // Only regular .sql files are taken; files of 2,000,000 bytes or more are left out.
      if (it->path().extension() == ".sql" && it->is_regular_file(ec) && it->file_size(ec) < 2'000'000)
        files.push_back(it->path().string());
    }
  }
  // Counts the layout runs, over all files and layouts, that changed the text at all.
  int laidOut = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string text = decodeExternalText(testing::fileText(file));
    // As the command line lays it out, as the SQL window does (CR LF), and compactly (no blank
    // lines, a wider keyword column).
    SqlLayout window;
    window.lineBreak = kCrLf;
    SqlLayout compact;
    compact.blankLines = false;
    compact.keywordWidth = 9;
    // Each file is formatted three times, once per layout, and each run is checked on its own.
    for (const SqlLayout& layout : {SqlLayout{}, window, compact}) {
      std::string problems;
      const std::string once = formatSqlCore(text, problems, layout);
      // sameSqlTokens compares the tokens of the input and the output, so a layout may move blanks
      // and line breaks but may not add, drop or change a token. The ASSERT stops at the first
      // file that breaks this.
      ASSERT_TRUE(sameSqlTokens(text, once));
      std::string again;
      // Formatting the output again with the same layout, into a fresh problems string, must
      // return it unchanged.
      ASSERT_EQ(formatSqlCore(once, again, layout), once);
      if (once != text) ++laidOut;
    }
  }
  // At least one run must have changed something, so the test fails if every file were kept as
  // typed.
  EXPECT_GT(laidOut, 0);
}

}  // namespace
}  // namespace tabrix
