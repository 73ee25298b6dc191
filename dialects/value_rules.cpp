#include "dialects/value_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/sql_literals.h"
#include "dialects/type_match.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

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
const std::vector<std::string_view> kPostgreNumbers{"INT2",     "INT4",    "INT8",    "NUMERIC", "DECIMAL",
                                                   "FLOAT4",   "FLOAT8",  "SMALLINT", "INTEGER", "BIGINT",
                                                   "REAL",     "DOUBLE PRECISION"};
const std::vector<std::string_view> kMysqlBinaries{"BINARY", "BLOB"};
const std::vector<std::string_view> kMysqlTexts{"VARCHAR", "CHAR", "TINYTEXT", "TEXT", "MEDIUMTEXT", "LONGTEXT"};

// What a rule makes of a column.
enum class SelectAction { Name, OracleClob, OracleTimestamp, OracleDate, OracleTime, Empty, CharOf, Db2Clob };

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
  BitOrNull,             // NULL when blank or NULL, else as Bit, a b'0101' literal kept as written
  Xml,                   // CONVERT(XML,'...',2)
  Guid,                  // CAST('...' AS UNIQUEIDENTIFIER)
  UngroupedText,         // the text literal, a number's thousands separators dropped
};

enum class DeleteAction { Out, Bare, Text, Plain, UngroupedText, Bit /* as InsertAction::BitOrNull */ };

const std::vector<TypeRule<SelectAction>> kSelectByName{{TypeTest::Always, {}, SelectAction::Name}};

}  // namespace

// A database's rules, each list read from the top; the first matching rule decides.
struct ValueRuleSet {
  // Whether INSERT writes the column at all.
  std::vector<TypeRule<bool>> written{{TypeTest::Always, {}, true}};
  std::vector<TypeRule<SelectAction>> select;
  std::vector<TypeRule<InsertAction>> insert;
  std::vector<TypeRule<DeleteAction>> remove;
};

const ValueRuleSet kOracleValueRules{
    .written = {
        {TypeTest::Is, kOracleNumbers, true},
        {TypeTest::Is, kOracleChars, true},
        {TypeTest::Is, kOracleLongs, true},
        {TypeTest::Contains, kOracleOthers, true},
        {TypeTest::Always, {}, false},
    },
    .select = {
        {TypeTest::Is, kOracleNumbers, SelectAction::Name},
        {TypeTest::Is, kOracleChars, SelectAction::Name},
        {TypeTest::Is, kOracleLongs, SelectAction::Name},
        {TypeTest::Contains, {"CLOB"}, SelectAction::OracleClob},
        {TypeTest::Contains, {"TIMESTAMP"}, SelectAction::OracleTimestamp},
        {TypeTest::Contains, {"DATE"}, SelectAction::OracleDate},
        {TypeTest::Contains, {"TIME"}, SelectAction::OracleTime},
        {TypeTest::Contains, {"INTERVAL "}, SelectAction::Name},
        {TypeTest::Always, {}, SelectAction::Empty},
    },
    .insert = {
        {TypeTest::Is, kOracleNumbers, InsertAction::NumberOrNull},
        {TypeTest::Is, kOracleChars, InsertAction::TextUnlessNullWord},
        {TypeTest::Is, kOracleLongs, InsertAction::TextOrNull},
        {TypeTest::Contains, kOracleOthers, InsertAction::TextOrNull},
        {TypeTest::Always, {}, InsertAction::Null},  // not reached: such columns do not take part
    },
    .remove = {
        {TypeTest::IsAsWritten, {"VARCHAR2", "NVARCHAR2", "CHAR", "NCHAR", "DATE", "TIME"}, DeleteAction::Text},
        {TypeTest::IsAsWritten, kOracleNumbers, DeleteAction::Bare},
        {TypeTest::Contains, {"TIMESTAMP", "INTERVAL "}, DeleteAction::Text},
        {TypeTest::Contains, {"CLOB", "NCLOB"}, DeleteAction::Text},
        {TypeTest::Always, {}, DeleteAction::Out},
    },
};

const ValueRuleSet kDb2ValueRules{
    .select = {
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
    },
    .insert = {
        {TypeTest::Is, kDb2Numbers, InsertAction::TrimmedNumberOrNull},
        {TypeTest::Is, {"LONG VARCHAR", "LONG VARGRAPHIC"}, InsertAction::TrimmedTextOrNull},
        {TypeTest::Is, {"XML", "CHAR FOR BIT DATA", "BLOB", "LONG VARCHAR FOR BIT DATA"}, InsertAction::TrimmedPlainOrNull},
        {TypeTest::Is, {"BINARY", "VARBINARY", "BOOLEAN"}, InsertAction::Null},
        {TypeTest::ValueBlankOrNullWord, {}, InsertAction::Null},
        {TypeTest::Contains, {"TIMESTAMP"}, InsertAction::Db2Timestamp},
        {TypeTest::Contains, {"TIME"}, InsertAction::Db2Time},
        {TypeTest::Contains, {"DATE"}, InsertAction::Db2Timestamp},
        {TypeTest::Contains, {"CHAR"}, InsertAction::Text},
        {TypeTest::Contains, {"GRAPHIC"}, InsertAction::Graphic},
        {TypeTest::Contains, {"CLOB"}, InsertAction::Text},
        {TypeTest::Contains, {"DOUBLE"}, InsertAction::Bare},
        {TypeTest::Always, {}, InsertAction::Null},
    },
    .remove = {
        {TypeTest::Is, kDb2Numbers, DeleteAction::Bare},
        {TypeTest::Contains, {"TIMESTAMP", "TIME", "DATE"}, DeleteAction::Text},
        {TypeTest::Contains, {"CHAR", "GRAPHIC", "CLOB"}, DeleteAction::Text},
        {TypeTest::Contains, {"DOUBLE"}, DeleteAction::Bare},
        {TypeTest::Always, {}, DeleteAction::Out},
    },
};

const ValueRuleSet kMySqlValueRules{
    .written = {
        {TypeTest::Contains, kMysqlBinaries, false},
        {TypeTest::Always, {}, true},
    },
    .select = kSelectByName,
    .insert = {
        {TypeTest::Contains, {"BIT"}, InsertAction::BitOrNull},
        {TypeTest::Contains, kMysqlNumbers, InsertAction::NumberOrNull},
        {TypeTest::Contains, kMysqlBinaries, InsertAction::Null},  // not reached: such columns do not take part
        {TypeTest::Contains, kMysqlTexts, InsertAction::Text},
        {TypeTest::Contains, {"SET"}, InsertAction::Text},
        // A date, time or ENUM loaded from NULL shows as an empty cell, which no such column takes
        // as '' (an empty SET is a value of its own).
        {TypeTest::ValueBlankOrNullWord, {}, InsertAction::Null},
        {TypeTest::Contains, {"ENUM"}, InsertAction::Text},
        {TypeTest::Contains, {"TIMESTAMP"}, InsertAction::SlashToDash},
        {TypeTest::Contains, {"DATETIME"}, InsertAction::Plain},
        {TypeTest::Contains, {"DATE", "TIME", "YEAR"}, InsertAction::SlashToDash},
        {TypeTest::Always, {}, InsertAction::Null},
    },
    .remove = {
        {TypeTest::Contains, {"BIT"}, DeleteAction::Bit},
        {TypeTest::Contains, kMysqlNumbers, DeleteAction::Bare},
        {TypeTest::Contains, kMysqlBinaries, DeleteAction::Out},
        {TypeTest::Contains, kMysqlTexts, DeleteAction::Text},
        {TypeTest::Contains, {"DATE", "TIME", "DATETIME", "TIMESTAMP", "YEAR"}, DeleteAction::Text},
        {TypeTest::Always, {}, DeleteAction::Out},
    },
};

const ValueRuleSet kSybaseValueRules{
    .select = kSelectByName,
    .insert = {
        {TypeTest::Contains, {"INT", "DECIMAL", "FLOAT", "REAL", "MONEY", "DOUBLE", "NUMERIC"}, InsertAction::NumberOrNull},
        {TypeTest::Contains, {"DATETIME"}, InsertAction::Plain},
        {TypeTest::Contains, {"DATE", "TIME"}, InsertAction::SlashToDash},
        {TypeTest::Contains, {"IMAGE", "BINARY"}, InsertAction::Hex},
        {TypeTest::Contains, {"BIT"}, InsertAction::Bit},
        {TypeTest::Always, {}, InsertAction::Text},
    },
    .remove = {
        {TypeTest::Contains, {"INT", "DECIMAL", "FLOAT", "REAL", "MONEY", "DOUBLE", "BIT", "NUMERIC"}, DeleteAction::Bare},
        {TypeTest::Always, {}, DeleteAction::Text},
    },
};

// A numeric column takes its value as a text literal, which PostgreSQL reads by the column's type
// (so 12.5 is refused by an integer column, not rounded); separators would make it refuse 1,234.5.
const ValueRuleSet kPostgreValueRules{
    .select = kSelectByName,
    .insert = {
        {TypeTest::ValueBlank, {}, InsertAction::Null},
        {TypeTest::Is, kPostgreNumbers, InsertAction::UngroupedText},
        {TypeTest::Always, {}, InsertAction::Text},
    },
    .remove = {
        {TypeTest::Is, kPostgreNumbers, DeleteAction::UngroupedText},
        {TypeTest::Always, {}, DeleteAction::Text},
    },
};

const ValueRuleSet kSqlServerValueRules{
    .select = kSelectByName,
    .insert = {
        {TypeTest::ValueBlankOrNullWord, {}, InsertAction::Null},
        {TypeTest::Contains, {"DATE", "TIME"}, InsertAction::SlashToDash},
        {TypeTest::Contains, {"TEXT", "CHAR"}, InsertAction::Text},
        {TypeTest::Contains, {"XML"}, InsertAction::Xml},
        {TypeTest::Contains, {"UNIQUEIDENTIFIER"}, InsertAction::Guid},
        {TypeTest::Always, {}, InsertAction::Bare},
    },
    .remove = {
        {TypeTest::Contains, {"TEXT", "XML", "UNIQUEIDENTIFIER"}, DeleteAction::Out},
        {TypeTest::Contains, {"DATE", "TIME"}, DeleteAction::Plain},
        {TypeTest::Contains, {"CHAR"}, DeleteAction::Text},
        {TypeTest::Always, {}, DeleteAction::Bare},
    },
};

const ValueRuleSet kSqliteValueRules{
    .select = kSelectByName,
    .insert = {
        {TypeTest::ValueBlankOrNullWord, {}, InsertAction::Null},
        {TypeTest::TrimmedTypeEmpty, {}, InsertAction::Text},
        {TypeTest::Contains, {"DATE", "TIME"}, InsertAction::SlashToDash},
        {TypeTest::Contains, {"TEXT", "CLOB", "CHAR"}, InsertAction::Text},
        {TypeTest::Always, {}, InsertAction::Bare},
    },
    .remove = {
        {TypeTest::TrimmedTypeEmpty, {}, DeleteAction::Text},
        {TypeTest::Contains, {"DATE", "TIME", "TEXT", "CLOB", "CHAR"}, DeleteAction::Text},
        {TypeTest::Always, {}, DeleteAction::Bare},
    },
};

const ValueRuleSet kNoValueRules{
    .select = kSelectByName,
    .insert = {{TypeTest::Always, {}, InsertAction::Null}},
    .remove = {{TypeTest::Always, {}, DeleteAction::Out}},
};

namespace {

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

std::string selectExpression(udDbConnType type, std::string_view identifier, std::string_view typeText,
                             std::string_view digits, int32_t maxCellTextLength) {
  const Dialect& dialect = dialectOf(type);
  const std::string n(identifier);
  switch (*firstMatch(dialect.valueRules->select, typeSubject(typeText))) {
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
  return *firstMatch(dialectOf(type).valueRules->written, typeSubject(typeText));
}

std::string bareOrQuoted(std::string_view text, const std::string& quotedFallback, bool allowHex) {
  if (auto number = withoutThousandsSeparators(text)) return *number;
  if (isNumberText(text)) return std::string(text);
  if (allowHex && isHexLiteralText(trimBlanks(text))) return std::string(text);
  return quotedFallback;
}

namespace {

// A value for a BIT column: the words TRUE and FALSE (as sheets loaded earlier show a single bit)
// as 1 and 0, a bit literal b'0101' as written, anything else as a number.
std::string bitValue(std::string_view text, const std::string& quotedFallback, bool allowHex) {
  const std::string upper = toUpperAscii(trimBlanks(text));
  if (upper == "TRUE") return "1";
  if (upper == "FALSE") return "0";
  if (upper.size() >= 3 && upper.starts_with("B'") && upper.back() == '\'' &&
      upper.find_first_not_of("01", 2) == upper.size() - 1)
    return "b" + upper.substr(1);
  return bareOrQuoted(text, quotedFallback, allowHex);
}

}  // namespace

namespace {

// Which of the texts a rule can tell apart a cell holds.
enum ValueKind { kEmptyValue = 0, kNullWordValue = 1, kOtherValue = 2 };

ValueKind valueKind(std::string_view text) {
  if (text.empty()) return kEmptyValue;
  return isNullWord(text) ? kNullWordValue : kOtherValue;
}

std::string insertText(InsertAction action, const Dialect& dialect, std::string_view text, bool blankOrNull) {
  using A = InsertAction;
  const LiteralRule textLiteral = dialect.textLiteral;
  const LiteralRule plainQuoted = dialect.unprefixedLiteral;
  auto trimmedBlankOrNull = [&] {
    const std::string_view trimmed = trimBlanks(text);
    return trimmed.empty() || isNullWord(trimmed);
  };
  auto bare = [&](std::string_view t) { return bareOrQuoted(t, textLiteral(t), dialect.writesHexBare); };
  switch (action) {
    case A::Null: return "NULL";
    case A::NumberOrNull: return blankOrNull ? "NULL" : bare(text);
    case A::TrimmedNumberOrNull: return trimmedBlankOrNull() ? "NULL" : bare(text);
    case A::Text: return textLiteral(text);
    case A::TextUnlessNullWord: return isNullWord(text) ? "NULL" : textLiteral(text);
    case A::TextOrNull: return blankOrNull ? "NULL" : textLiteral(text);
    case A::TrimmedTextOrNull: return trimmedBlankOrNull() ? "NULL" : textLiteral(text);
    case A::TrimmedPlainOrNull: return trimmedBlankOrNull() ? "NULL" : plainQuoted(text);
    case A::Plain: return plainQuoted(text);
    case A::SlashToDash: return plainQuoted(replaceAll(text, "/", "-"));
    case A::Db2Timestamp:
      return plainQuoted(replaceAll(replaceAll(replaceAll(text, ":", "."), " ", "-"), "/", "-"));
    case A::Db2Time: return plainQuoted(replaceAll(text, ":", "."));
    case A::Graphic: return "G" + oracleQuotedText(text);
    case A::Bare: return bare(text);
    case A::Hex: {
      std::string hex = "0x";
      hex += (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? text.substr(2) : text;
      return isHexLiteralText(hex) ? hex : textLiteral(text);
    }
    case A::Bit: {
      std::string upper = toUpperAscii(text);
      if (upper == "TRUE") return "1";
      if (upper == "FALSE") return "0";
      return bare(text);
    }
    case A::BitOrNull: return blankOrNull ? "NULL" : bitValue(text, textLiteral(text), dialect.writesHexBare);
    case A::Xml: {
      std::string body = (!text.empty() && text[0] != '<') ? utf8Mid(text, 1, std::string::npos) : std::string(text);
      return "CONVERT(XML," + plainQuoted(body) + ",2)";
    }
    case A::Guid: return "CAST(" + plainQuoted(text) + " AS UNIQUEIDENTIFIER)";
    case A::UngroupedText: return textLiteral(withoutThousandsSeparators(text).value_or(std::string(text)));
  }
  return "NULL";
}

}  // namespace

InsertColumn::InsertColumn(udDbConnType type, std::string_view typeText) : type_(type), emptyType_(typeText == "''") {
  const auto& rules = dialectOf(type).valueRules->insert;
  constexpr std::string_view kSample[] = {"", "NULL", "x"};
  TypeSubject subject = typeSubject(typeText);
  for (int kind : {kEmptyValue, kNullWordValue, kOtherValue}) {
    subject.value = kSample[kind];
    actions_[kind] = static_cast<int>(*firstMatch(rules, subject));
  }
}

void InsertColumn::appendValue(std::string_view text, std::string& out) const {
  if (emptyType_) {
    out += "''";
    return;
  }
  const ValueKind kind = valueKind(text);
  out += insertText(static_cast<InsertAction>(actions_[kind]), dialectOf(type_), text, kind != kOtherValue);
}

std::string insertValue(udDbConnType type, std::string_view typeText, std::string_view text) {
  std::string value;
  InsertColumn(type, typeText).appendValue(text, value);
  return value;
}

namespace {

// Whether the text holds a letter of an exponent, INF or NAN. Asked of every cell: one test a
// byte, not a search of the six letters for each byte.
bool holdsExponentOrWordLetter(std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case 'e': case 'E': case 'i': case 'I': case 'n': case 'N': return true;
      default: break;
    }
  }
  return false;
}

// Whether a text the rules would write as a number stands for none a database can hold: a
// numeral past the largest double (1e309, -1e400) or a word for infinity or not-a-number.
bool isNonFiniteNumberText(std::string_view text) {
  // Asked of every cell before a write-back. Without an exponent or the letters of INF and NAN
  // a numeral needs over 300 digits to pass the largest double: most cells are done here.
  if (text.size() < 300 && !holdsExponentOrWordLetter(text)) return false;
  std::string number = withoutThousandsSeparators(text).value_or(std::string(trimBlanks(text)));
  std::string_view digits = number;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  const std::string word = toUpperAscii(digits);
  if (word == "INF" || word == "INFINITY" || word == "NAN") return true;
  if (!isNumberText(number)) return false;
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc::result_out_of_range) return ec == std::errc() && !std::isfinite(value);
  // Out of range either way: too large (overflow) or too small (it reads as zero, which is
  // finite). The decimal exponent of the first significant digit tells which.
  const size_t e = digits.find_first_of("eE");
  const std::string_view mantissa = digits.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view tail = digits.substr(e + 1);
    const bool negative = !tail.empty() && tail.front() == '-';
    if (!tail.empty() && (tail.front() == '+' || tail.front() == '-')) tail.remove_prefix(1);
    // An exponent too long for a long is past any double either way.
    if (tail.size() > 9) return !negative;
    std::from_chars(tail.data(), tail.data() + tail.size(), exponent);
    if (negative) exponent = -exponent;
  }
  const size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  const size_t firstWhole = whole.find_first_not_of('0');
  if (firstWhole != std::string_view::npos) return exponent + static_cast<long>(whole.size() - firstWhole) - 1 >= 0;
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
  const size_t firstFraction = fraction.find_first_not_of('0');
  if (firstFraction == std::string_view::npos) return false;
  return exponent - static_cast<long>(firstFraction) - 1 >= 0;
}

}  // namespace

bool isUnwritableNumber(udDbConnType type, std::string_view typeText, std::string_view text) {
  // The text first: nearly every cell holds a finite number or no number at all, and the rules
  // need not be looked at for those.
  if (typeText == "''" || text.empty() || !isNonFiniteNumberText(text)) return false;
  using A = InsertAction;
  switch (*firstMatch(dialectOf(type).valueRules->insert, typeSubject(typeText, text))) {
    case A::NumberOrNull:
    case A::TrimmedNumberOrNull:
    case A::Bare:
    case A::Bit:
    case A::BitOrNull:
    case A::UngroupedText: return true;
    default: return false;
  }
}

// ---- DELETE ----

std::optional<std::string> deleteCondition(udDbConnType type, std::string_view identifier, std::string_view typeText,
                                           std::string_view value) {
  const std::string target(identifier);
  if (typeText == "''") return target + " = '' AND ";
  if (value.empty() || isNullWord(value)) return target + " IS NULL AND ";
  const Dialect& dialect = dialectOf(type);
  switch (*firstMatch(dialect.valueRules->remove, typeSubject(typeText, value))) {
    case DeleteAction::Out: return std::nullopt;
    case DeleteAction::Bare:
      return target + "=" + bareOrQuoted(value, dialect.textLiteral(value), dialect.writesHexBare) + " AND ";
    case DeleteAction::Bit:
      return target + "=" + bitValue(value, dialect.textLiteral(value), dialect.writesHexBare) + " AND ";
    case DeleteAction::Text: return target + "=" + dialect.textLiteral(value) + " AND ";
    case DeleteAction::Plain: return target + "=" + dialect.unprefixedLiteral(value) + " AND ";
    case DeleteAction::UngroupedText:
      return target + "=" + dialect.textLiteral(withoutThousandsSeparators(value).value_or(std::string(value))) +
             " AND ";
  }
  return std::nullopt;
}

}  // namespace tabrix
