/*
 * Checks the helpers that turn text into SQL: string literals under each database's quoting rule,
 * the tests for number and hex text, removal of thousands separators, and the check for plain
 * identifiers. Every case compares exact output, so any change to how a single character is
 * written shows up here.
 */
#include "dialects/sql_literals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "dialects/identifier_quoting.h"

namespace tabrix {
namespace {

// One awkward text through every quoting rule: apostrophe, backslash, CR LF, lone LF.
TEST(SqlLiterals, EveryRuleKeepsAwkwardTextIntact) {
  // The rules differ in three ways. Some only double the apostrophe. MySQL and PostgreSQL E
  // strings escape with backslashes and double a backslash. The others join pieces with || or +
  // and write CR and LF as Char calls; only Oracle also writes the apostrophe as CHR(39).
  const std::string text = "a'b\\c\r\nd\ne";
  struct Case {
    const char* name;
    std::string got;
    std::string want;
  } cases[] = {
      {"oracle", oracleQuotedText(text), "'a' || CHR(39) || 'b\\c' || CHR(13) || '' || CHR(10) || 'd' || CHR(10) || 'e'"},
      {"doubled", doubledQuoteText(text), "'a''b\\c\r\nd\ne'"},
      {"mysql", mysqlEscapedText(text), "'a\\'b\\\\c\\r\\nd\\ne'"},
      {"postgres", postgresEscapedText(text), "E'a''b\\\\c\\r\\nd\\ne'"},
      {"sqlserver N", sqlServerQuotedText(text, true),
       "N'a''b\\c' + Char(13) + Char(10) + N'd' + Char(10) + N'e'"},
      {"sqlserver", sqlServerQuotedText(text, false), "'a''b\\c' + Char(13) + Char(10) + 'd' + Char(10) + 'e'"},
      {"sybase", sybaseQuotedText(text), "'a''b\\c' + char(13) + char(10) + 'd' + char(10) + 'e'"},
      {"sqlite", sqliteQuotedText(text), "'a''b\\c' || char(13) || char(10) || 'd' || char(10) || 'e'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(SqlLiterals, LoneCarriageReturn) {
  // A CR with no LF after it still becomes its own Char(13) piece, while MySQL writes it as \r
  // inside the one literal.
  EXPECT_EQ(sqlServerQuotedText("a\rb", true), "N'a' + Char(13) + N'b'");
  EXPECT_EQ(mysqlEscapedText("a\rb"), "'a\\rb'");
}

TEST(SqlLiterals, PlainLiteralIsOneTokenWhereTheDatabaseNeedsOne) {
  // plainLiteral gives one quoted token. For Oracle and SQLite it only doubles the apostrophe and
  // keeps the newline inside the literal, whereas the Oracle and SQLite helpers above split out
  // each newline.
  EXPECT_EQ(plainLiteral(dct_oracle, "O'Brien\n"), "'O''Brien\n'");
  EXPECT_EQ(plainLiteral(dct_postgre, "O'Brien\n"), "E'O''Brien\\n'");
  EXPECT_EQ(plainLiteral(dct_mysql, "O'Brien\n"), "'O\\'Brien\\n'");
  EXPECT_EQ(plainLiteral(dct_sqlite, "O'Brien\n"), "'O''Brien\n'");
}

TEST(SqlLiterals, NumberText) {
  struct Case {
    const char* text;
    bool number;
  } cases[] = {{"101", true},   {"-1.5", true}, {" 12 ", true}, {".5", true},   {"1e+20", true},
               {"3.", true},    {"", false},    {"-", false},   {"1e", false},  {"1 2", false},
               {"0x0A", false}, {"abc", false}, {"1;", false},  {"1--", false}, {"１２", false}};
  // Accepted: a sign, a leading or trailing dot, a signed exponent and surrounding blanks.
  // Rejected: hex, an inner blank, trailing SQL, full-width digits and an exponent with no digits.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isNumberText(c.text), c.number);
  }
  EXPECT_TRUE(isHexLiteralText("0x0AFF"));
  // The bare prefix 0X passes, so the prefix may be followed by no digits at all; a non-hex digit
  // fails.
  EXPECT_TRUE(isHexLiteralText("0X"));
  EXPECT_FALSE(isHexLiteralText("0x0G"));
}

// Only a true grouping of three digits loses its commas; any other comma keeps the text as it is.
TEST(SqlLiterals, ThousandsSeparators) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"1,234.5", "1234.5"},
      {"1,234,567.89", "1234567.89"},
      {"-1,234", "-1234"},
      {"+12,345", "+12345"},
      {" 999,000 ", "999000"},
      {"1,000.", "1000."},
      {"1234", std::nullopt},       // nothing to drop
      {"1,2,3", std::nullopt},
      {"12,34", std::nullopt},
      {"1,2345", std::nullopt},
      {"1234,567", std::nullopt},
      {",123", std::nullopt},
      {"1,234,", std::nullopt},
      {"1,234.5.6", std::nullopt},
      {"1,234e5", std::nullopt},
      {"1,234 OR 1=1", std::nullopt},
      {"１,２３４", std::nullopt},
  };
  // The first group must be one to three digits and every later group exactly three, with at most
  // one dot after them. An exponent or full-width digits keep the text as it is, shown by nullopt.
  for (const auto& [text, want] : cases) EXPECT_EQ(withoutThousandsSeparators(text), want) << text;
}

TEST(SqlLiterals, PlainIdentifier) {
  // Plain means ASCII letters, digits and underscore, not empty and not starting with a digit. A
  // dot makes the name qualified, so it is not plain.
  EXPECT_TRUE(isPlainIdentifier("dbo"));
  EXPECT_TRUE(isPlainIdentifier("_x1"));
  EXPECT_FALSE(isPlainIdentifier("1x"));
  EXPECT_FALSE(isPlainIdentifier("a.b"));
  EXPECT_FALSE(isPlainIdentifier("dbo..sysobjects where 1=1 --"));
  EXPECT_FALSE(isPlainIdentifier("社員"));
  EXPECT_FALSE(isPlainIdentifier(""));
}

TEST(SqlLiterals, BracketedDoublesClosingBracket) {
  EXPECT_EQ(bracketed("ID"), "[ID]");
  EXPECT_EQ(bracketed("a]b"), "[a]]b]");
}

}  // namespace
}  // namespace tabrix
