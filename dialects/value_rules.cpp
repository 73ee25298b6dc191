#include "dialects/value_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "dialects/sql_literals.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

enum class TypeTest {
  Is,                    // the upper-cased type equals a word
  IsAsWritten,           // the type as written equals a word
  Contains,              // the upper-cased type contains a word
  TrimmedTypeEmpty,      // the type is blank
  ValueBlank,            // the cell text is empty
  ValueBlankOrNullWord,  // the cell text is empty or the word NULL
  Always,
};

template <class Action>
struct TypeRule {
  TypeTest test;
  std::vector<std::string_view> words;
  Action action;
};

struct Subject {
  std::string_view typeAsWritten;
  std::string upperType;
  std::string_view value;
};

bool isNullWord(std::string_view text) { return toUpperAscii(text) == "NULL"; }

bool matches(TypeTest test, const std::vector<std::string_view>& words, const Subject& s) {
  auto any = [&](auto pred) { return std::any_of(words.begin(), words.end(), pred); };
  switch (test) {
    case TypeTest::Is: return any([&](std::string_view w) { return s.upperType == w; });
    case TypeTest::IsAsWritten: return any([&](std::string_view w) { return s.typeAsWritten == w; });
    case TypeTest::Contains:
      return any([&](std::string_view w) { return s.upperType.find(w) != std::string::npos; });
    case TypeTest::TrimmedTypeEmpty: return trimBlanks(s.typeAsWritten).empty();
    case TypeTest::ValueBlank: return s.value.empty();
    case TypeTest::ValueBlankOrNullWord: return s.value.empty() || isNullWord(s.value);
    case TypeTest::Always: return true;
  }
  return false;
}

template <class Action>
std::optional<Action> firstMatch(const std::vector<TypeRule<Action>>& rules, const Subject& s) {
  for (const auto& rule : rules)
    if (matches(rule.test, rule.words, s)) return rule.action;
  return std::nullopt;
}

Subject subjectOf(std::string_view typeText, std::string_view value) {
  return Subject{typeText, toUpperAscii(typeText), value};
}

// Word lists shared by several rules.
const std::vector<std::string_view> kOracleNumbers{"NUMBER", "BINARY_FLOAT", "BINARY_DOUBLE"};
const std::vector<std::string_view> kOracleChars{"CHAR", "NCHAR", "VARCHAR2", "NVARCHAR2"};
const std::vector<std::string_view> kOracleLongs{"LONG", "LONG RAW", "RAW"};
const std::vector<std::string_view> kOracleOthers{"CLOB", "TIMESTAMP", "DATE", "TIME", "INTERVAL "};
const std::vector<std::string_view> kDb2Numbers{"SMALLINT", "INTEGER", "INT",     "BIGINT", "REAL", "FLOAT",
                                                "DECIMAL",  "DECFLOAT", "NUMERIC", "NUM",    "DOUBLE"};
const std::vector<std::string_view> kMysqlNumbers{"BIT",     "TINYINT", "BOOLEAN", "BOOL",   "SMALLINT", "MEDIUMINT",
                                                  "INTEGER", "BIGINT",  "REAL",    "INT",    "SERIAL",   "FLOAT",
                                                  "NUMERIC", "DOUBLE",  "DECIMAL", "DEC"};
const std::vector<std::string_view> kMysqlBinaries{"BINARY", "BLOB"};
const std::vector<std::string_view> kMysqlTexts{"VARCHAR", "CHAR", "TINYTEXT", "TEXT", "MEDIUMTEXT", "LONGTEXT"};

// ---- SELECT ----

enum class SelectAction { Name, OracleClob, OracleTimestamp, OracleDate, OracleTime, Empty, CharOf, Db2Clob };

const std::vector<TypeRule<SelectAction>>& selectRules(udDbConnType type) {
  static const std::vector<TypeRule<SelectAction>> oracle{
      {TypeTest::Is, kOracleNumbers, SelectAction::Name},
      {TypeTest::Is, kOracleChars, SelectAction::Name},
      {TypeTest::Is, kOracleLongs, SelectAction::Name},
      {TypeTest::Contains, {"CLOB"}, SelectAction::OracleClob},
      {TypeTest::Contains, {"TIMESTAMP"}, SelectAction::OracleTimestamp},
      {TypeTest::Contains, {"DATE"}, SelectAction::OracleDate},
      {TypeTest::Contains, {"TIME"}, SelectAction::OracleTime},
      {TypeTest::Contains, {"INTERVAL "}, SelectAction::Name},
      {TypeTest::Always, {}, SelectAction::Empty},
  };
  static const std::vector<TypeRule<SelectAction>> db2{
      {TypeTest::Is, {"SMALLINT", "INTEGER", "INT", "BIGINT", "REAL", "FLOAT", "DECIMAL", "DECFLOAT", "NUMERIC",
                      "NUM", "DOUBLE", "LONG VARCHAR", "LONG VARGRAPHIC"},
       SelectAction::Name},
      {TypeTest::Is, {"XML"}, SelectAction::Empty},
      {TypeTest::Is, {"CHAR FOR BIT DATA", "BLOB", "LONG VARCHAR FOR BIT DATA"}, SelectAction::Name},
      {TypeTest::Is, {"BINARY", "VARBINARY", "BOOLEAN"}, SelectAction::Empty},
      {TypeTest::Contains, {"TIMESTAMP", "TIME", "DATE"}, SelectAction::CharOf},
      {TypeTest::Contains, {"CHAR", "GRAPHIC"}, SelectAction::Name},
      {TypeTest::Contains, {"CLOB"}, SelectAction::Db2Clob},
      {TypeTest::Contains, {"DOUBLE"}, SelectAction::Name},
      {TypeTest::Always, {}, SelectAction::Empty},
  };
  static const std::vector<TypeRule<SelectAction>> byName{{TypeTest::Always, {}, SelectAction::Name}};
  static const std::array<const std::vector<TypeRule<SelectAction>>*, kDialectCount> kByType{
      &oracle, &db2, &byName, &byName, &byName, &byName, &byName};
  auto index = dialectIndex(type);
  return index ? *kByType[*index] : byName;
}

// The amount of a LOB to read: 1024 without a length, else the length up to the cap. A length that
// is not a whole number is taken as missing, so nothing but digits reaches the statement.
std::string lobAmount(std::string_view digits, int64_t cap) {
  if (digits.empty()) return "1024";
  int64_t amount = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
  if (ec != std::errc() || end != digits.data() + digits.size() || amount < 0) return "1024";
  return std::to_string(std::min(amount, cap));
}

}  // namespace

std::string selectExpression(udDbConnType type, std::string_view name, std::string_view typeText,
                             std::string_view digits, int32_t maxCellTextLength) {
  if (type == dct_sqlsrv) return bracketed(name);
  const std::string n(name);
  switch (*firstMatch(selectRules(type), subjectOf(typeText, {}))) {
    case SelectAction::Name: return n;
    case SelectAction::OracleClob: return "DBMS_LOB.SUBSTR(" + n + "," + lobAmount(digits, maxCellTextLength) + ")";
    case SelectAction::OracleTimestamp: return "TO_CHAR(" + n + ",'yyyy-mm-dd hh24:mi:ss.ff')";
    case SelectAction::OracleDate: return "TO_CHAR(" + n + ",'yyyy-mm-dd hh24:mi:ss')";
    case SelectAction::OracleTime: return "TO_CHAR(" + n + ",'hh24:mi:ss')";
    case SelectAction::Empty: return "'' AS " + n;
    case SelectAction::CharOf: return "CHAR(" + n + ") AS " + n;
    case SelectAction::Db2Clob: return "SUBSTR(" + n + "," + lobAmount(digits, 10000) + ") AS " + n;
  }
  return n;
}

// ---- INSERT ----

bool takesPartInInsert(udDbConnType type, std::string_view nameCell, std::string_view typeText) {
  if (nameCell.find("(I)") != std::string_view::npos) return false;
  Subject s = subjectOf(typeText, {});
  if (type == dct_oracle)
    return matches(TypeTest::Is, kOracleNumbers, s) || matches(TypeTest::Is, kOracleChars, s) ||
           matches(TypeTest::Is, kOracleLongs, s) || matches(TypeTest::Contains, kOracleOthers, s);
  if (type == dct_mysql) return !matches(TypeTest::Contains, kMysqlBinaries, s);
  return true;
}

namespace {

enum class InsertAction {
  Null,
  NumberOrNull,          // NULL when blank or NULL, else the number bare
  TrimmedNumberOrNull,   // the same, blank tested on the trimmed text
  Text,                  // the database's text literal
  TextUnlessNullWord,    // NULL for the word NULL, else the text literal (a blank cell gives '')
  TextOrNull,            // NULL when blank or NULL, else the text literal
  TrimmedTextOrNull,
  TrimmedPlainOrNull,    // NULL when the trimmed text is blank or NULL, else the text in plain quotes
  Plain,                 // the text in the database's plain quotes
  SlashToDash,           // dates: "/" as "-", in plain quotes
  Db2Timestamp,          // ":" as ".", blank and "/" as "-"
  Db2Time,               // ":" as "."
  Graphic,               // G'...'
  Bare,
  Hex,                   // 0x... bare
  Bit,                   // TRUE 1, FALSE 0, else bare
  Xml,                   // CONVERT(XML,'...',2)
  Guid,                  // CAST('...' AS UNIQUEIDENTIFIER)
};

const std::vector<TypeRule<InsertAction>>& insertRules(udDbConnType type) {
  using A = InsertAction;
  using T = TypeTest;
  static const std::vector<TypeRule<A>> oracle{
      {T::Is, kOracleNumbers, A::NumberOrNull},
      {T::Is, kOracleChars, A::TextUnlessNullWord},
      {T::Is, kOracleLongs, A::TextOrNull},
      {T::Contains, kOracleOthers, A::TextOrNull},
      {T::Always, {}, A::Null},  // not reached: such columns do not take part
  };
  static const std::vector<TypeRule<A>> db2{
      {T::Is, kDb2Numbers, A::TrimmedNumberOrNull},
      {T::Is, {"LONG VARCHAR", "LONG VARGRAPHIC"}, A::TrimmedTextOrNull},
      {T::Is, {"XML", "CHAR FOR BIT DATA", "BLOB", "LONG VARCHAR FOR BIT DATA"}, A::TrimmedPlainOrNull},
      {T::Is, {"BINARY", "VARBINARY", "BOOLEAN"}, A::Null},
      {T::ValueBlankOrNullWord, {}, A::Null},
      {T::Contains, {"TIMESTAMP"}, A::Db2Timestamp},
      {T::Contains, {"TIME"}, A::Db2Time},
      {T::Contains, {"DATE"}, A::Db2Timestamp},
      {T::Contains, {"CHAR"}, A::Text},
      {T::Contains, {"GRAPHIC"}, A::Graphic},
      {T::Contains, {"CLOB"}, A::Text},
      {T::Contains, {"DOUBLE"}, A::Bare},
      {T::Always, {}, A::Null},
  };
  static const std::vector<TypeRule<A>> mysql{
      {T::Contains, kMysqlNumbers, A::NumberOrNull},
      {T::Contains, kMysqlBinaries, A::Null},  // not reached: such columns do not take part
      {T::Contains, kMysqlTexts, A::Text},
      {T::Contains, {"TIMESTAMP"}, A::SlashToDash},
      {T::Contains, {"DATETIME"}, A::Plain},
      {T::Contains, {"DATE", "TIME", "YEAR"}, A::SlashToDash},
      {T::Contains, {"ENUM", "SET"}, A::Text},
      {T::Always, {}, A::Null},
  };
  static const std::vector<TypeRule<A>> sybase{
      {T::Contains, {"INT", "DECIMAL", "FLOAT", "REAL", "MONEY", "DOUBLE", "NUMERIC"}, A::NumberOrNull},
      {T::Contains, {"DATETIME"}, A::Plain},
      {T::Contains, {"DATE", "TIME"}, A::SlashToDash},
      {T::Contains, {"IMAGE", "BINARY"}, A::Hex},
      {T::Contains, {"BIT"}, A::Bit},
      {T::Always, {}, A::Text},
  };
  static const std::vector<TypeRule<A>> postgre{
      {T::ValueBlank, {}, A::Null},
      {T::Always, {}, A::Text},
  };
  static const std::vector<TypeRule<A>> sqlsrv{
      {T::ValueBlankOrNullWord, {}, A::Null},
      {T::Contains, {"DATE", "TIME"}, A::SlashToDash},
      {T::Contains, {"TEXT", "CHAR"}, A::Text},
      {T::Contains, {"XML"}, A::Xml},
      {T::Contains, {"UNIQUEIDENTIFIER"}, A::Guid},
      {T::Always, {}, A::Bare},
  };
  static const std::vector<TypeRule<A>> sqlite{
      {T::ValueBlankOrNullWord, {}, A::Null},
      {T::TrimmedTypeEmpty, {}, A::Text},
      {T::Contains, {"DATE", "TIME"}, A::SlashToDash},
      {T::Contains, {"TEXT", "CLOB", "CHAR"}, A::Text},
      {T::Always, {}, A::Bare},
  };
  static const std::vector<TypeRule<A>> none{{T::Always, {}, A::Null}};
  static const std::array<const std::vector<TypeRule<A>>*, kDialectCount> kByType{
      &oracle, &db2, &mysql, &sybase, &postgre, &sqlsrv, &sqlite};
  auto index = dialectIndex(type);
  return index ? *kByType[*index] : none;
}

// The database's literal for a text cell.
std::string textLiteral(udDbConnType type, std::string_view text) {
  using Quote = std::string (*)(std::string_view);
  static constexpr std::array<Quote, kDialectCount> kQuotes{
      oracleQuotedText,                                                // Oracle
      oracleQuotedText,                                                // IBM DB2
      mysqlEscapedText,                                                // MySQL
      sybaseQuotedText,                                                // SYBASE
      postgresEscapedText,                                             // PostgreSQL
      [](std::string_view t) { return sqlServerQuotedText(t, true); },  // SQL Server
      sqliteQuotedText,                                                // Sqlite
  };
  auto index = dialectIndex(type);
  return index ? kQuotes[*index](text) : doubledQuoteText(text);
}

// The database's literal for a date, time or raw text: plain quotes, no national prefix.
std::string plainQuoted(udDbConnType type, std::string_view text) {
  if (type == dct_sqlsrv) return sqlServerQuotedText(text, false);
  if (type == dct_oracle || type == dct_db2) return doubledQuoteText(text);
  return textLiteral(type, text);
}

}  // namespace

std::string bareOrQuoted(std::string_view text, const std::string& quotedFallback, bool allowHex) {
  std::string number = removeAll(text, ",");
  if (isNumberText(number)) return number;
  if (allowHex && isHexLiteralText(trimBlanks(text))) return std::string(text);
  return quotedFallback;
}

std::string insertValue(udDbConnType type, std::string_view typeText, std::string_view text) {
  using A = InsertAction;
  if (typeText == "''") return "''";
  Subject s = subjectOf(typeText, text);
  const bool blankOrNull = text.empty() || isNullWord(text);
  const std::string_view trimmed = trimBlanks(text);
  const bool trimmedBlankOrNull = trimmed.empty() || isNullWord(trimmed);
  auto bare = [&](std::string_view t) { return bareOrQuoted(t, textLiteral(type, t), type == dct_sqlsrv); };
  switch (*firstMatch(insertRules(type), s)) {
    case A::Null: return "NULL";
    case A::NumberOrNull: return blankOrNull ? "NULL" : bare(text);
    case A::TrimmedNumberOrNull: return trimmedBlankOrNull ? "NULL" : bare(text);
    case A::Text: return textLiteral(type, text);
    case A::TextUnlessNullWord: return isNullWord(text) ? "NULL" : textLiteral(type, text);
    case A::TextOrNull: return blankOrNull ? "NULL" : textLiteral(type, text);
    case A::TrimmedTextOrNull: return trimmedBlankOrNull ? "NULL" : textLiteral(type, text);
    case A::TrimmedPlainOrNull: return trimmedBlankOrNull ? "NULL" : plainQuoted(type, text);
    case A::Plain: return plainQuoted(type, text);
    case A::SlashToDash: return plainQuoted(type, replaceAll(text, "/", "-"));
    case A::Db2Timestamp:
      return plainQuoted(type, replaceAll(replaceAll(replaceAll(text, ":", "."), " ", "-"), "/", "-"));
    case A::Db2Time: return plainQuoted(type, replaceAll(text, ":", "."));
    case A::Graphic: return "G" + oracleQuotedText(text);
    case A::Bare: return bare(text);
    case A::Hex: {
      std::string hex = "0x";
      hex += (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? text.substr(2) : text;
      return isHexLiteralText(hex) ? hex : textLiteral(type, text);
    }
    case A::Bit: {
      std::string upper = toUpperAscii(text);
      if (upper == "TRUE") return "1";
      if (upper == "FALSE") return "0";
      return bare(text);
    }
    case A::Xml: {
      std::string body = (!text.empty() && text[0] != '<') ? utf8Mid(text, 1, std::string::npos) : std::string(text);
      return "CONVERT(XML," + plainQuoted(type, body) + ",2)";
    }
    case A::Guid: return "CAST(" + plainQuoted(type, text) + " AS UNIQUEIDENTIFIER)";
  }
  return "NULL";
}

// ---- DELETE ----

namespace {

enum class DeleteAction { Out, Bare, Text, Plain };

const std::vector<TypeRule<DeleteAction>>& deleteRules(udDbConnType type) {
  using A = DeleteAction;
  using T = TypeTest;
  static const std::vector<TypeRule<A>> oracle{
      {T::IsAsWritten, {"VARCHAR2", "NVARCHAR2", "CHAR", "NCHAR", "DATE", "TIME"}, A::Text},
      {T::IsAsWritten, kOracleNumbers, A::Bare},
      {T::Contains, {"TIMESTAMP", "INTERVAL "}, A::Text},
      {T::Contains, {"CLOB", "NCLOB"}, A::Text},
      {T::Always, {}, A::Out},
  };
  static const std::vector<TypeRule<A>> db2{
      {T::Is, kDb2Numbers, A::Bare},
      {T::Contains, {"TIMESTAMP", "TIME", "DATE"}, A::Text},
      {T::Contains, {"CHAR", "GRAPHIC", "CLOB"}, A::Text},
      {T::Contains, {"DOUBLE"}, A::Bare},
      {T::Always, {}, A::Out},
  };
  static const std::vector<TypeRule<A>> mysql{
      {T::Contains, kMysqlNumbers, A::Bare},
      {T::Contains, kMysqlBinaries, A::Out},
      {T::Contains, kMysqlTexts, A::Text},
      {T::Contains, {"DATE", "TIME", "DATETIME", "TIMESTAMP", "YEAR"}, A::Text},
      {T::Always, {}, A::Out},
  };
  static const std::vector<TypeRule<A>> sybase{
      {T::Contains, {"INT", "DECIMAL", "FLOAT", "REAL", "MONEY", "DOUBLE", "BIT", "NUMERIC"}, A::Bare},
      {T::Always, {}, A::Text},
  };
  static const std::vector<TypeRule<A>> postgre{{T::Always, {}, A::Text}};
  static const std::vector<TypeRule<A>> sqlsrv{
      {T::Contains, {"TEXT", "XML", "UNIQUEIDENTIFIER"}, A::Out},
      {T::Contains, {"DATE", "TIME"}, A::Plain},
      {T::Contains, {"CHAR"}, A::Text},
      {T::Always, {}, A::Bare},
  };
  static const std::vector<TypeRule<A>> sqlite{
      {T::TrimmedTypeEmpty, {}, A::Text},
      {T::Contains, {"DATE", "TIME", "TEXT", "CLOB", "CHAR"}, A::Text},
      {T::Always, {}, A::Bare},
  };
  static const std::vector<TypeRule<A>> none{{T::Always, {}, A::Out}};
  static const std::array<const std::vector<TypeRule<A>>*, kDialectCount> kByType{
      &oracle, &db2, &mysql, &sybase, &postgre, &sqlsrv, &sqlite};
  auto index = dialectIndex(type);
  return index ? *kByType[*index] : none;
}

}  // namespace

std::optional<std::string> deleteCondition(udDbConnType type, std::string_view name, std::string_view typeText,
                                           std::string_view value) {
  const std::string n(name);
  if (typeText == "''") return n + " = '' AND ";
  if (value.empty() || isNullWord(value)) return n + " IS NULL AND ";
  const std::string target = type == dct_sqlsrv ? bracketed(name) : n;
  switch (*firstMatch(deleteRules(type), subjectOf(typeText, value))) {
    case DeleteAction::Out: return std::nullopt;
    case DeleteAction::Bare:
      return target + "=" + bareOrQuoted(value, textLiteral(type, value), type == dct_sqlsrv) + " AND ";
    case DeleteAction::Text: return target + "=" + textLiteral(type, value) + " AND ";
    case DeleteAction::Plain: return target + "=" + plainQuoted(type, value) + " AND ";
  }
  return std::nullopt;
}

}  // namespace tabrix
