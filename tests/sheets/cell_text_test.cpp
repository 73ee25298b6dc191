/*
 * Checks how database values become cell values. tableCellValue picks a conversion by CellRule and
 * applies a length limit, toCellText and bytesToHexLiteral cut texts, padZeros pads to a width,
 * and resultCellValue keeps numbers and booleans as their own types instead of text. Each test
 * compares results with CellValue, where an empty CellValue means nothing is written and text("")
 * means an empty text.
 */
#include "sheets/cell_text.h"

#include <gtest/gtest.h>

namespace tabrix {
namespace {

CellValue text(const char* t) { return CellValue(std::string(t)); }

TEST(TableCellValue, ConvertsByRule) {
  struct Case {
    const char* name;
    CellRule rule;
    DbValue value;
    int adoType;
    int32_t width;
    CellValue expected;
  };
  // Two bytes, which the hex rules write as the digits 0AFF, with or without the 0x prefix.
  const Bytes bytes{0x0A, 0xFF};
  const Bytes cp932{0x82, 0xA0};  // "あ"
  // A leading apostrophe is doubled so the cell still shows it. A NULL gives no value under
  // RawHex, MySqlBit and SqlServerBit, but empty text under Text, HexLiteral and Zerofill.
  // Zerofill pads 42 to width 5 as 00042 and leaves the wider 123456 alone. MySQL bit bytes are
  // read high byte first: 0x01 0x02 is 1 × 256 + 2 = 258, and eight 0xFF bytes give 2^64 − 1. SQL
  // Server bits become the numbers 1 and 0.
  const Case cases[] = {
      {"number as text", CellRule::Text, DbValue(int64_t{42}), ado_type::kInteger, 0, text("42")},
      {"fraction as text", CellRule::Text, DbValue(2.5), ado_type::kDouble, 0, text("2.5")},
      {"null as empty text", CellRule::Text, DbValue(), ado_type::kVarChar, 0, text("")},
      {"leading apostrophe kept", CellRule::Text, DbValue(std::string("'ABC'")), ado_type::kVarChar, 0,
       text("''ABC'")},
      {"raw as hex digits", CellRule::RawHex, DbValue(bytes), ado_type::kVarBinary, 0, text("0AFF")},
      {"null raw writes nothing", CellRule::RawHex, DbValue(), ado_type::kVarBinary, 0, CellValue()},
      {"hex literal", CellRule::HexLiteral, DbValue(bytes), ado_type::kVarBinary, 0, text("0x0AFF")},
      {"null hex literal", CellRule::HexLiteral, DbValue(), ado_type::kVarBinary, 0, text("")},
      {"bytes read as CP932", CellRule::BytesText, DbValue(cp932), ado_type::kBinary, 0, text("あ")},
      {"db2 binary field", CellRule::Db2Binary, DbValue(cp932), ado_type::kBinary, 0, text("あ")},
      {"db2 text field", CellRule::Db2Binary, DbValue(std::string("x")), ado_type::kChar, 0, text("x")},
      {"db2 boolean shows nothing", CellRule::Empty, DbValue(true), ado_type::kBoolean, 0, text("")},
      {"zerofill", CellRule::Zerofill, DbValue(int64_t{42}), ado_type::kInteger, 5, text("00042")},
      {"zerofill null", CellRule::Zerofill, DbValue(), ado_type::kInteger, 5, text("")},
      {"zerofill wider value", CellRule::Zerofill, DbValue(int64_t{123456}), ado_type::kInteger, 5, text("123456")},
      {"sybase bit true", CellRule::SybaseBit, DbValue(true), ado_type::kBoolean, 0, text("1")},
      {"sybase bit text false", CellRule::SybaseBit, DbValue(std::string("false")), ado_type::kVarChar, 0, text("0")},
      {"sybase bit other", CellRule::SybaseBit, DbValue(int64_t{1}), ado_type::kTinyInt, 0, text("1")},
      {"mysql bit(1)", CellRule::MySqlBit, DbValue(true), ado_type::kBoolean, 0, text("1")},
      {"mysql bit(1) false", CellRule::MySqlBit, DbValue(false), ado_type::kBoolean, 0, text("0")},
      {"mysql bit(8)", CellRule::MySqlBit, DbValue(Bytes{0xA5}), ado_type::kBinary, 0, text("165")},
      {"mysql bit(16), high byte first", CellRule::MySqlBit, DbValue(Bytes{0x01, 0x02}), ado_type::kBinary, 0,
       text("258")},
      {"mysql bit(64)", CellRule::MySqlBit, DbValue(Bytes(8, 0xFF)), ado_type::kBinary, 0,
       text("18446744073709551615")},
      {"mysql bit null", CellRule::MySqlBit, DbValue(), ado_type::kBinary, 0, CellValue()},
      {"mysql bit as a number", CellRule::MySqlBit, DbValue(int64_t{5}), ado_type::kTinyInt, 0, text("5")},
      {"sql server bit true", CellRule::SqlServerBit, DbValue(true), ado_type::kBoolean, 0, CellValue(1.0)},
      {"sql server bit false", CellRule::SqlServerBit, DbValue(false), ado_type::kBoolean, 0, CellValue(0.0)},
      {"sql server bit null", CellRule::SqlServerBit, DbValue(), ado_type::kBoolean, 0, CellValue()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit of 32767 is longer than any value here, so no case is cut.
    EXPECT_EQ(tableCellValue(c.rule, c.value, c.adoType, c.width, 32767), c.expected);
  }
}

TEST(TableCellValue, CutsTextsByCharactersNotBytes) {
  // The limit counts characters: "あいう" cut to 2 keeps "あい", while a 3-character text at limit 3 is
  // kept whole.
  EXPECT_EQ(tableCellValue(CellRule::Text, DbValue(std::string("あいう")), ado_type::kVarWChar, 0, 2), text("あい"));
  EXPECT_EQ(toCellText(DbValue(std::string("abc")), 3), "abc");
  // The hexadecimal digits are cut, never the prefix.
  EXPECT_EQ(bytesToHexLiteral(DbValue(Bytes{1, 2, 3}), 4), "0x0102");
}

TEST(PadZeros, PadsOnTheGivenSide) {
  EXPECT_EQ(padZeros("42", 5, "LEFT"), "00042");
  EXPECT_EQ(padZeros("42", 5, "RIGHT"), "42000");
  // A text already longer than the width is returned unchanged rather than cut.
  EXPECT_EQ(padZeros("12345", 3, "LEFT"), "12345");
}

TEST(ResultCellValue, KeepsTheValuesOwnType) {
  // Integers come back as doubles and numeric texts are parsed, so "12.50" becomes 12.5. The same
  // text in a VARCHAR field stays text, and binary values give no cell value.
  EXPECT_EQ(resultCellValue(DbValue(int64_t{7}), ado_type::kInteger), CellValue(7.0));
  EXPECT_EQ(resultCellValue(DbValue(std::string("12.50")), ado_type::kNumeric), CellValue(12.5));
  EXPECT_EQ(resultCellValue(DbValue(std::string("12.50")), ado_type::kVarChar), text("12.50"));
  EXPECT_EQ(resultCellValue(DbValue(std::string("'x")), ado_type::kVarChar), text("''x"));
  EXPECT_EQ(resultCellValue(DbValue(true), ado_type::kBoolean), CellValue(true));
  EXPECT_EQ(resultCellValue(DbValue(Bytes{1}), ado_type::kVarBinary), CellValue());
}

}  // namespace
}  // namespace tabrix
