/*
 * Tests the SQL text helpers: comment stripping, statement splitting, the normal upper-case form
 * and the naming of result sheets. The expected strings show that stripSqlComments turns each
 * comment into a blank and ends every line with " \r\n". Text in single quotes, double quotes,
 * backticks or brackets passes through unchanged, and splitting honours the same quoting.
 */
#include "sheets/sql_text.h"

#include <gtest/gtest.h>

#include "platform/host_error.h"
#include "platform/memory/memory_application.h"

namespace tabrix {
namespace {

TEST(StripSqlComments, RemovesBlockAndLineComments) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Traced example: "a\nb -- c\nd" gives "a \r\nb  \r\nd \r\n". Each line gains a trailing blank
  // and a CRLF, and the line comment leaves one extra blank. Input that holds only blanks and
  // breaks gives "".
  const Case cases[] = {
      {"select 1 -- comment", "select 1  \r\n"},
      {"-- only\r\nselect 1", " \r\nselect 1 \r\n"},
      {"/* a */select 1", " select 1 \r\n"},
      {"select /* a */ 1, /* a */ 2", "select   1,   2 \r\n"},
      {"select /* x\r\ny */ 1", "select   1 \r\n"},
      // Quoted text is no comment, and its line breaks stay as they were.
      {"select '--x' from t", "select '--x' from t \r\n"},
      {"select '/* x */', \"a--b\" from t -- c", "select '/* x */', \"a--b\" from t  \r\n"},
      {"insert into t values ('a\nb\r\nc', 'it''s -- ok')", "insert into t values ('a\nb\r\nc', 'it''s -- ok') \r\n"},
      {"select `a--b`, [c--d] from t", "select `a--b`, [c--d] from t \r\n"},
      {"a\nb -- c\nd", "a \r\nb  \r\nd \r\n"},
      {"  \r\n ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(stripSqlComments(c.text), c.expected);
  }
}

// An unclosed block comment throws even when a closed one comes before it.
TEST(StripSqlComments, AnUnclosedBlockCommentFails) {
  EXPECT_THROW(stripSqlComments("select 1 /* no end"), HostError);
  EXPECT_THROW(stripSqlComments("/* a */ select 1 /*"), HostError);
}

TEST(SplitSqlStatements, SplitsAtEverySemicolon) {
  // The text after a semicolon keeps its leading blank, because the pieces are not trimmed.
  EXPECT_EQ(splitSqlStatements("update t set x=1; select * from t"),
            (std::vector<std::string>{"update t set x=1", " select * from t"}));
  EXPECT_EQ(splitSqlStatements("select 1"), (std::vector<std::string>{"select 1"}));
}

TEST(SplitSqlStatements, ASemicolonInQuotedTextSplitsNothing) {
  EXPECT_EQ(splitSqlStatements("insert into t values ('a;b', 'it''s;'); select \"x;y\" from `t;u`"),
            (std::vector<std::string>{"insert into t values ('a;b', 'it''s;')", " select \"x;y\" from `t;u`"}));
  // A literal never closed runs to the end: the database names the fault.
  EXPECT_EQ(splitSqlStatements("select 'a;b"), (std::vector<std::string>{"select 'a;b"}));
}

TEST(NormalSqlForm, BlanksForBreaksThenTrimmedUpperCase) {
  EXPECT_EQ(normalSqlForm(" select\r\n*\tfrom\nemp\r "), "SELECT * FROM EMP");
}

class ResultSheetName : public ::testing::Test {
 protected:
  MemoryApplication app;
  Workbook& book = app.addWorkbook();

  // The generated suffix in the cases below is these two arguments joined: "_45127".
  std::string name(const char* statement) { return getResultSheetName(statement, book, "4512", 7); }
};

TEST_F(ResultSheetName, TableAfterFromUntilTheFirstClause) {
  EXPECT_EQ(name("SELECT * FROM EMP WHERE X=1"), "EMP");
  EXPECT_EQ(name("SELECT * FROM SCOTT.EMP ORDER BY X"), "SCOTT.EMP");
  EXPECT_EQ(name("SELECT D, COUNT(*) FROM EMP GROUP BY D"), "EMP");
  EXPECT_EQ(name("SELECT * FROM 社員"), "社員");
  // The brackets are dropped and the dot is kept.
  EXPECT_EQ(name("SELECT * FROM [DBO].[T]"), "DBO.T");
  // WHERE is looked for first, wherever it is.
  EXPECT_EQ(name("SELECT * FROM T ORDER BY A WHERE "), "TORDERBYA");
}

TEST_F(ResultSheetName, AnExistingSheetOrSeveralTablesGetAGeneratedName) {
  book.addSheet(nullptr, "EMP");
  EXPECT_EQ(name("SELECT * FROM EMP WHERE X=1"), "EMP_45127");
  EXPECT_EQ(name("SELECT * FROM A, B"), "A_B_45127");
  // The table part is cut to 24 characters before the suffix is added, and several tables are
  // joined with underscores.
  EXPECT_EQ(name("SELECT * FROM ABCDEFGHIJKLMNOPQRSTUVWXYZ, B"), "ABCDEFGHIJKLMNOPQRSTUVWX_45127");
}

TEST_F(ResultSheetName, WithoutFromThePartStartsAfterFourCharacters) {
  // The first four characters "SELE" are skipped, which leaves "CT 1", and removing its blank
  // gives "CT1".
  EXPECT_EQ(name("SELECT 1"), "CT1");
}

}  // namespace
}  // namespace tabrix
